#include "RequestFields.h"

#include "TextBox.h"
#include "frmKVX.h"

namespace kvx::test {

TextBox* boxNamed(frmKVX& form, const QString& name)
{
    if (name == QLatin1String("cboDisc"))
        return form.cboDiscEdit;
    return form.findChild<TextBox*>(name);
}

bool setFields(frmKVX& form, const QStringList& assignments)
{
    for (const QString& assignment : assignments) {
        const qsizetype eq = assignment.indexOf(u'=');
        TextBox* box = boxNamed(form, assignment.left(eq));
        if (eq < 0 || !box) {
            qWarning("no box for '%s'", qPrintable(assignment));
            return false;
        }
        box->setText(assignment.mid(eq + 1));
    }
    return true;
}

} // namespace kvx::test
