// The programs' command line as a user or a packager meets it: --help and --version of
// the real kvx and kvx-host answer without any display, the benchmark option stays out of
// the help, and bad options end with a message and a failure status. The settings store
// is the application's, not the binary file's, and the desktop knows the window by the
// launcher's id.
#include "shell/DesktopIdentity.h"
#include "toolkit/AppInfo.h"
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QTest>

using namespace kvx;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The program of this build run to its end with no display in its environment at all.
Run runWithoutDisplay(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationDirPath() + '/' + program, arguments);
    if (!process.waitForFinished(test::scaled(60000)) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString version = AppInfo::version();
        QTest::newRow("kvx --version") << "kvx" << QStringList{"--version"} << "kvx " + version;
        QTest::newRow("kvx --help") << "kvx" << QStringList{"--help"} << "--version";
        QTest::newRow("kvx -h after a Qt option") << "kvx" << QStringList{"-style", "Fusion", "-h"} << "--help";
        QTest::newRow("kvx-host --version") << "kvx-host" << QStringList{"--version"} << "kvx-host " + version;
        QTest::newRow("kvx-host --help") << "kvx-host" << QStringList{"--help"} << "--office <ID>";
        QTest::newRow("kvx-host --window --help") << "kvx-host" << QStringList{"--window", "--help"} << "--window";
    }
    void answersWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const Run run = runWithoutDisplay(program, arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(expected), qPrintable(run.out + run.err));
        // The benchmark's option works but is nobody else's business.
        QVERIFY(!run.out.contains(QStringLiteral("quit-when-ready")));
    }

    // Failures a user can cause from the terminal end with a message and status 1, never
    // with Qt's abort for a missing display.
    void refusesWithMessage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("kvx without display") << "kvx" << QStringList{} << "no display";
        QTest::newRow("kvx unknown option") << "kvx" << QStringList{"--colour"} << "Unknown option 'colour'";
        QTest::newRow("kvx-host --window without display") << "kvx-host" << QStringList{"--window"} << "needs a display";
        QTest::newRow("kvx-host unknown option") << "kvx-host" << QStringList{"--colour"} << "Unknown option 'colour'";
    }
    void refusesWithMessage()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Run run = runWithoutDisplay(program, arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    }

    // This test's binary is not called kvx, yet named as main() names the program it reads
    // kvx's own store: <config home>/kvx/kvx.conf.
    void storeFollowsTheApplicationName()
    {
        const QString ownName = QCoreApplication::applicationName();
        AppInfo::identify(QStringLiteral("kvx"));
        {
            QSettings store(test::TestEnvironment::current().configHome() + QStringLiteral("/kvx/kvx.conf"),
                            QSettings::IniFormat);
            store.setValue(QStringLiteral("Settings/Origin"), QStringLiteral("BGO"));
        }
        test::FormFixture fx(test::FormFixture::Store::Kept);
        const bool loaded = fx.load();
        QCoreApplication::setApplicationName(ownName);
        QVERIFY(loaded);
        QCOMPARE(fx->txtOrigin->text(), QStringLiteral("BGO"));
    }

    // The window names the launcher io.kvx.Pricing.desktop and carries its icon, sharp
    // from the smallest size the desktop asks for to the largest.
    void windowCarriesTheLaunchersIdentity()
    {
        DesktopIdentity::apply();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.kvx.Pricing"));
        const QIcon icon = QApplication::windowIcon();
        for (int size : {16, 24, 48, 256})
            QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
    }
};

KVX_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
