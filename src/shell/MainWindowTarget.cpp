/*
 * Passes the encode dialog's code to the form and focuses the first incomplete point, origin
 * before destinations; when all are complete, the focus stays put.
 */
#include "shell/MainWindowTarget.h"

#include "shell/frmKVX.h"

namespace kvx {

void MainWindowTarget::setEncode(const QString& code) { f.strEncode = code; }

void MainWindowTarget::focusFirstIncompletePoint()
{
    if (!GridBoxes::complete(f.txtOrigin)) {
        f.txtOrigin->focusWithSelection();
        return;
    }
    for (TextBox* dest : f.txtDest) {
        if (!GridBoxes::complete(dest)) {
            dest->focusWithSelection();
            return;
        }
    }
}

} // namespace kvx
