#include "toolkit/SettingsStore.h"

#include "toolkit/SettingsFile.h"

namespace kvx {
namespace {

QString told(const QString& file, const QString& cause) { return QStringLiteral("%1: %2").arg(file, cause); }

} // namespace

QString storedText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

QString readStore(const QString& application, const std::function<void(QSettings&)>& read)
{
    const SettingsFile file(application);
    if (const QString problem = file.readProblem(); !problem.isEmpty())
        return told(file.path(), problem);
    QSettings store(file.path(), QSettings::IniFormat);
    read(store);
    return {};
}

QString writeStore(const QString& application, const std::function<void(QSettings&)>& write,
                   const std::function<bool(QSettings&)>& readsBack)
{
    const SettingsFile file(application);
    if (const QString problem = file.prepareWrite(); !problem.isEmpty())
        return told(file.path(), problem);
    {
        QSettings store(file.path(), QSettings::IniFormat);
        write(store);
        store.sync();
        switch (store.status()) {
        case QSettings::NoError:
            return {};
        case QSettings::AccessError:
            return told(file.path(), QStringLiteral("the file or its folder cannot be written."));
        case QSettings::FormatError:
            break;
        }
    }
    QSettings check(file.path(), QSettings::IniFormat);
    if (!readsBack(check))
        return told(file.path(), QStringLiteral("the file is damaged and could not be rewritten."));
    return {};
}

} // namespace kvx
