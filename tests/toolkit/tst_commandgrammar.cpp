/*
 * Tests the pricing command line in both directions: rendering a request into text, parsing text
 * back, and expanding a parsed command into the legs of a journey. Fixed rows pin exact lines,
 * lengths and refusal reasons, while a seeded generator sends thousands of random requests through
 * render and parse and compares the outcome with an expectation worked out separately. That
 * expectation applies the caption table and the ground-leg rule itself, so a change to either in
 * the grammar has to be made in the helpers here as well.
 */
#include "toolkit/CommandGrammar.h"
#include "TestEnvironment.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kvx;

// Lets the data tables carry these structs as column values.
Q_DECLARE_METATYPE(kvx::PricingRequest)
Q_DECLARE_METATYPE(kvx::ParsedCommand)

namespace {

constexpr int Limit = 162;   // the longest line the window sends

// Arguments follow the field order of PricingSegment. A {} at a call leaves that field empty, so
// leg("PAR", {}, "05SEP") has a date and no indicator.
PricingSegment leg(const QString& dest, const QString& ind = {}, const QString& date = {}, const QString& air = {},
                   const QString& cls = {}, const QString& gr = {})
{
    return {dest, ind, date, air, cls, gr};
}

PricingRequest request(const QString& origin, std::initializer_list<PricingSegment> legs, const QString& sales = {},
                       const QString& ticket = {}, const QString& discount = {})
{
    PricingRequest r{origin, {}, sales, ticket, discount};
    // The legs fill the front of the array and the rest stays empty, which ends the itinerary. The
    // copy does not check its length, so the list must hold no more legs than the array has
    // places.
    std::copy(legs.begin(), legs.end(), r.segments.begin());
    return r;
}

// Eleven legs from OSL, each with a date, an airline and a class; `indicator` and
// `routing` go on every leg when given.
PricingRequest elevenLegs(const QString& indicator = {}, const QString& routing = {})
{
    // Each row is destination, date, airline and class. With just these filled, a leg renders to
    // 13 characters: a dash, 3 for the city, 5 for the date, a plus, 2 for the airline and 1 for
    // the class. The length tests count on that.
    static const char* const Legs[ColumnCount][4] = {
        {"LON", "01SEP", "BA", "C"}, {"FRA", "03SEP", "LH", "C"}, {"PAR", "05SEP", "AF", "Y"}, {"AMS", "07SEP", "KL", "Y"},
        {"BRU", "09SEP", "SN", "M"}, {"MAD", "11SEP", "IB", "M"}, {"LIS", "13SEP", "TP", "Y"}, {"ROM", "15SEP", "AZ", "C"},
        {"ATH", "17SEP", "A3", "Y"}, {"IST", "19SEP", "TK", "C"}, {"CAI", "21SEP", "MS", "Y"},
    };
    PricingRequest r{"OSL", {}, "OSL", "CPH", {}};
    for (int k = 0; k < ColumnCount; ++k)
        r.segments[k] = leg(Legs[k][0], indicator, Legs[k][1], Legs[k][2], Legs[k][3], routing);
    return r;
}

// Five destinations with every field of the window filled.
PricingRequest fiveFullLegs()
{
    return request("OSL",
                   {leg("LON", "1", "01SEP", "BA", "C", "EH"), leg("FRA", "1B", "03SEP", "LH", "C", "EH"),
                    leg("PAR", "1", "05SEP", "AF", "Y", "EH"), leg("AMS", "1", "07SEP", "KL", "Y", "EH"),
                    leg("BRU", "1", "09SEP", "SN", "M", "EH")},
                   "OSL", "CPH", "CH*IN");
}

// The discount list of the window and the code each caption stands for in a command.
const QList<std::pair<QString, QString>> DiscountCaptions = {
    {"(none)", ""},
    {"IN - Infant", "IN"},
    {"CH - Child", "CH"},
    {"ZZ - Youth", "ZZ"},
    {"ZS - Student", "ZS"},
    {"CD - Senior Citizen", "CD"},
    {"U - Korvales", ",U"},
    {"UP - Korvales incl public", ",UP"},
};

// Requests as the window can hold them: any field of a leg may be empty, and an airline may
// be any two characters the airline box takes, marks of the line included.
class Generator {
public:
    // The same seed gives the same requests, so a failure comes back on the next run.
    explicit Generator(quint32 seed) : m_random(seed) {}

