/*
 * Drives an EncodeDecode control with key, mouse and clipboard events and checks its text, its
 * list, its signals and the commands that reach the host fixture. Each test puts the control into
 * a Window and waits for ready(), since the focus checks depend on an active window. Tests that
 * need a session create the HostFixture first and attach the session afterwards. Keys that open or
 * work the list go through Window::key, which follows the open popup, while text goes straight to
 * the control.
 */
#include "toolkit/CityLookup.h"
#include "toolkit/ui/EncodeDecode.h"
#include "HostFixture.h"
#include "toolkit/SessionProvider.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace kvx;
using kvx::test::HostFixture;

namespace {

// The control in a window of its own, with a button to take the focus away.
struct Window {
    Window()
    {
        // The layout makes both widgets children of the window, which then deletes them; until
        // this point the two pointers have no owner.
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        control->setFocus();
    }
    // Activation is asynchronous, so asking for the focus in the constructor is not enough: this
    // waits for the active window and then checks that the control really got the focus.
    [[nodiscard]] bool ready() { return QTest::qWaitForWindowActive(&window) && control->hasFocus(); }
    void attachSession() { control->AttachSession(SessionProvider().GetSession()); }

    // Keys go where the keyboard is: to the open list, otherwise to the control.
    void key(Qt::Key key)
    {
        // No popup means a null pointer, so the same call can open the list with one key and work
        // it with the next.
        QWidget* target = QApplication::activePopupWidget();
        QTest::keyClick(target ? target : control, key);
    }
    [[nodiscard]] QStringList rows() const
    {
        QStringList rows;
        for (int i = 0; i < control->list()->count(); ++i)
            rows.append(control->list()->item(i)->text());
        return rows;
    }
    // Moves the list's current row down to the first row beginning with `prefix`.
    [[nodiscard]] bool moveTo(const QString& prefix)
    {
        // Checks the current row before each step down, so with five rows and row 0 current the
        // fourth Down reaches the last row and the fifth pass checks it. The list must have a
        // current row, because its text is read without a test for null.
        for (int i = 0; i < control->list()->count(); ++i) {
            if (control->list()->currentItem()->text().startsWith(prefix))
                return true;
            key(Qt::Key_Down);
        }
        return false;
    }

    QWidget window;
    EncodeDecode* control = new EncodeDecode;
    QPushButton* other = new QPushButton(QStringLiteral("Other"));
};

// Types `keys` as key events carrying their text, so that letters beyond Latin-1 go too.
void typeInto(QWidget* widget, const QString& keys)
{
    for (QChar c : keys) {
        // Backspace goes as a real key click; the other characters travel only in the event's
        // text, under Key_unknown.
        if (c == QLatin1Char('\b'))
            QTest::keyClick(widget, Qt::Key_Backspace);
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Discards digits and turns '!' into '?'.
std::optional<QChar> sampleHook(QChar c)
{
    // An empty result drops the character; otherwise the returned character is the one inserted.
    if (c.isDigit())
        return std::nullopt;
    return c == u'!' ? QChar(u'?') : c;
}

} // namespace

class TestEncodeDecode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyHookDecidesWhatIsInserted_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("upperCase");
        QTest::addColumn<QString>("text");
        // Holds what the hook was called with, as UTF-16 values, in order and before any
        // replacement, so dropped characters appear here but not in the text.
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("as typed") << "ab1c" << false << "abc" << QList<int>{'a', 'b', '1', 'c'};
        // Upper-casing comes before the hook, which therefore sees 'A' and not 'a'; the digit is
        // offered unchanged and then dropped.
        QTest::newRow("own upper-casing") << "ab1c" << true << "ABC" << QList<int>{'A', 'B', '1', 'C'};
        QTest::newRow("code replaced") << "a!b" << false << "a?b" << QList<int>{'a', '!', 'b'};
        // sampleHook returns the 8 unchanged, and the control then deletes the 'c' instead of
        // inserting a character.
        QTest::newRow("backspace offered as 8") << "abc\b" << false << "ab" << QList<int>{'a', 'b', 'c', 8};
        // The hook is asked even when there is nothing to delete.
        QTest::newRow("backspace on empty text") << "\b" << false << "" << QList<int>{8};
        QTest::newRow("letter beyond Latin-1") << QStringLiteral("\u0161") << true << QStringLiteral("\u0160")
                                              << QList<int>{0x160};
    }
    void keyHookDecidesWhatIsInserted()
    {
        QFETCH(QString, keys);
        QFETCH(bool, upperCase);
        Window w;
        QVERIFY(w.ready());
        QVERIFY(!w.control->upperCase());
        w.control->setUpperCase(upperCase);
        QList<int> offered;
        // Records first and filters second, so one run shows both what was offered and what was
        // kept.
        w.control->setCharacterHook([&](QChar c) {
            offered.append(c.unicode());
            return sampleHook(c);
        });
        typeInto(w.control, keys);
        QTEST(w.control->text(), "text");
        QTEST(offered, "offered");
    }

