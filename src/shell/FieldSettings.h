#pragma once
// The last request that passed the checks, kept in the per-user settings store (group
// "Settings" of the store named after the application, AppInfo::name()) and put back at the next start.
#include <QString>
#include <utility>
#include <vector>

namespace kvx {

class frmKVX;
class TextBox;

class FieldSettings {
public:
    explicit FieldSettings(frmKVX& form);

    // Writes all 70 fields; raises when the store cannot be written.
    void SaveFieldSettings();
    // Sets every field to its stored text (empty when missing) through the field's own
    // change handling, destinations first. An unreadable store gives empty fields.
    void LoadFieldSettings();

    // Every field with its key, in storage order.
    [[nodiscard]] std::vector<std::pair<QString, TextBox*>> fields() const;

private:
    frmKVX& f;
};

} // namespace kvx
