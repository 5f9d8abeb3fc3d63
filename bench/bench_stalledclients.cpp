// Clients that send requests and never read the answers, against a kvx-host of its own:
// the session's resident memory before, at its height and once they are gone, and how
// long a further client waits for its answer meanwhile. Run by hand (docs/performance.md):
//   build/bin/bench_stalledclients [CLIENTS, default 256]
// It takes about as long as the session's limit for answers that make no progress (30 s).
#include "HostProcess.h"
#include "TestEnvironment.h"
#include "toolkit/LocalSocket.h"
#include "toolkit/SessionFrame.h"
#include "toolkit/SessionPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

using namespace kvx;

namespace {

// The look-up with the longest answer the session gives: 50 entries.
const QString Command = QStringLiteral("DACA");

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Sends frames until the socket takes no more at once; false once the session closed it.
bool sendUntilFull(int fd, const QByteArray& frame)
{
    for (;;) {
        const ssize_t n = ::send(fd, frame.constData(), std::size_t(frame.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

bool closedBySession(int fd)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 || (p.revents & (POLLHUP | POLLERR));
}

// Milliseconds until a fresh client gets an answer, or -1 when it is turned away.
qint64 freshClientMs(const QString& socket)
{
    QElapsedTimer clock;
    clock.start();
    LocalSocket client;
    QByteArray answer;
    if (!client.connectTo(socket, QDeadlineTimer(5000)) || !client.write(*encodeFrame(Command), QDeadlineTimer(5000))
        || !client.read(answer, QDeadlineTimer(5000)))
        return -1;
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    test::TestEnvironment environment;
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 256;
    const bench::HostProcess host;
    const QString socket = SessionPaths::sessionSocket();
    // The first look-up loads the airport directory, which stays: it counts as the start.
    if (freshClientMs(socket) < 0) {
        std::fprintf(stderr, "kvx-host does not answer\n");
        return 1;
    }
    QThread::msleep(500);
    const qint64 before = residentKiB(host.pid());

    std::vector<std::unique_ptr<LocalSocket>> clients;
    for (int i = 0; i < count; ++i) {
        auto client = std::make_unique<LocalSocket>();
        if (client->connectTo(socket, QDeadlineTimer(5000)))
            clients.push_back(std::move(client));
    }
    const QByteArray frame = *encodeFrame(Command);
    QElapsedTimer clock;
    clock.start();
    qint64 highest = before;
    qint64 firstServedMs = -1;
    int open = int(clients.size());
    // Until every stalled client is closed, or a minute.
    while (open > 0 && clock.elapsed() < 60000) {
        open = 0;
        for (const auto& client : clients)
            open += sendUntilFull(client->descriptor(), frame) && !closedBySession(client->descriptor());
        highest = std::max(highest, residentKiB(host.pid()));
        if (firstServedMs < 0 && clock.elapsed() > 2000 && freshClientMs(socket) >= 0)
            firstServedMs = clock.elapsed();
        QThread::msleep(250);
    }
    const qint64 allClosedMs = open == 0 ? clock.elapsed() : -1;
    clients.clear();
    QThread::msleep(2000);
    const qint64 after = residentKiB(host.pid());

    std::printf("clients                      %d\n", count);
    std::printf("resident before              %lld KiB\n", before);
    std::printf("resident at the height       %lld KiB\n", highest);
    std::printf("resident 2 s after they left %lld KiB\n", after);
    std::printf("a fresh client first served  %s\n",
                firstServedMs < 0 ? "never within the run" : qPrintable(QStringLiteral("after %1 ms").arg(firstServedMs)));
    std::printf("all stalled clients closed   %s\n",
                allClosedMs < 0 ? "not within 60 s" : qPrintable(QStringLiteral("after %1 ms").arg(allClosedMs)));
    return 0;
}
