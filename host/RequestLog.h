#pragma once
// kvx-host's request log: one JSON object per request, one per line, appended and flushed
// before the answer goes out, so whoever has the answer can read the entry.
#include <QFile>
#include <QJsonObject>

namespace kvx {

struct HostReply;

class RequestLog {
public:
    [[nodiscard]] bool open(const QString& path);
    [[nodiscard]] bool write(const QString& command, const HostReply& reply);
    [[nodiscard]] QString errorString() const { return m_refusal.isEmpty() ? m_file.errorString() : m_refusal; }
    [[nodiscard]] QString path() const { return m_file.fileName(); }

    // {"kind", "command", "answer"} and, when the reply has them, "fields" and "error".
    [[nodiscard]] static QJsonObject entry(const QString& command, const HostReply& reply);

private:
    QFile m_file;
    QString m_refusal;   // why open() did not take the file
};

} // namespace kvx
