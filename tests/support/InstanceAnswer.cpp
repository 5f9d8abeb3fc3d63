/*
 * Sends one line to the instance socket and collects the reply until the other side closes.
 */
#include "InstanceAnswer.h"

#include "Timeouts.h"
#include "toolkit/LocalSocket.h"
#include "toolkit/SessionPaths.h"

namespace kvx::test {

QByteArray instanceAnswer(const QByteArray& line)
{
    LocalSocket socket;
    if (!socket.connectTo(SessionPaths::instanceSocket(), QDeadlineTimer(scaled(2000)))
        || !socket.write(line, QDeadlineTimer(scaled(2000))))
        return "(not reached)";
    QByteArray reply;
    // Any failed read ends the loop; error() then tells a close from a timeout.
    while (socket.read(reply, QDeadlineTimer(scaled(2000))))
        ;
    return socket.error() == LocalSocket::Error::Closed ? reply : "(not closed)";
}

} // namespace kvx::test
