/*
 * Puts the encode dialog's code in the main window's strEncode, and can focus the first box,
 * origin before destinations, whose text is not three characters long.
 */
#include "encode/MainWindowTarget.h"

#include "grid/TextBox.h"
#include "shell/frmKVX.h"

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
