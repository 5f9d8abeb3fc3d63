/*
 * Finds the place of a file by walking its path from the root one name at a time, resolving "..",
 * "." and links itself instead of leaving them to the kernel. Each folder is held open by
 * descriptor and the next name is looked up relative to it, so renaming a folder already passed
 * cannot redirect the walk. Owners and write permissions are checked on the way, most strictly for
 * the folder that holds the file. The walk ends when no names are left or a problem is recorded;
 * on success the caller gets that folder's descriptor and the file's name in it.
 */
#include "toolkit/PathWalk.h"

#include "toolkit/FileMode.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kvx {

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other)
        reset(other.release());
    return *this;
}

int Descriptor::release() { return std::exchange(m_fd, -1); }

// Takes ownership of `fd` and closes the one held before, so `fd` must not be the descriptor
// already held.
void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

namespace {

// As the kernel allows on the way to one file.
constexpr int MaxLinks = 40;

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Write permission for the group counts as well: mode 0775 says yes, 0755 no.
bool othersMayWrite(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }
bool isTrustedOwner(uid_t uid) { return uid == ::getuid() || uid == 0; }

// Empty parts are skipped, so "/a//b/" gives "a" and "b". The leading slash is lost too: a path
// passed to the walk is taken from the root either way.
QStringList namesOf(const QString& path) { return path.split(u'/', Qt::SkipEmptyParts); }

// One folder the walk has entered. The root's path is empty so that appending "/" and a name gives
// "/etc" and not "//etc"; shown() is for messages.
struct Level {
    Descriptor fd;
    QString path;   // "" for the root
    struct stat info {};
    [[nodiscard]] QString shown() const { return path.isEmpty() ? QStringLiteral("/") : path; }
};

class Walk {
public:
    Walk(const QString& path, MissingFolders missing) : m_pending(namesOf(path)), m_missing(missing) {}

    WalkedFile run()
    {
        // O_PATH gives a handle for lookups and fstat() only, so a folder need not be readable to
        // be walked through.
        Level root{Descriptor(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC)), {}, {}};
        if (!root.fd.isOpen() || ::fstat(root.fd.get(), &root.info) != 0)
            return fail(QStringLiteral("the root folder cannot be examined: %1.").arg(systemReason(errno)));
        m_levels.push_back(std::move(root));
        while (!m_pending.isEmpty() && m_result.problem.isEmpty()) {
            const QString name = m_pending.takeFirst();
            if (name == u".")
                continue;
            // Going up returns to the folder entered before, whose descriptor is still open. After
            // a link this is the parent of the link's target, as in the kernel's own lookup, and
            // at the root it stays there.
            if (name == u"..") {
                if (m_levels.size() > 1)
                    m_levels.pop_back();
                continue;
            }
            step(name);
        }
        return std::move(m_result);
    }

private:
    WalkedFile fail(const QString& problem)
    {
        m_result.problem = problem;
        return std::move(m_result);
    }

