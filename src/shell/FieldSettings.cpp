/*
 * Moves the window's fields to and from the per-user store as two parallel lists, keys and texts.
 * fields() alone fixes their order, and saving, loading and setTexts all rely on it, so a text
 * finds its box by position. A load collects the texts first and fills the boxes only after
 * readStore has returned.
 */
#include "shell/FieldSettings.h"

#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"
#include "form/SingleBoxes.h"
#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/SettingsStore.h"
#include "toolkit/SettingsKeys.h"
#include "toolkit/ui/TextBox.h"

namespace kvx {
namespace {

// A missing key yields an empty text, so the result is as long as `keys` and lines up with it.
QStringList storedTexts(QSettings& store, const QStringList& keys)
{
    store.beginGroup(settings::Group);
    QStringList texts;
    for (const QString& key : keys)
        texts.append(storedText(store.value(key, QString())));
    store.endGroup();
    return texts;
}

} // namespace

FieldSettings::FieldSettings(GridBoxes& grid, OptionBoxes& options) : g(grid), o(options) {}

QString FieldSettings::Field::text() const { return box->text(); }

void FieldSettings::Field::setText(const QString& text) const { box->setText(text); }

// setTexts fills the boxes in this order too, so changing it also changes the order in which their
// change handling runs.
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
    const QStringList keys = this->keys();
    const QStringList texts = this->texts();
    // The second function rereads the keys and compares them with the texts gathered above, so
    // both sides must use the same key order.
    const QString problem = writeStore(
        AppInfo::name(),
        [&](QSettings& store) {
            store.beginGroup(settings::Group);
            for (qsizetype i = 0; i < keys.size(); ++i)
                store.setValue(keys[i], texts[i]);
        },
        [&](QSettings& store) { return storedTexts(store, keys) == texts; });
    if (!problem.isEmpty())
        ErrorDefinitions::Reporter().RaiseError(err::General, AppInfo::exeName(), err::SettingsNotSavedText, problem);
}

QString FieldSettings::LoadFieldSettings(const std::function<void(QSettings&)>& alsoRead)
{
    QStringList texts;
    const QString problem = readStore(AppInfo::name(), [&](QSettings& store) {
        texts = storedTexts(store, keys());
        if (alsoRead)
            alsoRead(store);
    });
    // If nothing was read, `texts` is still empty here and every box is emptied.
    setTexts(texts);
    return problem;
}

void FieldSettings::setTexts(const QStringList& texts)
{
    const auto all = fields();
    // A short list is padded: with two texts, the first two fields get them and the third onward
    // is set to empty.
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i].setText(i < std::size_t(texts.size()) ? texts[qsizetype(i)] : QString());
}

} // namespace kvx
