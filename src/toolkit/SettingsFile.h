#pragma once
// A settings file of this user's: where it is, and reading and writing it safely. Only a
// regular file of this user, or one reached through links of this user, in folders no one
// else can change, is ever opened (toolkit/PathWalk.h), so the file can neither hold up a
// start (a named pipe, a device) nor make a save write over a file that is not the agent's;
// a file larger than MaxSize is not read.
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

class QSettings;

namespace kvx {

class SettingsFile {
public:
    static constexpr qint64 MaxSize = 1 << 20;
    using Values = QList<std::pair<QString, QVariant>>;
    // Changes the values of an opened file; tells whether an opened file holds what was
    // written.
    using Edit = std::function<void(QSettings&)>;
    using ReadsBack = std::function<bool(QSettings&)>;

    // The file QSettings would keep for `folder` and `name`, <config home>/<folder>/<name>.conf:
    // the config home is $XDG_CONFIG_HOME when absolute, else ~/.config, the home folder
    // coming from the user database when HOME is unset. Without any home folder the path
    // is shown as "~/.config/…" and the file is neither read nor written.
    SettingsFile(const QString& folder, const QString& name);
    // An application's own store, <config home>/<app>/<app>.conf.
    explicit SettingsFile(const QString& application) : SettingsFile(application, application) {}

    [[nodiscard]] QString path() const { return m_path; }
    // The file's `group`, opened for reading, or nothing: when the file is missing (no
    // values, no problem) or must not be read, `problem` saying why.
    [[nodiscard]] std::unique_ptr<QSettings> read(const QString& group, QString& problem) const;
    [[nodiscard]] std::unique_ptr<QSettings> read(QString& problem) const;
    // Sets `values` in `group`, keeping the file's other values and its mode (one others
    // may write to becomes the agent's alone; a new one is made 0600 in folders made 0700).
    // The new text is written beside the file, in the folder the walk checked and holds
    // open, and takes the file's place in one step; a link at its place is not followed
    // then. Why it could not be written, or empty when it was.
    [[nodiscard]] QString write(const QString& group, const Values& values) const;
    // The same for any change `edit` makes. A file whose old text did not parse is written
    // anew, which QSettings does not report on: `readsBack` then tells whether it worked.
    [[nodiscard]] QString write(const Edit& edit, const ReadsBack& readsBack) const;

private:
    QString m_path;
    QString m_noPath;   // why there is no real path
};

} // namespace kvx
