// The programs' command line as a user or a packager meets it: --help and --version of
// the real kvx and kvx-host answer without any display, and bad options end with a message and a failure status. The settings store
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
#include <QImage>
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
    // --help and --version answer with status 0; failures a user can cause from the
    // terminal end with a message and status 1, never with Qt's abort for a missing display.
    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");   // on standard output, or on error after a failure
        const QString version = AppInfo::version();
        const auto row = [](const char* name, const char* program, const QStringList& arguments, int status,
                            const QString& expected) {
            QTest::newRow(name) << QString::fromLatin1(program) << arguments << status << expected;
        };
        row("kvx --version", "kvx", {"--version"}, 0, "kvx " + version);
        row("kvx --help", "kvx", {"--help"}, 0, "--version");
        row("kvx --help names the timing option", "kvx", {"--help"}, 0, "--quit-when-ready");
        row("kvx --help-all", "kvx", {"--help-all"}, 0, "--help-all");
        row("kvx -h after a Qt option", "kvx", {"-style", "Fusion", "-h"}, 0, "--help");
        row("kvx-host --version", "kvx-host", {"--version"}, 0, "kvx-host " + version);
        row("kvx-host --help", "kvx-host", {"--help"}, 0, "--office <ID>");
        row("kvx-host --window --help", "kvx-host", {"--window", "--help"}, 0, "--window");
        row("kvx without display", "kvx", {}, 1, "no display");
        row("kvx unknown option", "kvx", {"--colour"}, 1, "Unknown option 'colour'");
        row("kvx-host --window without display", "kvx-host", {"--window"}, 1, "needs a display");
        row("kvx-host unknown option", "kvx-host", {"--colour"}, 1, "Unknown option 'colour'");
    }
    void answersWithoutDisplay()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const Run run = runWithoutDisplay(program, arguments);
        QCOMPARE(run.exitCode, status);
        QVERIFY2((status == 0 ? run.out : run.err).contains(expected), qPrintable(run.out + run.err));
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
        QCOMPARE(fx->grid.txtOrigin->text(), QStringLiteral("BGO"));
    }

    // The window names the launcher io.kvx.Pricing.desktop and carries its icon, sharp
    // at the sizes of title bars and task bars: the launcher's own pictures, pixel for
    // pixel, although the window takes them built in rather than from the PNG files.
    void windowCarriesTheLaunchersIdentity()
    {
        DesktopIdentity::apply();
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.kvx.Pricing"));
        const QIcon icon = QApplication::windowIcon();
        for (int size : {16, 22, 24, 32, 48, 64}) {
            const QImage installed = QImage(QStringLiteral(KVX_ICON_FOLDER "/%1/io.kvx.Pricing.png").arg(size))
                                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(installed.size(), QSize(size, size));
            QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), installed);
        }
    }
};

KVX_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
