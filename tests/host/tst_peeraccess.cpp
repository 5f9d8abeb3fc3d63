#include "HostFixture.h"
#include "toolkit/SessionFrame.h"
#include "toolkit/SessionPaths.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kvx;

namespace {

constexpr uid_t Nobody = 65534;

enum class Outcome { Answered, Closed, NotConnected, CannotChangeUser, Broken };

// In a child process: take `euid` as the user a peer credential shows and `fsuid` as the
// one the file system checks, connect to the session socket, send one frame and say what
// came back. The child of a threaded process may only make system calls.
Outcome connectAs(uid_t euid, uid_t fsuid)
{
    const QByteArray path = QFile::encodeName(SessionPaths::sessionSocket());
    const QByteArray frame = *encodeFrame(QStringLiteral("JD*OFFICE"));
    const pid_t child = ::fork();
    if (child == 0) {
        // The real uid stays 0, which lets setfsuid() go back to it.
        if (::setresuid(uid_t(-1), euid, uid_t(-1)) != 0)
            ::_exit(int(Outcome::CannotChangeUser));
        ::setfsuid(fsuid);
        if (uid_t(::setfsuid(uid_t(-1))) != fsuid)
            ::_exit(int(Outcome::CannotChangeUser));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::min(std::size_t(path.size()), sizeof address.sun_path - 1));
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(int(Outcome::NotConnected));
        const timeval timeout{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::send(fd, frame.constData(), std::size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
            ::_exit(int(Outcome::Closed));
        char byte = 0;
        const ssize_t received = ::recv(fd, &byte, 1, 0);
        if (received > 0)
            ::_exit(int(Outcome::Answered));
        ::_exit(int(received == 0 || errno == ECONNRESET ? Outcome::Closed : Outcome::Broken));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Outcome::Broken;
    return Outcome(WEXITSTATUS(status));
}

} // namespace

// Only this user may talk to the session: the folder keeps others from the socket, and
// kvx-host closes a peer of another uid even when it got through.
class TestPeerAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyThisUserIsServed_data()
    {
        QTest::addColumn<uint>("peerUid");
        QTest::addColumn<uint>("fileSystemUid");
        QTest::addColumn<int>("outcome");
        QTest::newRow("this user") << 0u << 0u << int(Outcome::Answered);
        QTest::newRow("another user, stopped by the folder") << uint(Nobody) << uint(Nobody) << int(Outcome::NotConnected);
        QTest::newRow("another user past the folder, closed by the host")
            << uint(Nobody) << 0u << int(Outcome::Closed);
    }
    void onlyThisUserIsServed()
    {
        QFETCH(uint, peerUid);
        QFETCH(uint, fileSystemUid);
        QFETCH(int, outcome);
        if (::getuid() != 0)
            QSKIP("acting as another user needs root");
        test::HostFixture host;
        const Outcome seen = connectAs(peerUid, fileSystemUid);
        if (seen == Outcome::CannotChangeUser)
            QSKIP("this system does not let root act as another user");
        QCOMPARE(int(seen), outcome);
        QCOMPARE(host.commands().size(), outcome == int(Outcome::Answered) ? 1 : 0);
    }
};

KVX_TEST_MAIN(TestPeerAccess)
#include "tst_peeraccess.moc"
