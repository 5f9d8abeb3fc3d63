/*
 * Sends key events to a loaded form and checks where they take the focus, the caret and the
 * selection, and which buttons they switch. Arrow keys are covered by a table of scripts that set
 * the boxes before one key goes in; the later tests take Home, Enter and F1, and the reactions to
 * a key's release. In the scripts chain=N fills the origin with OSL and destinations 0 to N-1, so
 * chain=3 leaves destination 3 empty. In the point of sale it is the release, not the press, that
 * passes the focus on.
 */
#include "FormFixture.h"
#include "grid/GridNavigation.h"
#include "toolkit/ui/HelpProvider.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>

using namespace kvx;
using kvx::test::FormFixture;

namespace {
using kvx::test::boxNamed;

// Focus into `name` with the caret after its first character, where no move may depend on it.
void enter(FormFixture& fx, const QString& name)
{
    TextBox* box = boxNamed(fx.form(), name);
    QVERIFY2(box, qPrintable(name));
    box->setFocus();
    box->setCursorPosition(std::min<int>(1, box->text().size()));
    // Qt gives a disabled widget no focus, so a closed box is caught here, before the key goes to
    // some other box.
    QCOMPARE(fx.focusedName(), name);
}
} // namespace

class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row names the box the key is pressed in and the box that must hold the focus afterwards. A
    // move along a row selects the whole content of the box reached, while a vertical move into an
    // indicator or a routing box selects its first character only: 1 of 1B, P of PO.
    void arrowKeys_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("selected");   // selection from 0 in the box arrived in

        const auto row = [](const char* name, const char* script, const char* from, Qt::Key key, const char* to,
                            const char* selected, int modifiers = Qt::NoModifier) {
            QTest::newRow(name) << QString::fromLatin1(script) << QString::fromLatin1(from) << int(key) << modifiers
                                << QString::fromLatin1(to) << QString::fromLatin1(selected);
        };
        // Destination row.
        row("origin right, destination selected", "chain=2", "txtOrigin", Qt::Key_Right, "txtDest(0)", "LON");
        // The origin leads into destination 0 even when that is empty, whereas further along the
        // row an empty destination stops the move.
        row("origin right into an empty destination", "txtOrigin=OSL", "txtOrigin", Qt::Key_Right, "txtDest(0)", "");
        row("origin left does nothing", "chain=2", "txtOrigin", Qt::Key_Left, "txtOrigin", "");
        row("destination right to the next filled", "chain=3", "txtDest(0)", Qt::Key_Right, "txtDest(1)", "FRA");
        row("destination right at the last filled", "chain=3", "txtDest(2)", Qt::Key_Right, "txtDest(2)", "");
        row("destination right in column 10", "chain=11", "txtDest(10)", Qt::Key_Right, "txtDest(10)", "");
        // The two letters MA leave destination 3 incomplete and so close destination 4, although
        // it still holds its code: content alone does not admit the focus.
        row("destination right into a filled but closed one", "chain=5 txtDest(3)=MA", "txtDest(3)", Qt::Key_Right,
            "txtDest(3)", "");
        row("destination left to the origin", "chain=1", "txtDest(0)", Qt::Key_Left, "txtOrigin", "OSL");
        row("destination left to the previous", "chain=3", "txtDest(2)", Qt::Key_Left, "txtDest(1)", "FRA");
        row("destination down in column 0", "chain=2", "txtDest(0)", Qt::Key_Down, "txtDest(0)", "");
        // Down from destination k goes to indicator k-1, here from 3 to 2, which is why column 0
        // has nowhere to go.
        row("destination down to the indicator before it", "chain=4 txtInd(2)=1B", "txtDest(3)", Qt::Key_Down,
            "txtInd(2)", "1");
        row("destination up does nothing", "chain=4", "txtDest(3)", Qt::Key_Up, "txtDest(3)", "");
        // Indicator row.
        row("indicator right", "chain=4 txtInd(2)=1T", "txtInd(1)", Qt::Key_Right, "txtInd(2)", "1T");
        row("indicator right into a closed one", "chain=3", "txtInd(2)", Qt::Key_Right, "txtInd(2)", "");
        row("indicator left", "chain=4 txtInd(2)=1B", "txtInd(3)", Qt::Key_Left, "txtInd(2)", "1B");
        row("indicator left needs a complete destination", "chain=4 txtDest(2)=PA", "txtInd(3)", Qt::Key_Left,
            "txtInd(3)", "");
        row("indicator up to its destination", "chain=5", "txtInd(4)", Qt::Key_Up, "txtDest(4)", "ROM");
        row("indicator up while its destination is closed", "chain=5 txtDest(3)=MA", "txtInd(4)", Qt::Key_Up,
            "txtInd(4)", "");
        // With destination 3 empty, Up leads to the origin instead of the destination of its own
        // column.
        row("indicator up from an empty destination", "chain=3 +txtInd(3)", "txtInd(3)", Qt::Key_Up, "txtOrigin",
            "OSL");
        // Down goes one column forward, from indicator k to date k+1, the reverse of Up from a
        // date.
        row("indicator down to the next date", "chain=5 txtDate(4)=01SEP", "txtInd(3)", Qt::Key_Down, "txtDate(4)",
            "01SEP");
        row("indicator down needs the next destination", "chain=4", "txtInd(3)", Qt::Key_Down, "txtInd(3)", "");
        // RO is incomplete but not empty, which is enough here; moving right along the dates asks
        // for a complete destination.
        row("indicator down to an open date of a filled destination", "chain=5 txtDest(4)=RO txtInd(3)=1",
            "txtInd(3)", Qt::Key_Down, "txtDate(4)", "");
        // There is no date 11, so the last indicator leads to the date of its own column.
        row("indicator 10 down", "chain=11 txtDate(10)=05OCT", "txtInd(10)", Qt::Key_Down, "txtDate(10)", "05OCT");
        // A 2 in indicator 9 closes date 10. In the same way a 2 in indicator 2 makes column 3 the
        // surface leg in the rows further down.
        row("indicator 10 down while date 10 is closed", "chain=11 txtInd(9)=2", "txtInd(10)", Qt::Key_Down,
            "txtInd(10)", "");
        // Between the segment rows.
        row("date up to the indicator before it", "chain=6 txtInd(4)=1B", "txtDate(5)", Qt::Key_Up, "txtInd(4)",
            "1");
        row("date up in column 0", "chain=2", "txtDate(0)", Qt::Key_Up, "txtDate(0)", "");
        row("date down", "chain=2 txtAir(0)=LH", "txtDate(0)", Qt::Key_Down, "txtAir(0)", "LH");
        row("airline up", "chain=2 txtDate(0)=01SEP", "txtAir(0)", Qt::Key_Up, "txtDate(0)", "01SEP");
        row("airline down", "chain=2 txtClass(0)=C", "txtAir(0)", Qt::Key_Down, "txtClass(0)", "C");
        row("class up", "chain=2 txtAir(0)=LH", "txtClass(0)", Qt::Key_Up, "txtAir(0)", "LH");
        // Column 6 is the last of a chain of seven; its routing box stays hidden until
        // chkGlobalRouting is ticked, and a hidden box is not entered.
        row("class down while the routing row is hidden", "chain=7", "txtClass(6)", Qt::Key_Down, "txtClass(6)",
            "");
        row("class down into the routing row", "chain=7 chkGlobalRouting=1 txtGlobalRouting(6)=PO", "txtClass(6)",
            Qt::Key_Down, "txtGlobalRouting(6)", "P");
        row("routing up", "chain=7 chkGlobalRouting=1 txtClass(6)=Y", "txtGlobalRouting(6)", Qt::Key_Up,
            "txtClass(6)", "Y");
        row("routing down does nothing", "chain=7 chkGlobalRouting=1", "txtGlobalRouting(6)", Qt::Key_Down,
            "txtGlobalRouting(6)", "");
        // Along a segment row.
        row("date right", "chain=3 txtDate(2)=02SEP", "txtDate(1)", Qt::Key_Right, "txtDate(2)", "02SEP");
        row("date right needs the next destination complete", "chain=4 txtDest(2)=FR txtInd(1)=1", "txtDate(1)",
            Qt::Key_Right, "txtDate(1)", "");
        row("class left", "chain=3 txtClass(0)=C", "txtClass(1)", Qt::Key_Left, "txtClass(0)", "C");
        row("routing right", "chain=3 chkGlobalRouting=1 txtGlobalRouting(2)=PO", "txtGlobalRouting(1)",
            Qt::Key_Right, "txtGlobalRouting(2)", "PO");
        // The 2 in indicator 2 closes column 3, and the key passes over it: airline 2 leads to
        // airline 4.
        row("airline right over a surface leg", "chain=5 txtInd(2)=2 txtAir(4)=SK", "txtAir(2)", Qt::Key_Right,
            "txtAir(4)", "SK");
        row("airline left over a surface leg", "chain=5 txtInd(2)=2 txtAir(2)=LH", "txtAir(4)", Qt::Key_Left,
            "txtAir(2)", "LH");
        row("right over a surface leg needs both destinations complete",
            "chain=5 txtDest(4)=RO txtInd(3)=1 txtInd(2)=2", "txtAir(2)", Qt::Key_Right, "txtAir(2)", "");
        // The same boxes as in the row above, taken the other way: Left does reach airline 2,
        // which is empty and so has nothing selected.
        row("left over a surface leg tests no destination", "chain=5 txtDest(4)=RO txtInd(3)=1 txtInd(2)=2",
            "txtAir(4)", Qt::Key_Left, "txtAir(2)", "");
        // A jump passes over one closed column at most. Columns 3 and 4 are both closed here, so
        // the focus stays in column 2 although column 5 is open.
        row("two closed columns stop right", "chain=6 txtInd(2)=2 txtInd(3)=2", "txtClass(2)", Qt::Key_Right,
            "txtClass(2)", "");
        row("two closed columns stop left", "chain=6 txtInd(2)=2 txtInd(3)=2", "txtClass(5)", Qt::Key_Left,
            "txtClass(5)", "");
        // Passing over the closed column 0 would need a column to its left, and there is none; the
        // next row shows the same at column 10.
        row("left in column 1 while column 0 is closed", "chain=2 txtDest(0)=LO", "txtDate(1)", Qt::Key_Left,
            "txtDate(1)", "");
        row("right in column 9 while column 10 is closed", "chain=11 txtInd(9)=2", "txtDate(9)", Qt::Key_Right,
            "txtDate(9)", "");
        row("right in column 10", "chain=11", "txtDate(10)", Qt::Key_Right, "txtDate(10)", "");
        // Modifiers are not examined.
        row("shift+right as right", "chain=3", "txtDest(0)", Qt::Key_Right, "txtDest(1)", "FRA", Qt::ShiftModifier);
        row("ctrl+up as up", "chain=5", "txtInd(4)", Qt::Key_Up, "txtDest(4)", "ROM", Qt::ControlModifier);
        row("shift+left over a surface leg", "chain=5 txtInd(2)=2 txtAir(2)=LH", "txtAir(4)", Qt::Key_Left,
            "txtAir(2)", "LH", Qt::ShiftModifier);
    }

    void arrowKeys()
    {
        QFETCH(QString, script);
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, to);
        QFETCH(QString, selected);

        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(script));
        enter(fx, from);
        fx.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(fx.focusedName(), to);
        // A key that moves no focus still acts on the caret of its own box, so caret and selection
        // are not compared then.
        if (to == from)
            return;
        TextBox* arrived = boxNamed(fx.form(), to);
        QCOMPARE(arrived->selectedText(), selected);
        // selectionStart gives -1 when nothing is selected, so an empty box is checked by its
        // caret instead.
        if (selected.isEmpty())
            QCOMPARE(arrived->cursorPosition(), 0);
        else
            QCOMPARE(arrived->selectionStart(), 0);
    }

    // No key is consumed: it takes its usual effect in the box it was pressed in.
    void arrowKeyActsInTheBoxItWasPressedIn()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("chain=3")));
        enter(fx, QStringLiteral("txtDest(2)"));
        fx.key(Qt::Key_Right);
        // The caret goes from 1 to 2 and the focus stays, as destination 3 is empty; with Shift
        // the next key selects the third letter.
        QCOMPARE(fx->grid.txtDest[2]->cursorPosition(), 2);
        fx.key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(fx->grid.txtDest[2]->selectedText(), QStringLiteral("R"));

        enter(fx, QStringLiteral("txtDest(1)"));
        fx.key(Qt::Key_Left);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(0)"));
        // Both effects of the one key: the caret of the box left goes from 1 to 0, and the box
        // reached keeps its full selection.
        QCOMPARE(fx->grid.txtDest[1]->cursorPosition(), 0);
        QCOMPARE(fx->grid.txtDest[0]->selectedText(), QStringLiteral("LON"));
    }

    void homeFromAnywhere_data()
    {
        QTest::addColumn<QString>("from");
        for (const char* name : {"CmdClear", "cboDisc", "chkRedisplay", "chkGlobalRouting", "txtDate(0)", "txtSales",
                                 "txtDest(1)", "txtOrigin"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void homeFromAnywhere()
    {
        QFETCH(QString, from);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("chain=2")));
        // With the caret at 2, position 0 afterwards is a real result. A line edit's own
        // Shift+Home would select back from there, which the last check rules out, also when the
        // key is pressed in txtOrigin itself.
        fx->grid.txtOrigin->setCursorPosition(2);
        test::controlNamed(fx.form(), from)->setFocus();
        QCOMPARE(fx.focusedName(), from);

        fx.key(Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
        QCOMPARE(fx->grid.txtOrigin->cursorPosition(), 0);
        QVERIFY(!fx->grid.txtOrigin->hasSelectedText());
    }

    // The release in a destination box makes OK the default; a yellow date disables OK
    // but leaves it the default, so Enter after the last date presses it.
    void enterPressesOkOnceItIsTheDefault()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QSignalSpy pressed(fx->CmdOK, &QPushButton::clicked);
        fx.type(QStringLiteral("osl"));
        fx.type(QStringLiteral("lon"));
        // The date of column 0 is still missing, so OK is disabled, and Return does not click a
        // disabled default button.
        QVERIFY(!fx->CmdOK->isEnabled());
        QVERIFY(fx->CmdOK->isDefault());
        fx.key(Qt::Key_Return);
        QCOMPARE(pressed.count(), 0);

        fx->grid.txtDate[0]->setFocus();
        fx.type(QStringLiteral("01sep"));
        QVERIFY(fx->CmdOK->isEnabled());
        QVERIFY(fx->CmdOK->isDefault());
        fx.key(Qt::Key_Enter);
        QCOMPARE(pressed.count(), 1);
    }

    void releaseInDestinationSwitchesOk_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<bool>("okDefault");
        QTest::newRow("request ready") << "chain=3 txtDate(0)=01SEP txtDate(1)=02SEP txtDate(2)=03SEP" << true << true;
        QTest::newRow("a yellow date") << "chain=3 txtDate(0)=01SEP txtDate(2)=03SEP" << false << true;
        // The dates left OK enabled; without a complete origin the release leaves it so.
        QTest::newRow("origin incomplete") << "chain=1 txtDate(0)=01SEP txtOrigin=OS" << true << false;
        // Dates 0 to 9 are filled and only date 10 is missing. In this last column a yellow date
        // does not disable OK.
        QTest::newRow("a yellow date 10 alone")
            << "chain=11 txtDate(0)=01SEP txtDate(1)=01SEP txtDate(2)=01SEP txtDate(3)=01SEP txtDate(4)=01SEP "
               "txtDate(5)=01SEP txtDate(6)=01SEP txtDate(7)=01SEP txtDate(8)=01SEP txtDate(9)=01SEP"
            << true << true;
    }

    void releaseInDestinationSwitchesOk()
    {
        QFETCH(QString, script);
        QFETCH(bool, okEnabled);
        QFETCH(bool, okDefault);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(script));
        fx->grid.txtDest[0]->setFocus();
        fx.key(Qt::Key_End);
        QCOMPARE(fx->CmdOK->isEnabled(), okEnabled);
        QCOMPARE(fx->CmdOK->isDefault(), okDefault);
    }

    // With some destinations complete, but not all, the release enables the button. With all
    // eleven complete it leaves the button as it was, so before equals after in both of those
    // rows. The two letters LO do not count as complete.
    void releaseInDestinationEnablesEncode_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("some complete") << "chain=3" << false << true;
        QTest::newRow("all complete, was disabled") << "chain=11" << false << false;
        QTest::newRow("all complete, was enabled") << "chain=11" << true << true;
        QTest::newRow("none complete") << "txtDest(0)=LO" << false << false;
    }

    void releaseInDestinationEnablesEncode()
    {
        QFETCH(QString, script);
        QFETCH(bool, before);
        QFETCH(bool, after);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(script));
        fx->grid.txtDest[0]->setFocus();
        // Set after the fill, so that nothing the fill sets off can alter the starting state.
        fx->CmdEncDec->setEnabled(before);
        QTest::keyRelease(fx->grid.txtDest[0], Qt::Key_Shift);
        QCOMPARE(fx->CmdEncDec->isEnabled(), after);
    }

    // Shift+Tab from the point of ticketing lands in the complete point of sale, whose
    // release of Tab carries the focus straight back.
    void releaseInCompletePointOfSale()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("txtSales=FRA")));
        QCOMPARE(fx.focusedName(), QStringLiteral("txtTicket"));
        // Closes the point of ticketing by hand, so that the checks below show the release opening
        // it again and turning it white; while disabled it could not take the focus.
        fx->options.txtTicket->setEnabled(false);
        fx->options.txtTicket->setState(BoxState::NotApplicable);
        fx->options.txtSales->setFocus();
        fx->options.txtSales->setCursorPosition(3);
        QTest::keyPress(fx.focused(), Qt::Key_Left);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
        QTest::keyRelease(fx.focused(), Qt::Key_Left);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtTicket"));
        QVERIFY(fx->options.txtTicket->isEnabled());
        QCOMPARE(fx->options.txtTicket->background(), White);

        fx->options.txtTicket->setText(QStringLiteral("CP"));
        fx->options.txtTicket->setCursorPosition(2);
        // Qt reports Shift+Tab as Backtab on the press, while the release is sent as Tab with
        // Shift. By then fx.focused() is the point of sale, so the release acts there and not
        // where the key went down.
        QTest::keyPress(fx.focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
        QTest::keyRelease(fx.focused(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtTicket"));
        QCOMPARE(fx->options.txtTicket->cursorPosition(), 0);
        QVERIFY(!fx->options.txtTicket->hasSelectedText());

        fx->options.txtSales->setText(QStringLiteral("FR"));
        fx->options.txtSales->setFocus();
        fx.key(Qt::Key_Right);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
    }

    void releaseInCompletePointOfTicketing()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("txtSales=FRA txtTicket=CPH")));
        // A text of five characters gives the caret other places to be, so position 0 after the
        // move is a real result.
        fx->options.cboDisc->setEditText(QStringLiteral("CH*ZZ"));
        fx->options.txtTicket->setFocus();
        fx.key(Qt::Key_End);
        QCOMPARE(fx.focusedName(), QStringLiteral("cboDisc"));
        QCOMPARE(fx->options.cboDiscEdit->cursorPosition(), 0);

        fx->options.txtTicket->setText(QStringLiteral("CP"));
        fx->options.txtTicket->setFocus();
        fx.key(Qt::Key_Left);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtTicket"));
    }

    void f1OpensOneHelpWindow()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        // The provider is made by the first F1, not along with the form, and has the form as its
        // parent.
        QVERIFY(!fx->navigation().helpProvider());
        fx->grid.txtDest[0]->setFocus();
        fx.key(Qt::Key_F1);
        HelpProvider* help = fx->navigation().helpProvider();
        QVERIFY(help);
        QCOMPARE(help->parent(), &fx.form());
        QDialog* window = help->window();
        QVERIFY(window && window->isVisible());
        QVERIFY(!window->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // Back in the main window, which the help window does not block.
        window->hide();
        // Focus takes hold only in an active window, hence the wait before the button is focused
        // and F1 is sent again.
        fx->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fx.form()));
        fx->CmdClear->setFocus();
        fx.key(Qt::Key_F1, Qt::ControlModifier);
        QCOMPARE(fx->navigation().helpProvider(), help);
        QCOMPARE(help->window(), window);
        QVERIFY(window->isVisible());
        // Counted among the form's children, a second provider would show up even if navigation()
        // still returned the first.
        QCOMPARE(fx->findChildren<HelpProvider*>().size(), 1);
    }
};

KVX_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
