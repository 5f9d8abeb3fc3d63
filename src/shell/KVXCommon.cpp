/*
 * Sends the program-wide request from VestrelInput over the program-wide session, as the plain or
 * the mirrored command. Any exception on the way, a session that is not open included, ends in the
 * reporter's PassOn.
 */
#include "shell/KVXCommon.h"

#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "shell/CreatePellamXSession.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "shell/VestrelInput.h"

namespace kvx::KVXCommon {

void SendPricingCommand(bool mirrorReturn)
{
    ErrorReporter& reporter = ErrorDefinitions::Reporter();
    try {
        PricingInput& input = VestrelInput::Input();
        // Only the two fare options are translated here; every other discount goes as it stands.
        if (const QString code = fareOptionCode(input.GetDiscount()); !code.isEmpty())
            input.SetDiscount(code);
        const QString command = mirrorReturn ? input.GetMirrorCommand() : input.GetCommand();
        // Measured after the discount is translated, on the final text; a command of exactly
        // MaxCommandLength still goes.
        if (command.size() > MaxCommandLength)
            reporter.RaiseError(err::CommandTooLong, AppInfo::exeName(), err::CommandTooLongText);
        CreatePellamXSession::Session().SendCommand(command);
    } catch (...) {
        reporter.PassOn(err::General, err::SendFailedText);
    }
}

} // namespace kvx::KVXCommon
