/*
 * Fills the request form with faulty values, presses OK and checks which single error is shown,
 * with its number, its source and the box that has the focus afterwards. Each case goes through a
 * FormFixture: load() and fill() prepare the form, and pressOkExpecting() clicks OK and compares
 * the recorded message box. One test takes each fault by itself from a table and also checks that
 * nothing was stored or sent. The other starts with many faults and mends them one by one to pin
 * down the order of the checks.
 */
#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonObject>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

struct Fault {
    quint32 number;
    QString text;
    QString source;   // empty: the executable name
};

QString sourceOf(const Fault& fault) { return fault.source.isEmpty() ? AppInfo::exeName() : fault.source; }

// Presses OK the way the button does and returns the one message shown, or why not.
bool pressOkExpecting(FormFixture& fx, const Fault& fault)
{
    // Forgets the boxes of earlier clicks, so the count below belongs to this OK alone; the order
    // test calls this repeatedly on one form.
    fx.desktop.reset();
    fx->CmdOK_Click();
    // No box and several boxes are both failures: an accepted request shows none, and a second
    // message would mean that checking went on after the first fault.
    if (fx.desktop.boxes.size() != 1) {
        qWarning("%lld message boxes shown", static_cast<long long>(fx.desktop.boxes.size()));
        return false;
    }
    const test::RecordedBox& box = fx.desktop.boxes.first();
    // Zero-padded to eight lower-case hexadecimal digits, so a number 0x1A2B would be looked for
    // as "0x00001a2b".
    const QString number = QStringLiteral("0x%1").arg(fault.number, 8, 16, QLatin1Char('0'));
    // Text and icon must match exactly, whereas the detail need only contain the number and the
    // source.
    const bool ok = box.text == fault.text && box.icon == Desktop::Icon::Critical && box.detail.contains(number)
        && box.detail.contains(QStringLiteral("from ") + sourceOf(fault));
    // The caller sees only true or false, so the texts actually shown go to the test log.
    if (!ok)
        qWarning("shown: '%s' / '%s'", qPrintable(box.text), qPrintable(box.detail));
    return ok;
}

} // namespace

