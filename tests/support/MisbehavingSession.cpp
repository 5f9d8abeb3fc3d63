/*
 * Listens on the session socket from a separate thread and answers incoming data with one chosen
 * fault. Answers are built by hand as a four-byte big-endian length followed by the body, so that
 * length and body can disagree.
 */
#include "MisbehavingSession.h"

#include "toolkit/SessionPaths.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <stdexcept>

namespace kvx::test {
namespace {

QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

void misbehave(QLocalSocket* socket, MisbehavingSession::Behaviour behaviour)
{
    using B = MisbehavingSession::Behaviour;
    socket->readAll();
    switch (behaviour) {
    case B::Silent:
        return;
    case B::CloseOnCommand:
        // abort() drops the connection at once, whereas disconnectFromServer() below first lets
        // pending bytes go out.
        socket->abort();
        return;
    case B::CloseMidAnswer:
        // The header promises 20 bytes and only 10 follow.
        socket->write(header(20) + "OFFICE PRO");
        socket->disconnectFromServer();
        return;
    case B::InvalidUtf8:
        // The length is right, but C3 opens a two-byte sequence and 28 cannot continue it.
        socket->write(header(4) + QByteArray("OK\xC3\x28", 4));
        return;
    case B::OversizedLength:
        socket->write(header(16u << 20) + "OFFICE PROFILE");
        return;
    }
}

} // namespace

MisbehavingSession::MisbehavingSession(Behaviour behaviour)
{
    const QString path = SessionPaths::sessionSocket();
    QString error;
    m_thread.run([&] {
        // A socket file left by a killed session would make listen() fail.
        QLocalServer::removeServer(path);
        auto* server = new QLocalServer;
        if (!server->listen(path)) {
            error = server->errorString();
            delete server;
            return;
        }
        QObject::connect(server, &QLocalServer::newConnection, server, [server, behaviour] {
            while (QLocalSocket* socket = server->nextPendingConnection())
                QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, behaviour] { misbehave(socket, behaviour); });
        });
        m_server = server;
    });
    if (!error.isEmpty())
        throw std::runtime_error("MisbehavingSession: " + error.toStdString());
}

MisbehavingSession::~MisbehavingSession()
{
    // The accepted sockets are children of the server and go with it, on the thread they live in.
    m_thread.run([this] { delete m_server; });
}

} // namespace kvx::test
