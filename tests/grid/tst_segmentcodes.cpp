/*
 * Drives the airline, class and global routing boxes of the form's grid as a user would, and
 * checks which characters they take, where the focus goes, which hint shows and what reaches the
 * request. The tables name a box by a text such as txtAir(0), which boxNamed() turns into the
 * widget, so one test body serves all three rows of the grid. Each table row builds its own
 * FormFixture and so starts from a fresh form. Tests that need open boxes go through
 * loadWithRoutingRow(), the others call load() themselves.
 */
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;
using kvx::test::requestField;

namespace {
// Loads the window with `destinations` typed and the routing row shown.
bool loadWithRoutingRow(FormFixture& fx, int destinations)
{
    if (!fx.load())
        return false;
    // A click toggles the check box, so the helper ends by confirming that it is checked; callers
    // wrap the result in QVERIFY and stop there if the setup failed.
    QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
    fx.typeChain(destinations);
    return fx->grid.chkGlobalRouting->isChecked();
}
} // namespace

// Qt Test pairs a test slot with the slot of the same name ending in _data and runs it once per
// row, so the two must be renamed together. QFETCH and QTEST find a column by its name, and the
// type must match the one given to addColumn.
class TestSegmentCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachKeystrokeReachesThePricingInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("seen");
        // The list holds one value per key: "lh" gives "L" after the first key and "LH" after the
        // second.
        QTest::newRow("airline") << "txtAir(0)" << "lh" << QStringList{"L", "LH"};
        QTest::newRow("airline with a digit") << "txtAir(0)" << "u2" << QStringList{"U", "U2"};
        QTest::newRow("airline cleared") << "txtAir(0)" << "l\b" << QStringList{"L", ""};
        QTest::newRow("class") << "txtClass(0)" << "c" << QStringList{"C"};
        // A refused key still has its entry, the unchanged empty text.
        QTest::newRow("class refused") << "txtClass(0)" << "1" << QStringList{""};
        QTest::newRow("global routing") << "txtGlobalRouting(0)" << "at" << QStringList{"A", "AT"};
    }
    void eachKeystrokeReachesThePricingInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        FormFixture fx;
        // Two destinations open the second airline box as well, so the last check looks at a box
        // that is in use.
        QVERIFY(loadWithRoutingRow(fx, 2));
        auto* target = test::boxNamed(fx.form(), box);
        target->setFocus();
        // A disabled widget does not take the focus in Qt, so this also shows that the box is open
        // before keys are sent.
        QCOMPARE(fx.focused(), target);
        QTEST(fx.typeAndWatch(keys, box), "seen");
        // The segment before is not copied into an empty box.
        QCOMPARE(fx->grid.box(layout::Row::Air, 1)->text(), QString());
    }

    void rowsTakeTheirCharacters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("airline, anything") << "txtAir(0)" << "4*" << "4*" << 0;
        QTest::newRow("class, digit") << "txtClass(0)" << "1" << "" << 1;
        QTest::newRow("class, space") << "txtClass(0)" << " " << "" << 1;
        QTest::newRow("class, accented") << "txtClass(0)" << "\u00e9" << "" << 1;
        QTest::newRow("class, lower case") << "txtClass(0)" << "y" << "Y" << 0;
        // The "p" is taken and upper-cased, the "1" is dropped with one beep, and the text stays
        // "P".
        QTest::newRow("routing, digit") << "txtGlobalRouting(0)" << "p1" << "P" << 1;
        QTest::newRow("routing, space") << "txtGlobalRouting(0)" << " " << "" << 1;
        QTest::newRow("routing, star") << "txtGlobalRouting(0)" << "*" << "" << 1;
    }
    void rowsTakeTheirCharacters()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        FormFixture fx;
        QVERIFY(loadWithRoutingRow(fx, 1));
        // Drops what the setup may have counted, so that the beeps compared below come from these
        // keys alone.
        fx.desktop.reset();
        auto* target = test::boxNamed(fx.form(), box);
        fx.typeInto(target, keys);
        QTEST(target->text(), "text");
        QTEST(fx.desktop.beeps, "beeps");
        // Holds for each row, also where all keys were refused and the box is still empty.
        QVERIFY(target->isBold());
    }

    // A full box moves on to the same row's next box, caret at its start, when that one is open.
    void fullBoxMovesOn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("destinations");
        QTest::addColumn<QString>("focus");
        QTest::newRow("airline") << "txtAir(0)" << "lh" << 2 << "txtAir(1)";
        // With one destination only index 0 is open, so the focus stays; with two, as in the row
        // above, index 1 takes it.
        QTest::newRow("airline, next closed") << "txtAir(0)" << "lh" << 1 << "txtAir(0)";
        QTest::newRow("last airline") << "txtAir(10)" << "lh" << 11 << "txtAir(10)";
        QTest::newRow("class") << "txtClass(4)" << "c" << 6 << "txtClass(5)";
        QTest::newRow("class, next closed") << "txtClass(4)" << "c" << 5 << "txtClass(4)";
        QTest::newRow("last class") << "txtClass(10)" << "c" << 11 << "txtClass(10)";
        QTest::newRow("global routing") << "txtGlobalRouting(5)" << "po" << 7 << "txtGlobalRouting(6)";
        QTest::newRow("global routing, next closed") << "txtGlobalRouting(0)" << "po" << 1 << "txtGlobalRouting(0)";
    }
    void fullBoxMovesOn()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(int, destinations);
        QFETCH(QString, focus);
        FormFixture fx;
        QVERIFY(loadWithRoutingRow(fx, destinations));
        auto* next = test::boxNamed(fx.form(), focus);
        // The caret of an empty box is at 0 anyway. Setting a text moves it to the end, here 1, so
        // the check for 0 below proves that the caret was put back. When the focus should stay,
        // the box under test must not be filled beforehand.
        if (focus != box)
            next->setText(QStringLiteral("X"));
        fx.typeInto(test::boxNamed(fx.form(), box), keys);
        QCOMPARE(fx.focusedName(), focus);
        if (focus != box)
            QCOMPARE(next->cursorPosition(), 0);
    }

    // A closed box given a text by code still hands it on.
    void closedBoxStillPassesItsText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("airline") << "txtAir(5)";
        QTest::newRow("class") << "txtClass(5)";
        QTest::newRow("global routing") << "txtGlobalRouting(5)";
    }
    void closedBoxStillPassesItsText()
    {
        QFETCH(QString, box);
        FormFixture fx;
        // No destinations are typed here, which leaves index 5 closed in all three rows, as the
        // isEnabled() check confirms.
        QVERIFY(fx.load());
        auto* target = test::boxNamed(fx.form(), box);
        QVERIFY(!target->isEnabled());
        target->setText(QStringLiteral("Q"));
        // Reads the value from the request rather than from the box, so the text must have been
        // passed on.
        QCOMPARE(requestField(fx.request(), box), QStringLiteral("Q"));
        QVERIFY(target->isBold());
    }

    void focusShowsTheHint_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        // Hints are compared whole, including the blank at the end of this one.
        QTest::newRow("airline") << "txtAir(0)"
                                 << "Enter airline code. Ex LH. (Empty airline box means same airline as in preceding box!) ";
        QTest::newRow("class") << "txtClass(0)"
                               << "Enter class. Ex C. (Empty class box means same class as in preceding box!)";
        QTest::newRow("global routing") << "txtGlobalRouting(0)" << "Enter Global Routing code. Ex PO .";
    }
    void focusShowsTheHint()
    {
        QFETCH(QString, box);
        FormFixture fx;
        QVERIFY(loadWithRoutingRow(fx, 1));
        auto* target = test::boxNamed(fx.form(), box);
        target->setFocus();
        QTEST(fx->hint(), "hint");
        // Moving on to a control outside the rows must clear the hint.
        fx->CmdCancel->setFocus();
        QCOMPARE(fx->hint(), QString());
    }
};

// The .moc file included next holds the meta-object code for the class and needs its full
// definition, so it has to stay below the class.
KVX_TEST_MAIN(TestSegmentCodes)
#include "tst_segmentcodes.moc"
