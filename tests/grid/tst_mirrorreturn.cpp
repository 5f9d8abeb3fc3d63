/*
 * Checks that a mirrored trip is limited in length and that a request can be rebuilt from the
 * window. The first test fills a form from generated fields, presses OK and reads the result at
 * both ends: the message boxes the desktop recorded and the pricing commands the host received.
 * The other two construct MirrorReturn over the form's grid, options and pricing input, and
 * compare what ReassignValues writes into a separate PricingInput with the window's contents.
 */
#include "toolkit/ErrorDefinitions.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "grid/MirrorReturn.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

// One code for each destination column 0 to 10, so no test may ask for more than eleven. OSL is
// not among them because it is the origin: a last leg to OSL can then only be the way back.
const QStringList Codes{"LON", "FRA", "PAR", "AMS", "BRU", "ZRH", "VIE", "PRG", "WAW", "BER", "CPH"};

// Builds the origin and count filled columns as field=value entries. Counting days from 10 keeps
// them at two digits: column 0 gets LON and 10SEP, column 10 gets CPH and 20SEP.
QStringList destinations(int count)
{
    QStringList fields{"txtOrigin=OSL"};
    for (int k = 0; k < count; ++k)
        fields << QStringLiteral("txtDest(%1)=%2").arg(k).arg(Codes[k])
               << QStringLiteral("txtDate(%1)=%2SEP").arg(k).arg(k + 10);
    return fields;
}

QList<QJsonObject> pricing(const test::HostFixture& host) { return host.entries(QStringLiteral("pricing")); }

} // namespace

class TestMirrorReturn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With Mirror Return ticked at most five destinations go out, as the mirrored command;
    // more are refused with a message before anything is saved or sent. Unticked, any
    // number goes out as the plain command.
    void limit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("focus");
        QTest::newRow("five, mirrored") << 5 << true << true << "";
        // Columns 0 to 5 are filled, so the focus goes to column 6, the first free one.
        QTest::newRow("six, mirrored") << 6 << true << false << "txtDest(6)";
        // Columns 0 to 10 are filled and no free one is left to go to, so the focus stays where
        // the test put it.
        QTest::newRow("eleven, mirrored") << 11 << true << false << "txtOrigin";
        QTest::newRow("eleven, not mirrored") << 11 << false << true << "";
    }

    void limit()
    {
        QFETCH(int, count);
        QFETCH(bool, mirror);
        QFETCH(bool, sent);
        QFETCH(QString, focus);

        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.chkMirrrorImage->setChecked(mirror);
        QVERIFY(fx.fill(destinations(count)));
        fx->grid.txtOrigin->setFocus();
        QCOMPARE(fx.form().pricingInput().lastDestination(), count - 1);
        fx->CmdOK_Click();

        if (!sent) {
            QCOMPARE(fx.desktop.boxes.size(), 1);
            const test::RecordedBox& box = fx.desktop.boxes.first();
            QCOMPARE(box.icon, Desktop::Icon::Exclamation);
            QCOMPARE(box.title, QStringLiteral("KVX Error Message"));
            QCOMPARE(box.text, QStringLiteral("There are too many flightsegments to use the 'Mirror Return' function!"));
            QCOMPARE(fx.focusedName(), focus);
            QVERIFY(fx->isVisible());
            QVERIFY(pricing(fx.host).isEmpty());
            QVERIFY(!QFile::exists(test::FieldStore::file()));
            return;
        }
        QVERIFY(fx.desktop.boxes.isEmpty());
        QVERIFY(fx->isUnloaded());
        const QList<QJsonObject> sentCommands = pricing(fx.host);
        QCOMPARE(sentCommands.size(), 1);
        const QJsonObject fields = sentCommands.first().value("fields").toObject();
        QCOMPARE(fields.value("mirror").toBool(), mirror);
        const QJsonArray legs = fields.value("segments").toArray();
        // Five mirrored destinations give ten legs: index 4 is still BRU as typed and index 9 is
        // OSL. Eleven unmirrored ones stay eleven, with CPH at index 10.
        QCOMPARE(legs.size(), mirror ? 2 * count : count);
        QCOMPARE(legs.at(count - 1).toObject().value("dest").toString(), Codes[count - 1]);
        if (mirror)
            QCOMPARE(legs.last().toObject().value("dest").toString(), QStringLiteral("OSL"));
    }

    // The fresh pricing input holds what the window shows, the discount caption as shown.
    void reassignGivesTheWindowsRequest()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.typeFields(test::ThreeLegs));
        fx->options.cboDisc->setCurrentIndex(fx->options.cboDisc->findText("UP - Korvales incl public"));
        // Taken before ReassignValues runs, and checked for its discount first, so that a caption
        // the list lacks fails there.
        const PricingRequest shown = fx.request();
        QCOMPARE(shown.discount, QStringLiteral("UP - Korvales incl public"));
        PricingInput fresh;
        MirrorReturn(fx->grid, fx->options, fx.form().pricingInput()).ReassignValues(fresh);
        QCOMPARE(fresh.request(), shown);
    }

    // Empty origin, point of sale and point of ticketing are not passed: the new input
    // keeps what it held. An empty discount is passed, and a closed indicator as it stands.
    void reassignSkipsEmptySingleBoxes()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill({"txtDest(0)=LON", "txtDate(0)=01SEP", "txtSales=", "txtInd(3)=1B"}));
        QVERIFY(!fx->grid.txtInd[3]->isEnabled());
        // The start values differ from the window's, so a kept value can be told from an
        // overwritten one.
        PricingInput input;
        input.SetOrigin("ORG");
        input.SetPointOfSale("SAL");
        input.SetPointOfTicketing("TKT");
        input.SetIndicator(3, "2");
        input.SetDiscount("CH");
        MirrorReturn(fx->grid, fx->options, fx.form().pricingInput()).ReassignValues(input);
        const PricingRequest& request = input.request();
        QCOMPARE(request.origin, QStringLiteral("ORG"));
        QCOMPARE(request.sales, QStringLiteral("SAL"));
        QCOMPARE(request.ticket, QStringLiteral("TKT"));
        QCOMPARE(request.segments[3].ind, QStringLiteral("1B"));   // held as the box holds it
        QCOMPARE(request.discount, QString());
        QCOMPARE(request.segments[0].dest, QStringLiteral("LON"));
        QCOMPARE(request.segments[0].date, QStringLiteral("01SEP"));
    }
};

KVX_TEST_MAIN(TestMirrorReturn)
#include "tst_mirrorreturn.moc"
