// The text floor for the start-up benchmark: the empty floor's dialog with one label and
// one focused line edit, which is the least a window showing text does (load the fonts,
// lay a line of text out, place the focus), quitting as soon as it is on the screen.
#include "toolkit/ui/QuitWhenShown.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(414, 344);
    auto* label = new QLabel(QStringLiteral("Destinations:"), &dialog);
    label->setGeometry(16, 8, 61, 13);
    auto* edit = new QLineEdit(QStringLiteral("OSL"), &dialog);
    edit->setGeometry(80, 6, 41, 19);
    dialog.show();
    dialog.activateWindow();
    edit->setFocus();
    kvx::quitWhenShown(dialog);
    return app.exec();
}
