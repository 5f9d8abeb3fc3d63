/*
 * Works out where the session's sockets and lock live, and tells whether what already stands at
 * such a path may be used. Each path is built on runtimeFolder, which creates the folder if needed
 * and checks it again on every call, so no path is handed out from a folder that fails the check.
 * A bad folder or an overlong socket path throws, while the lockFileProblem and socketFileProblem
 * checks return a sentence for the caller to act on.
 */
#include "toolkit/SessionPaths.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/FileMode.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kvx::SessionPaths {
namespace {

[[noreturn]] void refuse(const QString& path, const QString& reason)
{
    throw ComponentError(err::SessionFailure, QStringLiteral("The session folder %1 %2.").arg(path, reason));
}

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString socketIn(const QString& name)
{
    const QString path = QDir(runtimeFolder()).filePath(name);
    if (const QString problem = socketPathProblem(path); !problem.isEmpty())
        throw ComponentError(err::SessionFailure, problem);
    return path;
}

} // namespace

void ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing folder is no failure here, but it has to pass the same checks below as a new
    // one. Only the last folder is made: if its parent is missing, mkdir fails and the path is
    // refused.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        refuse(path, QStringLiteral("cannot be created: %1").arg(systemReason(errno)));

    // lstat, not stat: in a shared /tmp a link planted by someone else must not be followed.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        refuse(path, QStringLiteral("cannot be examined: %1").arg(systemReason(errno)));
    if (!S_ISDIR(info.st_mode))
        refuse(path, QStringLiteral("is not a folder"));
    if (info.st_uid != ::getuid())
        refuse(path, QStringLiteral("belongs to another user (uid %1)").arg(info.st_uid));
    // Any permission bit for group or others is enough to refuse: 0750 & 077 leaves 050, and the
    // message shows the mode as 0750.
    if ((info.st_mode & 077) != 0)
        refuse(path, QStringLiteral("lets other users in (mode %1); it must be 0700")
                         .arg(info.st_mode & 0777, 4, 8, QLatin1Char('0')));
}

QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // For uid 1000 without the variable this is /tmp/kvx-1000; with /run/user/1000 in it,
    // /run/user/1000/kvx.
    const QString folder = runtime.isEmpty() ? QStringLiteral("/tmp/kvx-%1").arg(::getuid())
                                             : QDir(runtime).filePath(QStringLiteral("kvx"));
    ensurePrivateFolder(folder);
    return folder;
}

QString sessionSocket() { return socketIn(QStringLiteral("pellam.sock")); }
QString instanceSocket() { return socketIn(QStringLiteral("kvx-instance.sock")); }
QString instanceLock() { return QDir(runtimeFolder()).filePath(QStringLiteral("kvx-instance.lock")); }

int maxSocketPath() { return int(sizeof(sockaddr_un::sun_path)) - 1; }   // the last byte ends the path

QString lockFileProblem(const QString& path)
{
    // A lock holds a process id, a host name and an application name.
    constexpr off_t MaxLockSize = 4096;
    struct stat info {};
    // Looks at the entry itself, so a link is reported as one wherever it points. A missing file
    // is fine, as the lock is yet to be made; any other failure is reported.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("The lock %1 cannot be examined: %2.").arg(path, systemReason(errno));
    QString reason;
    if (S_ISLNK(info.st_mode))
        reason = QStringLiteral("is a link");
    else if (!S_ISREG(info.st_mode))
        reason = QStringLiteral("is not a regular file");
    else if (info.st_uid != ::getuid())
        reason = QStringLiteral("belongs to another user (uid %1)").arg(info.st_uid);
    else if (info.st_size > MaxLockSize)
        reason = QStringLiteral("is %1 bytes long, no lock file").arg(info.st_size);
    return reason.isEmpty() ? QString()
                            : QStringLiteral("The lock %1 %2; it is left alone. Remove it and start again.").arg(path, reason);
}

QString socketFileProblem(const QString& path)
{
    struct stat info {};
    // Since lstat does not follow links, a link to a socket is refused too. A free path gives an
    // empty answer.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("The socket path %1 cannot be examined: %2.").arg(path, systemReason(errno));
    if (S_ISSOCK(info.st_mode))
        return {};
    return QStringLiteral("The socket path %1 is %2, not a socket; it is left alone.").arg(path, fileKind(info.st_mode));
}

QString socketPathProblem(const QString& path)
{
    // Measured in the file system's encoding, as the address stores bytes: a name with accented
    // letters can be longer here than its character count.
    const qsizetype length = QFile::encodeName(path).size();
    if (length <= maxSocketPath())
        return {};
    return QStringLiteral("The socket path %1 is %2 bytes long; a Unix socket address holds at most %3.")
        .arg(path).arg(length).arg(maxSocketPath());
}

} // namespace kvx::SessionPaths
