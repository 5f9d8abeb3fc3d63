#pragma once
// XDG_RUNTIME_DIR set, for as long as the object lives, to a new folder of 88 characters,
// as found in the field: the session socket below it still fits a Unix socket address,
// the window's instance socket does not.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace kvx::test {

class DeepRuntimeDir {
public:
    DeepRuntimeDir();
    ~DeepRuntimeDir();   // gives back the test's own runtime folder
    DeepRuntimeDir(const DeepRuntimeDir&) = delete;
    DeepRuntimeDir& operator=(const DeepRuntimeDir&) = delete;

    [[nodiscard]] QString path() const { return m_path; }

private:
    QByteArray m_before;
    QTemporaryDir m_base;
    QString m_path;
};

} // namespace kvx::test
