// The client's reading of the office-profile answer: any text is either refused with the
// session's error number or yields an office whose first three letters are a point of sale.
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "FuzzInput.h"
#include "toolkit/OfficeProfile.h"

#include <QRegularExpression>

using namespace kvx;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString answer = fuzz::text(data, size);
    try {
        const ProfileRecord record = OfficeProfile().ParseResponse(answer);
        const QString office = ProfileGlobals::instance().FieldText(record.Item(OfficeIdKey));
        static const QRegularExpression pattern(QStringLiteral("\\A[A-Z]{3}[A-Z0-9]*\\z"));
        require(pattern.match(office).hasMatch(), "an accepted office begins with three letters", office);
        const QString again =
            ProfileGlobals::instance().FieldText(OfficeProfile().ParseResponse(renderProfileAnswer(office)).Item(OfficeIdKey));
        require(again == office, "the office renders and parses back", office);
    } catch (const ComponentError& error) {
        require(error.number == err::SessionFailure, "a refusal carries the session's number");
        require(error.description.startsWith(QStringLiteral("The office profile answer is not usable: ")),
                "a refusal says what was refused", error.description);
    }
    return 0;
}
