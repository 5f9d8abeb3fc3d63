#include "shell/DesktopIdentity.h"

#include "shell/WindowIconPixels.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace kvx::DesktopIdentity {

void apply()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(KVX_APP_ID));
    // The built-in pictures are the installed ones. Asking the desktop's icon theme first
    // searched every folder of the theme and those it inherits, and decoding PNG files
    // made Qt's image reader look through its format plugins first: both at every start.
    // The X plugin converts and sends every size a window icon has when the window is
    // shown, so it carries only the sizes of title bars and task bars; larger views take
    // the launcher's icon.
    QIcon builtIn;
    for (const WindowIconPixels::Picture& picture : WindowIconPixels::pictures()) {
        const QImage image(reinterpret_cast<const uchar*>(picture.pixels), picture.size, picture.size,
                           QImage::Format_ARGB32_Premultiplied);
        builtIn.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(builtIn);
}

} // namespace kvx::DesktopIdentity
