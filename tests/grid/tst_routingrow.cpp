#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>

using namespace kvx;
using kvx::test::FormFixture;

namespace {
// The columns whose global-routing box is shown, as a string of 0 and 1 from column 0.
QString shownRouting(frmKVX& f)
{
    QString flags;
    for (TextBox* box : test::boxesOf(f.grid.txtGlobalRouting))
        flags += box->isHidden() ? u'0' : u'1';
    return flags;
}

} // namespace

class TestRoutingRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tickingShowsTheShownColumnsAndTheChainAddsMore()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("00000000000"));
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("11111000000"));
        QCOMPARE(fx->hint(), QString());
        fx.typeChain(5);
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("11111100000"));
    }

    // Unticking empties the shown boxes through their change reaction; a box of a column
    // not shown keeps its code.
    void untickingHidesAndEmptiesTheShownBoxes()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        fx.typeChain(6);
        for (int k = 0; k < 3; ++k)
            fx.typeInto(fx->grid.txtGlobalRouting[k], "po");
        fx->grid.txtGlobalRouting[9]->setText(QStringLiteral("AT"));
        QCOMPARE(fx.request().segments[2].gr, QStringLiteral("PO"));

        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        QVERIFY(!fx->grid.chkGlobalRouting->isChecked());
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("00000000000"));
        for (int k = 0; k <= 6; ++k) {
            QCOMPARE(fx->grid.txtGlobalRouting[k]->text(), QString());
            QCOMPARE(fx.request().segments[k].gr, QString());
        }
        QCOMPARE(fx->grid.txtGlobalRouting[9]->text(), QStringLiteral("AT"));
        QCOMPARE(fx.request().segments[9].gr, QStringLiteral("AT"));
    }

    // On activation a code anywhere in the row ticks the option, which shows the row.
    void activationShowsARowThatHoldsACode()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(7);
        fx->grid.txtGlobalRouting[3]->setText(QStringLiteral("PO"));
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("00000000000"));
        fx->Form_Activate();
        QVERIFY(fx->grid.chkGlobalRouting->isChecked());
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("11111111000"));
        QCOMPARE(fx->grid.txtGlobalRouting[3]->text(), QStringLiteral("PO"));
    }

    // Ticked but empty: activation hides the row and leaves the option ticked; unticking
    // and ticking again brings it back.
    void activationHidesAnEmptyRow()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        fx->Form_Activate();
        QVERIFY(fx->grid.chkGlobalRouting->isChecked());
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("00000000000"));
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        QCOMPARE(shownRouting(fx.form()), QStringLiteral("11111000000"));
    }

    void activationFocusesAnEmptyOrigin()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.txtSales->setFocus();
        fx->Form_Activate();
        QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
        fx.type("osl");
        fx->options.txtSales->setFocus();
        fx->Form_Activate();
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
    }

    // The chain opens a hidden box without showing it, and Tab passes it by.
    void hiddenOpenBoxIsPassedBy()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(1);
        QVERIFY(fx->grid.txtGlobalRouting[0]->isEnabled());
        QVERIFY(fx->grid.txtGlobalRouting[0]->isHidden());
        fx->options.txtSales->setText(QStringLiteral("OS"));   // a complete one would pass the focus on
        fx->grid.txtClass[0]->setFocus();
        fx.key(Qt::Key_Tab);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
    }
};

KVX_TEST_MAIN(TestRoutingRow)
#include "tst_routingrow.moc"
