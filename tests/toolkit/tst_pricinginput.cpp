#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/PricingInput.h"
#include "TestEnvironment.h"

#include <QTest>

#include <functional>

using namespace kvx;

using ColumnSetter = std::function<void(PricingInput&, qint16, const QString&)>;
Q_DECLARE_METATYPE(ColumnSetter)

namespace {

const QList<std::pair<const char*, ColumnSetter>> ColumnSetters = {
    {"destination", &PricingInput::SetDestination}, {"indicator", &PricingInput::SetIndicator},
    {"date", &PricingInput::SetDate},               {"airline", &PricingInput::SetAirline},
    {"class", &PricingInput::SetClass},             {"global routing", &PricingInput::SetGlobalRouting},
};

// Fills the input as the window does while the agent types: origin, then column by column.
void fill(PricingInput& input, int columns, bool withOptions)
{
    static const QStringList Codes = {"LON", "FRA", "PAR", "AMS", "BRU", "ZRH", "VIE", "PRG", "WAW", "BER", "CPH"};
    input.SetOrigin("OSL");
    for (qint16 k = 0; k < columns; ++k) {
        input.SetDestination(k, Codes[k]);
        input.SetIndicator(k, withOptions ? "1B" : "");
        input.SetDate(k, QStringLiteral("%1SEP").arg(k + 10));
        input.SetAirline(k, "LH");
        input.SetClass(k, "C");
        input.SetGlobalRouting(k, withOptions ? "EH" : "");
    }
    input.SetPointOfSale("OSL");
    if (withOptions) {
        input.SetPointOfTicketing("CPH");
        input.SetDiscount("CH*ZZ*IN");
    }
}

} // namespace

class TestPricingInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settersStoreTextAsGiven()
    {
        const QString odd = QStringLiteral("a b/-.*%1 ").arg(QString("x").repeated(300)) + QChar(0x00E6);
        PricingInput input;
        input.SetOrigin(odd);
        input.SetPointOfSale(odd);
        input.SetPointOfTicketing(odd);
        input.SetDiscount(odd);
        for (qint16 k = 0; k < ColumnCount; ++k) {
            for (const auto& [name, set] : ColumnSetters)
                set(input, k, odd + QString::number(k));
        }
        const PricingRequest& r = input.request();
        QCOMPARE(r.origin, odd);
        QCOMPARE(r.sales, odd);
        QCOMPARE(r.ticket, odd);
        QCOMPARE(input.GetDiscount(), odd);
        for (int k = 0; k < ColumnCount; ++k) {
            const QString text = odd + QString::number(k);
            const PricingSegment expected{text, text.left(2), text, text, text, text};
            QCOMPARE(r.segments[k], expected);
        }

        input.SetOrigin({});
        input.SetDate(4, {});
        QVERIFY(input.request().origin.isEmpty());
        QVERIFY(input.request().segments[4].date.isEmpty());
    }

    void indicatorKeepsTwoCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one") << "2" << "2";
        QTest::newRow("two") << "1B" << "1B";
        QTest::newRow("three") << "1BT" << "1B";
    }
    void indicatorKeepsTwoCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        PricingInput input;
        input.SetIndicator(10, text);
        QCOMPARE(input.request().segments[10].ind, stored);
    }

    void indexOutsideTheColumnsRaisesTheGeneralError_data()
    {
        QTest::addColumn<ColumnSetter>("set");
        QTest::addColumn<qint16>("index");
        for (const auto& [name, set] : ColumnSetters) {
            for (const qint16 index : {qint16(-1), qint16(11), qint16(-32768), qint16(32767)})
                QTest::addRow("%s %d", name, index) << set << index;
        }
    }
    void indexOutsideTheColumnsRaisesTheGeneralError()
    {
        QFETCH(ColumnSetter, set);
        QFETCH(qint16, index);
        PricingInput input;
        fill(input, 3, true);
        const PricingRequest before = input.request();
        try {
            set(input, index, "LON");
            QFAIL("no error raised");
        } catch (const KvxError& e) {
            QCOMPARE(e.number, err::General);
            QCOMPARE(e.source, AppInfo::exeName());
            QCOMPARE(e.description, err::GeneralText);
        }
        QCOMPARE(input.request(), before);
    }

    void discountIsReturnedExactlyAsGiven_data()
    {
        QTest::addColumn<QString>("discount");
        for (const char* text : {"UP - Korvales incl public", "U - Korvales", ",U", ",UP", "CH*ZZ*IN", "(none)", ""})
            QTest::newRow(text) << QString(text);
    }
    void discountIsReturnedExactlyAsGiven()
    {
        QFETCH(QString, discount);
        PricingInput input;
        input.SetDiscount("CH");
        input.SetDiscount(discount);
        QCOMPARE(input.GetDiscount(), discount);
    }

    void clearRequestLeavesTheInstanceAsNew()
    {
        PricingInput input;
        fill(input, ColumnCount, true);
        input.ClearRequest();
        const PricingInput fresh;
        QCOMPARE(input.request(), fresh.request());
        QCOMPARE(input.GetDiscount(), fresh.GetDiscount());
        QCOMPARE(input.GetCommand(), fresh.GetCommand());
        QCOMPARE(input.GetMirrorCommand(), fresh.GetMirrorCommand());
    }

    void commandsFollowTheTypedRequest()
    {
        PricingInput input;
        input.SetOrigin("OSL");
        input.SetDestination(0, "LON");
        input.SetDate(0, "01SEP");
        input.SetAirline(0, "LH");
        QCOMPARE(input.GetCommand(), QStringLiteral("FQIOSL-LON/01SEP/ALH"));
        QCOMPARE(input.GetMirrorCommand(), QStringLiteral("FQIOSL-LON/01SEP/ALH/R-OSL/ALH"));

        input.SetDiscount("U - Korvales");
        input.SetDiscount(",U");
        QCOMPARE(input.GetCommand(), QStringLiteral("FQIOSL-LON/01SEP/ALH/D,U"));
    }

    void elevenFullSegmentsExceedTheLimit()
    {
        PricingInput input;
        fill(input, ColumnCount, true);
        QVERIFY2(input.GetCommand().size() > 162, qPrintable(input.GetCommand()));
        QVERIFY(parseCommand(input.GetCommand()));
    }

    void anOrdinaryThreeSegmentRequestStaysShort()
    {
        PricingInput input;
        fill(input, 3, false);
        QVERIFY2(input.GetCommand().size() < 80, qPrintable(input.GetCommand()));
        QVERIFY2(input.GetMirrorCommand().size() < 162, qPrintable(input.GetMirrorCommand()));
    }
};

KVX_TEST_MAIN(TestPricingInput)
#include "tst_pricinginput.moc"
