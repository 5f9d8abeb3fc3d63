#include "toolkit/AppInfo.h"
#include "toolkit/HostSession.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "DeepRuntimeDir.h"
#include "toolkit/SessionPaths.h"
#include "HostProcess.h"
#include "PaintWatch.h"
#include "StaleSocket.h"
#include "Timeouts.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

using namespace kvx;
using kvx::test::FormFixture;

namespace {
// The lock as a running instance leaves it, with its process id replaced by `pid`.
bool writeInstanceLock(qint64 pid)
{
    const QString path = SessionPaths::instanceLock();
    QByteArray content;
    {
        QLockFile lock(path);
        QFile file(path);
        if (!lock.tryLock(0) || !file.open(QIODevice::ReadOnly))
            return false;
        content = file.readAll();
    }
    content.replace(0, content.indexOf('\n'), QByteArray::number(pid));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// What a box showed the first time it was painted.
struct FirstPaint {
    explicit FirstPaint(QLineEdit* box) : watch(box, [this, box] {
        if (!text)
            text = box->text();
    })
    {
    }
    std::optional<QString> text;
    test::PaintWatch watch;
};

qint64 pidOfAFinishedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A second start renames the application to hide from its own search.
    void cleanup() { AppInfo::setTitle(m_title); }

    void withoutSessionTheWindowSaysSoAndCloses()
    {
        FormFixture fx;
        fx.host.stop();
        bool unloadedWhileShown = true;
        fx.desktop.onBox = [&] { unloadedWhileShown = fx->isUnloaded(); };
        QVERIFY(!fx->Form_Load());
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes[0].icon, Desktop::Icon::Critical);
        QCOMPARE(fx.desktop.boxes[0].text, QStringLiteral("Verify that there is a Pellam session started."));
        QVERIFY(!unloadedWhileShown);
        QVERIFY(fx->isUnloaded());
        QVERIFY(!fx->isVisible());
        QVERIFY(!fx->hasSession());
    }

    // A start made while a failed start's message is still open loads a window of its own:
    // the failing start hands nothing over, and the agent ends with one working window.
    void startDuringAFailedStartsMessageTakesOver()
    {
        FormFixture first;
        first.host.stop();
        std::unique_ptr<frmKVX> second;
        bool secondLoaded = false;
        first.desktop.onBox = [&] {
            if (second)
                return;
            first.host.start();
            second = std::make_unique<frmKVX>();
            secondLoaded = second->Form_Load();
        };
        QVERIFY(!first->Form_Load());
        QVERIFY(first->isUnloaded());
        QVERIFY(secondLoaded);
        QVERIFY(second->isVisible());
        QCOMPARE(first.desktop.boxes.size(), 1);

        frmKVX third;
        QVERIFY(!third.Form_Load());
        QVERIFY(second->isVisible());
    }

