/*
 * Opens a real message box through QtDesktop and checks that text containing markup is displayed
 * literally.
 */
#include "toolkit/ui/QtDesktop.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace kvx;

class TestQtDesktop : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An error text can quote the session's answer; markup in it is shown, never followed.
    void messageTextIsShownAsItIs()
    {
        const QString text = QStringLiteral(
            "The office profile answer is not usable: the office identifier \"<img src=\"file:///etc/passwd\"><a "
            "href=\"file:///bin/sh\">X</a>\" is not three letters.");
        QString shown;
        // Starts as a value the test does not accept, so a box without the expected label fails
        // the comparison.
        Qt::TextFormat format = Qt::AutoText;
        QTimer answer;
        // messageBox() returns only once the box is answered, so a timer running in the box's own
        // event loop has to read and accept it.
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The timer repeats every 10 ms, so a tick that comes too early is harmless and the
            // next one tries again.
            if (!box)
                return;
            // Qt's own object name for the label with the main text, which sets it apart from the
            // box's other labels.
            const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            shown = label ? label->text() : QString();
            format = label ? label->textFormat() : Qt::AutoText;
            box->accept();
        });
        answer.start(10);
        QtDesktop().messageBox(Desktop::Icon::Critical, QStringLiteral("KVX"), text, QStringLiteral("<b>detail</b>"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, text);
    }
};

KVX_TEST_MAIN(TestQtDesktop)
#include "tst_qtdesktop.moc"
