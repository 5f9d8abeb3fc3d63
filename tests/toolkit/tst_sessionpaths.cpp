/*
 * Checks where the session's socket and lock files live and that their folder admits no other
 * user. The folder is kvx inside the runtime directory, or one in /tmp named after the user id
 * when XDG_RUNTIME_DIR is unset. ensurePrivateFolder creates a missing folder and refuses anything
 * at the path that is not a folder of this user with mode 0700. Paths too long for a Unix socket
 * address are refused as well, and refusals arrive as ComponentError.
 */
#include "DeepRuntimeDir.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/SessionPaths.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace kvx;

namespace {

// Gives the permission bits without the file type. lstat looks at a link itself instead of its
// target, and a failed call gives 0, which no test here expects, so a missing path cannot pass as
// private.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

} // namespace

class TestSessionPaths : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void socketsLiveInAPrivateFolderOfTheRuntimeDir()
    {
        const QString folder = QDir(test::TestEnvironment::current().runtimeDir()).filePath("kvx");
        QCOMPARE(SessionPaths::runtimeFolder(), folder);
        // The folder has to exist as soon as runtimeFolder returns, because modeOf gives 0 for a
        // missing one.
        QCOMPARE(modeOf(folder), mode_t(0700));
        QCOMPARE(SessionPaths::sessionSocket(), folder + "/pellam.sock");
        QCOMPARE(SessionPaths::instanceSocket(), folder + "/kvx-instance.sock");
        QCOMPARE(SessionPaths::instanceLock(), folder + "/kvx-instance.lock");
    }

    void withoutRuntimeDirTheFolderIsPrivateInTmp()
    {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const QString folder = SessionPaths::runtimeFolder();
        // The variable is put back before the comparisons: a failing QCOMPARE leaves the function
        // at once, and the tests after it would then run without a runtime directory.
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(folder, QStringLiteral("/tmp/kvx-%1").arg(::getuid()));
        QCOMPARE(modeOf(folder), mode_t(0700));
    }

    void privateFolder_data()
    {
        QTest::addColumn<QString>("setup");    // what is at the path beforehand
        QTest::addColumn<QString>("reason");   // empty: accepted
        QTest::newRow("missing: created") << "none" << "";
        QTest::newRow("already private") << "0700" << "";
        QTest::newRow("open to the group") << "0750" << "lets other users in";
        QTest::newRow("open to all") << "0777" << "mode 0777";
        QTest::newRow("another user's") << "nobody" << "belongs to another user (uid 65534)";
        QTest::newRow("a link to a private folder") << "link" << "not a folder";
        QTest::newRow("a file") << "file" << "not a folder";
        QTest::newRow("parent missing") << "orphan" << "cannot be created";
    }
    void privateFolder()
    {
        QFETCH(QString, setup);
        QFETCH(QString, reason);
        QTemporaryDir base;
        QString path = base.filePath("kvx");
        // A setup that starts with 0 is an octal mode. The chmod is needed because the umask can
        // take bits away from what mkdir sets.
        if (setup.startsWith('0')) {
            QVERIFY(QDir().mkdir(path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(setup.toUInt(nullptr, 8))) == 0);
        } else if (setup == "link") {
            QVERIFY(QDir().mkdir(base.filePath("real")));
            // The target is a correct private folder, so the link itself is the one possible
            // ground for refusal.
            QVERIFY(::chmod(QFile::encodeName(base.filePath("real")).constData(), 0700) == 0);
            QVERIFY(QFile::link(base.filePath("real"), path));
        } else if (setup == "file") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (setup == "nobody") {
            // Changing a folder's owner needs root, so other users skip this row. The mode is 0700
            // beforehand, which leaves the owner as the sole fault.
            if (::getuid() != 0)
                QSKIP("giving a folder to another user needs root");
            QVERIFY(QDir().mkdir(path));
            QVERIFY(::chmod(QFile::encodeName(path).constData(), 0700) == 0);
            QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        } else if (setup == "orphan") {
            // The parent does not exist either. Just the last folder of a path may be created, not
            // the ones above it.
            path = base.filePath("missing/kvx");
        }

        try {
            SessionPaths::ensurePrivateFolder(path);
            QVERIFY2(reason.isEmpty(), "the folder was accepted");
            // Holds for a folder that was just created as well as for one that was already there.
            QCOMPARE(modeOf(path), mode_t(0700));
        } catch (const ComponentError& error) {
            QVERIFY2(!reason.isEmpty(), qPrintable(error.description));
            QCOMPARE(error.number, err::SessionFailure);
            // The message has to name the path and the reason, so that the user can find and mend
            // the folder.
            QVERIFY2(error.description.contains(path), qPrintable(error.description));
            QVERIFY2(error.description.contains(reason), qPrintable(error.description));
        }
    }
    // A runtime folder so deep that a socket path would not fit a socket address: each
    // socket path is refused with a message naming it and the limit; the one that fits is
    // given as before.
    void socketPathTooLongForAnAddressIsRefused()
    {
        QString session, refusal;
        // Declared outside the block so that the texts can be compared after the deep folder
        // object is gone.
        QString deepPath;
        {
            const test::DeepRuntimeDir deep;
            deepPath = deep.path();
            try {
                // Assigned before the second call throws. "/kvx/pellam.sock" adds 16 bytes and
                // "/kvx/kvx-instance.sock" adds 22, so with the latter at 110 bytes the former has
                // 104 and fits within 107.
                session = SessionPaths::sessionSocket();
                (void)SessionPaths::instanceSocket();
            } catch (const ComponentError& error) {
                QCOMPARE(error.number, err::SessionFailure);
                refusal = error.description;
            }
        }
        QCOMPARE(session, deepPath + "/kvx/pellam.sock");
        QCOMPARE(refusal, QStringLiteral("The socket path %1/kvx/kvx-instance.sock is 110 bytes long; a Unix socket "
                                         "address holds at most 107.").arg(deepPath));
    }
};

KVX_TEST_MAIN(TestSessionPaths)
#include "tst_sessionpaths.moc"
