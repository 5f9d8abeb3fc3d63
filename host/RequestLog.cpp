#include "RequestLog.h"

#include "HostLogic.h"

#include <QJsonDocument>

namespace kvx {

bool RequestLog::open(const QString& path)
{
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

bool RequestLog::write(const QString& command, const HostReply& reply)
{
    const QByteArray line = QJsonDocument(entry(command, reply)).toJson(QJsonDocument::Compact) + '\n';
    return m_file.write(line) == line.size() && m_file.flush();
}

QJsonObject RequestLog::entry(const QString& command, const HostReply& reply)
{
    QJsonObject entry{{"kind", reply.kind}, {"command", command}, {"answer", reply.answer}};
    if (!reply.fields.isEmpty())
        entry.insert("fields", reply.fields);
    if (!reply.error.isEmpty())
        entry.insert("error", reply.error);
    return entry;
}

} // namespace kvx
