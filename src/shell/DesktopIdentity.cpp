#include "shell/DesktopIdentity.h"

#include <QApplication>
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
    QIcon builtIn;
    for (int size : {16, 22, 24, 32, 48, 64})
        builtIn.addFile(QStringLiteral(":/kvx/icons/%1/%2.png").arg(size).arg(id), QSize(size, size));
    // The built-in pictures are the installed ones. Asking the desktop's icon theme first
    // searched every folder of the theme and those it inherits: on X that cost more than
    // building the whole window, at every start. The X plugin decodes and sends every size
    // a window icon has when the window is shown, so it stops at the sizes of title bars
    // and task bars; larger views of the program take the launcher's icon.
    QApplication::setWindowIcon(builtIn);
}

} // namespace kvx::DesktopIdentity
