/*
 * Checks the help window that HelpProvider builds from an AppDescriptor: its title and text, the
 * escaping of the descriptor's fields, and its life beside the owner window. ShowHelp() comes
 * first and window() then gives the dialog to examine, while helpHtml() is tested without any
 * window.
 */
#include "toolkit/AppDescriptor.h"
#include "toolkit/ui/HelpProvider.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTextBrowser>

using namespace kvx;

class TestHelpProvider : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheHelpOfTheProgram()
    {
        QWidget owner;
        owner.show();
        auto* help = new HelpProvider(&owner);
        const AppDescriptor app{QStringLiteral("KVX"), QStringLiteral("kvx"), QStringLiteral("/opt/kvx/bin"),
                                QStringLiteral("1.2.3")};
        help->ShowHelp(app);

        QDialog* window = help->window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowTitle().contains(QLatin1String("KVX")));
        // Simplifying turns line breaks and runs of spaces into single spaces, so "1 Stop" is
        // found even if the key and its meaning stand apart in the layout.
        const QString text = window->findChild<QTextBrowser*>()->toPlainText().simplified();
        for (const char* expected :
             {"Destinations", "Indicator", "Date", "Airline", "Class", "Global Routing", "Point of Sale",
              "Point of Ticketing", "Discount", "1 Stop", "2 Surface", "3 Stop + Surface", "B FareBreakPoint",
              "T Turnaround", "01SEP", "Arrow keys", "Home", "Tab", "Enter", "Esc", "Alt+O", "Alt+E", "Alt+C",
              "Alt+M", "F1",
              "version 1.2.3", "kvx in /opt/kvx/bin"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    void descriptorTextIsNotMarkup()
    {
        // Only the first field is filled. Its tags and its ampersand must arrive escaped, or the
        // browser would show a bold "K&V" instead of the text.
        const QString html = HelpProvider::helpHtml({QStringLiteral("<b>K&V</b>"), {}, {}, {}});
        QVERIFY(html.contains(QLatin1String("&lt;b&gt;K&amp;V&lt;/b&gt;")));
    }

    // The help stands beside its owner: the owner keeps taking input, and a second request
    // shows the same window again.
    void doesNotBlockAndIsReused()
    {
        QWidget owner;
        auto* edit = new QLineEdit(&owner);
        owner.show();
        HelpProvider help(&owner);
        help.ShowHelp(AppDescriptor::current());
        QDialog* window = help.window();
        QVERIFY(!window->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(owner.isEnabled());

        owner.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        edit->setFocus();
        // Typing into the owner while the help is open shows that it is not blocked.
        QTest::keyClicks(edit, QStringLiteral("osl"));
        QCOMPARE(edit->text(), QStringLiteral("osl"));

        window->close();
        QVERIFY(!window->isVisible());
        help.ShowHelp(AppDescriptor::current());
        // The same pointer after closing means that closing only hides the dialog; deleting it
        // would leave this test's pointer dangling.
        QCOMPARE(help.window(), window);
        QVERIFY(window->isVisible());
        QVERIFY(window->windowTitle().contains(AppDescriptor::current().title));
    }
};

KVX_TEST_MAIN(TestHelpProvider)
#include "tst_helpprovider.moc"
