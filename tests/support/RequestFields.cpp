/*
 * Finds boxes by control name, fills them by assignment or by click and keys, and renders the
 * window's state as text. Filling stops at the first step that fails, and the steps before it stay
 * applied.
 */
#include "RequestFields.h"

#include "FormFixture.h"
#include "grid/TextBox.h"
#include "shell/frmKVX.h"

#include <QCheckBox>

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
        // Without '=' eq is -1 and left() returns the whole text, so a bare box name is caught
        // here by eq.
        if (eq < 0 || !box) {
            qWarning("no box for '%s'", qPrintable(assignment));
            return false;
        }
        box->setText(assignment.mid(eq + 1));
    }
    return true;
}

bool typeFields(FormFixture& fx, const QList<TypingStep>& steps)
{
    for (const auto& [name, keys] : steps) {
        // The tick comes before the checks below, which need the box enabled and visible. The
        // click lands 5 pixels from the left edge, on the indicator.
        if (name.startsWith(QLatin1String("txtGlobalRouting")) && !fx->chkGlobalRouting->isChecked())
            QTest::mouseClick(fx->chkGlobalRouting, Qt::LeftButton, {}, QPoint(5, fx->chkGlobalRouting->height() / 2));
        TextBox* box = boxNamed(fx.form(), name);
        if (!box || !box->isEnabled() || !box->isVisible()) {
            qWarning("cannot type into '%s'", qPrintable(name));
            return false;
        }
        QTest::mouseClick(box, Qt::LeftButton);
        fx.type(keys);
    }
    return true;
}

QStringList boxStates(frmKVX& form)
{
    QStringList states;
    for (const TextBox* box : form.findChildren<TextBox*>()) {
        // Departures from the normal state add a word, as in "txtSales '' disabled #ffffff". The
        // single arg() call replaces in one pass, so a '%1' typed into a box stays as it is.
        states.append(QStringLiteral("%1 '%2'%3%4 %5%6")
                          .arg(box->objectName(), box->text(), box->isEnabled() ? QString() : QStringLiteral(" disabled"),
                               box->isHidden() ? QStringLiteral(" hidden") : QString(), box->background().name(),
                               box->isBold() ? QStringLiteral(" bold") : QString()));
    }
    states.append(QStringLiteral("width %1").arg(form.windowWidthTwips()));
    states.append(QStringLiteral("global routing %1").arg(form.chkGlobalRouting->isChecked()));
    return states;
}

} // namespace kvx::test
