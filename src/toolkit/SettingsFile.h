#pragma once
// The settings store's file: where it is, and whether it may be read or written. Only a
// regular file of this user, or a link to one, in a folder of this user is ever opened,
// so the store can neither hold up the start (a named pipe, a device) nor make a save
// write over a file that is not the agent's; a file larger than MaxSize is not read.
#include <QString>
#include <QtGlobal>

namespace kvx {

class SettingsFile {
public:
    static constexpr qint64 MaxSize = 1 << 20;

    // The store of `application` where QSettings keeps it, <config home>/<app>/<app>.conf:
    // the config home is $XDG_CONFIG_HOME when absolute, else ~/.config, the home folder coming from the
    // user database when HOME is unset. Without any home folder the path is shown as
    // "~/.config/…" and the store is neither read nor written.
    explicit SettingsFile(const QString& application);

    [[nodiscard]] QString path() const { return m_path; }
    // Why the store must not be read, or empty when it may be (a missing one may: it reads
    // as empty).
    [[nodiscard]] QString readProblem() const;
    // Readies the store for writing: makes a missing folder (mode 0700) and file (0600),
    // and empties a file too large to be read. Why it must not be written, or empty when
    // it may be.
    [[nodiscard]] QString prepareWrite() const;

private:
    QString m_path;
    QString m_noPath;   // why there is no real path
};

} // namespace kvx
