/*
 * Spoils a loaded window in three ways, presses Clear and compares the result with a fresh start.
 * The expectations common to the tests sit in verifyFreshLayout; each test then checks what its
 * own way leaves behind, such as a bold font, a yellow date or reopened segments. Boxes react to
 * text changes, so the outcome depends on what was filled in before; the last test keeps the texts
 * empty to see Clear's own steps alone.
 */
#include "grid/DestinationChain.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

using namespace kvx;
using kvx::test::FormFixture;
using layout::Row;

namespace {
// The layout of a fresh start as Clear leaves it, whatever the reactions on the way did.
void verifyFreshLayout(FormFixture& fx)
{
    frmKVX& f = fx.form();
    QCOMPARE(f.windowWidthTwips(), 6300);
    QCOMPARE(f.frameLeftTwips(), 4500);
    for (int k = 0; k < ColumnCount; ++k) {
        for (Row row : layout::AllRows) {
            TextBox* box = f.grid.box(row, k);
            const QByteArray where = box->objectName().toLatin1();
            QVERIFY2(box->text().isEmpty(), where);
            // Shown means columns 0 to 4 outside the routing row. The comparison is "not equal"
            // because isHidden() is the opposite of that condition.
            QCOMPARE_NE(box->isHidden(), row != Row::GlobalRouting && k <= 4);
            // Only columns from 5 on are held to be closed here: an emptied indicator can reopen a
            // lower column, so those flags are left to the tests.
            if (k >= 5)
                QVERIFY2(!box->isEnabled(), where);
            // Column 0 is left out because its date may still be yellow after Clear.
            if (k >= 1 && (row == Row::Date || row == Row::Air || row == Row::Class))
                QVERIFY2(box->background() == White, where);
        }
    }
    for (int k = 1; k <= 4; ++k)
        QVERIFY(!f.grid.txtDest[k]->isEnabled());
    QVERIFY(!f.grid.chkGlobalRouting->isChecked());
    QVERIFY(f.grid.txtOrigin->text().isEmpty());
    QCOMPARE(f.grid.txtOrigin->background(), Yellow);
    QCOMPARE(f.grid.txtDest[0]->background(), Yellow);
    QVERIFY(f.options.txtSales->text().isEmpty());
    QVERIFY(f.options.txtTicket->text().isEmpty());
    QVERIFY(!f.options.txtTicket->isEnabled());
    QCOMPARE(f.options.txtTicket->background(), LightGrey);
    QVERIFY(f.options.cboDisc->currentText().isEmpty());
    QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
    QCOMPARE(f.hint(), QString::fromLatin1(layout::DestinationHint));
    QVERIFY(f.CmdEncDec->isEnabled());
    QVERIFY(!f.CmdOK->isEnabled());
    QVERIFY(!f.CmdOK->isDefault());
    QCOMPARE(fx.request(), PricingRequest{});
}
} // namespace

