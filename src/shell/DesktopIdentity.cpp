#include "shell/DesktopIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

// Q_INIT_RESOURCE must not be used inside a namespace; kvxui is a static library, so its
// resources are linked in only when something refers to them.
static void initIconsResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace kvx::DesktopIdentity {

void apply()
{
    initIconsResource();
    const QString id = QStringLiteral(KVX_APP_ID);
    QGuiApplication::setDesktopFileName(id);
    // The built-in pictures are the installed ones. Asking the desktop's icon theme first
    // searched every folder of the theme and those it inherits: on X that cost more than
    // building the whole window, at every start. The X plugin decodes and sends every size
    // a window icon has when the window is shown, so icons.qrc holds only the sizes of
    // title bars and task bars, one folder each; larger views take the launcher's icon.
    QIcon builtIn;
    for (const QFileInfo& size : QDir(QStringLiteral(":/kvx/icons")).entryInfoList(QDir::Dirs)) {
        const int pixels = size.fileName().toInt();
        builtIn.addFile(size.filePath() + QLatin1Char('/') + id + QStringLiteral(".png"), QSize(pixels, pixels));
    }
    QApplication::setWindowIcon(builtIn);
}

} // namespace kvx::DesktopIdentity
