#pragma once
// A real kvx-host server for a test: a HostServer in a thread of its own, listening on the
// session socket of the test's runtime folder, with its request log in a temporary file
// that the test reads back as parsed entries.
#include "ServerThread.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace kvx {
class HostServer;
}

namespace kvx::test {

class HostFixture {
public:
    // Starts listening at once; throws std::runtime_error when it cannot.
    explicit HostFixture(const QString& officeId = QStringLiteral("OSLKV0100"));
    ~HostFixture();
    HostFixture(const HostFixture&) = delete;
    HostFixture& operator=(const HostFixture&) = delete;

    // stop() ends the session as a killed one would: clients are cut off, the socket goes.
    // start() brings it back on the same socket and log, with the current office id.
    void start();
    void stop();
    void setOfficeId(const QString& officeId);   // answered from the next start()

    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] QString socketPath() const { return m_socketPath; }
    [[nodiscard]] QString officeId() const { return m_officeId; }

    // What the session received, one entry per request, oldest first:
    // {"kind", "command", "answer"} plus "fields" (pricing, encode) and "error".
    [[nodiscard]] QList<QJsonObject> entries() const;
    [[nodiscard]] QList<QJsonObject> entries(const QString& kind) const;   // "pricing", "profile", …
    [[nodiscard]] QStringList commands() const;
    [[nodiscard]] QString logPath() const;
    void clearLog();

private:
    QString m_officeId;
    QString m_socketPath;
    QTemporaryDir m_logDir;
    ServerThread m_thread;
    HostServer* m_server = nullptr;   // lives in m_thread
};

} // namespace kvx::test
