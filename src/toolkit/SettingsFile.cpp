#include "toolkit/SettingsFile.h"

#include "toolkit/FileMode.h"
#include "toolkit/PathWalk.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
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

bool othersMayWrite(const WalkedFile& file) { return (file.info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Why a file walked to must not be read, or empty.
QString readProblemOf(const WalkedFile& file)
{
    if (!file.problem.isEmpty() || !file.exists)
        return file.problem;
    if (file.info.st_size > SettingsFile::MaxSize)
        return QStringLiteral("%1 is %2 bytes long, more than the %3 a store may hold; it is not read.")
            .arg(file.subject).arg(file.info.st_size).arg(SettingsFile::MaxSize);
    // Values someone else may have put there are not restored.
    if (othersMayWrite(file))
        return QStringLiteral("%1 can be written by others (mode %2); it is not read, and the next save writes it for "
                              "you alone.")
            .arg(file.subject, octalMode(file.info.st_mode));
    return {};
}

// The file's bytes, read through its checked folder without following a link. Nothing of
// a file too large to read is kept, nor of one others may have written to: what they put
// there (another session or host profile, say) must not become the agent's own.
std::optional<QByteArray> bytesOf(const WalkedFile& file)
{
    if (!file.exists || file.info.st_size > SettingsFile::MaxSize || othersMayWrite(file))
        return QByteArray();
    const Descriptor fd(::openat(file.folder.get(), QFile::encodeName(file.name).constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (!fd.isOpen() || ::fstat(fd.get(), &info) != 0 || info.st_ino != file.info.st_ino || !S_ISREG(info.st_mode))
        return std::nullopt;
    QByteArray bytes(qsizetype(SettingsFile::MaxSize), '\0');
    qsizetype size = 0;
    for (ssize_t n = 0; size < bytes.size(); size += n) {
        n = ::read(fd.get(), bytes.data() + size, std::size_t(bytes.size() - size));
        if (n < 0 && errno == EINTR)
            n = 0;
        else if (n < 0)
            return std::nullopt;
        else if (n == 0)
            break;
    }
    bytes.truncate(size);
    return bytes;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            return false;
        done += std::max<ssize_t>(n, 0);
    }
    return true;
}

// The value as read back from a file: a text, a number or bytes.
bool readsBackAs(const QVariant& stored, const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return stored.toByteArray() == value.toByteArray();
    return stored.toString() == value.toString();
}

// A new file beside `file`, only this user's, that takes its place once written, or is
// removed.
class Staging {
public:
    explicit Staging(const WalkedFile& file) : m_file(file)
    {
        for (int attempt = 0; attempt < 8 && !m_fd.isOpen(); ++attempt) {
            m_name = QStringLiteral(".%1.%2").arg(file.name).arg(QRandomGenerator::system()->generate64(), 16, 16,
                                                                    QLatin1Char('0'));
            m_fd.reset(::openat(file.folder.get(), QFile::encodeName(m_name).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!m_fd.isOpen() && errno != EEXIST)
                break;
        }
        m_error = errno;
        m_made = m_fd.isOpen();
    }
    ~Staging()
    {
        if (m_made && !m_placed)
            ::unlinkat(m_file.folder.get(), QFile::encodeName(m_name).constData(), 0);
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    [[nodiscard]] int fd() const { return m_fd.get(); }
    [[nodiscard]] int error() const { return m_error; }
    [[nodiscard]] QString path() const { return m_file.folderPath + u'/' + m_name; }
    void close() { m_fd.reset(); }
    // Gives it `mode` and puts it in the file's place; the errno of a failure, or 0.
    int place(mode_t mode)
    {
        const QByteArray name = QFile::encodeName(m_name);
        if (::fchmodat(m_file.folder.get(), name.constData(), mode, 0) != 0
            || ::renameat(m_file.folder.get(), name.constData(), m_file.folder.get(),
                          QFile::encodeName(m_file.name).constData())
                   != 0)
            return errno;
        m_placed = true;
        return 0;
    }

private:
    const WalkedFile& m_file;
    QString m_name;
    Descriptor m_fd;
    int m_error = 0;
    bool m_made = false;
    bool m_placed = false;
};

} // namespace

SettingsFile::SettingsFile(const QString& folder, const QString& name)
{
    QString configHome;
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base-directory rules say: it would
    // put the file wherever the program happened to be started. Without HOME, Qt takes the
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
    m_path = QStringLiteral("%1/%2/%3.conf").arg(configHome, folder, name);
}

std::unique_ptr<QSettings> SettingsFile::read(QString& problem) const
{
    if (!m_noPath.isEmpty()) {
        problem = m_noPath;
        return nullptr;
    }
    const WalkedFile file = walkToFile(m_path, MissingFolders::Stop);
    problem = readProblemOf(file);
    if (!problem.isEmpty() || !file.exists)
        return nullptr;
    // Opened where the walk found it, every link resolved: only the agent can change what
    // lies on that way.
    return std::make_unique<QSettings>(file.filePath(), QSettings::IniFormat);
}

std::unique_ptr<QSettings> SettingsFile::read(const QString& group, QString& problem) const
{
    std::unique_ptr<QSettings> settings = read(problem);
    if (settings)
        settings->beginGroup(group);
    return settings;
}

QString SettingsFile::write(const QString& group, const Values& values) const
{
    const auto edit = [&](QSettings& settings) {
        settings.beginGroup(group);
        for (const auto& [key, value] : values)
            settings.setValue(key, value);
    };
    const auto readsBack = [&](QSettings& check) {
        check.beginGroup(group);
        return std::all_of(values.begin(), values.end(),
                           [&](const auto& entry) { return readsBackAs(check.value(entry.first), entry.second); });
    };
    return write(edit, readsBack);
}

QString SettingsFile::write(const Edit& edit, const ReadsBack& readsBack) const
{
    if (!m_noPath.isEmpty())
        return m_noPath;
    const WalkedFile file = walkToFile(m_path, MissingFolders::Make);
    if (!file.problem.isEmpty())
        return file.problem;
    Staging staging(file);
    if (staging.fd() < 0)
        return QStringLiteral("the file cannot be written: %1.").arg(systemReason(staging.error()));
    // QSettings writes the old values back with the new ones.
    const std::optional<QByteArray> old = bytesOf(file);
    if (!old)
        return QStringLiteral("%1 cannot be read: %2.").arg(file.subject, systemReason(errno));
    if (!writeAll(staging.fd(), *old))
        return QStringLiteral("the file cannot be written: %1.").arg(systemReason(errno));
    staging.close();
    {
        QSettings settings(staging.path(), QSettings::IniFormat);
        edit(settings);
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            return QStringLiteral("the file or its folder cannot be written.");
        // After old text that did not parse, the status hides whether the write worked.
        if (settings.status() == QSettings::FormatError) {
            QSettings check(staging.path(), QSettings::IniFormat);
            if (!readsBack(check))
                return QStringLiteral("the file is damaged and could not be rewritten.");
        }
    }
    const mode_t mode = !file.exists ? 0600 : othersMayWrite(file) ? file.info.st_mode & 0700 : file.info.st_mode & 07777;
    if (const int error = staging.place(mode); error != 0)
        return QStringLiteral("the file cannot be replaced: %1.").arg(systemReason(error));
    return {};
}

} // namespace kvx
