#pragma once
// The settings store opened under its file's rules (toolkit/SettingsFile.h): read only
// when it may be read, written only when it may be written, and a write that did not
// reach the file is told, never passed over.
#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>

namespace kvx {

// A value edited by hand may not read back as one text: a bare "LON, FRA" comes back as
// a list, an unknown @Variant as nothing.
[[nodiscard]] QString storedText(const QVariant& value);

// Calls `read` with the store of `application` when there is one and it may be read. Why
// it may not, as "<file>: <reason>", or empty.
QString readStore(const QString& application, const std::function<void(QSettings&)>& read);

// Calls `write` with the store of `application` and saves it. A file that did not parse
// is written anew, which QSettings does not report on, so `readsBack` is then asked
// whether the saved store holds what was written. Why it could not be saved, as
// "<file>: <reason>", or empty.
[[nodiscard]] QString writeStore(const QString& application, const std::function<void(QSettings&)>& write,
                                 const std::function<bool(QSettings&)>& readsBack);

} // namespace kvx
