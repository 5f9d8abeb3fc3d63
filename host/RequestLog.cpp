#include "RequestLog.h"

#include "HostLogic.h"
#include "toolkit/FileMode.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

// The log holds every itinerary priced: it is made readable by the agent alone, and an
// existing one is taken only as a regular file of the agent's that no one else may read
// or write, reached without following a link at its last step.
bool RequestLog::open(const QString& path)
{
    m_file.setFileName(path);
    m_refusal.clear();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        m_refusal = errno == ELOOP ? QStringLiteral("it is a symbolic link") : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        m_refusal = QStringLiteral("it is not a regular file");
    else if (status.st_uid != ::geteuid())
        m_refusal = QStringLiteral("it belongs to another user (uid %1)").arg(status.st_uid);
    else if (status.st_mode & (S_IRWXG | S_IRWXO))
        m_refusal = QStringLiteral("others may read or write it (mode %1); chmod go= it")
                        .arg(octalMode(status.st_mode));
    if (!m_refusal.isEmpty()) {
        ::close(fd);
        return false;
    }
    return m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, QFileDevice::AutoCloseHandle);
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
