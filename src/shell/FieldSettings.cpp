#include "shell/FieldSettings.h"

#include "form/SingleBoxes.h"
#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"
#include "form/SingleBoxes.h"
#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/SettingsFile.h"
#include "toolkit/SettingsKeys.h"
#include "toolkit/ui/TextBox.h"

#include <QSettings>
#include <memory>

namespace kvx {
namespace {

// A value edited by hand may not read back as one text: a bare "LON, FRA" comes back as
// a list, an unknown @Variant as nothing.
QString textOf(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

} // namespace

FieldSettings::FieldSettings(GridBoxes& grid, OptionBoxes& options) : g(grid), o(options) {}

QString FieldSettings::Field::text() const { return box->text(); }

void FieldSettings::Field::setText(const QString& text) const { box->setText(text); }

std::vector<FieldSettings::Field> FieldSettings::fields() const
{
    using layout::Single;
    const auto single = [this](Single box) {
        return Field{QString::fromLatin1(layout::spec(box).settingsKey), singleBox(g, o, box)};
    };
    // The store's order: the origin, the grid row by row, then the options.
    std::vector<Field> list{single(Single::Origin)};
    for (layout::Row row : layout::AllRows)
        for (int k = 0; k < ColumnCount; ++k)
            list.push_back(Field{settings::columnKey(QString::fromLatin1(layout::spec(row).settingsWord), k), g.box(row, k)});
    for (Single box : {Single::Sales, Single::Ticket, Single::Discount})
        list.push_back(single(box));
    return list;
}

QStringList FieldSettings::keys() const
{
    QStringList list;
    for (const Field& field : fields())
        list.append(field.key);
    return list;
}

QStringList FieldSettings::texts() const
{
    QStringList list;
    for (const Field& field : fields())
        list.append(field.text());
    return list;
}

void FieldSettings::SaveFieldSettings()
{
    SettingsFile::Values values;
    for (const Field& field : fields())
        values.append({field.key, field.text()});
    const SettingsFile storeFile(AppInfo::name());
    if (const QString problem = storeFile.write(settings::Group, values); !problem.isEmpty())
        ErrorDefinitions::Reporter().RaiseError(err::General, AppInfo::exeName(), err::SettingsNotSavedText,
                                                QStringLiteral("%1: %2").arg(storeFile.path(), problem));
}

QString FieldSettings::LoadFieldSettings()
{
    const SettingsFile storeFile(AppInfo::name());
    QString problem;
    const std::unique_ptr<QSettings> store = storeFile.read(settings::Group, problem);
    for (const Field& field : fields())
        field.setText(store ? textOf(store->value(field.key, QString())) : QString());
    return problem.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(storeFile.path(), problem);
}

} // namespace kvx
