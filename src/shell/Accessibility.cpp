#include "shell/Accessibility.h"

#include "form/SingleBoxes.h"
#include "shell/frmKVX.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

namespace kvx {
namespace {

void describe(QWidget* control, const QString& name, const QString& hint)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(hint);
    control->setToolTip(hint);
}

void describeColumn(frmKVX& f, int k)
{
    for (layout::Row row : layout::AllRows) {
        const layout::RowSpec& spec = layout::spec(row);
        describe(f.grid.box(row, k), QString::fromLatin1(spec.accessibleName).arg(k + 1), QString::fromLatin1(spec.hint));
    }
}

} // namespace

void describeControls(frmKVX& f)
{
    for (int k = 0; k < ColumnCount; ++k)
        describeColumn(f, k);
    forEachSingleBox(f.grid, f.options, [&f](layout::Single box, const layout::SingleBoxSpec& spec, TextBox* edit) {
        // The discount is named on its combo box, which the edit area then speaks for.
        QWidget* control = box == layout::Single::Discount ? static_cast<QWidget*>(f.options.cboDisc) : edit;
        describe(control, QString::fromLatin1(spec.accessibleName), QString::fromLatin1(spec.hint));
    });
    describe(f.options.chkRedisplay, QStringLiteral("Keep Image"), frmKVX::KeepImageHint);
    describe(f.options.chkMirrrorImage, QStringLiteral("Mirror Return"), frmKVX::MirrorReturnHint);

    // The edit area speaks for its combo box; a second name would be read twice.
    f.options.cboDiscEdit->setAccessibleName(f.options.cboDisc->accessibleName());
    f.options.cboDiscEdit->setAccessibleDescription(f.options.cboDisc->accessibleDescription());

    // The rest are named by their caption, without the access-key marker.
    for (QAbstractButton* button : f.findChildren<QAbstractButton*>())
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text().remove(QLatin1Char('&')).trimmed());
}

} // namespace kvx
