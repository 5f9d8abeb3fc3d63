#include "FareDisplay.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace kvx;

namespace {

// Points on the equator ten degrees apart: 1112 km from one to the next.
const QByteArray Equator =
    "AAA\tAlpha Airport\tAlpha\tXA\t0\t0\t0\n"
    "BBB\tBravo Airport\tBravo\tXA\t0\t10\t0\n"
    "CCC\tCharlie Airport\tCharlie\tXA\t0\t20\t0\n";

const AirportDirectory& equator()
{
    static const AirportDirectory directory = AirportDirectory::fromTsv(Equator);
    return directory;
}

// AAA to BBB in economy, on to CCC in business.
ParsedCommand twoLegs()
{
    ParsedCommand command;
    command.origin = "AAA";
    command.segments = {{"BBB", "", "01SEP", "LH", "Y", ""}, {"CCC", "", "02SEP", "LH", "C", ""}};
    return command;
}

// The amount at the end of the line that starts with `label`; -1 when there is none.
double amount(const QString& display, const QString& label)
{
    for (const QString& line : display.split('\n')) {
        if (line.startsWith(label))
            return line.section(' ', -1).toDouble();
    }
    return -1;
}

} // namespace

class TestFareDisplay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 147.32 + 2 x 147.32 from 25.00 + 0.11 per km; taxes 2 x 12.00 + 7.5 % of 441.96.
    void rendersTheWholeScreen()
    {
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
        QCOMPARE(display.contains(QLatin1String("BBB CCC SURFACE")), total < 499.11);
    }

    // The indicator of the last destination has no leg after it to take off the fare.
    void indicatorOfLastDestinationChangesNothing()
    {
        ParsedCommand command = twoLegs();
        command.segments[1].ind = "2";
        QCOMPARE(amount(renderFareDisplay(command, equator()), "TOTAL"), 499.11);
    }

    void discountLowersTheFare_data()
    {
        QTest::addColumn<QString>("discount");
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
        QCOMPARE(amount(display, "FARE"), 441.96);
    }

    void severalDiscountsGiveTheLargest()
    {
        ParsedCommand command = twoLegs();
        command.discount = "CD";
        const double senior = amount(renderFareDisplay(command, equator()), "TOTAL");
        command.discount = "IN";
        const double infant = amount(renderFareDisplay(command, equator()), "TOTAL");
        command.discount = "CD*IN";
        QCOMPARE(amount(renderFareDisplay(command, equator()), "TOTAL"), infant);
        QVERIFY(infant < senior);
    }

    void unknownDiscountIsNamedNotApplied()
    {
        ParsedCommand command = twoLegs();
        command.discount = "QQ";
        const QString display = renderFareDisplay(command, equator());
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
        command.segments[1].dest = "xyz";
        QTest::newRow("later destination") << command << "NO FARE: UNKNOWN CITY XYZ";
        command.segments[0].dest = "QQQ";
        QTest::newRow("first unknown named") << command << "NO FARE: UNKNOWN CITY QQQ";
        command = twoLegs();
        command.segments[1].dest.clear();
        QTest::newRow("blank destination") << command << "NO FARE: UNKNOWN CITY (BLANK)";
        command = twoLegs();
        command.sales = "XXX";
        QTest::newRow("point of sale") << command << "NO FARE: UNKNOWN CITY XXX";
        command = twoLegs();
        command.ticket = "XXX";
        QTest::newRow("point of ticketing") << command << "NO FARE: UNKNOWN CITY XXX";
        command = twoLegs();
        command.segments[0].dest = QString(200, 'Q');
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
        QCOMPARE(renderFareDisplay(command, equator()), error);
    }

    void linesFitTheScreen()
    {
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
        QCOMPARE(lines.size(), 3 + 11 + 5);
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 64, qPrintable(line));
    }

    void builtInDirectoryPricesMetropolitanCodes()
    {
        ParsedCommand command;
        command.origin = "OSL";
        command.segments = {{"LON", "", "01SEP", "SK", "Y", ""}, {"OSL", "", "05SEP", "SK", "Y", ""}};
        const QString display = renderFareDisplay(command, AirportDirectory::builtIn());
        QVERIFY2(amount(display, "TOTAL") > 0, qPrintable(display));
        QVERIFY2(display.contains(QLatin1String(" 1 OSL LON 01SEP SK  Y ")), qPrintable(display));
    }
};

KVX_TEST_MAIN(TestFareDisplay)
#include "tst_faredisplay.moc"
