#include "toolkit/SettingsFile.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QSettings>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

using namespace kvx;

class TestSettingsFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(test::TestEnvironment::current().configHome()));
        qputenv("HOME", m_home);
    }

    // Where QSettings keeps the store of an application, whatever the environment names;
    // without HOME, the home folder is the one the user database gives, where Qt would
    // take the root folder; a relative XDG_CONFIG_HOME is ignored.
    void storeIsWhereQSettingsKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("configHome");   // XDG_CONFIG_HOME; empty: unset
        QTest::addColumn<QByteArray>("home");         // HOME; empty: unset
        QTest::addColumn<QString>("path");
        const QByteArray temporary = QFile::encodeName(QDir::tempPath());
        QTest::newRow("XDG_CONFIG_HOME") << temporary + "/config" << QByteArray("/home/agent")
                                         << QDir::tempPath() + "/config/kvx/kvx.conf";
        QTest::newRow("HOME alone") << QByteArray() << QByteArray("/home/agent") << "/home/agent/.config/kvx/kvx.conf";
        QTest::newRow("XDG_CONFIG_HOME without HOME") << temporary + "/config" << QByteArray()
                                                      << QDir::tempPath() + "/config/kvx/kvx.conf";
        // A relative XDG_CONFIG_HOME names no place of its own: it is ignored.
        QTest::newRow("relative XDG_CONFIG_HOME") << QByteArray("relcfg") << QByteArray("/home/agent")
                                                  << "/home/agent/.config/kvx/kvx.conf";
        QTest::newRow("neither") << QByteArray() << QByteArray()
                                 << QFile::decodeName(::getpwuid(::getuid())->pw_dir) + "/.config/kvx/kvx.conf";
    }
    void storeIsWhereQSettingsKeepsIt()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QByteArray, home);
        QFETCH(QString, path);
        configHome.isEmpty() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", configHome);
        home.isEmpty() ? qunsetenv("HOME") : qputenv("HOME", home);
        QCOMPARE(SettingsFile(QStringLiteral("kvx")).path(), path);
    }

    // In the environment QSettings first saw, it names the same file.
    void sameFileAsQSettings()
    {
        QCOMPARE(SettingsFile(QStringLiteral("kvx")).path(),
                 QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kvx"), QStringLiteral("kvx")).fileName());
    }

private:
    const QByteArray m_home = qgetenv("HOME");
};

KVX_TEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