    PricingRequest request()
    {
        PricingRequest r;
        r.origin = code();
        // The upper bound is exclusive, so this gives 1 to ColumnCount legs.
        const int legs = bounded(1, ColumnCount + 1);
        for (int k = 0; k < legs; ++k) {
            PricingSegment& s = r.segments[k];
            s.dest = code();
            // Either one character out of 1, 2, 3, B and T, or a digit followed by B or T. Pairs
            // such as 11, B1 or BT are not produced, because the parser refuses them.
            s.ind = maybe([&] { return chance() ? QString(pick(u"123BT")) : QString(pick(u"123")) + pick(u"BT"); });
            // Days stop at 28, which every month has, so no random date is refused. The day is
            // padded to two digits, as in 05SEP.
            s.date = maybe([&] { return QStringLiteral("%1%2").arg(bounded(1, 29), 2, 10, QChar(u'0')).arg(month()); });
            s.air = maybe([&] { return QString(pick(AirlineCharacters)) + pick(AirlineCharacters); });
            s.cls = maybe([&] { return letters(1); });
            s.gr = maybe([&] { return letters(2); });
        }
        r.sales = maybe([&] { return code(); });
        r.ticket = maybe([&] { return code(); });
        r.discount = maybe([&] {
            switch (bounded(0, 3)) {
            // A caption as the window lists it, which the renderer has to turn into its code.
            case 0: return DiscountCaptions[bounded(0, DiscountCaptions.size())].first;
            case 1: return chance() ? QStringLiteral(",U") : QStringLiteral(",UP");
            // One to three codes of two letters joined by stars, such as CH*ZZ*IN.
            default: {
                QStringList codes;
                for (int i = bounded(1, 4); i > 0; --i)
                    codes << letters(2);
                return codes.join(u'*');
            }
            }
        });
        return r;
    }

    bool chance() { return m_random.bounded(2) == 1; }

private:
    static constexpr QStringView Letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Letters and digits only, so the parser accepts what is picked from here. Marks inside an
    // airline are tested by fixed rows.
    static constexpr QStringView AirlineCharacters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString month()
    {
        static const QStringList Months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
        return Months[bounded(0, Months.size())];
    }

    // The low end is included and the high end is not, so bounded(0, size) is a valid index for a
    // list that is not empty.
    int bounded(int low, qsizetype high) { return m_random.bounded(low, int(high)); }
    QChar pick(QStringView from) { return from[bounded(0, from.size())]; }
    QString letters(int n)
    {
        QString s;
        while (n-- > 0)
            s += pick(Letters);
        return s;
    }
    QString code() { return letters(3); }
    // The chance is drawn first, and the value is worked out only when it is wanted. Reordering
    // these calls changes the random sequence and with it the later requests.
    template <typename F> QString maybe(F value) { return chance() ? value() : QString(); }

    QRandomGenerator m_random;
};

// What a command rendered from `r` says, worked out from the request alone.
ParsedCommand expectedCommand(const PricingRequest& r, bool mirror)
{
    ParsedCommand c{r.origin, {}, r.sales, r.ticket, r.discount, mirror};
    // A discount that is no caption stays as typed, while a caption gives way to its code: "IN -
    // Infant" is expected as "IN", and "(none)" as nothing.
    for (const auto& [caption, code] : DiscountCaptions) {
        if (r.discount == caption)
            c.discount = code;
    }
    // The itinerary ends at the first empty destination, even when later legs are filled.
    for (int k = 0; k < ColumnCount && !r.segments[k].dest.isEmpty(); ++k) {
        // The indicator of the leg before decides whether this one is on the ground, so the first
        // leg is always flown. A ground leg keeps just its destination and its own indicator.
        const PricingSegment& s = r.segments[k];
        // A leg on the ground goes without what its closed boxes hold.
        if (k > 0 && leavesBySurface(r.segments[k - 1].ind))
            c.segments.append({s.dest, s.ind, {}, {}, {}, {}});
        else
            c.segments.append({s.dest, s.ind, s.date, s.air, s.cls, s.gr});
    }
    return c;
}

} // namespace

