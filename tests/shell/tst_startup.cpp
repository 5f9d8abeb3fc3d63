#include "AppInfo.h"
#include "FormFixture.h"
#include "SessionPaths.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>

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

    // The running window comes to the front; the second never stays.
    void secondStartActivatesTheFirst()
    {
        FormFixture first;
        QVERIFY(first.load());
        first->showMinimized();
        FormFixture second;
        QVERIFY(!second->Form_Load());
        QVERIFY(second->isUnloaded());
        QVERIFY(!second->isVisible());
        QVERIFY(second.desktop.boxes.isEmpty());
        QTRY_VERIFY(!first->isMinimized());
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral(" KVX - Informative Pricing"));
    }

    // A lock held by a live process that does not answer: the second start says so.
    void unreachableFirstInstanceIsReported()
    {
        QVERIFY(writeInstanceLock(QCoreApplication::applicationPid()));
        FormFixture second;
        QVERIFY(!second->Form_Load());
        QVERIFY(!second->isVisible());
        QCOMPARE(second.desktop.boxes.size(), 1);
        QCOMPARE(second.desktop.boxes[0].icon, Desktop::Icon::Critical);
        QCOMPARE(second.desktop.boxes[0].text, QStringLiteral("Failed to display Informative Pricing"));
        QCOMPARE(second.desktop.boxes[0].title, QStringLiteral("X"));
        QFile::remove(SessionPaths::instanceLock());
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
