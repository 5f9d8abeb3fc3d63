/*
 * Points the XDG variables at temporary folders and records the instance, so current must not be
 * called before one is constructed.
 */
#include "TestEnvironment.h"

#include <QFile>

namespace kvx::test {
namespace {
TestEnvironment* active = nullptr;
}

TestEnvironment::TestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    active = this;
}

TestEnvironment& TestEnvironment::current() { return *active; }

} // namespace kvx::test
