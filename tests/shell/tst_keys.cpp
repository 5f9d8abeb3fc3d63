// The keyboard as an agent uses it all day, with real focus: Enter in a box and on a
// focused button, access keys in both windows, Alt chords, editing chords in the point of
// sale, a check that hands a full box back, and F1.
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "WhileOpen.h"
#include "Timeouts.h"
#include "toolkit/ui/HelpProvider.h"
#include "encode/frmEncDec.h"
#include "grid/GridNavigation.h"
#include "toolkit/ui/EncodeDecode.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

// One step of a row: a key with its modifiers, text typed as it stands, or a click at
// the end of the box of that name.
struct Stroke {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text;
    QString click;
};
using Strokes = QList<Stroke>;
Stroke keys(const char* text) { return {Qt::Key_unknown, Qt::NoModifier, QString::fromLatin1(text), {}}; }
Stroke press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { return {key, modifiers, {}, {}}; }
Stroke alt(char letter) { return {Qt::Key(QChar(letter).toUpper().unicode()), Qt::AltModifier, {}, {}}; }
Stroke clickInto(const char* box) { return {Qt::Key_unknown, Qt::NoModifier, {}, QString::fromLatin1(box)}; }

void strike(FormFixture& fx, const Strokes& strokes)
{
    for (const Stroke& s : strokes) {
        if (!s.click.isEmpty()) {
            TextBox* box = test::boxNamed(fx.form(), s.click);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
        } else if (!s.text.isEmpty())
            fx.type(s.text);
        else if ((s.modifiers & Qt::AltModifier) && s.key < 0x100)
            // Alt chords go as the keyboard sends them: the letter's text with Alt held.
            QTest::keyClick(fx.focused(), char(QChar(s.key).toLower().unicode()), s.modifiers);
        else
            fx.key(s.key, s.modifiers);
    }
}

// A one-leg request restored at start, so OK is the default button.
void storeOneLeg()
{
    test::FieldStore::remove();
    test::FieldStore store;
    store.setValue(QStringLiteral("Origin"), QStringLiteral("OSL"));
    store.setValue(QStringLiteral("Dest0"), QStringLiteral("LON"));
    store.setValue(QStringLiteral("Date0"), QStringLiteral("01SEP"));
    store.sync();
}

// The store of a window that starts with the one-leg request restored, or empty.
FormFixture::Store oneLegIf(bool restored)
{
    if (!restored)
        return FormFixture::Store::Emptied;
    storeOneLeg();
    return FormFixture::Store::Kept;
}

// Empty when the session received one pricing command ending in `sent`, or none when
// `sent` is empty; otherwise what it did receive.
QString wrongSent(FormFixture& fx, const QString& sent)
{
    const QStringList pricing = fx.host.commands().filter(QStringLiteral("FQI"));
    const bool right = sent.isEmpty() ? pricing.isEmpty() : pricing.size() == 1 && pricing.first().endsWith(sent);
    return right ? QString() : QStringLiteral("expected ...%1, the session received [%2]").arg(sent, pricing.join(", "));
}

// The name of the modal dialog that opens next; it is closed at once.
class ModalWatch {
public:
    QString opened;

private:
    test::WhileOpen<> m_open{[this](QDialog& dialog) { opened = dialog.objectName(); }};
};

} // namespace

Q_DECLARE_METATYPE(Strokes)

class TestKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What reaches the session, from a fresh window (or a restored one-leg request).
    void whatIsSent_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<QString>("sent");      // the command's end, or empty: nothing sent
        QTest::addColumn<bool>("unloaded");

        const Stroke clickDate0 = clickInto("txtDate(0)");
        QTest::newRow("Enter after the last date sends")
            << false << Strokes{keys("osllon"), clickDate0, keys("01sep"), press(Qt::Key_Return)} << "01SEP/SOSL"
            << true;
        QTest::newRow("Enter in a box while OK is not the default")
            << false << Strokes{keys("osl"), press(Qt::Key_Return)} << "" << false;
        QTest::newRow("Enter on a focused Cancel cancels")
            << true << Strokes{press(Qt::Key_Backtab), press(Qt::Key_Backtab), press(Qt::Key_Return)} << "" << true;
        QTest::newRow("Enter on a focused Clear clears")
            << true
            << Strokes{press(Qt::Key_Backtab), press(Qt::Key_Backtab), press(Qt::Key_Backtab), press(Qt::Key_Return)}
            << "" << false;
        QTest::newRow("Enter on a focused OK sends")
            << true
            << Strokes{press(Qt::Key_Backtab), press(Qt::Key_Backtab), press(Qt::Key_Backtab), press(Qt::Key_Backtab),
                       press(Qt::Key_Return)}
            << "01SEP/SOSL" << true;
        QTest::newRow("Space on a focused Cancel cancels")
            << true << Strokes{press(Qt::Key_Backtab), press(Qt::Key_Backtab), press(Qt::Key_Space)} << "" << true;
        QTest::newRow("Esc cancels") << true << Strokes{press(Qt::Key_Escape)} << "" << true;
        QTest::newRow("Ctrl+A in the point of sale, then typing over it")
            << true << Strokes{clickInto("txtSales"), press(Qt::Key_A, Qt::ControlModifier), keys("fracph"), press(Qt::Key_Return)}
            << "/SFRA/TCPH" << true;
    }
    void whatIsSent()
    {
        QFETCH(bool, restored);
        QFETCH(Strokes, strokes);
        QFETCH(QString, sent);
        QFETCH(bool, unloaded);
        FormFixture fx(oneLegIf(restored));
        QVERIFY(fx.load());
        if (restored)
            QTest::mouseClick(fx->grid.txtOrigin, Qt::LeftButton);
        strike(fx, strokes);
        const QString wrong = wrongSent(fx, sent);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(fx->isUnloaded(), unloaded);
        QVERIFY2(fx.desktop.boxes.isEmpty(), fx.desktop.boxes.isEmpty() ? "" : qPrintable(fx.desktop.boxes.first().text));
    }

    // Enter on a focused Clear empties the window; on a focused Encode it opens the dialog.
    void enterOnFocusedClearAndEncode()
    {
        storeOneLeg();
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        fx->CmdClear->setFocus();
        fx.key(Qt::Key_Return);
        QVERIFY(fx->grid.txtOrigin->text().isEmpty());
        QVERIFY(fx->grid.txtDest[0]->text().isEmpty());

        fx->CmdEncDec->setFocus();
        ModalWatch watch;
        fx.key(Qt::Key_Return);
        QCOMPARE(watch.opened, QStringLiteral("frmEncDec"));
    }

    // An Alt chord is an access key or nothing: it never arrives in a box as text.
    void altChordsAreNeverText_data()
    {
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("Alt+X, Alt+O, Alt+N in a destination")
            << Strokes{keys("osl"), alt('x'), alt('o'), alt('n')} << "txtDest(0)" << "" << 3;
        QTest::newRow("Alt+2 in an indicator") << Strokes{keys("osllonpar"), press(Qt::Key_Down), alt('2')}
                                               << "txtInd(0)" << "" << 1;
    }
    void altChordsAreNeverText()
    {
        QFETCH(Strokes, strokes);
        QFETCH(QString, box);
        FormFixture fx;
        QVERIFY(fx.load());
        strike(fx, strokes);
        QTEST(test::boxNamed(fx.form(), box)->text(), "text");
        QTEST(fx.desktop.beeps, "beeps");
        QVERIFY(!fx->grid.txtDate[1]->isEnabled() || fx->grid.txtDate[1]->state() != BoxState::NotApplicable);
        QCOMPARE(fx->grid.txtDest[1]->isEnabled(), fx->grid.txtDest[0]->text().size() == 3);
    }

    // A Ctrl chord that brings printable text (the keypad's / - + * . with Ctrl) is no
    // text: nothing gets past a box's filter or its limit that way; it beeps, as a refused
    // character does.
    void ctrlChordsBringNoText_data()
    {
        QTest::addColumn<QString>("box");
        for (const char* box : {"txtAir(0)", "txtClass(0)", "txtDate(0)"})
            QTest::newRow(box) << box;
    }
    void ctrlChordsBringNoText()
    {
        QFETCH(QString, box);
        FormFixture fx;
        QVERIFY(fx.load());
        strike(fx, {keys("osllon"), clickInto(qPrintable(box))});
        for (const Qt::Key key : {Qt::Key_Slash, Qt::Key_Minus, Qt::Key_Plus, Qt::Key_Asterisk, Qt::Key_Period})
            fx.key(key, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(test::boxNamed(fx.form(), box)->text(), QString());
        QCOMPARE(fx.desktop.beeps, 5);
        // Plain keys still go through the filter, and Ctrl's own chords still act.
        fx.type(box == QStringLiteral("txtDate(0)") ? QStringLiteral("01") : QStringLiteral("LH"));
        fx.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(test::boxNamed(fx.form(), box)->selectedText(), test::boxNamed(fx.form(), box)->text());
        QVERIFY(!test::boxNamed(fx.form(), box)->text().isEmpty());
    }

    // Each access key of the window, pressed as the keyboard sends it. A check box ticks
    // at once with its hint, as a click does, so a key typed right after the chord already
    // sees it; a disabled OK takes no access key and the chord beeps wherever the focus is.
    void accessKeys_data()
    {
        QTest::addColumn<bool>("restored");
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<QString>("sent");      // the command's end, or empty: nothing sent
        QTest::addColumn<bool>("unloaded");
        QTest::addColumn<QString>("ticked");    // K, M, G: Keep Image, Mirror Return, Global Routing
        QTest::addColumn<QString>("hint");      // checked while the window is open
        QTest::addColumn<QString>("focus");     // likewise
        QTest::addColumn<int>("beeps");

        const QString keep = frmKVX::KeepImageHint, mirror = frmKVX::MirrorReturnHint;
        QTest::newRow("Alt+O sends") << true << Strokes{alt('o')} << "01SEP/SOSL" << true << "" << "" << "" << 0;
        QTest::newRow("Alt+K, Alt+O send and keep the window")
            << true << Strokes{alt('k'), alt('o')} << "01SEP/SOSL" << false << "K" << "TOTAL NUC 179.59" << "chkRedisplay"
            << 0;
        QTest::newRow("Alt+M and Enter at once send the mirror")
            << true << Strokes{alt('m'), press(Qt::Key_Return)} << "01SEP/R/SOSL" << true << "M" << "" << "" << 0;
        QTest::newRow("Alt+O on a disabled OK beeps in a box")
            << false << Strokes{keys("osl"), alt('o')} << "" << false << ""
            << QString::fromLatin1(layout::DestinationHint) << "txtDest(0)" << 1;
        QTest::newRow("Alt+O on a disabled OK beeps on a check box")
            << false << Strokes{alt('k'), alt('o')} << "" << false << "K" << keep << "chkRedisplay" << 1;
        QTest::newRow("Alt+K ticks Keep Image with its hint")
            << false << Strokes{alt('k')} << "" << false << "K" << keep << "chkRedisplay" << 0;
        QTest::newRow("Alt+K again unticks it and clears the hint")
            << false << Strokes{alt('k'), alt('k')} << "" << false << "" << "" << "chkRedisplay" << 0;
        QTest::newRow("Alt+M from a box ticks Mirror Return with its hint")
            << false << Strokes{keys("osl"), alt('m')} << "" << false << "M" << mirror << "chkMirrrorImage" << 0;
        QTest::newRow("Alt+M again unticks it and clears the hint")
            << false << Strokes{alt('m'), alt('m')} << "" << false << "" << "" << "chkMirrrorImage" << 0;
        QTest::newRow("Alt+G shows the global-routing row")
            << false << Strokes{alt('g')} << "" << false << "G" << "" << "chkGlobalRouting" << 0;
        QTest::newRow("Alt+G again hides it") << false << Strokes{alt('g'), alt('g')} << "" << false << "" << ""
                                               << "chkGlobalRouting" << 0;
        QTest::newRow("Alt+X on a check box opens nothing and beeps")
            << false << Strokes{alt('m'), alt('x')} << "" << false << "M" << mirror << "chkMirrrorImage" << 1;
        // A chord that acts never beeps: Alt with a grid key acts as the bare key.
        const QString destination = QString::fromLatin1(layout::DestinationHint);
        QTest::newRow("Alt+Left in the chain acts as Left, without a beep")
            << false << Strokes{keys("osllonfra"), press(Qt::Key_Left, Qt::AltModifier)} << "" << false << ""
            << destination << "txtDest(1)" << 0;
        QTest::newRow("Alt+Home acts as Home, without a beep")
            << false << Strokes{keys("osllon"), press(Qt::Key_Home, Qt::AltModifier)} << "" << false << ""
            << destination << "txtOrigin" << 0;
        QTest::newRow("Alt+X in a box does nothing and beeps")
            << false << Strokes{keys("osl"), alt('x')} << "" << false << "" << destination << "txtDest(0)" << 1;
    }
    void accessKeys()
    {
        QFETCH(bool, restored);
        QFETCH(Strokes, strokes);
        QFETCH(QString, sent);
        QFETCH(bool, unloaded);
        QFETCH(QString, ticked);
        FormFixture fx(oneLegIf(restored));
        QVERIFY(fx.load());
        fx.host.clearLog();
        strike(fx, strokes);
        const QString wrong = wrongSent(fx, sent);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QCOMPARE(fx->isUnloaded(), unloaded);
        QCOMPARE(fx->options.chkRedisplay->isChecked(), ticked.contains('K'));
        QCOMPARE(fx->options.chkMirrrorImage->isChecked(), ticked.contains('M'));
        QCOMPARE(fx->grid.chkGlobalRouting->isChecked(), ticked.contains('G'));
        QCOMPARE(fx->grid.txtGlobalRouting[0]->isHidden(), !ticked.contains('G'));
        QTEST(fx.desktop.beeps, "beeps");
        QVERIFY(fx.desktop.boxes.isEmpty());
        if (!unloaded) {
            QTEST(fx->hint(), "hint");
            QTEST(fx.focusedName(), "focus");
        }
    }

    void accessKeysStillWork()
    {
        storeOneLeg();
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QTest::mouseClick(fx->grid.txtDest[0], Qt::LeftButton);
        QVERIFY(fx->CmdEncDec->isEnabled());
        ModalWatch watch;
        strike(fx, {alt('e')});
        // An access key presses its button as a click does.
        QTRY_COMPARE_WITH_TIMEOUT(watch.opened, QStringLiteral("frmEncDec"), test::scaled(5000));
        QVERIFY(QTest::qWaitForWindowActive(&fx.form()));
        fx->grid.txtOrigin->setFocus();
        strike(fx, {alt('c')});
        QTRY_VERIFY_WITH_TIMEOUT(fx->grid.txtOrigin->text().isEmpty(), test::scaled(5000));
        QCOMPARE(fx.desktop.beeps, 0);
    }

    // The encode dialog's access keys, typed in the dialog opened by Alt+E from an origin
    // holding OS: OK and Clear as designed, Alt+N for Cancel, Alt+A for the entry's caption.
    void encodeDialogKeys_data()
    {
        QTest::addColumn<Strokes>("strokes");
        QTest::addColumn<bool>("open");         // the dialog after the strokes
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("focus");     // while open
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("origin");    // once the dialog has closed

        QTest::newRow("Alt+O takes the chosen code")
            << Strokes{keys("oslo"), press(Qt::Key_Down), press(Qt::Key_Return), alt('o')} << false << "" << "" << 0
            << "OSL";
        QTest::newRow("Alt+O on a disabled OK beeps in the entry")
            << Strokes{keys("os"), alt('o')} << true << "OS" << "encCity" << 1 << "OS";
        QTest::newRow("Alt+O on a disabled OK beeps on a button")
            << Strokes{keys("os"), press(Qt::Key_Tab), alt('o')} << true << "OS" << "CmdClear" << 1 << "OS";
        QTest::newRow("Alt+C empties the entry") << Strokes{keys("osl"), alt('c')} << true << "" << "encCity" << 0
                                                 << "OS";
        QTest::newRow("Alt+A goes back to the entry")
            << Strokes{keys("osl"), press(Qt::Key_Tab), alt('a')} << true << "OSL" << "encCity" << 0 << "OS";
        QTest::newRow("Alt+N cancels") << Strokes{keys("osl"), alt('n')} << false << "" << "" << 0 << "OS";
        QTest::newRow("Alt+Down opens the list as Down does")
            << Strokes{keys("oslo"), press(Qt::Key_Down, Qt::AltModifier), press(Qt::Key_Return), alt('o')} << false
            << "" << "" << 0 << "OSL";
    }
    void encodeDialogKeys()
    {
        QFETCH(Strokes, strokes);
        QFETCH(bool, open);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.type(QStringLiteral("os"));
        bool wasOpen = false;
        QString entry, focus;
        test::WhileOpen<frmEncDec> steps([&](frmEncDec& dialog) {
            for (const Stroke& s : strokes) {
                // Keys go where the keyboard is: to the open list, otherwise the focus.
                QWidget* popup = QApplication::activePopupWidget();
                QWidget* target = popup ? popup : QApplication::focusWidget();
                if (!s.text.isEmpty())
                    QTest::keyClicks(target, s.text);
                else if ((s.modifiers & Qt::AltModifier) && s.key < 0x100)
                    QTest::keyClick(target, char(QChar(s.key).toLower().unicode()), s.modifiers);
                else
                    QTest::keyClick(target, s.key, s.modifiers);
            }
            wasOpen = dialog.isVisible();
            entry = dialog.encCity->text();
            focus = fx.focusedName();
        });
        fx.key(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(steps.ran() && !QApplication::activeModalWidget(), test::scaled(5000));
        QCOMPARE(wasOpen, open);
        if (open) {
            QTEST(entry, "entry");
            QTEST(focus, "focus");
        }
        QTEST(fx.desktop.beeps, "beeps");
        QTEST(fx->grid.txtOrigin->text(), "origin");
    }

    // An access key's press goes to its button, not the box; when Alt is let go first the
    // box gets only the bare letter's release, which still does not move the focus on.
    void accessKeyLetGoAfterAltKeepsTheFocus()
    {
        storeOneLeg();
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        fx->options.chkRedisplay->setChecked(true);
        fx->options.txtSales->setFocus();
        QTest::keyPress(fx->options.txtSales, Qt::Key_O, Qt::AltModifier);
        QTest::keyRelease(fx->options.txtSales, Qt::Key_Alt, Qt::NoModifier);
        QTest::keyRelease(fx->options.txtSales, Qt::Key_O, Qt::NoModifier);
        QCOMPARE(fx.host.commands().filter(QStringLiteral("FQI")).size(), 1);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
    }

    // On X the release of A comes without Ctrl when Ctrl was let go first: still a chord.
    void ctrlLetGoFirstKeepsTheFocus()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(QStringLiteral("txtSales=OSL")));
        fx->options.txtSales->setFocus();
        QTest::keyPress(fx->options.txtSales, Qt::Key_A, Qt::ControlModifier);
        QTest::keyRelease(fx->options.txtSales, Qt::Key_Control, Qt::NoModifier);
        QTest::keyRelease(fx->options.txtSales, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
        fx.type(QStringLiteral("fra"));
        QCOMPARE(fx->options.txtSales->text(), QStringLiteral("FRA"));
    }

    // Backspace is a character entered: the box turns bold like for any other.
    void backspaceMakesTheDiscountBold()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QTest::mouseClick(fx->options.cboDiscEdit, Qt::LeftButton);
        QVERIFY(!fx->options.cboDiscEdit->isBold());
        fx.key(Qt::Key_Backspace);
        QVERIFY(fx->options.cboDiscEdit->isBold());
    }

    // A check hands the box back with its text selected, so typing replaces it; a full
    // box refuses a further key with one beep.
    void aCheckSelectsTheBoxItFocuses()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill({"txtOrigin=OSL", "txtDest(0)=LON", "txtDate(0)=1SEPX"}));
        fx->CmdOK_Click();
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDate(0)"));
        QCOMPARE(fx->grid.txtDate[0]->selectedText(), QStringLiteral("1SEPX"));
        fx.desktop.reset();
        fx.type(QStringLiteral("01sep"));
        QCOMPARE(fx->grid.txtDate[0]->text(), QStringLiteral("01SEP"));
        fx.type(QStringLiteral("x"));
        QCOMPARE(fx->grid.txtDate[0]->text(), QStringLiteral("01SEP"));
        QCOMPARE(fx.desktop.beeps, 1);
    }

    // F1 opens the help beside the window, never over the grid, and it stays beside the
    // window as the window widens with the destinations typed or is moved, also after the
    // agent moved the help; F1 places it beside again.
    void helpStaysBesideTheWindow()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->move(40, 40);
        fx.key(Qt::Key_F1);
        QDialog* help = fx->navigation().helpProvider()->window();
        QVERIFY(help && help->isVisible());
        const auto beside = [&] {
            return !help->frameGeometry().intersects(fx->frameGeometry()) && help->y() == fx->y();
        };
        const auto where = [&] {
            return qPrintable(QStringLiteral("window %1,%2 %3 wide; help %4,%5 %6x%7")
                                  .arg(fx->x()).arg(fx->y()).arg(fx->width())
                                  .arg(help->x()).arg(help->y()).arg(help->width()).arg(help->height()));
        };
        QVERIFY2(beside(), where());
        const int narrow = fx->width();
        fx->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fx.operator->()));
        fx.typeChain(7);
        QVERIFY(fx->width() > narrow);
        QVERIFY2(beside(), where());
        fx->move(120, 90);
        QVERIFY2(beside(), where());
        help->move(fx->pos());
        fx.key(Qt::Key_F1);
        QVERIFY2(beside(), where());
    }
};

KVX_TEST_MAIN(TestKeys)
#include "tst_keys.moc"
