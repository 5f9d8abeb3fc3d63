// The client's reading of a look-up answer: any text is refused with the session's error
// number or yields entries that render and parse back to the same list.
#include "toolkit/CityLookup.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "FuzzInput.h"

using namespace kvx;
using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString answer = fuzz::text(data, size);
    try {
        const QList<LookupEntry> entries = parseLookupAnswer(answer);
        for (const LookupEntry& entry : entries)
            require(entry.code.size() == 3, "every entry has a code of three letters", entry.code);
        // Rendering cleans the fields, so the second round must change nothing more.
        const QString rendered = renderLookupAnswer(entries);
        const QList<LookupEntry> again = parseLookupAnswer(rendered);
        require(again.size() == entries.size(), "the entries render and parse back", rendered.left(200));
        for (qsizetype i = 0; i < entries.size(); ++i)
            require(again[i].code == entries[i].code, "codes survive rendering", rendered.left(200));
        require(renderLookupAnswer(again) == rendered, "rendering is stable", rendered.left(200));
    } catch (const ComponentError& error) {
        require(error.number == err::SessionFailure, "a refusal carries the session's number");
        require(error.description.startsWith(QStringLiteral("The look-up answer is not usable: ")),
                "a refusal says what was refused", error.description);
    }
    return 0;
}
