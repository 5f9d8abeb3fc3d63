// kvx-host's answer to any command line. A pricing command that parses must render back
// to the same request, and a mirror's way back must retrace it; every answer must be one
// the client side can read.
#include "toolkit/CityLookup.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorReporter.h"
#include "FuzzInput.h"
#include "HostLogic.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/SessionFrame.h"

using namespace kvx;
using fuzz::require;

namespace {

// Rebuilds a request from the parse, renders it and parses the result again, then compares each
// return leg with its outbound leg.
void checkParsedCommand(const QString& line, const ParsedCommand& parsed)
{
    require(isPricingCommand(line), "what parses is a pricing command");
    require(!parsed.origin.isEmpty() && !parsed.segments.isEmpty(), "a command has an origin and a destination");
    // Must come before the loop below, which writes request.segments by index; require aborts when
    // the bound is broken.
    require(parsed.segments.size() <= ColumnCount, "at most one segment per column", line);
    PricingRequest request{parsed.origin, {}, parsed.sales, parsed.ticket, parsed.discount};
    for (qsizetype k = 0; k < parsed.segments.size(); ++k) {
        const ParsedSegment& s = parsed.segments[k];
        request.segments[std::size_t(k)] = {s.dest, s.ind, s.date, s.air, s.cls, s.gr};
    }
    const QString rendered = renderCommand(request, parsed.mirror);
    // The parses are compared rather than the texts, so a line may be spelled differently from its
    // rendering as long as it means the same.
    require(parseCommand(rendered) == parsed, "a parsed command renders back to the same request",
            line + QStringLiteral(" -> ") + rendered);

    // The way back passes the same points in reverse, each leg travelled as its outbound leg.
    const QList<JourneyLeg> legs = journey(parsed);
    const qsizetype outbound = parsed.segments.size();
    require(legs.size() == (parsed.mirror ? 2 * outbound : outbound), "a mirror doubles the journey", line);
    // With three outbound legs, k = 0 pairs leg 3 with leg 2 and k = 2 pairs leg 5 with leg 0.
    // Without a mirror the loop does not run.
    for (qsizetype k = 0; k < legs.size() - outbound; ++k) {
        const JourneyLeg &back = legs[outbound + k], &out = legs[outbound - 1 - k];
        require(back.from == out.segment.dest && back.segment.dest == out.from && back.surface == out.surface
                    && back.segment.air == out.segment.air && back.segment.cls == out.segment.cls,
                "a return leg mirrors its outbound leg", line);
    }
}

// Reads the answer as the reply's kind demands, then passes it through the framing.
void checkReply(const QString& line, const HostReply& reply)
{
    require(!reply.answer.isEmpty(), "every command gets an answer");
    try {
        if (reply.kind == QStringLiteral("profile")) {
            require(!OfficeProfile().ParseResponse(reply.answer).Item(OfficeIdKey).isNull(), "the profile names the office");
        } else if (reply.kind == QStringLiteral("encode")) {
            require(parseLookupAnswer(reply.answer).size() <= 50, "at most 50 look-up entries");
        } else if (reply.kind == QStringLiteral("pricing")) {
            QString error;
            const std::optional<ParsedCommand> parsed = parseCommand(inCapitals(line), &error);
            // Together the two comparisons demand an empty reason for a line that parses and the
            // parser's own, non-empty reason for one that does not.
            require(parsed.has_value() == reply.error.isEmpty() && error == reply.error,
                    "a pricing command is refused with the parser's reason");
            if (!parsed)
                require(reply.answer == InvalidFormatAnswer + QStringLiteral(" - ") + error, "the reason is answered");
        } else {
            // Reached by any kind not named above, so a new kind fails here until it gets its own
            // branch.
            require(reply.kind == QStringLiteral("unknown") && reply.answer.startsWith(InvalidFormatAnswer + u' '),
                    "a known kind");
        }
    } catch (const ComponentError& error) {
        require(false, "the client side reads the host's answer", error.description);
    }
    // An answer above the cap is replaced by the server; any other must cross the wire intact.
    if (const std::optional<QByteArray> frame = encodeFrame(reply.answer)) {
        FrameDecoder decoder;
        decoder.feed(*frame);
        // An empty optional is unequal to the answer, so a frame that never completes fails too.
        require(decoder.takeFrame() == reply.answer, "the answer crosses the wire intact");
    }
}

} // namespace

// Tries the parser on the line as it came, then the whole host logic on the same line. A broken
// promise aborts, so returning means that the checks held.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line = fuzz::text(data, size);
    QString error;
    if (const std::optional<ParsedCommand> parsed = parseCommand(line, &error))
        checkParsedCommand(line, *parsed);
    else
        require(!error.isEmpty(), "a refused command has a reason");

    // Built on the first input and reused for the later ones, which saves constructing it on each
    // run.
    static const HostLogic logic(QStringLiteral("OSLKV0100"));
    checkReply(line, logic.answer(line));
    return 0;
}