class TestCommandGrammar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins the exact line for each request. A dated leg opens with '-' and an undated one with
    // '='. An indicator of one character goes behind '.', one of two behind ':'. Airline and class
    // go together behind '+', or alone behind /A or /C, and the global routing goes behind /G.
    // After the legs come /R, /S, /T and /D, in that order.
    void render_data()
    {
        QTest::addColumn<PricingRequest>("request");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QString>("expected");

        const PricingRequest three = request("OSL",
            {leg("LON", "1", "01SEP", "LH", "C"), leg("FRA", "1B", "03SEP", "LH", "C"), leg("PAR", {}, "05SEP", "AF", "Y")},
            "OSL");
        // Indicator 2 at LON puts the leg to PAR on the ground.
        const PricingRequest surface = request("OSL", {leg("LON", "2", "01SEP", "SK"), leg("PAR", {}, "04SEP")});

        // Without an origin or legs just the prefix is left, a line that the parser refuses for
        // want of an origin.
        QTest::newRow("empty request") << PricingRequest{} << false << "FQI";
        QTest::newRow("one leg") << request("OSL", {leg("LON", {}, "01SEP", "LH", "C")}) << false << "FQIOSL-LON01SEP+LHC";
        QTest::newRow("only a destination") << request("OSL", {leg("LON")}) << false << "FQIOSL=LON";
        QTest::newRow("three legs with indicators")
            << three << false << "FQIOSL-LON01SEP.1+LHC-FRA03SEP:1B+LHC-PAR05SEP+AFY/SOSL";
        // The surface leg's date stands in a closed box: it is not sent.
        QTest::newRow("surface leg") << surface << false << "FQIOSL-LON01SEP.2/ASK=PAR";
        QTest::newRow("mirrored surface leg") << surface << true << "FQIOSL-LON01SEP.2/ASK=PAR/R";
        // 2B closes the next leg's boxes as 2 does. The date, airline, class and routing to PAR
        // are dropped, but its own indicator 1 is still sent as .1.
        QTest::newRow("surface leg after 2B, its closed boxes filled")
            << request("OSL", {leg("LON", "2B", "01SEP", "SK"), leg("PAR", "1", "04SEP", "AF", "Y", "EH")}) << false
            << "FQIOSL-LON01SEP:2B/ASK=PAR.1";
        QTest::newRow("global routing") << request("OSL", {leg("TYO", {}, "01SEP", "SK", "C", "PO")}) << false
                                        << "FQIOSL-TYO01SEP+SKC/GPO";
        QTest::newRow("lone class") << request("OSL", {leg("LON", {}, "01SEP", {}, "Y")}) << false << "FQIOSL-LON01SEP/CY";
        QTest::newRow("lone class, no date") << request("OSL", {leg("LON", {}, {}, {}, "Y")}) << false << "FQIOSL=LON/CY";
        QTest::newRow("airline U2") << request("OSL", {leg("LGW", {}, "01SEP", "U2")}) << false << "FQIOSL-LGW01SEP/AU2";
        QTest::newRow("airline U2 and class") << request("OSL", {leg("LGW", {}, "01SEP", "U2", "Y")}) << false
                                              << "FQIOSL-LGW01SEP+U2Y";
        // The renderer copies fields as they stand, marks included: "+/DC" is airline "/D" with
        // class C. Refusing such an airline is left to the parser.
        QTest::newRow("airline of marks") << request("OSL", {leg("LON", {}, "01SEP", "/D", "C"), leg("PAR", {}, {}, "-=")})
                                          << false << "FQIOSL-LON01SEP+/DC=PAR/A-=";
        // An empty field leaves no mark behind. The first leg has no date, so it opens with '=',
        // and no class, so its airline is written /ALH.
        QTest::newRow("empty fields between filled ones")
            << request("OSL", {leg("LON", "1", {}, "LH", {}, "EH"), leg("FRA", {}, "03SEP", {}, "C")}) << false
            << "FQIOSL=LON.1/ALH/GEH-FRA03SEP/CC";
        QTest::newRow("options and a discount list")
            << request("OSL", {leg("LON", {}, "01SEP")}, "FRA", "CPH", "CH*ZZ*IN") << false
            << "FQIOSL-LON01SEP/SFRA/TCPH/DCH*ZZ*IN";
        // The comma belongs to the code, so it follows /D directly.
        QTest::newRow("fare option ,U") << request("OSL", {leg("LON")}, {}, {}, ",U") << false << "FQIOSL=LON/D,U";
        QTest::newRow("fare option ,UP") << request("OSL", {leg("LON")}, {}, {}, ",UP") << false << "FQIOSL=LON/D,UP";
        // Captions are matched with their case: "CH - CHILD" differs from "CH - Child" and is sent
        // as typed, which the parser then refuses.
        QTest::newRow("typed text that is no caption") << request("OSL", {leg("LON")}, {}, {}, "CH - CHILD") << false
                                                       << "FQIOSL=LON/DCH - CHILD";
        // The second leg has no destination, so its other fields and the complete leg to PAR
        // behind it are left out.
        QTest::newRow("itinerary ends at the first empty destination")
            << request("OSL", {leg("LON", {}, "01SEP"), leg({}, "1", "02SEP", "LH"), leg("PAR", {}, "03SEP")}) << false
            << "FQIOSL-LON01SEP";
        // The way back is not written out leg by leg: /R stands for it, right after the last leg
        // and before the options.
        QTest::newRow("mirror of three legs")
            << request("OSL", {leg("LON", "1", "01SEP", "SK", "M", "EH"), leg("FRA", {}, "03SEP", "LH", "C"),
                               leg("PAR", {}, "05SEP", "AF", "Y")},
                       "OSL", {}, "CH - Child")
            << true << "FQIOSL-LON01SEP.1+SKM/GEH-FRA03SEP+LHC-PAR05SEP+AFY/R/SOSL/DCH";
        QTest::newRow("mirror without destinations") << request("OSL", {}) << true << "FQIOSL/R";
        QTest::newRow("eleven full legs, at or under 162")
            << elevenLegs() << false
            << "FQIOSL-LON01SEP+BAC-FRA03SEP+LHC-PAR05SEP+AFY-AMS07SEP+KLY-BRU09SEP+SNM-MAD11SEP+IBM"
               "-LIS13SEP+TPY-ROM15SEP+AZC-ATH17SEP+A3Y-IST19SEP+TKC-CAI21SEP+MSY/SOSL/TCPH";
        // The renderer neither cuts nor refuses a long line. Here 6 characters of prefix and
        // origin, eleven legs of 20, two options of 5 and a discount of 7 make 243.
        PricingRequest everything = elevenLegs("1B", "EH");
        everything.discount = "CH*IN";
        QTest::newRow("eleven legs with every option, over 162")
            << everything << false
            << "FQIOSL-LON01SEP:1B+BAC/GEH-FRA03SEP:1B+LHC/GEH-PAR05SEP:1B+AFY/GEH-AMS07SEP:1B+KLY/GEH"
               "-BRU09SEP:1B+SNM/GEH-MAD11SEP:1B+IBM/GEH-LIS13SEP:1B+TPY/GEH-ROM15SEP:1B+AZC/GEH"
               "-ATH17SEP:1B+A3Y/GEH-IST19SEP:1B+TKC/GEH-CAI21SEP:1B+MSY/GEH/SOSL/TCPH/DCH*IN";

        // One row for each caption. "(none)" has an empty code, and the line must then carry no
        // /D.
        for (const auto& [caption, code] : DiscountCaptions) {
            QTest::addRow("caption %s", qPrintable(caption))
                << request("OSL", {leg("LON")}, {}, {}, caption) << false
                << (code.isEmpty() ? QStringLiteral("FQIOSL=LON") : "FQIOSL=LON/D" + code);
        }
    }
    void render()
    {
        QFETCH(PricingRequest, request);
        QFETCH(bool, mirror);
        QFETCH(QString, expected);
        QCOMPARE(renderCommand(request, mirror), expected);
    }

    // A full leg takes 13 characters, so eleven of them fit with a point of sale and one
    // of ticketing, while the limit still stops a request with everything on every leg.
    void lengthAgainstTheLimit_data()
    {
        QTest::addColumn<PricingRequest>("request");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<int>("length");

        PricingRequest eleven = elevenLegs();
        // 6 characters for the prefix and origin, 11 times 13 for the legs, and 5 each for /SOSL
        // and /TCPH make 159.
        QTest::newRow("eleven legs, point of sale and ticketing") << eleven << false << Limit - 3;
        // Written as ":1B", this adds 3 characters and lands exactly on 162.
        eleven.segments[2].ind = "1B";
        QTest::newRow("the same and an indicator") << eleven << false << Limit;
        eleven.segments[2].ind.clear();
        // The caption becomes /DCH, 4 characters on top of 159, which is one too many.
        eleven.discount = "CH - Child";
        QTest::newRow("the same and a discount") << eleven << false << Limit + 1;
        // ".1" and "/GEH" add 6 to a leg, so eleven legs of 19 make 209, and the other 16
        // characters bring the line to 225.
        QTest::newRow("eleven legs with indicator and global routing") << elevenLegs("1", "EH") << false << 225;
        // Four legs of 19 and one of 20 make 96. The prefix and origin add 6, /R adds 2, the two
        // options 10 and /DCH*IN 7, which gives 121.
        QTest::newRow("mirror of five legs with every field and CH*IN") << fiveFullLegs() << true << 121;
    }
    void lengthAgainstTheLimit()
    {
        QFETCH(PricingRequest, request);
        QFETCH(bool, mirror);
        QFETCH(int, length);
        const QString line = renderCommand(request, mirror);
        QCOMPARE(line.size(), length);
        QString error;
        // Lines over the limit must parse as well: the limit belongs to the window and is no rule
        // of the grammar.
        QVERIFY2(parseCommand(line, &error), qPrintable(error));
    }

    void renderedRequestsParseBack()
    {
        Generator generate(20240901);
        for (int i = 0; i < 3000; ++i) {
            const PricingRequest r = generate.request();
            const bool mirror = generate.chance();
            const QString line = renderCommand(r, mirror);
            QString error;
            const auto parsed = parseCommand(line, &error);
            QVERIFY2(parsed, qPrintable(line + " -> " + error));
            // Compared with the expectation and not with the request itself, because captions and
            // the closed boxes of ground legs do not come back as they were entered.
            QCOMPARE(*parsed, expectedCommand(r, mirror));
            QVERIFY(isPricingCommand(line));
        }
    }

    // Each field is read by its place: one holding marks of the line is read, and refused,
    // as itself, and the fields after it stay where they are.
    void fieldsAreReadByTheirPlace_data()
    {
        QTest::addColumn<PricingRequest>("request");
        QTest::addColumn<QString>("reason");   // empty: the request parses back

        // Indicator 2 stands on the last leg, so no ground leg follows it and every filled field
        // of the base reaches the line.
        const PricingRequest base = request("OSL",
            {leg("LON", "1", "01SEP", "LH", "C", "EH"), leg("FRA", {}, "03SEP", "SK"), leg("PAR", "2", {}, {}, "Y")},
            "OSL", "CPH", "CH");
        // Changes a copy of the base, so the damage of one row does not reach the next.
        const auto with = [&](auto change) {
            PricingRequest r = base;
            change(r);
            return r;
        };
        QTest::newRow("origin") << with([](auto& r) { r.origin = "+/-"; }) << "bad origin '+/-' (";
        // The line then holds "--+/03SEP": the first dash opens the leg, and the three characters
        // behind it are the destination whatever they are.
        QTest::newRow("destination") << with([](auto& r) { r.segments[1].dest = "-+/"; })
                                     << "bad destination '-+/' in segment 2";
        // Five characters are taken as the date, although these look like a mirror mark and the
        // start of a point of sale.
        QTest::newRow("date") << with([](auto& r) { r.segments[1].date = "/R/SO"; }) << "bad date '/R/SO' in segment 2";
        QTest::newRow("indicator") << with([](auto& r) { r.segments[0].ind = ":"; }) << "bad indicator ':' in segment 1";
        QTest::newRow("two-character indicator")
            << with([](auto& r) { r.segments[0].ind = "+/"; }) << "bad indicator '+/' in segment 1";
        // The line holds "+LH-/GEH", where the dash counts as a bad class. In "+U2-FRA03SEP"
        // further down the dash opens a leg and the class is reported as missing; what follows the
        // dash differs.
        QTest::newRow("class beside an airline") << with([](auto& r) { r.segments[0].cls = "-"; })
                                                 << "bad class '-' in segment 1";
        QTest::newRow("lone class") << with([](auto& r) { r.segments[2].cls = "/"; }) << "bad class '/' in segment 3";
        QTest::newRow("global routing") << with([](auto& r) { r.segments[0].gr = "/D"; })
                                        << "bad global routing '/D' in segment 1";
        QTest::newRow("point of sale") << with([](auto& r) { r.sales = "-LO"; }) << "bad point of sale '-LO' (";
        // The line holds "/T/DC", and the second slash must not be taken for the start of a
        // discount.
        QTest::newRow("point of ticketing") << with([](auto& r) { r.ticket = "/DC"; }) << "bad point of ticketing '/DC' (";
        // This blank stands in the middle of the line, so the trimming of the ends does not remove
        // it.
        QTest::newRow("airline with a blank") << with([](auto& r) { r.segments[1].air = "S "; })
                                              << "bad airline 'S ' in segment 2";
        QTest::newRow("airline of marks beside a class") << with([](auto& r) { r.segments[0].air = "/D"; })
                                                         << "bad airline '/D' in segment 1";
        QTest::newRow("lone airline of marks") << with([](auto& r) { r.segments[1].air = "-="; })
                                               << "bad airline '-=' in segment 2";
        // The one row that must parse, since an airline may contain a digit.
        QTest::newRow("airline of letter and digit") << with([](auto& r) { r.segments[1].air = "U2"; }) << "";
    }
    void fieldsAreReadByTheirPlace()
    {
        QFETCH(PricingRequest, request);
        QFETCH(QString, reason);
        const QString line = renderCommand(request, false);
        QString error;
        const auto parsed = parseCommand(line, &error);
        if (reason.isEmpty()) {
            QVERIFY2(parsed, qPrintable(line + " -> " + error));
            QCOMPARE(*parsed, expectedCommand(request, false));
        } else {
            QVERIFY2(!parsed, qPrintable(line));
            // The message must begin with the reason, so the damaged field has to be the first
            // thing refused and not some field after it.
            QVERIFY2(error.startsWith(reason), qPrintable(line + " -> " + error));
        }
    }

    void blanksAroundTheLineAreIgnored()
    {
        // The discount is the last field, so blanks or a line end left in place would be read as
        // part of it.
        const auto parsed = parseCommand("  FQIOSL-LON01SEP/DCH*ZZ \r\n");
        QVERIFY(parsed);
        QCOMPARE(parsed->origin, QStringLiteral("OSL"));
        QCOMPARE(parsed->segments, (QList<ParsedSegment>{{"LON", {}, "01SEP", {}, {}, {}}}));
        QCOMPARE(parsed->discount, QStringLiteral("CH*ZZ"));
    }

    // The way back passes the same points in reverse; a leg travelled on the ground
    // outbound is travelled on the ground back, and the others keep airline and class.
    void journey_data()
    {
        QTest::addColumn<ParsedCommand>("command");
        QTest::addColumn<QList<JourneyLeg>>("expected");

        const ParsedSegment toLon{"LON", "2", "01SEP", "SK", "C", "EH"};
        // Built by hand, this ground leg may hold a date that parseCommand would refuse; journey
        // passes it on unchanged.
        const ParsedSegment toPar{"PAR", {}, "04SEP", {}, {}, {}};
        ParsedCommand oneWay{"OSL", {toLon, toPar}, "OSL", {}, {}, false};
        // An expected leg gives its starting point, its segment, whether it is on the ground and
        // whether it belongs to the way back.
        QTest::newRow("one way") << oneWay << QList<JourneyLeg>{{"OSL", toLon, false, false}, {"LON", toPar, true, false}};
        ParsedCommand mirrored = oneWay;
        mirrored.mirror = true;
        // The return begins with PAR to LON on the ground. LON to OSL then repeats airline SK and
        // class C of the outbound leg, but not its date, indicator or routing.
        QTest::newRow("mirrored surface leg")
            << mirrored
            << QList<JourneyLeg>{{"OSL", toLon, false, false},
                                 {"LON", toPar, true, false},
                                 {"PAR", {"LON", {}, {}, {}, {}, {}}, true, true},
                                 {"LON", {"OSL", {}, {}, "SK", "C", {}}, false, true}};
        // Indicator 3 puts the next leg on the ground just as 2 does.
        const ParsedSegment toFra{"FRA", "3", "01SEP", "LH", "Y", {}};
        QTest::newRow("surface leg after stop and surface")
            << ParsedCommand{"OSL", {toFra, toPar}, {}, {}, {}, true}
            << QList<JourneyLeg>{{"OSL", toFra, false, false},
                                 {"FRA", toPar, true, false},
                                 {"PAR", {"FRA", {}, {}, {}, {}, {}}, true, true},
                                 {"FRA", {"OSL", {}, {}, "LH", "Y", {}}, false, true}};
        // An empty airline or class is that of the flown leg before it, across a surface
        // leg too; the way back takes what its outbound leg took.
        const ParsedSegment lhY{"FRA", {}, "01SEP", "LH", "Y", {}};
        // A class without an airline: the expected leg keeps the empty airline in its segment and
        // names LH beside it as carried over. Indicator 2 puts the next leg on the ground.
        const ParsedSegment classOnly{"AMS", "2", "05SEP", {}, "M", {}};
        const ParsedSegment onTheGround{"PAR", {}, {}, {}, {}, {}};
        // An airline without a class: M comes from the leg to AMS, past the ground leg, which has
        // none to give.
        const ParsedSegment airlineOnly{"ROM", {}, "09SEP", "AZ", {}, {}};
        // On the way back, AMS to FRA carries LH although the flown leg before it, ROM to PAR, has
        // AZ. A return leg takes what its own outbound leg had, not what was flown just before.
        QTest::newRow("airline and class carried over")
            << ParsedCommand{"OSL", {lhY, classOnly, onTheGround, airlineOnly}, {}, {}, {}, true}
            << QList<JourneyLeg>{{"OSL", lhY, false, false},
                                 {"FRA", classOnly, false, false, "LH", {}},
                                 {"AMS", onTheGround, true, false},
                                 {"PAR", airlineOnly, false, false, {}, "M"},
                                 {"ROM", {"PAR", {}, {}, "AZ", {}, {}}, false, true, {}, "M"},
                                 {"PAR", {"AMS", {}, {}, {}, {}, {}}, true, true},
                                 {"AMS", {"FRA", {}, {}, {}, "M", {}}, false, true, "LH", {}},
                                 {"FRA", {"OSL", {}, {}, "LH", "Y", {}}, false, true}};
    }
    void journey()
    {
        QFETCH(ParsedCommand, command);
        QFETCH(QList<JourneyLeg>, expected);
        // Qualified because the plain name would mean this test function inside the class.
        QCOMPARE(kvx::journey(command), expected);
    }

    // A mirror goes on the line as a mark; the host reads it back into the same journey.
    void mirroredLineGivesTheJourney()
    {
        // Rendering drops the date of the ground leg to PAR; with it the line would be refused.
        const QString line = renderCommand(request("OSL", {leg("LON", "2", "01SEP", "SK"), leg("PAR", {}, "04SEP")}), true);
        const auto parsed = parseCommand(line);
        QVERIFY(parsed);
        QVERIFY(parsed->mirror);
        const QList<JourneyLeg> legs = kvx::journey(*parsed);
        QStringList route;
        // A tilde marks a leg on the ground, a dash a flown one.
        for (const JourneyLeg& l : legs)
            route << l.from + (l.surface ? "~" : "-") + l.segment.dest;
        QCOMPARE(route.join(' '), QStringLiteral("OSL-LON LON~PAR PAR~LON LON-OSL"));
    }

    // Each reason is a fragment that the message must contain, so rewording a message in the
    // parser means changing its rows here.
    void badLinesGiveAReason_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");

        QTest::newRow("empty") << "" << "must start with FQI";
        QTest::newRow("other command") << "JD" << "must start with FQI";
        QTest::newRow("lower case") << "fqiosl=lon" << "must start with FQI";
        QTest::newRow("prefix alone") << "FQI" << "no origin";
        // A leg mark right behind the prefix means that the origin is missing; the text is not
        // read as a bad origin "-LO".
        QTest::newRow("no origin before a dated leg") << "FQI-LON01SEP" << "no origin";
        QTest::newRow("no origin before an open leg") << "FQI=LON" << "no origin";
        QTest::newRow("no destination") << "FQIOSL/SOSL" << "no destination";
        // One message lists everything the ground leg may not carry, together with the indicator
        // that put it on the ground.
        QTest::newRow("dated surface leg")
            << "FQIOSL-LON01SEP.2-PAR02SEP+AFY"
            << "the surface leg to PAR carries date 02SEP, airline AF, class Y (after indicator 2 at LON the leg goes on "
               "the ground";
        QTest::newRow("surface leg after 3T with an airline")
            << "FQIOSL-LON01SEP:3T=PAR/AAF" << "the surface leg to PAR carries airline AF (after indicator 3T at LON";
        QTest::newRow("surface leg with a global routing") << "FQIOSL-LON01SEP.2=PAR/GEH"
                                                           << "the surface leg to PAR carries global routing EH (";
        // Three characters are taken before they are checked, so the '=' is quoted as part of the
        // origin.
        QTest::newRow("short origin") << "FQIOS=LON" << "bad origin 'OS='";
        QTest::newRow("blank after the origin") << "FQIOSL =LON" << "unexpected ' =LON' after the origin";
        QTest::newRow("short destination") << "FQIOSL=LO" << "bad destination 'LO' in segment 1";
        QTest::newRow("lower-case destination") << "FQIOSL=lon" << "bad destination 'lon'";
        // The second '=' opens a leg with nothing behind it, so the fault is counted in segment 2.
        QTest::newRow("empty destination") << "FQIOSL=LON=" << "bad destination '' in segment 2";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("FQIOSL=MÜN") << "bad destination";
        QTest::newRow("indicator digit") << "FQIOSL=LON.4" << "bad indicator '4'";
        QTest::newRow("three-character indicator") << "FQIOSL=LON:1BT" << "unexpected 'T' after the indicator in segment 1";
        // '.' takes one character and ':' takes two. A good indicator behind the wrong mark gets a
        // hint with the right form, while one that is wrong in itself, such as 22, is reported as
        // bad.
        QTest::newRow("two characters behind the short mark")
            << "FQIOSL=LON.1B=PAR" << "indicator '1B' in segment 1 behind '.': two characters go behind ':', as in :1B";
        QTest::newRow("two digits behind the short mark") << "FQIOSL=LON.22" << "bad indicator '22' in segment 1";
        QTest::newRow("one character behind the long mark")
            << "FQIOSL=LON:1=PAR" << "indicator '1' in segment 1 behind ':': one character goes behind '.', as in .1";
        QTest::newRow("one character behind the long mark at the end") << "FQIOSL=LON:B" << "indicator 'B' in segment 1 behind ':'";
        // A pair must be a digit and then B or T. This row and the next two break that with two
        // digits, the reverse order and two letters.
        QTest::newRow("digit and digit") << "FQIOSL=LON:11" << "bad indicator '11' in segment 1";
        QTest::newRow("letter before digit") << "FQIOSL=LON:B1" << "bad indicator 'B1' in segment 1";
        QTest::newRow("break and turnaround") << "FQIOSL=LON:BT" << "bad indicator 'BT' in segment 1";
        QTest::newRow("empty indicator") << "FQIOSL=LON." << "bad indicator ''";
        QTest::newRow("indicator of the origin") << "FQIOSL.1=LON" << "indicator '1' without a destination";
        // The date needs five characters and four are left, so the message quotes "1SEP".
        QTest::newRow("short date") << "FQIOSL-LON1SEP" << "bad date '1SEP' in segment 1";
        QTest::newRow("digit in month") << "FQIOSL-LON01SE1" << "bad date";
        QTest::newRow("control character") << QStringLiteral("FQIOSL-LON01SE") + QChar(0) << "bad date";
        // The emoji takes two UTF-16 units, and the fifth character of the date is the first of
        // them. Half a pair is not valid text, so the message shows U+FFFD in its place.
        QTest::newRow("date cutting a character in half")
            << QString::fromUtf8("FQIOSL-LON01SE\U0001F600") << QStringLiteral("bad date '01SE\uFFFD' in segment 1");
        QTest::newRow("the former syntax")
            << "FQIOSL-LON/01SEP/ALH/CC"
            << "bad date '/01SE' in segment 1: the date follows the destination with no mark between, as in -LON01SEP";
        // The shape is right here, but the day is checked against its month.
        QTest::newRow("day that the month lacks") << "FQIOSL-LON31FEB" << "bad date '31FEB' in segment 1";
        QTest::newRow("no month") << "FQIOSL-LON99XYZ" << "bad date '99XYZ' in segment 1";
        QTest::newRow("short airline") << "FQIOSL=LON/AL" << "bad airline 'L' in segment 1";
        QTest::newRow("airline with a control character") << QStringLiteral("FQIOSL=LON/AL") + QChar(1) << "bad airline";
        QTest::newRow("airline twice") << "FQIOSL=LON/ALH/ASK" << "airline given twice in segment 1";
        // The class can come from two places: "+LHC" has set it already, so /CY gives it a second
        // time.
        QTest::newRow("class twice") << "FQIOSL=LON+LHC/CY" << "class given twice in segment 1";
        QTest::newRow("long class") << "FQIOSL=LON/CCC" << "unexpected 'C' after the class in segment 1";
        QTest::newRow("digit as class") << "FQIOSL=LON+LH1" << "bad class '1' in segment 1";
        // Behind '+' the class is required, so the message offers /A for an airline alone.
        QTest::newRow("airline without a class at the end")
            << "FQIOSL-LON01SEP+LH"
            << "airline 'LH' in segment 1 without a class: '+' takes an airline and a class, as in +LHC; an airline "
               "alone goes behind /A, as in /ALH";
        QTest::newRow("airline without a class before a leg")
            << "FQIOSL-LON01SEP+U2-FRA03SEP" << "airline 'U2' in segment 1 without a class";
        QTest::newRow("airline without a class before an option") << "FQIOSL=LON+LH/SOSL" << "airline 'LH' in segment 1 without a class";
        QTest::newRow("short routing") << "FQIOSL=LON/GE" << "bad global routing 'E'";
        QTest::newRow("bare field mark") << "FQIOSL=LON/" << "unexpected '/' after the destination in segment 1";
        QTest::newRow("unknown tag") << "FQIOSL=LON/X1" << "unexpected '/X1' after the destination in segment 1";
        QTest::newRow("empty discount") << "FQIOSL=LON/D" << "bad discount ''";
        QTest::newRow("caption as discount") << "FQIOSL=LON/DCH - CHILD" << "bad discount 'CH - CHILD'";
        // Text behind the discount that reads as an option gets a message about the order, while
        // other stray characters, as in "CH-ZZ", make the discount itself a bad one.
        QTest::newRow("discount before an option")
            << "FQIOSL=LON/DCH/TCPH" << "the discount must come last: '/TCPH' follows the discount 'CH'";
        QTest::newRow("discount before the mirror mark") << "FQIOSL=LON/DCH*ZZ/R" << "the discount must come last: '/R'";
        QTest::newRow("discount with a dash") << "FQIOSL=LON/DCH-ZZ" << "bad discount 'CH-ZZ'";
        QTest::newRow("lone star") << "FQIOSL=LON/D*" << "bad discount '*'";
        QTest::newRow("two stars") << "FQIOSL=LON/D**" << "bad discount '**'";
        QTest::newRow("short point of sale") << "FQIOSL=LON/SOS" << "bad point of sale 'OS'";
        QTest::newRow("long point of ticketing") << "FQIOSL=LON/TCPHX" << "unexpected 'X' after the point of ticketing";
        QTest::newRow("point of sale twice") << "FQIOSL=LON/SOSL/SFRA" << "point of sale given twice";
        // Legs must come before the options. The late destination is still read, so that the
        // message can name it.
        QTest::newRow("leg after options") << "FQIOSL=LON/SOSL=FRA" << "destination 'FRA' after /S";
        QTest::newRow("leg after the mirror mark") << "FQIOSL=LON/R-FRA01SEP" << "destination 'FRA' after /R";
        QTest::newRow("segment field after options") << "FQIOSL=LON/SOSL/ALH" << "airline 'LH' without a destination";
        // /R is accepted once and directly after the legs, so a second one and one behind an
        // option get the same message.
        QTest::newRow("mirror mark twice") << "FQIOSL=LON/R/R" << "/R out of place";
        QTest::newRow("mirror mark after options") << "FQIOSL=LON/SOSL/R" << "/R out of place";
        QTest::newRow("field after the mirror mark") << "FQIOSL=LON/R/ALH" << "airline 'LH' without a destination";
        QTest::newRow("mirror mark with text") << "FQIOSL=LON/RX" << "unexpected 'X' after /R";
        // One more than the eleven destinations a line may hold.
        QTest::newRow("twelve destinations") << "FQIOSL" + QString("=LON").repeated(12) << "more than 11 destinations";
        // The first three letters are the destination and 4997 are left over. The message quotes
        // just the beginning of them, so its length does not grow with the line.
        QTest::newRow("long text is shortened") << "FQIOSL=" + QString("X").repeated(5000)
                                                << "unexpected 'XXXXXXXXXXXXXXXX...' after the destination";
    }
    void badLinesGiveAReason()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!parseCommand(line, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // The error argument is optional, and the line must be refused without it too.
        QVERIFY(!parseCommand(line));
    }

    void recognisesPricingCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("pricing");
        QTest::newRow("command") << "FQIOSL=LON" << true;
        // Recognition goes by the prefix and not by the grammar, so a broken command still counts
        // as a pricing command.
        QTest::newRow("broken command") << "FQI??" << true;
        QTest::newRow("leading blanks") << "  FQIOSL" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("short") << "FQ" << false;
        QTest::newRow("lower case") << "fqiosl" << false;
        QTest::newRow("prefix later") << "JD FQI" << false;
    }
    void recognisesPricingCommands()
    {
        QFETCH(QString, line);
        QFETCH(bool, pricing);
        QCOMPARE(isPricingCommand(line), pricing);
    }

    // Damaged commands and noise: every line either parses or is refused with a reason.
    void garbageNeverCrashes()
    {
        Generator generate(7);
        QRandomGenerator random(11);
        // Marks, letters and digits of the grammar, mixed with control characters, a null, a lone
        // surrogate and a code that stands for no character.
        const QString noise =
            QStringLiteral("FQI-=.:+/ARCGSTD0123456789OSL,* \t\x01") + QChar(0) + QChar(0xDC00) + QChar(0xFFFF);
        for (int i = 0; i < 5000; ++i) {
            // Odd rounds damage a rendered command; even rounds grow a line from the bare prefix.
            QString line = i % 2 ? renderCommand(generate.request(), generate.chance()) : QStringLiteral("FQI");
            for (int edits = random.bounded(1, 6); edits > 0; --edits) {
                // The position may lie one past the last character, so that text can be added at
                // the end; a removal there takes nothing away.
                const int at = random.bounded(int(line.size()) + 1);
                switch (random.bounded(3)) {
                case 0: line.insert(at, noise[random.bounded(int(noise.size()))]); break;
                case 1: line.remove(at, random.bounded(1, 4)); break;
                // Copies up to 19 characters from elsewhere in the line, which yields repeated
                // legs, fields and options.
                default: line.insert(at, line.mid(random.bounded(int(line.size()) + 1), random.bounded(1, 20))); break;
                }
            }
            QString error;
            const auto parsed = parseCommand(line, &error);
            // Some damaged lines are still valid commands, so parsing is no failure here; a
            // refusal without a reason is.
            QVERIFY2(parsed || !error.isEmpty(), qPrintable(line));
        }
    }
};

KVX_TEST_MAIN(TestCommandGrammar)
#include "tst_commandgrammar.moc"
