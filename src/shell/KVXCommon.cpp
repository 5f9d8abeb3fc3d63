#include "KVXCommon.h"

#include "AppInfo.h"
#include "CreatePellamXSession.h"
#include "ErrorDefinitions.h"
#include "ErrorReporter.h"
#include "VestrelInput.h"

namespace kvx::KVXCommon {
namespace {

struct DiscountCode {
    QStringView caption;
    QStringView code;
};

// Only these two list captions are translated; every other discount goes as it stands.
constexpr DiscountCode FareOptions[] = {
    {u"U - Korvales", u",U"},
    {u"UP - Korvales incl public", u",UP"},
};

} // namespace

void SendPricingCommand(bool mirrorReturn)
{
    ErrorReporter& reporter = ErrorDefinitions::Reporter();
    try {
        PricingInput& input = VestrelInput::Input();
        const QString discount = input.GetDiscount();
        for (const DiscountCode& option : FareOptions) {
            if (discount == option.caption) {
                input.SetDiscount(option.code.toString());
                break;
            }
        }
        const QString command = mirrorReturn ? input.GetMirrorCommand() : input.GetCommand();
        if (command.size() > MaxCommandLength)
            reporter.RaiseError(err::CommandTooLong, AppInfo::exeName(), err::CommandTooLongText);
        CreatePellamXSession::Session().SendCommand(command);
    } catch (...) {
        reporter.PassOn(err::General, err::SendFailedText);
    }
}

} // namespace kvx::KVXCommon
