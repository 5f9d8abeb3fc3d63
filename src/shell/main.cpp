#include "QtDesktop.h"
#include "frmKVX.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kvx::QtDesktop desktop;
    kvx::Desktop::install(&desktop);
    kvx::frmKVX form;
    if (!form.Form_Load())
        return 0;
    app.setQuitOnLastWindowClosed(true);
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    return app.exec();
}
