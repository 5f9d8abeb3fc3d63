/*
 * Runs the session host and its window inside the test process and drives them from outside:
 * commands come from socket clients or from simulated keys, and the results are read back from the
 * screen, the command line and the request log. The server works in its own thread while the
 * window lives in the test's thread, so an answer can reach a client before the window has shown
 * it. Checks on the screen therefore mostly poll while events are processed. The sessions share
 * one socket path and one settings file, so a test ends one session before it opens the next, and
 * cleanup() removes both files.
 */
#include "CommandLine.h"
#include "HostLogic.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/SessionFrame.h"
#include "RawClient.h"
#include "SessionScreen.h"
#include "SessionThread.h"
#include "SessionWindow.h"
#include "toolkit/SessionPaths.h"
#include "TestEnvironment.h"
#include "Timeouts.h"
#include "Transcript.h"
#include "WindowSettings.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvx;

namespace {

// Used both for the session under test and by answerTo(), so an expected answer is worked out for
// the same office as the one on the screen.
const QString OfficeId = QStringLiteral("OSLKV0100");

// kvx-host as `--window` runs it: the server in its thread, on the test's session socket,
// logging to a temporary file, and its window shown.
class OpenSession {
public:
    // Failures are thrown instead of checked with QVERIFY, which would merely return from the
    // constructor and let the test go on with a session that has no window. m_logDir is declared
    // last but is already made when this body runs, so logPath() can be used here.
    OpenSession()
    {
        if (!session.start(SessionPaths::sessionSocket(), logPath()))
            throw std::runtime_error("OpenSession: " + session.errorString().toStdString());
        // The window is built on the running session, so start() has to succeed first.
        window = std::make_unique<SessionWindow>(session);
        window->show();
        // Key clicks and visibility checks need a window that is really on display, so wait for
        // that before a test gets the object.
        if (!QTest::qWaitForWindowExposed(window.get(), test::scaled(5000)))
            throw std::runtime_error("OpenSession: the window was not shown");
    }

    [[nodiscard]] QString logPath() const { return m_logDir.filePath(QStringLiteral("requests.jsonl")); }
    // Found by type in the window's widget tree; the test needs no accessor in SessionWindow, but
    // the window has to hold such a child or the callers dereference null.
    [[nodiscard]] SessionScreen* screen() const { return window->findChild<SessionScreen*>(); }
    [[nodiscard]] CommandLine* commandLine() const { return window->findChild<CommandLine*>(); }
    [[nodiscard]] QString screenText() const { return screen()->toPlainText(); }
    [[nodiscard]] QStringList screenLines() const { return screenText().split(u'\n'); }
    [[nodiscard]] QToolButton* marker() const { return screen()->newOutputMarker(); }

    // The last line with text and the blank line after it lie wholly inside the screen.
    [[nodiscard]] bool newestLineVisible() const
    {
        // An exchange ends with a blank line, so the document's last block is normally empty. Step
        // back to the last block with text; in an empty document the loop stops at the first
        // block.
        QTextBlock newest = screen()->document()->lastBlock();
        while (newest.previous().isValid() && newest.text().isEmpty())
            newest = newest.previous();
        // The end of the document is checked as well, so that a screen which shows the newest text
        // but cuts off the blank line below it does not count as following.
        QTextCursor end(screen()->document());
        end.movePosition(QTextCursor::End);
        const QRect view = screen()->viewport()->rect();
        // cursorRect() is in viewport coordinates, and contains() asks for the whole rectangle: a
        // line half hidden at the edge fails.
        return view.contains(screen()->cursorRect(QTextCursor(newest))) && view.contains(screen()->cursorRect(end));
    }
    // The line at the top of the screen.
    [[nodiscard]] QTextBlock topLine() const { return screen()->cursorForPosition(QPoint(0, 0)).block(); }

    // Reads the log afresh at each call, so it can be polled while the server is still writing.
    // The log holds one JSON object per line; the empty piece after the final newline is skipped,
    // and a file that cannot be opened gives an empty list.
    [[nodiscard]] QList<QJsonObject> logged() const
    {
        QFile file(logPath());
        QList<QJsonObject> entries;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    entries.append(QJsonDocument::fromJson(line).object());
        return entries;
    }

    // Returns without waiting for the answer. A caller that needs the answer on the screen or in
    // the log has to poll for it.
    void type(const QString& text)
    {
        QTest::keyClicks(commandLine(), text);
        QTest::keyClick(commandLine(), Qt::Key_Return);
    }

    // `command` from a client over the socket, once it shows on the screen.
    void sendAndShow(HostSession& client, const QString& command)
    {
        // SendCommand() comes back with the answer, but the window shares this thread and can show
        // the exchange only once events run, which the polling below sees to. endsWith() asks for
        // this exchange to be the newest, so no other client may send in the meantime. A timeout
        // returns from this helper, not from the test that called it.
        const QString shown = exchangeLines(command, client.SendCommand(command)).join(u'\n');
        QTRY_VERIFY_WITH_TIMEOUT(screenText().endsWith(shown), test::scaled(5000));
    }

    // Declared before the window, so it is destroyed after it: the window does not outlive the
    // session it was built on.
    SessionThread session{OfficeId};
    std::unique_ptr<SessionWindow> window;

private:
    // Gives each session an empty log of its own, so counts of logged entries start at 0.
    QTemporaryDir m_logDir;
};

// The screen's text of one exchange.
QString shownExchange(const QString& command, const QString& answer)
{
    // An exchange is the prompt line, the answer's lines and a blank line. A one-line answer to
    // HELLO becomes "> HELLO", the answer and an empty line, so the joined text ends in a newline.
    return exchangeLines(command, answer).join(u'\n');
}

// Asks a fresh HostLogic directly, past socket, thread and window. That gives an expected text
// which does not depend on the path under test, and it leaves no entry in the session's log.
QString answerTo(const QString& command) { return HostLogic(OfficeId).answer(command).answer; }

} // namespace