class TestClear : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clearsAnElevenDestinationRequest()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("chain=11 chkGlobalRouting=1 txtGlobalRouting(3)=PO txtDate(1)=02SEP "
                                              "txtAir(10)=LH txtClass(7)=C txtInd(5)=1B txtSales=FRA txtTicket=CPH "
                                              "chkRedisplay=1 chkMirrrorImage=1")));
        fx->options.cboDisc->setCurrentIndex(2);
        fx->grid.txtDest[3]->setFocus();
        // Leaving txtDest[3] makes it txtCurrentField; passing through txtAir[2] afterwards must
        // not replace it, which is checked after Clear.
        fx->grid.txtAir[2]->setFocus();
        QCOMPARE(fx->grid.txtDate[0]->background(), Yellow);
        QCOMPARE(fx->windowWidthTwips(), 10935);
        QVERIFY(!fx->grid.txtGlobalRouting[8]->isHidden());

        QTest::mouseClick(fx->CmdClear, Qt::LeftButton);

        verifyFreshLayout(fx);
        QVERIFY(fx->options.chkRedisplay->isChecked());
        QVERIFY(fx->options.chkMirrrorImage->isChecked());
        QCOMPARE(fx->txtCurrentField, fx->grid.txtDest[3]);
        QVERIFY(fx->grid.txtDest[0]->isEnabled());
        // The first date was yellow and nothing made it white again.
        QCOMPARE(fx->grid.txtDate[0]->background(), Yellow);
        QVERIFY(fx->grid.txtDest[9]->isBold());
    }

    // The emptied indicators reopen the column after them: with every destination empty
    // their reaction enables it in white.
    void indicatorsReopenTheirNextColumn()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("chain=7 txtInd(0)=1 txtInd(2)=2")));
        // Indicator 2 holds a 2, which closed column 3 in grey; without this start the white after
        // Clear would prove nothing.
        QCOMPARE(fx->grid.txtAir[3]->background(), LightGrey);
        fx->grid.txtDest[6]->setFocus();

        // The access key presses the button at once.
        QSignalSpy pressed(fx->CmdClear, &QPushButton::clicked);
        QTest::keyClick(fx.focused(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(pressed.count(), 1);

        verifyFreshLayout(fx);
        for (int k = 0; k <= 4; ++k) {
            // Indicators 0 and 2 held text, so emptying them opens columns 1 and 3. Indicators 1
            // and 3 were already empty and send no change, so columns 2 and 4 stay closed; column
            // 0 has no indicator before it.
            const bool open = k == 1 || k == 3;
            for (Row row : {Row::Date, Row::Air, Row::Class, Row::GlobalRouting})
                QVERIFY2(fx->grid.box(row, k)->isEnabled() == open, qPrintable(fx->grid.box(row, k)->objectName()));
            QVERIFY(!fx->grid.txtInd[k]->isEnabled());
        }
        QCOMPARE(fx->grid.txtClass[3]->background(), White);
    }

    // On an empty window only the explicit steps act: no box changes, so no reaction runs.
    void clearOnAnEmptyWindow()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->CmdClear->click();
        fx->grid.chkGlobalRouting->setChecked(true);
        fx->grid.txtDest[2]->show();
        fx->grid.txtDest[6]->show();
        fx->grid.txtDest[3]->setEnabled(true);
        fx->grid.txtDate[4]->setState(BoxState::Required);
        fx->options.txtTicket->setEnabled(true);
        fx->CmdOK->setEnabled(true);
        fx->CmdOK->setDefault(true);
        fx->setWindowWidth(layout::widthFor(7));
        fx->options.chkRedisplay->setFocus();
        // Written straight into the input while the combo box stays empty: no change signal will
        // reset this discount, so Clear has to reset the request itself.
        fx->pricingInput().SetDiscount(QStringLiteral("CH"));

        // QSignalSpy cannot be copied, so the list holds shared pointers. The spies are made after
        // the preparation and count only what Clear causes.
        QList<QSharedPointer<QSignalSpy>> changes;
        for (TextBox* box : test::allBoxes(fx.form()))
            changes.append(QSharedPointer<QSignalSpy>::create(box, &QLineEdit::textChanged));
        QSignalSpy discount(fx->options.cboDisc, &QComboBox::editTextChanged);
        QSignalSpy routing(fx->grid.chkGlobalRouting, &QCheckBox::toggled);

        fx->CmdClear->click();

        for (const auto& spy : changes)
            QCOMPARE(spy->count(), 0);
        QCOMPARE(discount.count(), 0);
        // The check box was ticked before the spy existed, so the single toggle is Clear unticking
        // it.
        QCOMPARE(routing.count(), 1);
        verifyFreshLayout(fx);
        for (TextBox* box : test::boxesOf(fx->grid.txtDest))
            QVERIFY(!box->isBold());
    }
};

KVX_TEST_MAIN(TestClear)
#include "tst_clear.moc"