    // First start: the point of sale comes from the terminal's office, the typing starts
    // in the origin.
    void officePresetsThePointOfSale()
    {
        FormFixture fx;
        fx.host.setOfficeId(QStringLiteral("FRAXY0100"));
        fx.host.start();
        QVERIFY(fx.load());
        QCOMPARE(fx->options.txtSales->text(), QStringLiteral("FRA"));
        QCOMPARE(fx.request().sales, QStringLiteral("FRA"));
        QVERIFY(fx->options.txtTicket->isEnabled());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
        QVERIFY(!fx->CmdOK->isEnabled());
        const QList<QJsonObject> requests = fx.host.entries();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].value(QStringLiteral("kind")).toString(), QStringLiteral("profile"));
    }

    // The window's first picture already holds the office's point of sale: the load does
    // not paint it while it waits for a quick answer.
    void firstPaintHoldsThePointOfSale()
    {
        FormFixture fx;
        fx.host.setOfficeId(QStringLiteral("FRAXY0100"));
        fx.host.start();
        FirstPaint sales(fx->options.txtSales);
        // The session thread may be slow to answer on a loaded machine.
        frmKVX::setUnpaintedWait(test::scaled(2000));
        const bool loaded = fx.load();
        frmKVX::setUnpaintedWait(0);
        QVERIFY(loaded);
        QTRY_VERIFY(sales.text.has_value());
        QCOMPARE(*sales.text, QStringLiteral("FRA"));
    }

    // A session that does not answer the office query: the window is painted meanwhile,
    // under the busy cursor, before the start ends with the reason.
    void startWaitingForAFrozenSessionIsPainted()
    {
        FormFixture fx;
        fx.host.stop();
        test::HostProcess host;
        QVERIFY(host.isListening());
        host.freeze();
        FirstPaint sales(fx->options.txtSales);
        bool busy = false;
        const int answerMs = test::scaled(1500);
        QTimer::singleShot(answerMs / 2, &fx.form(), [&] {
            busy = test::busyCursorShown();
        });
        HostSession::setTimeouts(test::scaled(2000), answerMs);
        const bool loaded = fx->Form_Load();
        HostSession::setTimeouts(2000, 10000);
        host.thaw();
        QVERIFY(!loaded);
        QVERIFY(sales.text.has_value());
        QVERIFY(sales.text->isEmpty());
        QVERIFY(busy);
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QVERIFY2(fx.desktop.boxes[0].detail.contains(QStringLiteral("did not answer within")),
                 qPrintable(fx.desktop.boxes[0].detail));
    }

    // Where the typing goes on after the last request comes back, and whether the office
    // is asked for the point of sale.
    void restoredRequestPlacesTheFocus_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("okDefault");
        QTest::addColumn<int>("officeQueries");
        QTest::addColumn<bool>("routing");
        QTest::newRow("nothing") << QStringList{} << "txtOrigin" << false << 1 << false;
        QTest::newRow("point of sale") << QStringList{"Sales=CPH"} << "txtOrigin" << false << 0 << false;
        QTest::newRow("three destinations")
            << QStringList{"Origin=OSL", "Dest0=LON", "Dest1=FRA", "Dest2=PAR"} << "txtDest(3)" << true << 1 << false;
        // With destinations 0 to 9 filled the focus stays where the restore left it.
        QStringList ten{"Origin=OSL", "Sales=CPH"};
        for (int k = 0; k < 10; ++k)
            ten << QStringLiteral("Dest%1=%2").arg(k).arg(kvx::test::DestinationCodes[k]);
        QTest::newRow("ten destinations") << ten << "txtTicket" << true << 0 << false;
        QTest::newRow("a global-routing code")
            << QStringList{"Origin=OSL", "Dest0=LON", "Dest1=FRA", "GlobalRouting1=PO"} << "txtDest(2)" << true << 1 << true;
    }
    void restoredRequestPlacesTheFocus()
    {
        QFETCH(QStringList, stored);
        QFETCH(bool, routing);
        kvx::test::FieldStore::remove();
        {
            kvx::test::FieldStore store;
            for (const QString& entry : stored)
                store.setValue(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        }
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QTEST(fx.focusedName(), "focus");
        QTEST(fx->CmdOK->isEnabled() && fx->CmdOK->isDefault(), "okDefault");
        QTEST(int(fx.host.entries().size()), "officeQueries");
        QCOMPARE(fx->grid.chkGlobalRouting->isChecked(), routing);
        for (int k = 0; k < ColumnCount; ++k)
            QCOMPARE(fx->grid.txtGlobalRouting[k]->isHidden(), !routing || fx->grid.txtDest[k]->isHidden());
        if (stored.contains(QStringLiteral("Sales=CPH")))
            QCOMPARE(fx->options.txtSales->text(), QStringLiteral("CPH"));
    }

    void officeThatCannotBeReadEndsTheStart()
    {
        FormFixture fx;
        fx.host.setOfficeId(QStringLiteral("12"));
        fx.host.start();
        QVERIFY(!fx->Form_Load());
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes[0].text, QStringLiteral("General Error"));
        QVERIFY(fx->isUnloaded());
        QVERIFY(!fx->isVisible());
    }

    // The running window comes to the front; the second never stays. Both windows live
    // in this process, against the first one's session.
    void secondStartActivatesTheFirst()
    {
        FormFixture first;
        QVERIFY(first.load());
        first->showMinimized();
        frmKVX second;
        QVERIFY(!second.Form_Load());
        QVERIFY(second.isUnloaded());
        QVERIFY(!second.isVisible());
        QVERIFY(first.desktop.boxes.isEmpty());
        QTRY_VERIFY(!first->isMinimized());
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral(" KVX - Informative Pricing"));
    }

    // A lock held by a live process that does not answer: the second start says so, and
    // why in small print.
    void unreachableFirstInstanceIsReported_data()
    {
        QTest::addColumn<bool>("listening");   // a socket takes the request but nobody answers
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing listens") << false << "No instance answered at %1 within 3000 ms: No such file or directory.";
        QTest::newRow("stuck instance")
            << true << "The instance at %1 took the request but did not answer within 3000 ms.";
    }
    void unreachableFirstInstanceIsReported()
    {
        QFETCH(bool, listening);
        QFETCH(QString, reason);
        QVERIFY(writeInstanceLock(QCoreApplication::applicationPid()));
        std::optional<test::StuckListener> stuck;
        if (listening)
            stuck.emplace(SessionPaths::instanceSocket());
        FormFixture second;
        QVERIFY(!second->Form_Load());
        QVERIFY(!second->isVisible());
        QCOMPARE(second.desktop.boxes.size(), 1);
        QCOMPARE(second.desktop.boxes[0].icon, Desktop::Icon::Critical);
        QCOMPARE(second.desktop.boxes[0].text, QStringLiteral("Failed to display Informative Pricing"));
        QCOMPARE(second.desktop.boxes[0].title, QStringLiteral("X"));
        QCOMPARE(second.desktop.boxes[0].detail, reason.arg(SessionPaths::instanceSocket()));
        QFile::remove(SessionPaths::instanceLock());
    }

    // A runtime folder so deep that the instance socket does not fit a socket address:
    // the start ends with a message naming the path and the limit.
    void socketPathTooLongEndsTheStartWithItsReason()
    {
        const test::DeepRuntimeDir deep;
        FormFixture fx;
        QVERIFY(!fx.load());
        QVERIFY(fx->isUnloaded());
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes[0].text, QStringLiteral("General Error"));
        QVERIFY2(fx.desktop.boxes[0].detail.contains(deep.path() + "/kvx/kvx-instance.sock is 110 bytes long; a Unix "
                                                                   "socket address holds at most 107."),
                 qPrintable(fx.desktop.boxes[0].detail));
    }

    void lockOfADeadProcessDoesNotBlock()
    {
        const qint64 dead = pidOfAFinishedProcess();
        QVERIFY(dead > 0);
        QVERIFY(writeInstanceLock(dead));
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.desktop.boxes.isEmpty());
        QLockFile lock(SessionPaths::instanceLock());
        qint64 owner = 0;
        QString host, app;
        QVERIFY(lock.getLockInfo(&owner, &host, &app));
        QCOMPARE(owner, QCoreApplication::applicationPid());
    }

private:
    const QString m_title = AppInfo::title();
};

KVX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
