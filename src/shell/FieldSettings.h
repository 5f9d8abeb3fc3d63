#pragma once
// The last request that passed the checks, kept in the per-user settings store (group
// "Settings" of the store named after the application, AppInfo::name()) and put back at the next start.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

class QSettings;

namespace kvx {

struct GridBoxes;
struct OptionBoxes;
class TextBox;

class FieldSettings {
public:
    FieldSettings(GridBoxes& grid, OptionBoxes& options);

    // Writes all 70 fields; raises when the store cannot or must not be written
    // (toolkit/SettingsFile.h).
    void SaveFieldSettings();
    // Sets every field to its stored text (empty when missing) through the field's own
    // change handling, destinations first. An unreadable store gives empty fields; one
    // that must not be read gives them too, and the message naming the file and the
    // reason is returned (empty when there is nothing to tell), for the caller to show
    // once the window is loaded. `alsoRead` reads what else the start needs from the same
    // open store.
    [[nodiscard]] QString LoadFieldSettings(const std::function<void(QSettings&)>& alsoRead = {});
    // Sets every field to its text in `texts` (store order; missing ones empty) the way
    // LoadFieldSettings does.
    void setTexts(const QStringList& texts);

    // Every field's key, and every field's text (building no box), in the store's order.
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] QStringList texts() const;

private:
    // A field by its key: a single box, or a grid box that may not be built yet (and is
    // then empty, so reading it need not build it).
    struct Field {
        QString key;
        TextBox* box = nullptr;

        [[nodiscard]] QString text() const;
        void setText(const QString& text) const;
    };
    // Every field, in storage order.
    [[nodiscard]] std::vector<Field> fields() const;

    GridBoxes& g;
    OptionBoxes& o;
};

} // namespace kvx