    void pastedTextPassesTheHook()
    {
        Window w;
        QVERIFY(w.ready());
        w.control->setCharacterHook(sampleHook);
        QApplication::clipboard()->setText(QStringLiteral("o5s!l"));
        // Pasting "o5s!l" runs each character through the hook: '5' is dropped and '!' becomes
        // '?', which leaves "os?l".
        QTest::keyClick(w.control, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.control->text(), QStringLiteral("os?l"));
    }

    void lookUpOpensTheListAndEnterChooses()
    {
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        w.attachSession();
        QSignalSpy choices(w.control, &EncodeDecode::choiceMade);
        QSignalSpy lost(w.control, &EncodeDecode::lostFocus);

        QTest::keyClicks(w.control, QStringLiteral("oslo"));
        w.key(Qt::Key_Down);
        QVERIFY(w.control->isListOpen());
        // Only the last command is compared, so whatever went to the host before the look-up does
        // not matter here.
        QCOMPARE(host.commands().last(), buildLookupQuery(QStringLiteral("oslo")));
        QVERIFY(w.rows().size() > 1);
        QCOMPARE(w.control->list()->currentRow(), 0);
        // The two spaces belong to the prefix: they tie the match to the complete code, so a row
        // beginning with "OSLO" would not do.
        QVERIFY(w.moveTo(QStringLiteral("OSL  ")));
        // Taken before Return closes the list; the control must end up with exactly this row's
        // text.
        const QString line = w.control->list()->currentItem()->text();
        QVERIFY(line.startsWith(QStringLiteral("OSL  Oslo")));

        w.key(Qt::Key_Return);
        QVERIFY(!w.control->isListOpen());
        QCOMPARE(w.control->text(), line);
        QCOMPARE(choices.size(), 1);
        // The list taking the keyboard is no focus change of the control.
        QCOMPARE(lost.size(), 0);
        QVERIFY(w.control->hasFocus());
    }

