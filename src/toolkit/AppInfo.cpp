/*
 * Serves the program's facts mostly from QCoreApplication's static properties; the title is the
 * exception, kept in a function-local static that is built on first use.
 */
#include "toolkit/AppInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kvx::AppInfo {
namespace {
QString& storedTitle()
{
    static QString title = QStringLiteral("KVX");
    return title;
}
} // namespace

void identify(const QString& name)
{
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(version());
}

QString name() { return QCoreApplication::applicationName(); }

QString title() { return storedTitle(); }
void setTitle(const QString& title) { storedTitle() = title; }

// Without an application object, or with an empty base name, the answer falls back to "kvx";
// completeBaseName() drops only the last suffix, so "kvx.test.bin" gives "kvx.test".
QString exeName()
{
    const QString file = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(file).completeBaseName();
    return name.isEmpty() ? QStringLiteral("kvx") : name;
}

QString path()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QString version() { return QStringLiteral(KVX_VERSION); }

} // namespace kvx::AppInfo
