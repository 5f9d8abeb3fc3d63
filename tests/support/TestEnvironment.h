#pragma once
// Gives every test process its own temporary XDG_CONFIG_HOME and XDG_RUNTIME_DIR, set
// before anything reads them (QSettings caches its folder on first use).
#include <QTemporaryDir>
#include <QString>

namespace kvx::test {

class TestEnvironment {
public:
    TestEnvironment();
    [[nodiscard]] QString configHome() const { return m_config.path(); }
    [[nodiscard]] QString runtimeDir() const { return m_runtime.path(); }
    [[nodiscard]] static TestEnvironment& current();

private:
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
};

} // namespace kvx::test

// Tests of the window run a widget application; tests of the core and the host run
// without widgets (their targets define KVX_TEST_WITHOUT_WIDGETS).
#ifdef KVX_TEST_WITHOUT_WIDGETS
#include <QCoreApplication>
#define KVX_TEST_APPLICATION QCoreApplication
#else
#include <QApplication>
#define KVX_TEST_APPLICATION QApplication
#endif

// Like QTEST_MAIN, with the temporary folders in place before the application starts.
#define KVX_TEST_MAIN(TestObject)                                   \
    int main(int argc, char** argv)                                 \
    {                                                               \
        kvx::test::TestEnvironment environment;                     \
        KVX_TEST_APPLICATION app(argc, argv);                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                    \
        TestObject tc;                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                  \
        return QTest::qExec(&tc, argc, argv);                       \
    }