// Qt Test calls the slots by name: a slot ending in _data fills the table for the slot it is named
// after, which then runs once per row. The tests open a new session in each run, so no history,
// log or screen text carries over between rows.
class TestSessionWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and after each row of its data. A socket left
    // behind could get in the way of the next session, and a saved font size or geometry would
    // change the defaults that the next window is measured against. Removing a file that is not
    // there does no harm.
    void cleanup()
    {
        QFile::remove(SessionPaths::sessionSocket());
        QFile::remove(windowSettingsFile().path());
    }

    // One command for each kind of answer the screen has to carry: a profile, a priced itinerary,
    // a look-up and the reply to something the host does not know.
    void requestFromAClientShowsWithItsAnswer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("office profile") << "JD*OFFICE";
        QTest::newRow("pricing") << "FQIOSL-LON.1B/01SEP/ALH/CC-FRA/03SEP/ALH/CY/SOSL/TCPH/DCH";
        QTest::newRow("look-up") << "DACBERGEN";
        QTest::newRow("unknown") << "HELLO";
    }
    void requestFromAClientShowsWithItsAnswer()
    {
        QFETCH(QString, command);
        OpenSession open;
        QCOMPARE(open.window->windowTitle(), QStringLiteral("KVX Session - OSLKV0100"));
        // The client lives for this statement only. It waits in the window's own thread, so the
        // exchange cannot be on the screen yet when the answer is back.
        const QString answer = HostSession::Create()->SendCommand(command);
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().contains(shownExchange(command, answer)), test::scaled(5000));
    }

    // Clients take turns; the screen shows the exchanges in the order answered, newest at
    // the bottom.
    void exchangesOfEveryClientShowInOrder()
    {
        OpenSession open;
        const auto kvx = HostSession::Create();
        test::RawClient other(SessionPaths::sessionSocket(), test::scaled(10000));
        // Even positions go through HostSession and odd ones through the raw socket: JD*OFFICE and
        // the pricing by the first, DACOSLO and DACBERGEN by the second. Both connections stay
        // open throughout.
        const QStringList commands{"JD*OFFICE", "DACOSLO", "FQIOSL-LON/01SEP", "DACBERGEN"};
        QString expected;
        for (int i = 0; i < commands.size(); ++i) {
            QString answer;
            if (i % 2 == 0) {
                answer = kvx->SendCommand(commands[i]);
            } else {
                other.sendFrame(commands[i]);
                // If no frame arrives the answer counts as empty, and the comparison with the
                // screen at the end fails.
                answer = other.readFrame().value_or(QString());
            }
            // The screen parts two exchanges with a newline on top of the blank line that closes
            // the first, so one is added after each.
            expected += shownExchange(commands[i], answer) + u'\n';
        }
        // The newest exchange has nothing below it; the newline added after it in the loop has to
        // go, or endsWith() could not match.
        expected.chop(1);
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().endsWith(expected), test::scaled(5000));
    }

    void typedCommandIsAnsweredLoggedAndRecalled()
    {
        OpenSession open;
        // The window opens with the focus in the command line, so an agent can type without
        // clicking first.
        QVERIFY(open.commandLine()->hasFocus());
        QTest::keyClicks(open.commandLine(), QStringLiteral("dacbergen"));
        QCOMPARE(open.commandLine()->text(), QStringLiteral("DACBERGEN"));
        QTest::keyClick(open.commandLine(), Qt::Key_Return);

        const QString answer = answerTo(QStringLiteral("DACBERGEN"));
        // Guards the expected text itself: if the look-up found nothing, screen and expectation
        // could still agree on an error message.
        QVERIFY(answer.contains(QStringLiteral("Bergen Airport")));
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().endsWith(shownExchange("DACBERGEN", answer)), test::scaled(5000));
        // Read once, without polling: by the time the exchange shows on the screen, its entry has
        // to be in the log.
        const QList<QJsonObject> logged = open.logged();
        QCOMPARE(logged.size(), 1);
        QCOMPARE(logged[0]["kind"].toString(), QStringLiteral("encode"));
        QCOMPARE(logged[0]["command"].toString(), QStringLiteral("DACBERGEN"));
        QCOMPARE(logged[0]["answer"].toString(), answer);

        // Running a command empties the line, and Up brings the command back in the capitals it
        // was run in, not as it was typed.
        QCOMPARE(open.commandLine()->text(), QString());
        QTest::keyClick(open.commandLine(), Qt::Key_Up);
        QCOMPARE(open.commandLine()->text(), QStringLiteral("DACBERGEN"));
    }

    // The rows start from JD*OFFICE, DACOSLO, DACOSLO and DACBERGEN already run, with FQ typed but
    // not run. The repeat is kept once, so Up passes DACBERGEN, DACOSLO and JD*OFFICE.
    void upAndDownRecallEarlierCommands_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("line");
        const int up = Qt::Key_Up;
        const int down = Qt::Key_Down;
        const int esc = Qt::Key_Escape;
        QTest::newRow("Up: the newest") << QList<int>{up} << "DACBERGEN";
        QTest::newRow("a repeat is kept once") << QList<int>{up, up} << "DACOSLO";
        QTest::newRow("the oldest") << QList<int>{up, up, up} << "JD*OFFICE";
        QTest::newRow("Up past the oldest stays there") << QList<int>{up, up, up, up, up} << "JD*OFFICE";
        QTest::newRow("Down steps back") << QList<int>{up, up, up, down} << "DACOSLO";
        // Traced: DACBERGEN, DACOSLO, DACBERGEN, then FQ. The unfinished text has to be set aside
        // at the first Up to be there again at the end.
        QTest::newRow("Down past the newest gives back the typing") << QList<int>{up, up, down, down} << "FQ";
        QTest::newRow("Down without Up keeps the typing") << QList<int>{down} << "FQ";
        QTest::newRow("Esc empties the line") << QList<int>{up, esc} << "";
        // Two Ups stand at DACOSLO. If Esc emptied the line but kept that place, the last Up would
        // give JD*OFFICE instead of DACBERGEN.
        QTest::newRow("after Esc, Up starts at the newest") << QList<int>{up, up, esc, up} << "DACBERGEN";
    }
    void upAndDownRecallEarlierCommands()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, line);
        OpenSession open;
        for (const char* command : {"JD*OFFICE", "DACOSLO", "DACOSLO", "DACBERGEN"})
            open.type(QString::fromLatin1(command));
        QTest::keyClicks(open.commandLine(), QStringLiteral("FQ"));
        for (const int key : keys)
            QTest::keyClick(open.commandLine(), Qt::Key(key));
        QCOMPARE(open.commandLine()->text(), line);
        // Four entries, although recall keeps three: the repeated DACOSLO was run and logged both
        // times. The wait also makes sure that the session has dealt with all the commands before
        // it is taken down.
        QTRY_COMPARE_WITH_TIMEOUT(open.logged().size(), 4, test::scaled(5000));
    }

    // Put into the line as a paste leaves it: a control character cannot be typed there,
    // and the line holds more than a frame. The text stays in the line to be put right, and
    // nothing reaches the session.
    // A control character shows as a blank in the line, if at all: the notice quotes the
    // command around it, spelled out, and the line selects it.
    void refusedCommandShowsItsReason_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("selected");   // where the line selects the refused character; -1: nowhere
        // `reason`: the notice's lines, parted by \n
        QTest::newRow("tab") << "DAC\tBERGEN"
                             << "The command holds the control character U+0009; nothing was run.\nThe line: DAC<U+0009>BERGEN"
                             << 3;
        // The refused character comes first, so the quote has nothing before it and the selection
        // starts at 0.
        QTest::newRow("escape") << "\x1b[2J"
                                << "The command holds the control character U+001B; nothing was run.\nThe line: <U+001B>[2J" << 0;
        // U+2028 lies far outside the ASCII control range but breaks a line all the same, so it is
        // refused like one. JD*OFFICE has nine characters, which puts the separator at position 9.
        QTest::newRow("line separator")
            << QStringLiteral("JD*OFFICE\u2028DACOSLO")
            << "The command holds the control character U+2028; nothing was run.\nThe line: JD*OFFICE<U+2028>DACOSLO" << 9;
        // Both line breaks are spelled out in the quote, but the notice names the first and the
        // line selects the first, at position 9. The command before the break is not run either.
        QTest::newRow("two lines pasted")
            << "JD*OFFICE\nDACOSLO\n"
            << "The command holds the control character U+000A; nothing was run.\nThe line: JD*OFFICE<U+000A>DACOSLO<U+000A>"
            << 9;
        // The quote keeps 30 characters on either side of the refused one and marks each cut with
        // an ellipsis. The carriage return at the far end falls into the part cut off, so it is
        // not spelled out. The selection still counts from the start of the line: 40.
        QTest::newRow("a long paste, quoted around its first break")
            << QString(40, u'A') + "\n" + QString(40, u'B') + "\r"
            << "The command holds the control character U+000A; nothing was run.\nThe line: …" + QString(30, u'A')
                   + "<U+000A>" + QString(30, u'B') + "…"
            << 40;
        // The limit counts UTF-8 bytes, not characters: 25,000 euro signs of three bytes make
        // 75,000 bytes, over 65,536, although the number of characters is well below it.
        QTest::newRow("three-byte letters over the frame limit")
            << QString(25000, QChar(0x20AC)) << "The command is longer than 65536 bytes; nothing was run." << -1;
        // One byte per letter, so 70,000 bytes. Too long a command has no single character to
        // blame, hence no selection.
        QTest::newRow("letters over the frame limit")
            << QString(70000, u'A') << "The command is longer than 65536 bytes; nothing was run." << -1;
    }
    void refusedCommandShowsItsReason()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QFETCH(int, selected);
        OpenSession open;
        open.commandLine()->setText(text);
        // Read back from the line, which turns letters into capitals and may shorten a very long
        // text.
        const QString pasted = open.commandLine()->text();
        // Makes sure the row still tests what it is meant to: the line either kept the whole text,
        // in capitals, or still holds more characters than a frame can carry. A line cut below the
        // limit would be accepted and run.
        QVERIFY(pasted.size() > qsizetype(MaxFrameBody) || pasted == text.toUpper());
        QTest::keyClick(open.commandLine(), Qt::Key_Return);

        // The notice as the screen shows it: "kvx-host: " before each line and a blank line at the
        // end. The rows for control characters give three lines, those for length two.
        QStringList notice;
        for (const QString& line : reason.split(u'\n'))
            notice.append("kvx-host: " + line);
        notice.append(QString());
        // Compares just the last lines, as many as the notice has. There is no polling: the notice
        // must stand there as soon as the Return key has been handled.
        QCOMPARE(open.screenLines().mid(open.screenLines().size() - notice.size()), notice);
        QCOMPARE(open.commandLine()->text(), pasted);
        // A selection start of -1 stands for no selection, so the same two checks cover the rows
        // that are too long; their selected length is 0.
        QCOMPARE(open.commandLine()->selectionStart(), selected);
        QCOMPARE(open.commandLine()->selectionLength(), selected < 0 ? 0 : 1);
        // The session still answers, and what it logged is only what came after.
        open.commandLine()->clear();
        open.type(QStringLiteral("JD*OFFICE"));
        // One entry after a refused and an accepted command shows that the refused one did not
        // reach the log.
        QTRY_COMPARE_WITH_TIMEOUT(open.logged().size(), 1, test::scaled(5000));
        QCOMPARE(open.logged()[0]["command"].toString(), QStringLiteral("JD*OFFICE"));
        // The second Up would come to the refused text if it had been kept for recall. As
        // JD*OFFICE is the only command kept, the line stays on it.
        QTest::keyClick(open.commandLine(), Qt::Key_Up);
        QTest::keyClick(open.commandLine(), Qt::Key_Up);
        QCOMPARE(open.commandLine()->text(), QStringLiteral("JD*OFFICE"));
    }

    // A client that breaks the framing is cut off; the screen says so.
    void serverNoticeShowsOnTheScreen()
    {
        OpenSession open;
        test::RawClient client(SessionPaths::sessionSocket(), test::scaled(10000));
        // Four bytes of length, here 2, then two bytes that cannot occur in UTF-8. The size of 6
        // has to be given, since the data starts with a zero byte and would otherwise be taken for
        // an empty string.
        client.send(QByteArray("\0\0\0\2\xff\xfe", 6));
        // Once the connection is closed the server has made its decision; the notice then still
        // has to pass from its thread to the window.
        QVERIFY(client.waitForClosed());
        QTRY_VERIFY_WITH_TIMEOUT(
            open.screenText().contains(QStringLiteral("kvx-host: Closed a client that sent a frame that is not valid UTF-8.")),
            test::scaled(5000));
    }

    // The client waits for each answer in this, the window's, thread, so the window takes
    // no part until all are answered: the server serves without it. Afterwards the screen
    // holds the newest lines only, as many as its scrollback.
    void serverNeverWaitsAndTheScrollbackStaysBounded()
    {
        OpenSession open;
        test::RawClient client(SessionPaths::sessionSocket(), test::scaled(10000));
        // A command refused on one line: an exchange takes three lines on the screen.
        const QString refusal = answerTo(QStringLiteral("FQI-N0"));
        // The line counts below hold only if the refusal is one line: prompt, refusal and blank
        // line make three.
        QCOMPARE(refusal.count(u'\n'), 0);
        // Sends one numbered command and blocks until its answer is in. The refusal must read the
        // same for any number, as it is compared with the one for FQI-N0; a missing frame compares
        // unequal and gives false.
        const auto exchange = [&client, &refusal](int i) {
            const QString command = QStringLiteral("FQI-N%1").arg(i);
            client.sendFrame(command);
            return client.readFrame() == refusal;
        };
        // 2,500 exchanges of three lines are 7,500 lines, against a scrollback of 5,000. No events
        // are processed in this loop, so the window finds them all waiting at once.
        constexpr int Unseen = 2500;   // three lines each: half again the scrollback
        for (int i = 0; i < Unseen; ++i)
            QVERIFY2(exchange(i), qPrintable(QString::number(i)));
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().endsWith(shownExchange("FQI-N2499", refusal)), test::scaled(5000));
        QVERIFY(open.screen()->blockCount() <= ScrollbackLines);
        // The screen keeps roughly the exchanges from 833 on, so number 100 is long gone. The
        // newline in the searched text matters: without it "> FQI-N100" would also match
        // FQI-N1000, which is still there.
        QVERIFY(!open.screenText().contains(QStringLiteral("> FQI-N100\n")));   // 1,667 exchanges fill the scrollback

        // Seen one by one, the screen drops its oldest lines as new ones come.
        constexpr int Seen = 2000;
        // Numbers go on from 2500 to 4499, so no command repeats. Processing events after each
        // exchange lets the window take them in a few at a time, the other way in which the
        // scrollback can overflow.
        for (int i = Unseen; i < Unseen + Seen; ++i) {
            QVERIFY(exchange(i));
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().endsWith(shownExchange("FQI-N4499", refusal)), test::scaled(5000));
        QVERIFY(open.screen()->blockCount() <= ScrollbackLines);
        // Dropping old lines may go at most one exchange below the limit; a screen that threw away
        // a large part at once would fail here.
        QVERIFY(open.screen()->blockCount() >= ScrollbackLines - 3);
        // The bound applies to the screen alone: all 4,500 exchanges are in the log, long after
        // the first ones left the screen.
        QCOMPARE(open.logged().size(), Unseen + Seen);
    }

    // The screen follows new exchanges while it shows the newest, and stays where the
    // agent scrolled back to otherwise, until the agent runs a command.
    void scrolledBackScreenStaysPut()
    {
        OpenSession open;
        const auto session = HostSession::Create();
        for (int i = 0; i < 60; ++i)
            (void)session->SendCommand(QStringLiteral("JD*OFFICE"));
        QScrollBar* bar = open.screen()->verticalScrollBar();
        // Counts on an office profile taking at least seven lines on the screen. That makes 420
        // lines or more, enough for the scroll bar to have a range.
        QTRY_VERIFY_WITH_TIMEOUT(open.screen()->blockCount() >= 60 * 7, test::scaled(5000));
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());

        // Close to the top and far from the end, so the next exchange arrives below the visible
        // part.
        bar->setValue(10);
        (void)session->SendCommand(QStringLiteral("DACOSLO"));
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().contains(QStringLiteral("> DACOSLO")), test::scaled(5000));
        QCOMPARE(bar->value(), 10);

        // Being back at the end is enough to make the screen follow again; no command has to be
        // typed for it.
        bar->setValue(bar->maximum());
        (void)session->SendCommand(QStringLiteral("DACBERGEN"));
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().contains(QStringLiteral("> DACBERGEN")), test::scaled(5000));
        QCOMPARE(bar->value(), bar->maximum());

        // A command typed by hand brings the screen to its end, to show its answer.
        bar->setValue(10);
        open.type(QStringLiteral("DACLONDON"));
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().contains(QStringLiteral("> DACLONDON")), test::scaled(5000));
        QCOMPARE(bar->value(), bar->maximum());
    }

    // After about 80 lines, steps in turn: a client's command over the socket ("client"),
    // one typed at the command line ("typed"), the font keys ("smaller", "larger",
    // "default"), the window's size ("narrow", "short", "tall"), Shift+PageUp and
    // Shift+PageDown from the command line ("back", "forward") and a click on the marker
    // ("marker"). The screen shows the newest line unless the agent scrolled back; then
    // it keeps its top line, and the marker tells of output that came since.
    void screenFollowsTheNewestLine_data()
    {
        // "follows" says whether the newest line must be visible after the last step, "marker"
        // whether the marker for unseen output must show then. They are separate, since a screen
        // can be scrolled back with nothing new below it.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("follows");
        QTest::addColumn<bool>("marker");
        QTest::newRow("smaller five times, default size, a client's command")
            << QStringList{"smaller", "smaller", "smaller", "smaller", "smaller", "default", "client"} << true << false;
        QTest::newRow("smaller five times, then the default size")
            << QStringList{"smaller", "smaller", "smaller", "smaller", "smaller", "default"} << true << false;
        QTest::newRow("larger, a client's command, default size")
            << QStringList{"larger", "larger", "larger", "client", "default"} << true << false;
        QTest::newRow("narrow, short, a client's command, tall")
            << QStringList{"narrow", "short", "client", "tall"} << true << false;
        QTest::newRow("typed while smaller, then resized")
            << QStringList{"smaller", "smaller", "typed", "short", "larger"} << true << false;
        QTest::newRow("scrolled back: a client's command below")
            << QStringList{"back", "client"} << false << true;
        // Neither following nor marked: changing the font or size lays the text out anew but
        // brings no output, so the marker has no reason to appear.
        QTest::newRow("scrolled back: font and size changes keep the view")
            << QStringList{"back", "smaller", "smaller", "short", "default", "tall"} << false << false;
        QTest::newRow("scrolled back: output, then a new font")
            << QStringList{"back", "client", "larger", "client"} << false << true;
        // More pages forward than the one page back, because the client's command added lines at
        // the end. Having reached the end must both hide the marker and turn following on again
        // for the last command.
        QTest::newRow("scrolled back and forward to the end follows again")
            << QStringList{"back", "client", "forward", "forward", "forward", "forward", "client"} << true << false;
        QTest::newRow("the marker brings the newest line")
            << QStringList{"back", "client", "marker", "client"} << true << false;
        QTest::newRow("a typed command brings the newest line")
            << QStringList{"back", "client", "typed"} << true << false;
    }
    void screenFollowsTheNewestLine()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, follows);
        QFETCH(bool, marker);
        OpenSession open;
        const auto client = HostSession::Create();
        // At three lines each, 28 refused commands give 84 lines, more than the 80 asked for
        // below, so there is something to scroll back to.
        for (int i = 0; i < 28; ++i)
            open.sendAndShow(*client, QStringLiteral("N%1").arg(i));
        QVERIFY(open.screen()->blockCount() >= 80);
        QTRY_VERIFY_WITH_TIMEOUT(open.newestLineVisible(), test::scaled(5000));

        // The size steps work from this first size, not from the current one. With w by h at the
        // start, "narrow", "short", "tall" give w/2 by h, w/2 by h/2, then w by 3h/2.
        const QSize size = open.window->size();
        QString top;   // the top line when the agent scrolled back
        int priced = 0;
        for (const QString& step : std::as_const(steps)) {
            if (step == u"client") {
                // The date moves on with each use, 01SEP, 02SEP and so on, so that waiting for the
                // exchange cannot be satisfied by an earlier one that is still on the screen.
                open.sendAndShow(*client, QStringLiteral("FQIOSL-LON/%1SEP").arg(++priced, 2, 10, QChar(u'0')));
            } else if (step == u"typed") {
                open.type(QStringLiteral("DACBERGEN"));
                QTRY_VERIFY_WITH_TIMEOUT(open.screenText().endsWith(shownExchange("DACBERGEN", answerTo("DACBERGEN"))),
                                         test::scaled(5000));
            } else if (step == u"smaller") {
                QTest::keyClick(open.commandLine(), Qt::Key_Minus, Qt::ControlModifier);
            } else if (step == u"larger") {
                QTest::keyClick(open.commandLine(), Qt::Key_Plus, Qt::ControlModifier);
            } else if (step == u"default") {
                QTest::keyClick(open.commandLine(), Qt::Key_0, Qt::ControlModifier);
            } else if (step == u"narrow") {
                open.window->resize(size.width() / 2, size.height());
            } else if (step == u"short") {
                open.window->resize(open.window->width(), size.height() / 2);
            } else if (step == u"tall") {
                open.window->resize(size.width(), size.height() * 3 / 2);
            } else if (step == u"back") {
                QTest::keyClick(open.commandLine(), Qt::Key_PageUp, Qt::ShiftModifier);
                QVERIFY(!open.newestLineVisible());
                // Many lines read alike, such as blank ones and repeated refusals, so the block
                // number is added to the text to tell which line it was.
                top = open.topLine().text() + QString::number(open.topLine().blockNumber());
            } else if (step == u"forward") {
                QTest::keyClick(open.commandLine(), Qt::Key_PageDown, Qt::ShiftModifier);
            } else if (step == u"marker") {
                QVERIFY(open.marker()->isVisible());
                QTest::mouseClick(open.marker(), Qt::LeftButton);
            } else {
                QFAIL(qPrintable(step));
            }
            // Lets the window deal with a resize or a new font before the next step. After any
            // step, the click on the marker included, the focus must still be in the command line,
            // to which the key steps are sent.
            QCoreApplication::processEvents();
            QVERIFY(open.commandLine()->hasFocus());
        }
        if (follows) {
            QTRY_VERIFY_WITH_TIMEOUT(open.newestLineVisible(), test::scaled(5000));
        } else {
            QVERIFY(!open.newestLineVisible());
            // The same line at the top, though a font or size change may have moved it to another
            // scroll position.
            QCOMPARE(open.topLine().text() + QString::number(open.topLine().blockNumber()), top);
        }
        // The marker is checked in the following rows too, where it has to be hidden even if it
        // showed at an earlier step.
        QCOMPARE(open.marker()->isVisible(), marker);
        if (marker) {
            // Over the screen, inside it.
            QVERIFY(open.screen()->rect().contains(open.marker()->geometry()));
        }
    }

    // A look-up's entries as a table: each field starts where the one above it does, and
    // however narrow the window, an entry stays on one screen line.
    void lookUpAnswerStandsInColumns()
    {
        OpenSession open;
        // Narrow enough that an entry does not fit across the screen; otherwise the checks for
        // unwrapped lines and for horizontal scrolling would prove nothing.
        open.window->resize(open.window->width() / 3, open.window->height());
        open.type(QStringLiteral("daczur"));
        const QString answer = answerTo(QStringLiteral("DACZUR"));
        QTRY_VERIFY_WITH_TIMEOUT(open.screenText().endsWith(shownExchange("DACZUR", answer)), test::scaled(5000));

        // Fields are parted by tabs, so a line with a tab is an entry and the answer's other lines
        // drop out. At least two entries are needed to compare columns.
        const QStringList entries = answer.split(u'\n').filter(QStringLiteral("\t"));
        QVERIFY(entries.size() >= 2);
        QCOMPARE(open.screen()->blockCount(), answer.count(u'\n') + 3);   // and the prompt's line and a blank one
        QList<qsizetype> starts;
        for (const QString& entry : entries) {
            const QStringList fields = entry.split(u'\t');
            // Block 0 is the prompt's line, so line n of the answer is block n + 1.
            const QTextBlock line = open.screen()->document()->findBlockByNumber(int(1 + answer.split(u'\n').indexOf(entry)));
            (void)open.screen()->document()->documentLayout()->blockBoundingRect(line);   // laid out
            QCOMPARE(line.layout()->lineCount(), 1);
            // Where each field starts in the line as shown. The search begins one character after
            // the start of the field before, which keeps the fields in order; a field that is not
            // found gives -1 and fails below.
            QList<qsizetype> at;
            for (const QString& field : fields)
                at.append(line.text().indexOf(field, at.isEmpty() ? 0 : at.last() + 1));
            QVERIFY2(!at.contains(-1), qPrintable(line.text()));
            // The first entry sets the columns, and the later ones must match it exactly.
            if (starts.isEmpty())
                starts = at;
            QCOMPARE(at, starts);
        }
        // Lines that do not wrap have to be reachable by scrolling sideways.
        QVERIFY(open.screen()->horizontalScrollBar()->maximum() > 0);
    }

    // Ctrl+L wherever the focus is, or the screen's context menu, clears the screen; what
    // comes next shows at the top, and the command line keeps what is typed there.
    void clearingTheScreen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+L in the command line") << "keys";
        QTest::newRow("Ctrl+L in the screen") << "screen keys";
        QTest::newRow("the context menu") << "menu";
    }
    void clearingTheScreen()
    {
        QFETCH(QString, how);
        OpenSession open;
        const auto client = HostSession::Create();
        for (int i = 0; i < 20; ++i)
            open.sendAndShow(*client, QStringLiteral("N%1").arg(i));
        // Scrolled back with output arriving below, the marker shows. Clearing thus has to take
        // down the marker and the scrolled-back state as well as the text.
        QTest::keyClick(open.commandLine(), Qt::Key_PageUp, Qt::ShiftModifier);
        open.sendAndShow(*client, QStringLiteral("DACOSLO"));
        QVERIFY(open.marker()->isVisible());
        QTest::keyClicks(open.commandLine(), QStringLiteral("FQ"));

        if (how == u"keys") {
            QTest::keyClick(open.commandLine(), Qt::Key_L, Qt::ControlModifier);
        } else if (how == u"screen keys") {
            // With the focus in the screen, the shortcut has to work there too, not just from the
            // command line.
            open.screen()->setFocus();
            QTest::keyClick(open.screen(), Qt::Key_L, Qt::ControlModifier);
        } else {
            QString chosen;
            // An open context menu runs an event loop of its own inside sendEvent() below, so
            // nothing after that call runs while it is open. The timer is set beforehand and fires
            // inside that loop, where the menu is the active popup.
            QTimer::singleShot(0, this, [&chosen] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (QAction* action : menu->actions()) {
                    if (action->text() == u"Clear Screen") {
                        // Records the shortcut with the text, to check that the menu tells the
                        // agent about Ctrl+L. If no action matches, the string stays empty and the
                        // comparison below fails.
                        chosen = action->text() + u'\t' + action->shortcut().toString();
                        action->trigger();
                    }
                }
                // Ends the menu's event loop, so that sendEvent() returns.
                menu->close();
            });
            // Takes the position twice, relative to the viewport that receives the event and on
            // the whole display.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), open.screen()->mapToGlobal(QPoint(10, 10)));
            QCoreApplication::sendEvent(open.screen()->viewport(), &event);
            QCOMPARE(chosen, QStringLiteral("Clear Screen\tCtrl+L"));
        }
        QCOMPARE(open.screenText(), QString());
        QVERIFY(!open.marker()->isVisible());
        QCOMPARE(open.commandLine()->text(), QStringLiteral("FQ"));

        // The first exchange after clearing starts at the very top of the text, with no blank line
        // left over, and the screen follows it although it was scrolled back before.
        open.sendAndShow(*client, QStringLiteral("DACBERGEN"));
        QVERIFY(open.screenText().startsWith(QStringLiteral("> DACBERGEN")));
        QVERIFY(open.newestLineVisible());
    }

    // After a click in the screen, typing goes on in the command line; keys that only
    // move about or copy stay with the screen.
    void keysTypedInTheScreenGoToTheCommandLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QKeyCombination>("key");   // pressed after the typing
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("lineHasFocus");
        // An empty QKeyCombination holds Qt::Key_unknown, which the test takes to mean that no key
        // follows the typing.
        QTest::newRow("letters in capitals") << "dacosl" << QKeyCombination() << "DACOSL" << true;
        QTest::newRow("Backspace edits") << "dacoslo" << QKeyCombination(Qt::Key_Backspace) << "DACOSL" << true;
        QTest::newRow("Esc empties the line") << "dac" << QKeyCombination(Qt::Key_Escape) << "" << true;
        QTest::newRow("Enter runs it") << "jd*office" << QKeyCombination(Qt::Key_Return) << "" << true;
        // Nothing is typed in this row and the next, so the focus is still in the screen when the
        // key is pressed, and must stay there.
        QTest::newRow("Ctrl+C copies, typing nothing") << "" << (Qt::CTRL | Qt::Key_C) << "" << false;
        QTest::newRow("PageUp scrolls the screen") << "" << QKeyCombination(Qt::Key_PageUp) << "" << false;
    }
    void keysTypedInTheScreenGoToTheCommandLine()
    {
        QFETCH(QString, typed);
        QFETCH(QKeyCombination, key);
        QFETCH(QString, line);
        QFETCH(bool, lineHasFocus);
        OpenSession open;
        QTest::mouseClick(open.screen()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(open.screen()->hasFocus());
        // Sent to the screen itself, so the text can reach the command line only if the screen
        // passes it on.
        QTest::keyClicks(open.screen(), typed);
        // Goes to whichever widget has the focus by now: the command line after typing, the screen
        // if nothing was typed.
        if (key.key() != Qt::Key_unknown)
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        QCOMPARE(open.commandLine()->text(), line);
        QCOMPARE(open.commandLine()->hasFocus(), lineHasFocus);
        // An empty line could also come from Enter clearing it without running anything; the log
        // entry shows that the command was run, in capitals.
        if (key.key() == Qt::Key_Return) {
            QTRY_COMPARE_WITH_TIMEOUT(open.logged().size(), 1, test::scaled(5000));
            QCOMPARE(open.logged()[0]["command"].toString(), QStringLiteral("JD*OFFICE"));
        }
    }

    void closingTheWindowEndsTheSession()
    {
        OpenSession open;
        QVERIFY(QFile::exists(SessionPaths::sessionSocket()));
        // close() must do the whole shutdown before it returns: the checks after it do not wait
        // for the server thread to stop or for the socket to disappear.
        QVERIFY(open.window->close());
        QVERIFY(!open.session.isRunning());
        QVERIFY(!QFile::exists(SessionPaths::sessionSocket()));
        // With the socket gone, a new client is told by an exception as soon as it is created,
        // before it sends a command.
        QVERIFY_THROWS_EXCEPTION(ComponentError, (void)HostSession::Create());
    }

    void fontKeysChangeTheScreensSize_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("change");   // from the default size; 99: the largest, -99: the smallest
        QTest::newRow("Ctrl+plus") << (Qt::CTRL | Qt::Key_Plus) << 2 << 2;
        QTest::newRow("Ctrl+= (plus without Shift)") << (Qt::CTRL | Qt::Key_Equal) << 1 << 1;
        QTest::newRow("Ctrl+minus") << (Qt::CTRL | Qt::Key_Minus) << 2 << -2;
        // 60 presses are meant to run past the limit; the size must stop there exactly.
        QTest::newRow("no larger than the largest") << (Qt::CTRL | Qt::Key_Plus) << 60 << 99;
        QTest::newRow("no smaller than the smallest") << (Qt::CTRL | Qt::Key_Minus) << 60 << -99;
    }
    void fontKeysChangeTheScreensSize()
    {
        QFETCH(QKeyCombination, key);
        QFETCH(int, presses);
        QFETCH(int, change);
        OpenSession open;
        const int initial = open.window->fontSize();
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(open.commandLine(), key.key(), key.keyboardModifiers());
        // 99 and -99 are markers, not amounts; another value is added to the size the window
        // opened with, so Ctrl+minus twice from 12 would be 10.
        const int expected = change == 99 ? SessionWindow::MaxFontSize
                           : change == -99 ? SessionWindow::MinFontSize : initial + change;
        QCOMPARE(open.window->fontSize(), expected);
        QCOMPARE(open.screen()->font().pointSize(), expected);
        // A font may ask for fixed pitch or simply turn out to have it once resolved; either will
        // do, as columns line up only when all characters are equally wide.
        QVERIFY(open.screen()->font().fixedPitch() || QFontInfo(open.screen()->font()).fixedPitch());

        // Ctrl+0 leads back to the starting size from anywhere, the two limits included.
        QTest::keyClick(open.commandLine(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(open.window->fontSize(), initial);
    }

    // Its own settings file, read again by the next window; the request's store is not touched.
    void keepsItsSizePlaceAndFontSize()
    {
        QRect geometry;
        int fontSize = 0;
        {
            OpenSession open;
            open.window->setGeometry(130, 90, 640, 420);
            QTest::keyClick(open.commandLine(), Qt::Key_Plus, Qt::ControlModifier);
            // Read back instead of repeating the numbers: what the next window has to restore is
            // the geometry this one really had.
            geometry = open.window->geometry();
            fontSize = open.window->fontSize();
            // The settings are expected on disk after this. The block then ends, which takes down
            // the first session before the second one starts on the same socket path.
            QVERIFY(open.window->close());
        }
        const QString folder = test::TestEnvironment::current().configHome() + QStringLiteral("/kvx");
        QVERIFY(QFile::exists(folder + QStringLiteral("/kvx-host.conf")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/kvx.conf")));

        OpenSession again;
        QCOMPARE(again.window->geometry(), geometry);
        QCOMPARE(again.window->fontSize(), fontSize);
    }

    void damagedSettingsGiveTheDefaults()
    {
        int defaultSize = 0;
        {
            // A first window, opened without a settings file, shows what the default size is, so
            // the number is not fixed in the test. Its own file, saved on closing, is overwritten
            // with damaged values below.
            OpenSession open;
            defaultSize = open.window->fontSize();
            open.window->close();
        }
        // write() returns an error text, so an empty string means that it was written. The file
        // itself is well formed; its values are what cannot be used: bytes that are no geometry
        // and a word where a number belongs.
        QCOMPARE(windowSettingsFile().write(WindowGroup, {{GeometryKey, QByteArray("not a geometry")},
                                                          {FontSizeKey, QStringLiteral("huge")}}),
                 QString());
        OpenSession open;
        QCOMPARE(open.window->fontSize(), defaultSize);
        QVERIFY(open.window->width() > 200 && open.window->height() > 200);
    }

    // The window's settings file follows the store's rules: one that is not a regular file
    // of the agent's, in folders no one else can change, is neither read nor written, the
    // window opens at its default size and says why, and what stands there stays as it was.
    void refusedSettingsFileIsLeftAlone_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reason");   // %1: the link's target
        QTest::newRow("named pipe") << "pipe" << "the file is a named pipe, not a regular file; it is left alone.";
        QTest::newRow("link to another user's file")
            << "link to another's" << "the file is a link to %1, which belongs to another user (uid 65534); it is left alone.";
        // %2 is the folder the target lies in. Mode 1777 lets anyone create files there, so the
        // target is refused although the file itself belongs to the agent.
        QTest::newRow("link into a folder anyone may write into")
            << "link into an open folder"
            << "the file is a link to %1, which lies in %2, a folder others can write into (mode 1777); it is left alone.";
    }
    void refusedSettingsFileIsLeftAlone()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        // Holds for the one setup that gives a file away to another uid; the other rows run as any
        // user.
        if (setup.contains("another") && ::getuid() != 0)
            QSKIP("files of another user need root");
        const QString file = windowSettingsFile().path();
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("kvx-host.conf"));
        if (setup == "pipe") {
            // The settings path itself becomes the pipe and no target file is written. Opening
            // such a pipe to read would wait for a writer, so the window must look at the file's
            // type before it opens it.
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else {
            QFile written(target);
            QVERIFY(written.open(QIODevice::WriteOnly));
            // Perfectly usable settings with a size of 30. If the window read them in spite of the
            // rule, the size would give it away below.
            written.write("[SessionWindow]\nFontSize=30\n");
            written.close();
            QVERIFY(QFile::link(target, file));
        }
        // The ownership and the mode are changed after the file has been written and linked, when
        // the test needs no more access to prepare it.
        if (setup == "link to another's")
            QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
        if (setup == "link into an open folder")
            QCOMPARE(::chmod(QFile::encodeName(elsewhere.path()).constData(), 01777), 0);
        // What stands at the settings path: the content behind a link, or a word for the kind of
        // file. The pipe is not opened, as reading it would hang the test. If saving replaced the
        // link or the pipe by a regular file, this would give "a file".
        const auto state = [&] {
            QFile written(target);
            return QFileInfo(file).isSymLink() ? (written.open(QIODevice::ReadOnly) ? written.readAll() : "unreadable")
                                               : QByteArray(QFileInfo(file).isFile() ? "a file" : "a pipe");
        };
        const QByteArray before = state();
        const QString why = QString(reason).arg(target, elsewhere.path());
        int defaultSize = 0;
        {
            OpenSession open;
            QVERIFY2(open.screenText().contains("The window's settings " + file + " were not read: " + why),
                     qPrintable(open.screenText()));
            defaultSize = open.window->fontSize();
            // Moves the size away from what the window opened with, so that closing has something
            // new to save and must refuse to.
            QTest::keyClick(open.commandLine(), Qt::Key_Plus, Qt::ControlModifier);
            QVERIFY(open.window->close());
            // The window is closed and its screen out of sight, so the reason for not saving is
            // asked from the window object, which lives until the block ends.
            QCOMPARE(open.window->settingsNotice(), "The window's settings " + file + " were not saved: " + why);
        }
        QVERIFY(defaultSize != 30);
        QCOMPARE(state(), before);
        QFile::remove(file);
    }

    void everyPartHasAnAccessibleName()
    {
        OpenSession open;
        // Covers the widgets that can take the focus and are not hidden within the window, since
        // those are the ones a screen reader comes to. A new part is checked without being added
        // here; if its name is missing, the message gives its class.
        for (const QWidget* widget : open.window->findChildren<QWidget*>()) {
            if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(open.window.get()))
                QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
        }
        QCOMPARE(open.screen()->accessibleName(), QStringLiteral("Session screen"));
        QCOMPARE(open.commandLine()->accessibleName(), QStringLiteral("Command line"));
    }
};

KVX_TEST_MAIN(TestSessionWindow)
#include "tst_sessionwindow.moc"
