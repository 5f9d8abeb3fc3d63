/*
 * Runs a HostServer on a separate thread and reads its request log back from disk. The server is
 * created and deleted inside m_thread.run(), while the log is read on the caller's thread, so the
 * two sides share the file and not the server's memory. Reads parse the whole file afresh, so they
 * show what has been logged up to that moment.
 */
#include "HostFixture.h"

#include "HostServer.h"
#include "toolkit/SessionPaths.h"

#include <QFile>
#include <QJsonDocument>

#include <stdexcept>

namespace kvx::test {

HostFixture::HostFixture(const QString& officeId) : m_officeId(officeId), m_socketPath(SessionPaths::sessionSocket())
{
    start();
}

HostFixture::~HostFixture() { stop(); }

void HostFixture::start()
{
    // Makes a second start() a restart: the old server is gone before the new one listens on the
    // same path.
    stop();
    QString error;
    m_thread.run([&] {
        auto server = std::make_unique<HostServer>(m_officeId);
        QObject::connect(server.get(), &HostServer::notice, server.get(),
                         [](const QString& text) { qInfo("kvx-host: %s", qPrintable(text)); });
        // The log is set before listening, so no client can connect ahead of it. If either call
        // fails, the unique_ptr deletes the server on its own thread and m_server stays null.
        if (!server->setLogFile(logPath()) || !server->listen(m_socketPath))
            error = server->errorString();
        else
            m_server = server.release();
    });
    if (!error.isEmpty())
        throw std::runtime_error("HostFixture: " + error.toStdString());
}

void HostFixture::stop()
{
    // A QObject has to be deleted in the thread it lives in. Deleting null does nothing, so
    // stopping twice is harmless.
    m_thread.run([this] {
        delete m_server;
        m_server = nullptr;
    });
}

void HostFixture::setOfficeId(const QString& officeId) { m_officeId = officeId; }

bool HostFixture::isRunning() const { return m_server != nullptr; }

QString HostFixture::logPath() const { return m_logDir.filePath(QStringLiteral("requests.jsonl")); }

QList<QJsonObject> HostFixture::entries() const
{
    // A log that cannot be opened, such as one not yet created, reads as no entries.
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<QJsonObject> entries;
    while (!file.atEnd()) {
        QJsonParseError error{};
        const QByteArray line = file.readLine();
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject())
            throw std::runtime_error("HostFixture: a log line is not a JSON object: " + line.toStdString());
        entries.append(document.object());
    }
    return entries;
}

QList<QJsonObject> HostFixture::entries(const QString& kind) const
{
    QList<QJsonObject> found;
    for (const QJsonObject& entry : entries())
        if (entry.value(QStringLiteral("kind")).toString() == kind)
            found.append(entry);
    return found;
}

QStringList HostFixture::commands() const
{
    // An entry without a command adds an empty string, which keeps positions in line with
    // entries().
    QStringList commands;
    for (const QJsonObject& entry : entries())
        commands.append(entry.value(QStringLiteral("command")).toString());
    return commands;
}

void HostFixture::clearLog()
{
    QFile file(logPath());
    if (file.exists() && !file.resize(0))
        throw std::runtime_error("HostFixture: cannot empty the log: " + file.errorString().toStdString());
}

} // namespace kvx::test
