#include "MainWindowTarget.h"

#include "TextBox.h"
#include "frmKVX.h"

namespace kvx {

void MainWindowTarget::setEncode(const QString& code) { f.strEncode = code; }

void MainWindowTarget::focusFirstIncompletePoint()
{
    if (f.txtOrigin->text().size() != 3) {
        f.txtOrigin->focusWithSelection();
        return;
    }
    for (TextBox* dest : f.txtDest) {
        if (dest->text().size() != 3) {
            dest->focusWithSelection();
            return;
        }
    }
}

} // namespace kvx
