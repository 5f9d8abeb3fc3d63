// A host profile file: any text is either refused with the session's error number, naming
// the profile, or is a profile that reads any answer without failing in another way.
#include "FuzzInput.h"
#include "toolkit/CityLookup.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostProfile.h"
#include "toolkit/OfficeProfile.h"

using namespace kvx;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fuzz::text(data, size);
    // The first line, when it holds an equals sign, doubles as an answer to read.
    const QString answer = text.section(u'\n', 1);
    try {
        const HostProfile profile = HostProfile::parse(text, QStringLiteral("fuzz.profile"));
        require(!profile.officeQuery().isEmpty(), "a profile has an office query");
        require(profile.lookupQuery(QStringLiteral("OSLO")).size() >= 4, "the searched text goes into the look-up");
        require(!profile.prompt().pattern().isEmpty() || profile.quietMs() > 0, "a profile knows an answer's end");
        try {
            (void)OfficeProfile(profile).ParseResponse(answer);
            (void)parseLookupAnswer(answer, profile);
        } catch (const ComponentError& error) {
            require(error.number == err::SessionFailure, "an answer's refusal carries the session's number");
        }
    } catch (const ComponentError& error) {
        require(error.number == err::SessionFailure, "a refusal carries the session's number");
        require(error.description.startsWith(QStringLiteral("The host profile fuzz.profile")),
                "a refusal names the profile", error.description);
    }
    return 0;
}
