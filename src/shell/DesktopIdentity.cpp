#include "shell/DesktopIdentity.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

// Q_INIT_RESOURCE must not be used inside a namespace; kvxui is a static library, so its
// resources are linked in only when something refers to them.
static void initIconsResource()
{
    Q_INIT_RESOURCE(icons);
}

namespace kvx::DesktopIdentity {
namespace {

const QString Id = QStringLiteral(KVX_APP_ID);

// The built-in pictures are the installed ones. Asking the desktop's icon theme first
// searched every folder of the theme and those it inherits: on X that cost more than
// building the whole window, at every start. The X plugin converts and sends every size a
// window icon has when the window is shown, so the icon stops at the sizes of title bars
// and task bars; larger views of the program take the launcher's icon.
constexpr int Sizes[] = {16, 22, 24, 32, 48, 64};

} // namespace

QList<QImage> decodeIcon()
{
    initIconsResource();
    QList<QImage> pictures;
    for (int size : Sizes)
        pictures.append(QImage(QStringLiteral(":/kvx/icons/%1/%2.png").arg(size).arg(Id)));
    return pictures;
}

std::future<QList<QImage>> decodeIconMeanwhile()
{
    initIconsResource();
    return std::async(std::launch::async, decodeIcon);
}

void apply(const QList<QImage>& icon)
{
    QGuiApplication::setDesktopFileName(Id);
    QIcon windowIcon;
    for (const QImage& picture : icon)
        windowIcon.addPixmap(QPixmap::fromImage(picture));
    QApplication::setWindowIcon(windowIcon);
}

void apply() { apply(decodeIcon()); }

} // namespace kvx::DesktopIdentity
