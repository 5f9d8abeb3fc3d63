#include "shell/PricingCommand.h"

#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/PricingInput.h"

namespace kvx {

QString SendPricingCommand(PricingInput& input, HostSession& session, bool mirrorReturn)
{
    ErrorReporter& reporter = ErrorDefinitions::Reporter();
    try {
        // Only the two fare options are translated here; every other discount goes as it stands.
        if (const QString code = fareOptionCode(input.GetDiscount()); !code.isEmpty())
            input.SetDiscount(code);
        // The limit is measured on the very text that is sent.
        const QString command = mirrorReturn ? input.GetMirrorCommand() : input.GetCommand();
        if (command.size() > MaxCommandLength)
            reporter.RaiseError(err::CommandTooLong, AppInfo::exeName(), err::CommandTooLongText);
        return session.SendCommand(command);
    } catch (...) {
        reporter.PassOn(err::General, err::SendFailedText);
    }
}

} // namespace kvx
