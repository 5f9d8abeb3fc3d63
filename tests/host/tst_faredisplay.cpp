/*
 * Prices short made-up journeys and compares the text screen that renderFareDisplay returns,
 * either whole or by the amount at the end of one line. Most tests start from twoLegs, change one
 * or two fields of that command and render it against equator, a three-airport directory whose
 * round distances let the sums be worked out by hand. The command is a fresh copy in each test,
 * and the directory is shared but const, so the tests can run in any order. The last test uses the
 * built-in directory instead.
 */
#include "FareDisplay.h"
#include "TestEnvironment.h"

#include <QTest>

#include <algorithm>

using namespace kvx;

namespace {

// Points on the equator ten degrees apart: 1112 km from one to the next.
const QByteArray Equator =
    "AAA\tAlpha Airport\tAlpha\tXA\t0\t0\t0\n"
    "BBB\tBravo Airport\tBravo\tXA\t0\t10\t0\n"
    "CCC\tCharlie Airport\tCharlie\tXA\t0\t20\t0\n";

// The directory is parsed on the first call and kept until the program ends, so the returned
// reference stays valid in every test.
const AirportDirectory& equator()
{
    static const AirportDirectory directory = AirportDirectory::fromTsv(Equator);
    return directory;
}

// AAA to BBB in economy, on to CCC in business.
ParsedCommand twoLegs()
{
    // A segment names only where it ends; it starts at the destination before it, or at the origin
    // for the first one. The values in braces are destination, indicator, date, airline, class and
    // global routing.
    ParsedCommand command;
    command.origin = "AAA";
    command.segments = {{"BBB", "", "01SEP", "LH", "Y", ""}, {"CCC", "", "02SEP", "LH", "C", ""}};
    return command;
}

// The amount at the end of the line that starts with `label`; -1 when there is none.
double amount(const QString& display, const QString& label)
{
    // The first line that matches wins, so "DISCOUNT" finds the applied discount when there is
    // one, as that line stands ahead of the other codes. The amount is whatever follows the last
    // blank.
    for (const QString& line : display.split('\n')) {
        if (line.startsWith(label))
            return line.section(' ', -1).toDouble();
    }
    return -1;
}

} // namespace

