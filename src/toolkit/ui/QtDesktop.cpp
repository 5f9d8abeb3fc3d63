#include "toolkit/ui/QtDesktop.h"

#include <QApplication>
#include <QMessageBox>

namespace kvx {

void QtDesktop::beep() { QApplication::beep(); }

void QtDesktop::messageBox(Icon icon, const QString& title, const QString& text, const QString& detail)
{
    static constexpr QMessageBox::Icon icons[] = {QMessageBox::Critical, QMessageBox::Warning,
                                                  QMessageBox::Information};
    QMessageBox box(icons[static_cast<int>(icon)], title, text, QMessageBox::Ok, QApplication::activeWindow());
    // The text may quote what the session answered; as rich text, markup in it could make
    // the box load files.
    box.setTextFormat(Qt::PlainText);
    if (!detail.isEmpty())
        box.setInformativeText(QStringLiteral("<small>%1</small>").arg(detail.toHtmlEscaped().replace('\n', "<br>")));
    box.exec();
}

} // namespace kvx