    void step(const QString& name)
    {
        // run() has already taken this name off the list, so an empty list means it is the file's
        // own.
        const bool last = m_pending.isEmpty();
        const Level& here = m_levels.back();
        const QString at = here.path + u'/' + name;
        const QByteArray native = QFile::encodeName(name);
        struct stat info {};
        // The link itself is examined, not what it points to, so that follow() can check its owner
        // first.
        if (::fstatat(here.fd.get(), native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                m_result.problem = QStringLiteral("%1 cannot be examined: %2.").arg(at, systemReason(errno));
                return;
            }
            // A missing file is a valid outcome; found() still checks the folder it would lie in.
            if (last)
                return found(name, nullptr);
            // Folders are made only on the path as given, not on the way to the target of a link
            // at the file's place.
            if (m_inChain) {
                m_result.problem = QStringLiteral("%1 does not exist; it is left alone.").arg(m_result.subject);
                return;
            }
            // The walk ends without a problem, with neither folder nor name set in the result.
            if (m_missing == MissingFolders::Stop) {
                m_pending.clear();   // a file in a missing folder is missing
                return;
            }
            // The new folder is examined again so that `info` describes it; it then goes through
            // the same checks as one that was there before.
            if (::mkdirat(here.fd.get(), native.constData(), 0700) != 0
                || ::fstatat(here.fd.get(), native.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                m_result.problem = QStringLiteral("the folder %1 cannot be made: %2.").arg(at, systemReason(errno));
                return;
            }
        }
        if (S_ISLNK(info.st_mode))
            return follow(name, at, info, last);
        if (last)
            return found(name, &info);
        enter(name, at, info);
    }

    void follow(const QString& name, const QString& at, const struct stat& info, bool last)
    {
        const Level& here = m_levels.back();
        if (last) {
            // A link at the file's place: it and the folder it lies in are the agent's alone.
            if (!holderIsPrivate())
                return;
            if (info.st_uid != ::getuid()) {
                m_result.problem = QStringLiteral("%1 is a link that belongs to another user (uid %2); it is left alone.")
                                       .arg(m_result.subject).arg(info.st_uid);
                return;
            }
        } else if (!isTrustedOwner(info.st_uid)) {
            m_result.problem = QStringLiteral("the link %1 on the way to it belongs to another user (uid %2); it is left "
                                              "alone.")
                                   .arg(at).arg(info.st_uid);
            return;
        }
        // Counted over the whole walk: the 40th link is followed, the 41st refused. This also ends
        // a link that leads back to itself.
        if (++m_links > MaxLinks) {
            m_result.problem = QStringLiteral("%1 leads through more than %2 links; it is left alone.")
                                   .arg(m_result.subject).arg(MaxLinks);
            return;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(here.fd.get(), QFile::encodeName(name).constData(), target.data(),
                                            std::size_t(target.size()));
        // readlinkat() cuts a long target without an error, so a completely filled buffer is
        // treated as too long.
        if (length < 0 || length >= target.size()) {
            m_result.problem = QStringLiteral("the link %1 cannot be read: %2.").arg(at, systemReason(length < 0 ? errno : ENAMETOOLONG));
            return;
        }
        const QString to = QFile::decodeName(target.left(length));
        const bool absolute = to.startsWith(u'/');
        // From here on messages speak of the target, and the subject ends in "which" so that
        // phrases like "does not exist" complete it. cleanPath() serves the message only; the walk
        // uses the target's names as they stand. The text is built before the levels are cut back,
        // since `here` may be gone after that.
        if (last) {
            m_inChain = true;
            m_result.subject = QStringLiteral("the file is a link to %1, which")
                                   .arg(QDir::cleanPath(absolute ? to : here.path + u'/' + to));
        }
        if (absolute)
            m_levels.resize(1);
        // The target's names go before those still pending. With /a/b a link to "../c" and "f"
        // pending, the list becomes "..", "c", "f" and the walk goes from /a to the root and on to
        // /c/f. An absolute target starts from the root instead.
        m_pending = namesOf(to) + m_pending;
    }

    // A folder on the way. The one that will hold the file is checked as such at the end.
    void enter(const QString& name, const QString& at, const struct stat& info)
    {
        // One name left means that this folder holds the file. Its owner and mode are left to
        // holderIsPrivate(), which is stricter than the checks here.
        const bool holdsTheFile = m_pending.size() == 1;
        if (!S_ISDIR(info.st_mode)) {
            m_result.problem = holdsTheFile && !m_inChain
                ? QStringLiteral("%1, where its folder belongs, is %2.").arg(at, fileKind(info.st_mode))
                : QStringLiteral("%1 on the way to it is %2, not a folder; it is left alone.").arg(at, fileKind(info.st_mode));
            return;
        }
        if (!holdsTheFile && !isTrustedOwner(info.st_uid)) {
            m_result.problem = QStringLiteral("the folder %1 on the way to it belongs to another user (uid %2); it is left "
                                              "alone.")
                                   .arg(at).arg(info.st_uid);
            return;
        }
        // Others may add names to a sticky folder but not rename or remove the agent's.
        if (!holdsTheFile && othersMayWrite(info) && !(info.st_mode & S_ISVTX)) {
            m_result.problem = QStringLiteral("the folder %1 on the way to it can be written by others (mode %2); it is "
                                              "left alone.")
                                   .arg(at, octalMode(info.st_mode));
            return;
        }
        Level next{Descriptor(::openat(m_levels.back().fd.get(), QFile::encodeName(name).constData(),
                                       O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)),
                   at, {}};
        // The name may have been given to another folder between the examination and the opening.
        // Device and inode must match, so that the folder entered is the one whose owner and mode
        // were checked.
        if (!next.fd.isOpen() || ::fstat(next.fd.get(), &next.info) != 0 || next.info.st_dev != info.st_dev
            || next.info.st_ino != info.st_ino) {
            m_result.problem = QStringLiteral("the folder %1 cannot be entered: %2.")
                                   .arg(at, next.fd.isOpen() ? QStringLiteral("it changed while examined") : systemReason(errno));
            return;
        }
        m_levels.push_back(std::move(next));
    }

    // The folder the walk stands in holds the file (or a link at its place): no one but
    // the agent may change it.
    bool holderIsPrivate()
    {
        // Records the problem itself, so callers only return on false. Root's folders are refused
        // here too, and so is /tmp with mode 1777, though either may be passed on the way.
        const Level& here = m_levels.back();
        if (here.info.st_uid != ::getuid())
            m_result.problem = m_inChain
                ? QStringLiteral("%1 lies in %2, a folder of another user (uid %3); it is left alone.")
                      .arg(m_result.subject, here.shown()).arg(here.info.st_uid)
                : QStringLiteral("its folder %1 belongs to another user (uid %2); it is left alone.")
                      .arg(here.shown()).arg(here.info.st_uid);
        // Another user could put a link or a file of theirs in the file's place; the
        // sticky bit does not stop a new name.
        else if (othersMayWrite(here.info))
            m_result.problem = m_inChain
                ? QStringLiteral("%1 lies in %2, a folder others can write into (mode %3); it is left alone.")
                      .arg(m_result.subject, here.shown(), octalMode(here.info.st_mode))
                : QStringLiteral("its folder %1 can be written by others (mode %2); it is left alone.")
                      .arg(here.shown(), octalMode(here.info.st_mode));
        return m_result.problem.isEmpty();
    }

    // The file's own place; `info` is null when nothing is there.
    void found(const QString& name, const struct stat* info)
    {
        if (!holderIsPrivate())
            return;
        // A link must lead to an existing file, while a missing file at the path as given is
        // accepted.
        if (!info && m_inChain) {
            m_result.problem = QStringLiteral("%1 does not exist; it is left alone.").arg(m_result.subject);
            return;
        }
        if (info && !S_ISREG(info->st_mode)) {
            m_result.problem = QStringLiteral("%1 is %2, not a regular file; it is left alone.")
                                   .arg(m_result.subject, fileKind(info->st_mode));
            return;
        }
        // Stricter than on the way: a file owned by root is refused as well, unless the program
        // runs as root.
        if (info && info->st_uid != ::getuid()) {
            m_result.problem = QStringLiteral("%1 belongs to another user (uid %2); it is left alone.")
                                   .arg(m_result.subject).arg(info->st_uid);
            return;
        }
        // The descriptor moves out of its level, which is possible because no names are pending
        // and the walk ends here. Folder path and name give the place after all links, which may
        // differ from the path asked for.
        Level& here = m_levels.back();
        m_result.folder = std::move(here.fd);
        m_result.folderPath = here.path;
        m_result.name = name;
        m_result.exists = info != nullptr;
        if (info)
            m_result.info = *info;
    }

    // The names still to walk, the next one first; follow() adds to the front.
    QStringList m_pending;
    MissingFolders m_missing;
    // The folders from the root to where the walk stands. The root is never removed, so back() is
    // valid throughout the walk.
    std::vector<Level> m_levels;
    int m_links = 0;
    bool m_inChain = false;   // following links at the file's own place
    WalkedFile m_result;
};

} // namespace

// A Walk serves once, since run() moves its result out.
WalkedFile walkToFile(const QString& path, MissingFolders missing) { return Walk(path, missing).run(); }

} // namespace kvx