// The total 499.11 that recurs below is twoLegs charged in full: 441.96 fare + 24.00 + 33.147 tax
// = 499.107, rounded to two decimals. A change to the rates, the distances or twoLegs moves it in
// all these tests.
class TestFareDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 147.32 + 2 x 147.32 from 25.00 + 0.11 per km; taxes 2 x 12.00 + 7.5 % of 441.96.
    void rendersTheWholeScreen()
    {
        // The point of sale is given in lower case and has to come out in capitals. The indicator
        // "B" belongs to the first leg's destination, so FARE BREAK stands on that leg's line and
        // the price does not change.
        ParsedCommand command = twoLegs();
        command.sales = "aaa";
        command.ticket = "CCC";
        command.segments[0].ind = "B";
        const QString expected =
            "INFORMATIVE PRICING - FARES IN NUC\n"
            "SOLD IN AAA  TICKETED IN CCC\n"
            "NO FRM TO  DATE  AIR CL    KM      FARE  AT DESTINATION\n"
            " 1 AAA BBB 01SEP LH  Y   1112    147.32  FARE BREAK\n"
            " 2 BBB CCC 02SEP LH  C   1112    294.64\n"
            "FARE                       NUC   441.96\n"
            "TAXES 2 X 12.00 + 7.5 PCT  NUC    57.15\n"
            "TOTAL                      NUC   499.11";
        QCOMPARE(renderFareDisplay(command, equator()), expected);
    }

    void surfaceLegIsNotCharged_data()
    {
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<double>("total");
        // The indicator sits on the first leg's destination and acts on the leg that leaves it:
        // with "2" or "3" the leg from BBB to CCC loses its fare of 294.64 and its departure tax.
        QTest::newRow("flown after a stop") << "1" << 499.11;
        QTest::newRow("fare break") << "B" << 499.11;
        QTest::newRow("surface") << "2" << 170.37;   // 147.32 + 12.00 + 11.05
        QTest::newRow("stop and surface") << "3" << 170.37;
    }

    void surfaceLegIsNotCharged()
    {
        QFETCH(QString, indicator);
        QFETCH(double, total);
        ParsedCommand command = twoLegs();
        command.segments[0].ind = indicator;
        const QString display = renderFareDisplay(command, equator());
        QCOMPARE(amount(display, "TOTAL"), total);
        // The expected total also tells the rows apart: 170.37 is below 499.11 and calls for a
        // SURFACE line, while a row of 499.11 must have none.
        QCOMPARE(display.contains(QLatin1String("BBB CCC SURFACE")), total < 499.11);
    }

    // The way back of a surface leg is travelled on the ground too: shown as SURFACE,
    // without a fare or a departure tax. The legs flown back carry the outbound airline
    // and class, without a date.
    void mirroredSurfaceLegIsShownAsSurface()
    {
        // Four legs are listed but only 1 and 4 are flown, so the tax is 2 x 12.00 + 7.5 % of
        // 294.64 = 46.098, shown as 46.10. The way back runs the legs in reverse order, and the
        // surface one stays surface.
        ParsedCommand command = twoLegs();
        command.segments[0].ind = "2";
        command.mirror = true;
        const QString expected =
            "INFORMATIVE PRICING - FARES IN NUC\n"
            "MIRROR RETURN\n"
            "NO FRM TO  DATE  AIR CL    KM      FARE  AT DESTINATION\n"
            " 1 AAA BBB 01SEP LH  Y   1112    147.32  SURFACE\n"
            " 2 BBB CCC SURFACE       1112        --\n"
            " 3 CCC BBB SURFACE       1112        --\n"
            " 4 BBB AAA       LH  Y   1112    147.32\n"
            "FARE                       NUC   294.64\n"
            "TAXES 2 X 12.00 + 7.5 PCT  NUC    46.10\n"
            "TOTAL                      NUC   340.74";
        QCOMPARE(renderFareDisplay(command, equator()), expected);
    }

    // A leg without an airline or class of its own is flown and priced with those of the
    // leg before it, marked as such; a leg's global routing stands under it.
    void carriedAirlineAndRoutingAreShown()
    {
        // The second leg takes over class Y along with the airline, so it costs 147.32 and not the
        // 294.64 of business class. The asterisks mark the values carried over, and the footnote
        // explains them.
        ParsedCommand command = twoLegs();
        command.segments[0].gr = "EH";
        command.segments[1].air.clear();
        command.segments[1].cls.clear();
        const QString expected =
            "INFORMATIVE PRICING - FARES IN NUC\n"
            "NO FRM TO  DATE  AIR CL    KM      FARE  AT DESTINATION\n"
            " 1 AAA BBB 01SEP LH  Y   1112    147.32\n"
            "   GLOBAL ROUTING EH\n"
            " 2 BBB CCC 02SEP LH* Y*  1112    147.32\n"
            "* NOT GIVEN - SAME AS THE LEG BEFORE\n"
            "FARE                       NUC   294.64\n"
            "TAXES 2 X 12.00 + 7.5 PCT  NUC    46.10\n"
            "TOTAL                      NUC   340.74";
        QCOMPARE(renderFareDisplay(command, equator()), expected);
    }

    // The indicator of the last destination has no leg after it to take off the fare.
    void indicatorOfLastDestinationChangesNothing()
    {
        ParsedCommand command = twoLegs();
        // On the first destination the same "2" would bring the total down to 170.37.
        command.segments[1].ind = "2";
        QCOMPARE(amount(renderFareDisplay(command, equator()), "TOTAL"), 499.11);
    }

    void discountLowersTheFare_data()
    {
        QTest::addColumn<QString>("discount");
        // Covers single codes, fare options that begin with a comma, several codes joined by
        // asterisks, and a code in lower case.
        for (const char* code : {"IN", "CH", "ZZ", "ZS", "CD", ",U", ",UP", "CH*ZZ*IN", "ch"})
            QTest::newRow(code) << QString::fromLatin1(code);
    }

    void discountLowersTheFare()
    {
        QFETCH(QString, discount);
        ParsedCommand command = twoLegs();
        command.discount = discount;
        const QString display = renderFareDisplay(command, equator());
        QVERIFY2(amount(display, "DISCOUNT") < 0, qPrintable(display));
        QVERIFY2(amount(display, "TOTAL") < 499.11, qPrintable(display));
        // The FARE line keeps the sum before any discount; the reduction has a line of its own.
        QCOMPARE(amount(display, "FARE"), 441.96);
    }

    void severalDiscountsGiveTheLargest()
    {
        // CD is 10 percent and IN is 90. Added together they would wipe out the fare; the pair has
        // to give exactly what IN gives alone.
        ParsedCommand command = twoLegs();
        command.discount = "CD";
        const double senior = amount(renderFareDisplay(command, equator()), "TOTAL");
        command.discount = "IN";
        const double infant = amount(renderFareDisplay(command, equator()), "TOTAL");
        command.discount = "CD*IN";
        QCOMPARE(amount(renderFareDisplay(command, equator()), "TOTAL"), infant);
        QVERIFY(infant < senior);
    }

    // The discount applied comes first, with its amount; every other code follows in the
    // command's order, with why it was not applied.
    void everyDiscountCodeIsAccountedFor_data()
    {
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QStringList>("lines");   // between FARE and TAXES
        // 90 percent of 441.96 is 397.764, shown as -397.76. IN comes last in the command but
        // first on the screen, and the two smaller codes keep their order.
        QTest::newRow("the largest of three") << "CH*ZZ*IN"
                                              << QStringList{"DISCOUNT IN 90 PCT         NUC  -397.76",
                                                             "DISCOUNT CH 25 PCT - NOT APPLIED, IN IS LARGER",
                                                             "DISCOUNT ZZ 20 PCT - NOT APPLIED, IN IS LARGER"};
        // QQ is typed first, yet its line follows the applied discount, because an unknown code
        // has no amount to show.
        QTest::newRow("unknown and known") << "QQ*CD"
                                           << QStringList{"DISCOUNT CD 10 PCT         NUC   -44.20",
                                                          "DISCOUNT QQ UNKNOWN - NOT APPLIED"};
        // A repeated code must not count double: the amount stays at 25 percent, 110.49, and the
        // repeat gets a line that says so.
        QTest::newRow("the same code twice") << "CH*CH"
                                             << QStringList{"DISCOUNT CH 25 PCT         NUC  -110.49",
                                                            "DISCOUNT CH 25 PCT GIVEN TWICE - APPLIED ONCE"};
        // With no known code there is no line with an amount, only one line for each code.
        QTest::newRow("only unknown codes") << "QQ*XX"
                                            << QStringList{"DISCOUNT QQ UNKNOWN - NOT APPLIED", "DISCOUNT XX UNKNOWN - NOT APPLIED"};
        QTest::newRow("fare option") << ",UP" << QStringList{"DISCOUNT ,UP 8 PCT         NUC   -35.36"};
        QTest::newRow("none") << "" << QStringList{};
    }
    void everyDiscountCodeIsAccountedFor()
    {
        QFETCH(QString, discount);
        QFETCH(QStringList, lines);
        ParsedCommand command = twoLegs();
        command.discount = discount;
        const QStringList display = renderFareDisplay(command, equator()).split('\n');
        // The search for TAXES begins at the FARE line. If that is missing, both iterators are at
        // the end, and the check below stops the test before fare + 1 is formed.
        const auto fare = std::find_if(display.begin(), display.end(), [](const QString& l) { return l.startsWith("FARE "); });
        const auto taxes = std::find_if(fare, display.end(), [](const QString& l) { return l.startsWith("TAXES "); });
        QVERIFY(fare != display.end() && taxes != display.end());
        QCOMPARE(QStringList(fare + 1, taxes), lines);
    }

    void unknownDiscountIsNamedNotApplied()
    {
        ParsedCommand command = twoLegs();
        command.discount = "QQ";
        const QString display = renderFareDisplay(command, equator());
        // The line feeds on both sides make sure this is a complete line, with no amount after it.
        QVERIFY(display.contains(QLatin1String("\nDISCOUNT QQ UNKNOWN - NOT APPLIED\n")));
        QCOMPARE(amount(display, "TOTAL"), 499.11);
    }

    void unknownCityGivesHostError_data()
    {
        QTest::addColumn<ParsedCommand>("command");
        QTest::addColumn<QString>("error");
        ParsedCommand command = twoLegs();
        command.origin = "XXX";
        QTest::newRow("origin") << command << "NO FARE: UNKNOWN CITY XXX";
        command = twoLegs();
        // Lower case on purpose: the message names the code in capitals.
        command.segments[1].dest = "xyz";
        QTest::newRow("later destination") << command << "NO FARE: UNKNOWN CITY XYZ";
        // The command is not reset here, so "xyz" is still the second destination. Both are now
        // unknown, and the one that comes first in the journey is named.
        command.segments[0].dest = "QQQ";
        QTest::newRow("first unknown named") << command << "NO FARE: UNKNOWN CITY QQQ";
        command = twoLegs();
        command.segments[1].dest.clear();
        QTest::newRow("blank destination") << command << "NO FARE: UNKNOWN CITY (BLANK)";
        command = twoLegs();
        // The points of sale and ticketing do not affect the fare in these tests, but an unknown
        // one still refuses the whole display.
        command.sales = "XXX";
        QTest::newRow("point of sale") << command << "NO FARE: UNKNOWN CITY XXX";
        command = twoLegs();
        command.ticket = "XXX";
        QTest::newRow("point of ticketing") << command << "NO FARE: UNKNOWN CITY XXX";
        command = twoLegs();
        command.segments[0].dest = QString(200, 'Q');
        // The text before the code is 22 characters long, so 42 of the 200 letters fit into a line
        // of 64.
        QTest::newRow("long code") << command << "NO FARE: UNKNOWN CITY " + QString(64 - 22, 'Q');
        command = twoLegs();
        command.origin.clear();
        QTest::newRow("no origin") << command << "NO FARE: NO ORIGIN";
        command = twoLegs();
        command.segments.clear();
        QTest::newRow("no destination") << command << "NO FARE: NO DESTINATION";
    }

    void unknownCityGivesHostError()
    {
        QFETCH(ParsedCommand, command);
        QFETCH(QString, error);
        // An error replaces the whole screen: no heading or partial fare comes with it.
        QCOMPARE(renderFareDisplay(command, equator()), error);
    }

    void linesFitTheScreen()
    {
        // Every field is longer than its column or unusual, and the discount holds a code of 100
        // letters, so a value put out at full length would push a line past the limit.
        ParsedCommand command;
        command.origin = "AAA";
        const QString chain[] = {"BBB", "CCC", "BBB"};
        for (int i = 0; i < 11; ++i)
            command.segments.append({chain[i % 3], "3BT12", "01SEPTEMBER", "LHSKAY", "YYY", "XXXX"});
        command.sales = "AAA";
        command.ticket = "CCC";
        command.mirror = true;
        command.discount = QString(100, 'Q') + "*CH";
        const QStringList lines = renderFareDisplay(command, equator()).split('\n');
        // That makes 41: 3 lines at the top, 22 legs (11 out and 11 back), 11 routings, and 5 for
        // the fare, two discounts, the taxes and the total.
        QCOMPARE(lines.size(), 3 + 2 * 11 + 11 + 5);   // and a global routing under each outbound leg
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 64, qPrintable(line));
    }

    void builtInDirectoryPricesMetropolitanCodes()
    {
        ParsedCommand command;
        // LON stands for the city of London and not for one airport, so it has to be resolved
        // before a distance can be worked out.
        command.origin = "OSL";
        command.segments = {{"LON", "", "01SEP", "SK", "Y", ""}, {"OSL", "", "05SEP", "SK", "Y", ""}};
        const QString display = renderFareDisplay(command, AirportDirectory::builtIn());
        // Only the sign is checked, as the exact amount depends on the positions in the built-in
        // directory. The leg's line must still show LON as typed.
        QVERIFY2(amount(display, "TOTAL") > 0, qPrintable(display));
        QVERIFY2(display.contains(QLatin1String(" 1 OSL LON 01SEP SK  Y ")), qPrintable(display));
    }
};

KVX_TEST_MAIN(TestFareDisplay)
#include "tst_faredisplay.moc"
