/*
 * Offers text to the form's boxes by typing, pasting, context menu, input method and synthetic key
 * events, and checks the text that stays and the number of beeps. A route is a function stored in
 * the test table as an Offer, so the same expectations apply to each one. Text assigned by code is
 * the exception and is kept whole. The last tests cover drops and the caret when a box gains the
 * focus.
 */
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>

using namespace kvx;
using Offer = std::function<void(TextBox*)>;
// Lets addColumn and QFETCH carry the std::function through Qt's meta-type system; the alias gives
// the macro a simple name.
Q_DECLARE_METATYPE(Offer)
using kvx::test::FormFixture;

// Whatever way text arrives in a box, it passes the same filter and limit as typing.
class TestTextBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pasteTakesWhatTypingTakes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("beeps");
        QTest::newRow("digit refused") << "txtDest(0)" << "ab1c" << "ABC" << 1;
        // Three letters are cut off but the box beeps once, whereas refused characters beep one by
        // one: "123" below gives three beeps.
        QTest::newRow("cut at the limit: one beep") << "txtDest(0)" << "london" << "LON" << 1;
        QTest::newRow("space and hyphen refused") << "txtOrigin" << "o-s l" << "OSL" << 2;
        QTest::newRow("nothing admitted") << "txtOrigin" << "123" << "" << 3;
        QTest::newRow("accented letter refused") << "txtSales" << "fr\u00e9a" << "FRA" << 1;
        QTest::newRow("discount upper-cased") << "cboDisc.edit" << "ch*zz" << "CH*ZZ" << 0;
    }
    void pasteTakesWhatTypingTakes()
    {
        QFETCH(QString, box);
        QFETCH(QString, clipboard);
        FormFixture fx;
        QVERIFY(fx.load());
        auto* target = test::boxNamed(fx.form(), box);
        QVERIFY(target);
        target->setFocus();
        // Text already in the box would count towards its limit. Clearing comes before the reset
        // so that it cannot add to the beeps either.
        target->clear();
        fx.desktop.reset();
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        QTEST(target->text(), "expected");
        QTEST(fx.desktop.beeps, "beeps");
    }

    // "1x" offered to the first destination by every route a text can take into a box.
    void everyRouteIsFiltered_data()
    {
        QTest::addColumn<Offer>("offer");
        QTest::newRow("Ctrl+V") << Offer([](TextBox* box) { QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); });
        QTest::newRow("Shift+Insert")
            << Offer([](TextBox* box) { QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); });
        QTest::newRow("context menu") << Offer([](TextBox* box) {
            QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(box, &open);
            // The menu opens as a popup, so it is reached through the application instead of
            // through the box.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Qt may append the shortcut to the action's text, hence the comparison with its
            // beginning only.
            for (QAction* action : menu->actions())
                if (action->text().startsWith(QLatin1String("&Paste")))
                    action->trigger();
            menu->close();
        });
        // A committed string arrives without any key press, so a filter that looked at key events
        // alone would miss it.
        QTest::newRow("input method") << Offer([](TextBox* box) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("1x"));
            QApplication::sendEvent(box, &commit);
        });
        // A single key event can carry several characters, and each has to be filtered: "1" is
        // refused, "x" is kept.
        QTest::newRow("one key, two characters") << Offer([](TextBox* box) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("1x"));
            QApplication::sendEvent(box, &press);
        });
        // Sends the two characters as separate keys, the digit with Alt held; it must still be
        // refused with one beep.
        QTest::newRow("Alt+1") << Offer([](TextBox* box) {
            QTest::keyClick(box, '1', Qt::AltModifier);
            QTest::keyClick(box, 'x');
        });
    }
    void everyRouteIsFiltered()
    {
        QFETCH(Offer, offer);
        FormFixture fx;
        QVERIFY(fx.load());
        // Fills the origin first, as a user would before reaching the destination.
        fx.type("osl");
        QApplication::clipboard()->setText(QStringLiteral("1x"));
        offer(fx->grid.txtDest[0]);
        QCOMPARE(fx->grid.txtDest[0]->text(), QStringLiteral("X"));
        QCOMPARE(fx.desktop.beeps, 1);
    }

    void noBoxTakesADrop()
    {
        FormFixture fx;
        // Qt delivers no drop to a widget that does not accept drops, so this route is closed
        // rather than filtered.
        for (TextBox* box : test::allBoxes(fx.form()))
            QVERIFY2(!box->acceptDrops(), qPrintable(box->objectName()));
    }

    void assignedTextIsKeptWholeButTypingStopsAtTheLimit()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        // The maximum length of a QLineEdit would also cut a text set by code. Here all six
        // letters must stay, while typing into the destination below stops at three.
        fx->grid.txtOrigin->setText(QStringLiteral("LONDON"));
        QCOMPARE(fx->grid.txtOrigin->text(), QStringLiteral("LONDON"));
        fx->grid.txtDest[0]->setFocus();
        fx.type("parisx");
        QCOMPARE(fx->grid.txtDest[0]->text(), QStringLiteral("PAR"));
        QCOMPARE(fx.desktop.beeps, 0);
    }

    void gainingTheFocusKeepsTheCaret()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.type("osl");
        // Position 1 is neither the start nor the end of "OSL", so a caret moved to either would
        // show.
        fx->grid.txtOrigin->setCursorPosition(1);
        // A plain QLineEdit selects its whole text when it gains the focus by Tab or Backtab; the
        // checks below require that this does not happen.
        fx.key(Qt::Key_Backtab);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
        QVERIFY(!fx->grid.txtOrigin->hasSelectedText());
        QCOMPARE(fx->grid.txtOrigin->cursorPosition(), 1);
    }
};

KVX_TEST_MAIN(TestTextBox)
#include "tst_textbox.moc"