class TestValidation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each fault, on its own: the message, its number and source, and where the focus is
    // afterwards. Rows that name a later check's fault show that an earlier check let the
    // request pass. The focus starts in txtOrigin, which no check examines.
    void faultIsShownWithFocusInItsBox_data()
    {
        // Each entry has the form "box=value", with the column in brackets where a box exists once
        // per column.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("focus");

        const QStringList oneLeg = test::OneLeg;
        const QStringList fourLegs = oneLeg + QStringList{"txtDest(1)=FRA", "txtDate(1)=02SEP", "txtDest(2)=PAR",
                                                          "txtDate(2)=03SEP", "txtDest(3)=AMS", "txtDate(3)=04SEP"};
        // Left empty on purpose: sourceOf() replaces it with the executable's name when the box is
        // compared.
        const QString exe;
        const QString dateFormat = err::DateFormatSource;
        const QString indicator = err::IndicatorFormatSource;
        // For faults that belong to no single box, such as a missing date or a gap: the focus must
        // stay where the test put it.
        const QString unchanged = "txtOrigin";

        QTest::newRow("two-letter point of sale") << oneLeg + QStringList{"txtSales=OS"} << err::PlaceCode
                                                  << err::PointOfSaleText << exe << "txtSales";
        QTest::newRow("four-letter point of sale") << oneLeg + QStringList{"txtSales=OSLO"} << err::PlaceCode
                                                   << err::PointOfSaleText << exe << "txtSales";
        QTest::newRow("one-character discount") << oneLeg + QStringList{"cboDisc=C"} << err::Discount
                                                << err::DiscountText << exe << "cboDisc";
        QTest::newRow("one-letter point of ticketing") << oneLeg + QStringList{"txtTicket=C"} << err::PlaceCode
                                                       << err::PointOfTicketingText << exe << "txtTicket";
        QTest::newRow("two-letter point of ticketing") << oneLeg + QStringList{"txtTicket=CP"} << err::PlaceCode
                                                       << err::PointOfTicketingText << exe << "txtTicket";
        // Column 3 is filled before column 1, yet column 1 is reported, so the columns are
        // examined by number and not in the order of entry.
        QTest::newRow("one-letter airlines, lowest column first")
            << fourLegs + QStringList{"txtAir(3)=L", "txtAir(1)=S"} << err::Airline << err::AirlineText << exe
            << "txtAir(1)";
        QTest::newRow("three-character airline") << oneLeg + QStringList{"txtAir(0)=LHX"} << err::Airline
                                                 << err::AirlineText << exe << "txtAir(0)";
        // A missing date leaves the focus alone, while a badly written one, as in the rows below,
        // moves it to the date's box.
        QTest::newRow("first date missing") << QStringList{"txtOrigin=OSL", "txtDest(0)=LON"} << err::Date
                                            << err::DateMissingText << exe << unchanged;
        QTest::newRow("first date missing, all else empty") << QStringList{} << err::Date << err::DateMissingText
                                                            << exe << unchanged;
        QTest::newRow("date of the second segment missing") << oneLeg + QStringList{"txtDest(1)=FRA"} << err::Date
                                                            << err::DatePerSegmentText << exe << unchanged;
        QTest::newRow("four-character date") << QStringList{"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=1SEP"}
                                             << err::Date << err::DateFormatText << exe << "txtDate(0)";
        // "A1SEP" has the right length and a proper month, so it gets as far as the digit check,
        // which has its own text and its own source.
        QTest::newRow("letter in the day") << QStringList{"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=A1SEP"}
                                           << err::Date << err::DateDigitsText << dateFormat << "txtDate(0)";
        // Length is checked in every column before the digits of any day: "1SEP" in column 4 is
        // reported although "X1SEP" stands in column 0.
        QTest::newRow("bad length in column 4 before bad day in column 0")
            << fourLegs + QStringList{"txtDest(4)=BRU", "txtDate(4)=1SEP", "txtDate(0)=X1SEP"} << err::Date
            << err::DateFormatText << exe << "txtDate(4)";
        // A bad month gets the same message as a bad length, not the one about digits.
        QTest::newRow("digit in the month") << QStringList{"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=01S3P"}
                                            << err::Date << err::DateFormatText << exe << "txtDate(0)";
        // The check does not upper-case the date for the user: "01sep" is refused where "01SEP"
        // passes.
        QTest::newRow("lower-case month") << QStringList{"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=01sep"}
                                          << err::Date << err::DateFormatText << exe << "txtDate(0)";
        // Column 2 has a date but no destination, so its bad month is passed over and the later
        // routing check speaks instead.
        QTest::newRow("month without destination not examined")
            << oneLeg + QStringList{"txtDate(2)=01S3P", "txtGlobalRouting(0)=E"} << err::GlobalRouting
            << err::GlobalRoutingText << exe << "txtGlobalRouting(0)";
        // Destinations 0 and 2 are filled and 1 is empty; the dates are complete, so only the gap
        // is left to report.
        QTest::newRow("gap in the destinations") << oneLeg + QStringList{"txtDest(2)=PAR", "txtDate(2)=03SEP"}
                                                 << err::DestinationGap << err::DestinationGapText << exe
                                                 << unchanged;
        // The renderer would stop at the empty first destination and drop the rest.
        QTest::newRow("empty first destination is a gap too")
            << QStringList{"txtOrigin=OSL", "txtDest(1)=FRA", "txtDate(0)=01SEP", "txtDate(1)=02SEP",
                           "txtInd(1)=B", "txtInd(2)=T"}
            << err::DestinationGap << err::DestinationGapText << exe << unchanged;
        QTest::newRow("two-letter destination") << QStringList{"txtOrigin=OSL", "txtDest(0)=LO", "txtDate(0)=01SEP"}
                                                << err::CityCode << err::CityCodeText << exe << "txtDest(0)";
        QTest::newRow("six-letter destination")
            << QStringList{"txtOrigin=OSL", "txtDest(0)=LONDON", "txtDate(0)=01SEP"} << err::CityCode
            << err::CityCodeText << exe << "txtDest(0)";
        QTest::newRow("one-letter global routing") << oneLeg + QStringList{"txtGlobalRouting(0)=E"}
                                                   << err::GlobalRouting << err::GlobalRoutingText << exe
                                                   << "txtGlobalRouting(0)";
        // "11" has a proper first character, so the complaint is about the missing letter.
        QTest::newRow("indicator ending in a digit") << oneLeg + QStringList{"txtInd(0)=11"} << err::IndicatorFormat
                                                     << err::IndicatorLetterText << indicator << "txtInd(0)";
        // "BT" fails on its first character, before the second matters.
        QTest::newRow("indicator starting with a letter")
            << oneLeg + QStringList{"txtInd(0)=BT"} << err::IndicatorFormat << err::IndicatorDigitText << indicator
            << "txtInd(0)";
        // The lone "X" in column 0 is skipped and the "BT" in column 1 is reported, so only
        // indicators of two characters have their form examined.
        QTest::newRow("one-character indicator not examined")
            << oneLeg + QStringList{"txtDest(1)=FRA", "txtDate(1)=02SEP", "txtInd(0)=X", "txtInd(1)=BT"}
            << err::IndicatorFormat << err::IndicatorDigitText << indicator << "txtInd(1)";
        // A letter in second place is not enough: Z is not accepted and gets the same message as a
        // digit there.
        QTest::newRow("indicator off its form") << oneLeg + QStringList{"txtInd(0)=1Z"} << err::IndicatorFormat
                                                << err::IndicatorLetterText << indicator << "txtInd(0)";
        QTest::newRow("class that is no letter") << oneLeg + QStringList{"txtClass(0)=1"} << err::BookingClass
                                                 << err::BookingClassText << exe << "txtClass(0)";
        // All of these are longer than the single "C" above and are still refused with its
        // message, so the check looks at more than the length.
        for (const char* discount : {"CH-ZZ", "CH/R-NYC05SEP/SXXX", "**", "CH*", "(NONE)"})
            QTest::addRow("discount %s", discount) << oneLeg + QStringList{QStringLiteral("cboDisc=%1").arg(discount)}
                                           << err::Discount << err::DiscountText << exe << "cboDisc";
        // A closed box is never the subject of a check: neither a surface leg's nor one
        // whose destination is empty.
        QTest::newRow("closed boxes not examined")
            << oneLeg + QStringList{"txtDest(1)=FRA", "txtInd(0)=2", "txtAir(1)=L", "txtDate(1)=1SEP",
                                    "txtAir(2)=X", "txtDate(2)=99", "txtGlobalRouting(1)=E", "txtInd(1)=11"}
            << err::IndicatorFormat << err::IndicatorLetterText << indicator << "txtInd(1)";
        // "1B" and "1T" each pass the form check; the fault lies in having both in one request, so
        // no box is singled out for the focus.
        QTest::newRow("B and T in two columns")
            << oneLeg + QStringList{"txtDest(1)=FRA", "txtDate(1)=02SEP", "txtInd(0)=1B", "txtInd(1)=1T"}
            << err::IndicatorBandT << err::IndicatorBandTText << indicator << unchanged;
    }

    void faultIsShownWithFocusInItsBox()
    {
        QFETCH(QStringList, fields);
        QFETCH(quint32, number);
        QFETCH(QString, text);
        QFETCH(QString, source);
        QFETCH(QString, focus);

        FormFixture fx;
        QVERIFY(fx.load());
        fx->grid.chkGlobalRouting->setChecked(true);   // so the routing boxes can take the focus
        QVERIFY(fx.fill(fields));
        // Set after filling, so that "unchanged" does not depend on where filling left the focus.
        fx->grid.txtOrigin->setFocus();
        QVERIFY(pressOkExpecting(fx, {number, text, source}));
        QCOMPARE(fx.focusedName(), focus);
        // A refused request leaves the form open for mending and writes no field file.
        QVERIFY(!fx->isUnloaded());
        QVERIFY(fx->isVisible());
        QVERIFY(!QFile::exists(test::FieldStore::file()));
        // The host may have been asked for the profile, but no entry of another kind may appear,
        // so the faulty request was not sent.
        for (const QJsonObject& entry : fx.host.entries())
            QCOMPARE(entry.value("kind").toString(), QStringLiteral("profile"));
    }

    // A request with a fault for every check: each OK shows only the first one, in the
    // fixed order; mending it brings up the next.
    void checksRunInTheirOrder()
    {
        // Every step below works on this one form, so each mended value stays in place for the
        // next click.
        FormFixture fx;
        QVERIFY(fx.load());
        fx->grid.chkGlobalRouting->setChecked(true);
        fx->options.chkRedisplay->setChecked(true);
        // Only the origin is right; the other eight values each fail one step below. "LO1" has the
        // length of a city code and fails for its digit.
        QVERIFY(fx.fill({"txtOrigin=OSL", "txtDest(0)=LO1", "txtDate(0)=1SEP", "txtAir(0)=L",
                                            "txtGlobalRouting(0)=E", "txtInd(0)=11", "txtSales=OS",
                                            "txtTicket=CP", "cboDisc=C"}));
        const struct {
            Fault fault;
            const char* mend;
        } steps[] = {
            {{err::PlaceCode, err::PointOfSaleText, {}}, "txtSales=OSL"},
            {{err::Discount, err::DiscountText, {}}, "cboDisc=CH"},
            {{err::PlaceCode, err::PointOfTicketingText, {}}, "txtTicket=CPH"},
            {{err::Airline, err::AirlineText, {}}, "txtAir(0)=LH"},
            {{err::Date, err::DateFormatText, {}}, "txtDate(0)=01SEP"},
            {{err::CityCode, err::CityCodeText, {}}, "txtDest(0)=LON"},
            {{err::GlobalRouting, err::GlobalRoutingText, {}}, "txtGlobalRouting(0)=EH"},
            {{err::IndicatorFormat, err::IndicatorLetterText, err::IndicatorFormatSource}, "txtInd(0)=1B"},
        };
        // The value is mended after its message has been seen, so the next click must get past
        // that check and stop at the following one. After the last mend OK is not pressed again,
        // so this test sends no complete request.
        for (const auto& step : steps) {
            // All steps fail on this same line, so the mend text tells which one it was.
            QVERIFY2(pressOkExpecting(fx, step.fault), step.mend);
            QVERIFY(fx.fill({QString::fromLatin1(step.mend)}));
        }
    }
};

KVX_TEST_MAIN(TestValidation)
#include "tst_validation.moc"
