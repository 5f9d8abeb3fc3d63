/*
 * Runs a callback on an application's own settings store, to read or change it, and puts the
 * file's path before any reason for failure. A SettingsFile made for each call does the opening
 * and saving.
 */
#include "toolkit/SettingsStore.h"

#include "toolkit/SettingsFile.h"

#include <memory>

namespace kvx {
namespace {

QString told(const QString& file, const QString& cause) { return QStringLiteral("%1: %2").arg(file, cause); }

} // namespace

QString storedText(const QVariant& value)
{
    // The items are joined with a comma and one space, so a hand-typed "LON,FRA" reads back as
    // "LON, FRA".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString readStore(const QString& application, const std::function<void(QSettings&)>& read)
{
    const SettingsFile file(application);
    QString problem;
    const std::unique_ptr<QSettings> store = file.read(problem);
    if (!problem.isEmpty())
        return told(file.path(), problem);
    if (store)   // none when it is not made yet: nothing to read
        read(*store);
    return {};
}

QString writeStore(const QString& application, const std::function<void(QSettings&)>& write,
                   const std::function<bool(QSettings&)>& readsBack)
{
    const SettingsFile file(application);
    if (const QString problem = file.write(write, readsBack); !problem.isEmpty())
        return told(file.path(), problem);
    return {};
}

} // namespace kvx
