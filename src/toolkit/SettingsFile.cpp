#include "toolkit/SettingsFile.h"

#include "toolkit/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvx {
namespace {

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString homeFromUserDatabase()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QFile::decodeName(found->pw_dir);
}

// Why `folder` must not hold the store; a missing folder holds nothing and passes.
QString folderProblem(const QString& folder)
{
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return errno == ENOENT ? QString()
                               : QStringLiteral("its folder %1 cannot be examined: %2.").arg(folder, systemReason(errno));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1, where its folder belongs, is %2.").arg(folder, fileKind(info.st_mode));
    if (info.st_uid != ::getuid())
        return QStringLiteral("its folder %1 belongs to another user (uid %2); it is left alone.").arg(folder).arg(info.st_uid);
    // Another user could put a link or a file of theirs in the store's place; the sticky
    // bit does not stop a new name.
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("its folder %1 can be written by others (mode %2); it is left alone.")
            .arg(folder, octalMode(info.st_mode));
    return {};
}

// What stands at the store's path, a link followed.
struct Examined {
    bool exists = false;
    qint64 size = 0;
    mode_t mode = 0;
    [[nodiscard]] bool othersMayWrite() const { return (mode & (S_IWGRP | S_IWOTH)) != 0; }
    QString subject;   // "the file", or "the file is a link to …, which"
    QString problem;
};

Examined examine(const QString& path)
{
    Examined e;
    e.subject = QStringLiteral("the file");
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) {
        if (errno != ENOENT)
            e.problem = QStringLiteral("the file cannot be examined: %1.").arg(systemReason(errno));
        return e;
    }
    e.exists = true;
    if (S_ISLNK(info.st_mode)) {
        // A link another user made could be pointed elsewhere behind the agent's back.
        if (info.st_uid != ::getuid()) {
            e.problem = QStringLiteral("the file is a link that belongs to another user (uid %1); it is left alone.")
                            .arg(info.st_uid);
            return e;
        }
        e.subject = QStringLiteral("the file is a link to %1, which").arg(QFileInfo(path).symLinkTarget());
        if (::stat(native.constData(), &info) != 0) {
            e.problem = errno == ENOENT ? QStringLiteral("%1 does not exist; it is left alone.").arg(e.subject)
                                        : QStringLiteral("%1 cannot be examined: %2.").arg(e.subject, systemReason(errno));
            return e;
        }
    }
    if (!S_ISREG(info.st_mode))
        e.problem = QStringLiteral("%1 is %2, not a regular file; it is left alone.").arg(e.subject, fileKind(info.st_mode));
    else if (info.st_uid != ::getuid())
        e.problem = QStringLiteral("%1 belongs to another user (uid %2); it is left alone.").arg(e.subject).arg(info.st_uid);
    e.size = info.st_size;
    e.mode = info.st_mode;
    return e;
}

// Opens with `flags` and closes again: makes or empties the file.
QString touch(const QString& path, int flags, const QString& what)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return QStringLiteral("the file cannot be %1: %2.").arg(what, systemReason(errno));
    ::close(fd);
    return {};
}

} // namespace

SettingsFile::SettingsFile(const QString& application)
{
    QString configHome;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base-directory rules say: it would
    // put the store wherever the program happened to be started. Without HOME, Qt takes the
    // root folder for the home folder.
    const QString xdgConfigHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(xdgConfigHome)) {
        configHome = QDir::cleanPath(xdgConfigHome);
    } else if (!qEnvironmentVariableIsEmpty("HOME")) {
        configHome = QDir::cleanPath(qEnvironmentVariable("HOME") + QStringLiteral("/.config"));
    } else if (const QString home = homeFromUserDatabase(); !home.isEmpty()) {
        configHome = home + QStringLiteral("/.config");
    } else {
        m_noPath = QStringLiteral("there is no home folder: HOME is unset and the user database has no entry for uid %1.")
                       .arg(::getuid());
        configHome = QStringLiteral("~/.config");
    }
    m_path = QStringLiteral("%1/%2/%2.conf").arg(configHome, application);
}

QString SettingsFile::readProblem() const
{
    if (!m_noPath.isEmpty())
        return m_noPath;
    if (QString problem = folderProblem(QFileInfo(m_path).path()); !problem.isEmpty())
        return problem;
    const Examined file = examine(m_path);
    if (!file.problem.isEmpty())
        return file.problem;
    if (file.size > MaxSize)
        return QStringLiteral("%1 is %2 bytes long, more than the %3 a store may hold; it is not read.")
            .arg(file.subject).arg(file.size).arg(MaxSize);
    // Values someone else may have put there are not restored.
    if (file.othersMayWrite())
        return QStringLiteral("%1 can be written by others (mode %2); it is not read, and the next OK writes it for you "
                              "alone.")
            .arg(file.subject, octalMode(file.mode));
    return {};
}

QString SettingsFile::prepareWrite() const
{
    if (!m_noPath.isEmpty())
        return m_noPath;
    const QString folder = QFileInfo(m_path).path();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).path());
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            return QStringLiteral("its folder %1 cannot be made: %2.").arg(folder, systemReason(errno));
    }
    if (QString problem = folderProblem(folder); !problem.isEmpty())
        return problem;
    const Examined file = examine(m_path);
    if (!file.problem.isEmpty())
        return file.problem;
    // QSettings keeps the mode of a file that exists: a new store is the agent's alone.
    if (!file.exists)
        return touch(m_path, O_CREAT | O_EXCL | O_NOFOLLOW, QStringLiteral("made"));
    // QSettings reads the old file before it writes; one too large to read is emptied.
    if (file.size > MaxSize) {
        if (QString problem = touch(m_path, O_TRUNC, QStringLiteral("emptied")); !problem.isEmpty())
            return problem;
    }
    // One that others may write to becomes the agent's alone; QSettings keeps that mode.
    if (file.othersMayWrite() && ::chmod(QFile::encodeName(m_path).constData(), file.mode & 0700) != 0)
        return QStringLiteral("%1 cannot be made yours alone: %2.").arg(file.subject, systemReason(errno));
    return {};
}

} // namespace kvx
