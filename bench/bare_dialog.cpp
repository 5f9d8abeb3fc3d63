// The empty floor for the start-up benchmark: the least a Qt program can do to show a
// dialog of the main window's start-up size (6210 x 5160 twips at 15 twips a pixel),
// quitting as soon as it is on the screen. It shows no text, so it never loads a font.
#include "toolkit/ui/QuitWhenShown.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(414, 344);
    dialog.show();
    kvx::quitWhenShown(dialog);
    return app.exec();
}
