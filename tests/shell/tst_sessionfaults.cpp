#include "toolkit/ErrorDefinitions.h"
#include "FormFixture.h"
#include "HostProcess.h"
#include "toolkit/HostSession.h"
#include "MisbehavingSession.h"
#include "PaintWatch.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <memory>

using namespace kvx;
using kvx::test::FormFixture;
using Behaviour = kvx::test::MisbehavingSession::Behaviour;

Q_DECLARE_METATYPE(Behaviour)

namespace {

QStringList pricingCommands(const test::HostFixture& host)
{
    QStringList found;
    for (const QJsonObject& entry : host.entries(QStringLiteral("pricing")))
        found << entry.value("command").toString();
    return found;
}

// The window loaded, Keep Image ticked (it stays after each OK) and the three-leg request
// typed.
bool typeKeptRequest(FormFixture& fx)
{
    if (!fx.load())
        return false;
    fx->options.chkRedisplay->setChecked(true);
    return fx.typeFields(test::ThreeLegs);
}

// What the window did while OK waited for the session.
struct DuringTheWait {
    bool busyCursor = false;
    int paintsAfterUpdate = 0;
};

} // namespace

// The session failures beyond a session that is gone or breaks off mid-answer (those are
// in the OK tests): with Keep Image ticked, the window stays as it was after each one.
class TestSessionFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { HostSession::setTimeouts(test::scaled(2000), test::scaled(10000)); }
    void cleanup() { init(); }

    // The agent is told why, the window keeps every field and still takes keys, and the
    // request sent once the real session is back is the one on screen.
    void faultySessionLeavesTheRequestIntact_data()
    {
        QTest::addColumn<bool>("replaced");   // false: the session is simply gone
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QString>("cause");   // words of the detail line
        QTest::newRow("killed before OK") << false << Behaviour::Silent << "pellam.sock";
        QTest::newRow("hung") << true << Behaviour::Silent << "did not answer within";
        QTest::newRow("closes on the command") << true << Behaviour::CloseOnCommand << "closed the connection";
        QTest::newRow("answer not UTF-8") << true << Behaviour::InvalidUtf8 << "not valid UTF-8";
        QTest::newRow("oversized frame") << true << Behaviour::OversizedLength << "more than the 65536 allowed";
    }

    void faultySessionLeavesTheRequestIntact()
    {
        QFETCH(bool, replaced);
        QFETCH(Behaviour, behaviour);
        QFETCH(QString, cause);
        FormFixture fx;
        QVERIFY(typeKeptRequest(fx));
        const QStringList states = test::boxStates(fx.form());
        const QString expected = fx->pricingInput().GetCommand();
        fx.host.stop();
        {
            std::unique_ptr<test::MisbehavingSession> broken;
            if (replaced)
                broken = std::make_unique<test::MisbehavingSession>(behaviour);
            // Only the faulty send waits briefly for an answer that never comes.
            HostSession::setTimeouts(test::scaled(2000), test::scaled(300));
            fx->CmdOK_Click();
            init();
        }
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::SendFailedText);
        QVERIFY2(fx.desktop.boxes.first().detail.contains(cause, Qt::CaseInsensitive),
                 qPrintable(fx.desktop.boxes.first().detail));
        QVERIFY(!fx->isUnloaded());
        QCOMPARE(test::boxStates(fx.form()), states);

        fx.host.start();
        fx.desktop.reset();
        fx->CmdOK_Click();
        QVERIFY(fx.desktop.boxes.isEmpty());
        QCOMPARE(pricingCommands(fx.host), QStringList{expected});

        // Still usable: an edit reaches the next request.
        QVERIFY(fx.typeFields({{"txtClass(2)", "\b" "f"}}));
        fx->CmdOK_Click();
        QVERIFY(fx.desktop.boxes.isEmpty());
        QCOMPARE(pricingCommands(fx.host).size(), 2);
        QCOMPARE(pricingCommands(fx.host).last(), fx->pricingInput().GetCommand());
        QVERIFY(pricingCommands(fx.host).last() != expected);
    }

    // The session is restarted between two requests: the second reaches the new session
    // without a message, and each request arrives as it was on screen.
    void sessionRestartedBetweenRequests()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.chkRedisplay->setChecked(true);
        QVERIFY(fx.fill(test::OneLeg));
        const QString first = fx->pricingInput().GetCommand();
        fx->CmdOK_Click();
        fx.host.stop();
        fx.host.start();
        QVERIFY(fx.fill({"txtDest(1)=PAR", "txtDate(1)=05SEP"}));
        const QString second = fx->pricingInput().GetCommand();
        fx->CmdOK_Click();
        QVERIFY2(fx.desktop.boxes.isEmpty(), qPrintable(fx.desktop.boxes.value(0).detail));
        QCOMPARE(pricingCommands(fx.host), (QStringList{first, second}));
    }
    // A frozen session: while OK waits for it, the window keeps painting under a busy
    // cursor, and what the agent types or clicks meanwhile is dropped, not delivered later.
    // The timeout tells that the command was sent, which is true: thawed, the session
    // carries it out. The window and the session go on working.
    void frozenSessionKeepsTheWindowAlive()
    {
        const int answerMs = test::scaled(1500);
        FormFixture fx;
        QVERIFY(typeKeptRequest(fx));
        const QStringList states = test::boxStates(fx.form());
        const QString expected = fx->pricingInput().GetCommand();
        fx.host.stop();
        test::HostProcess host;
        QVERIFY(host.isListening());
        host.freeze();

        test::PaintWatch counter(&fx.form());
        DuringTheWait seen;
        QTimer::singleShot(answerMs / 5, &fx.form(), [&] {
            seen.busyCursor = test::busyCursorShown();
            fx.type(QStringLiteral("xyz"));
            fx.key(Qt::Key_Escape);
            QTest::mouseClick(fx->CmdCancel, Qt::LeftButton);
            fx->close();
            counter.paints = 0;
            fx->update();
        });
        QTimer::singleShot(answerMs * 3 / 5, &fx.form(), [&] { seen.paintsAfterUpdate = counter.paints; });
        HostSession::setTimeouts(test::scaled(2000), answerMs);
        fx->CmdOK_Click();
        init();

        QVERIFY(seen.busyCursor);
        QVERIFY(seen.paintsAfterUpdate > 0);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::SendFailedText);
        QVERIFY2(fx.desktop.boxes.first().detail.contains(
                     QStringLiteral("did not answer within %1 ms. The command was sent, so the session may still carry it out.")
                         .arg(answerMs)),
                 qPrintable(fx.desktop.boxes.first().detail));
        QApplication::processEvents();
        QVERIFY(!fx->isUnloaded());
        QVERIFY(fx->isVisible());
        QCOMPARE(test::boxStates(fx.form()), states);

        host.thaw();
        QTRY_COMPARE_WITH_TIMEOUT(host.commands(), QStringList{expected}, test::scaled(10000));
        fx.desktop.reset();
        fx->CmdOK_Click();
        QVERIFY(fx.desktop.boxes.isEmpty());
        QCOMPARE(host.commands(), (QStringList{expected, expected}));
    }
};

KVX_TEST_MAIN(TestSessionFaults)
#include "tst_sessionfaults.moc"