    void keysOnTheOpenList_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("Escape closes") << Qt::Key_Escape << "OSLO";
        QTest::newRow("F4 closes") << Qt::Key_F4 << "OSLO";
        // The key click carries no Shift, so its text is a lower-case 'x'. The key that closes the
        // list is not lost but also edits the text, as Backspace does in the next row.
        QTest::newRow("a letter closes and types") << Qt::Key_X << "OSLOx";
        QTest::newRow("Backspace closes and deletes") << Qt::Key_Backspace << "OSL";
    }
    void keysOnTheOpenList()
    {
        QFETCH(Qt::Key, key);
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        w.attachSession();
        QSignalSpy choices(w.control, &EncodeDecode::choiceMade);
        QTest::keyClicks(w.control, QStringLiteral("OSLO"));
        // F4 opens the list here and closes it in the F4 row, so the key works as a toggle.
        w.key(Qt::Key_F4);
        QVERIFY(w.control->isListOpen());
        w.key(key);
        QVERIFY(!w.control->isListOpen());
        QTEST(w.control->text(), "text");
        // Closing the list in any of these ways is not a choice, whatever row was current.
        QCOMPARE(choices.size(), 0);
    }

    void clickChooses()
    {
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        w.attachSession();
        QSignalSpy choices(w.control, &EncodeDecode::choiceMade);
        QTest::keyClicks(w.control, QStringLiteral("OSLO"));
        w.key(Qt::Key_Down);
        // indexOf() with a regular expression wants the whole string to match, hence the trailing
        // ".*".
        const int row = static_cast<int>(w.rows().indexOf(QRegularExpression(QStringLiteral("OSL  .*"))));
        QVERIFY(row >= 0);
        QListWidget* list = w.control->list();
        // Item rectangles are in viewport coordinates and the viewport receives the mouse events,
        // so the click goes there and not to the list widget itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QVERIFY(!w.control->isListOpen());
        QCOMPARE(w.control->text(), w.rows().at(row));
        QCOMPARE(choices.size(), 1);
    }

    // A long paste stops where the look-up command would outgrow one host command line.
    void pastedTextStopsAtTheLongestLookUp()
    {
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        w.attachSession();
        // Clears whatever attaching the session has logged, so that the log compared below holds
        // the look-up alone.
        host.clearLog();
        QApplication::clipboard()->setText(QString(300, u'A'));
        QTest::keyClick(w.control, Qt::Key_V, Qt::ControlModifier);
        // 159 letters behind the three of "DAC" make a command of 162 characters; the other 141
        // pasted letters are dropped.
        QCOMPARE(w.control->text().size(), 159);
        w.key(Qt::Key_F4);
        QCOMPARE(host.commands(), QStringList{"DAC" + QString(159, u'A')});
    }

    // Letters beyond ASCII go folded, so that any session carries the look-up; a letter
    // that folds to two never pushes the command past the line.
    void lookUpIsSentInPlainLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("umlaut") << QStringLiteral("münch") << "DACMUNCH";
        QTest::newRow("slashed o and ring") << QStringLiteral("Ørså") << "DACORSA";
        // Æ becomes AE and ß becomes SS, so three typed characters are sent as five.
        QTest::newRow("ligature and sharp s") << QStringLiteral("Æßx") << "DACAESSX";
        // The u and its combining mark are two characters in the box; the mark is dropped and a
        // plain U is sent.
        QTest::newRow("letter and combining mark") << QStringLiteral("zu\u0308rich") << "DACZURICH";
        // The box keeps 159 of the 200 letters. Folded they would be 318 times S, so the command
        // is cut a second time, to 159.
        QTest::newRow("full box of sharp s") << QString(200, u'ß') << "DAC" + QString(159, u'S');
    }
    void lookUpIsSentInPlainLetters()
    {
        QFETCH(QString, typed);
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        w.attachSession();
        host.clearLog();
        typeInto(w.control, typed);
        // Folding touches only the command: the box keeps the letters as typed, up to its limit.
        QCOMPARE(w.control->text(), typed.left(w.control->limit()));
        w.key(Qt::Key_F4);
        QVERIFY(w.control->isListOpen());
        // value(0) gives an empty string when nothing was sent, so the row fails instead of
        // reading past the end.
        QTEST(host.commands().value(0), "sent");
    }

    void shortTextAsksNothing()
    {
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        w.attachSession();
        host.clearLog();
        QTest::keyClicks(w.control, QStringLiteral("OS"));
        w.key(Qt::Key_Down);
        w.key(Qt::Key_F4);
        // With two letters in the box neither Down nor F4 opens the list, not even to show a
        // reason, and the host hears nothing.
        QVERIFY(!w.control->isListOpen());
        QVERIFY(host.commands().isEmpty());
    }

    void failedLookUpShowsItsReason_data()
    {
        QTest::addColumn<bool>("attach");
        QTest::addColumn<QString>("reason");
        QTest::newRow("session gone") << true << "The look-up failed: ";
        QTest::newRow("no session attached") << false << "No terminal session is attached";
    }
    void failedLookUpShowsItsReason()
    {
        QFETCH(bool, attach);
        QFETCH(QString, reason);
        HostFixture host;
        Window w;
        QVERIFY(w.ready());
        if (attach)
            w.attachSession();
        QSignalSpy choices(w.control, &EncodeDecode::choiceMade);
        // Stopped only after the session is attached, so the first row has a session whose host is
        // gone. Without a session the reason is the missing attachment, whatever the host does.
        host.stop();
        QTest::keyClicks(w.control, QStringLiteral("OSLO"));
        w.key(Qt::Key_Down);
        QVERIFY(w.control->isListOpen());
        QCOMPARE(w.rows().size(), 1);
        QVERIFY2(w.rows().front().startsWith(reason), qPrintable(w.rows().front()));
        // Without flags the row can be neither selected nor chosen, so the Return below closes the
        // list and leaves the text alone.
        QCOMPARE(w.control->list()->item(0)->flags(), Qt::NoItemFlags);
        w.key(Qt::Key_Return);
        QVERIFY(!w.control->isListOpen());
        QCOMPARE(w.control->text(), QStringLiteral("OSLO"));
        QCOMPARE(choices.size(), 0);

        if (!attach)
            return;
        // The same control looks up again once the session is back.
        host.start();
        // The text is still "OSLO", so Down repeats the same look-up without new typing.
        w.key(Qt::Key_Down);
        QVERIFY(w.control->isListOpen());
        QVERIFY(w.moveTo(QStringLiteral("OSL  ")));
        w.key(Qt::Key_Return);
        QVERIFY(w.control->text().startsWith(QStringLiteral("OSL  ")));
        // The spy has watched since before the failure, so this one choice is the only one of the
        // whole test.
        QCOMPARE(choices.size(), 1);
    }

    void focusNotifications()
    {
        Window w;
        // The spies are set before ready(), because the focus arriving with the window's
        // activation is the one gain counted below.
        QSignalSpy gained(w.control, &EncodeDecode::gotFocus);
        QSignalSpy lost(w.control, &EncodeDecode::lostFocus);
        QVERIFY(w.ready());
        QCOMPARE(gained.size(), 1);
        QTest::keyClicks(w.control, QStringLiteral("OSLO"));
        w.key(Qt::Key_Down);   // no session: the list opens with its reason
        QVERIFY(w.control->isListOpen());
        w.key(Qt::Key_Escape);
        // Opening and closing the list has moved the keyboard to the popup and back, yet both
        // counts stand as before; only the other button taking the focus counts as a loss.
        QCOMPARE(gained.size(), 1);
        QCOMPARE(lost.size(), 0);
        w.other->setFocus();
        QCOMPARE(lost.size(), 1);
    }
};

KVX_TEST_MAIN(TestEncodeDecode)
#include "tst_encodedecode.moc"
