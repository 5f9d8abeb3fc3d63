/*
 * Pads a temporary folder's path to 88 characters and makes it the runtime folder until
 * destruction.
 */
#include "DeepRuntimeDir.h"

#include <QDir>
#include <QFile>

namespace kvx::test {

// A base path of 20 characters gets a slash and 67 d's, 88 in all.
DeepRuntimeDir::DeepRuntimeDir()
    : m_before(qgetenv("XDG_RUNTIME_DIR")), m_path(m_base.path() + '/' + QString(87 - m_base.path().size(), u'd'))
{
    QDir().mkpath(m_path);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_path));
}

DeepRuntimeDir::~DeepRuntimeDir() { qputenv("XDG_RUNTIME_DIR", m_before); }

} // namespace kvx::test
