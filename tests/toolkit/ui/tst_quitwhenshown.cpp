#include "toolkit/ui/QuitWhenShown.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

using namespace kvx;

namespace {
class CountingDialog : public QDialog {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        QDialog::paintEvent(event);
    }
};
} // namespace

class TestQuitWhenShown : public QObject {
    Q_OBJECT

private:
    // Runs the application's loop as the benchmark's programs do; a loop still running
    // after a generous wait is ended with status 99, so a hang fails instead of freezing.
    static int runLoop(QWidget& window)
    {
        quitWhenShown(window);
        QTimer hang;
        hang.setSingleShot(true);
        QObject::connect(&hang, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        hang.start(test::scaled(10000));
        return QCoreApplication::exec();
    }

private Q_SLOTS:
    // Before show() there is no window to expose, or it is already exposed: either way the
    // loop ends, once the window is painted.
    void quitsOnceTheWindowIsPainted_data()
    {
        QTest::addColumn<bool>("waitForExposeFirst");
        QTest::newRow("exposed before the call") << true;
        QTest::newRow("exposed after the call") << false;
    }
    void quitsOnceTheWindowIsPainted()
    {
        QFETCH(bool, waitForExposeFirst);
        CountingDialog dialog;
        dialog.resize(200, 100);
        dialog.show();
        if (waitForExposeFirst)
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(runLoop(dialog), 0);
        QVERIFY(dialog.paints > 0);
    }

    // A window that is not shown would never be exposed: the loop fails at once, it does
    // not wait for ever.
    void windowNotShownFails()
    {
        QDialog dialog;
        QCOMPARE(runLoop(dialog), 1);
        dialog.show();
        dialog.hide();
        QCOMPARE(runLoop(dialog), 1);
    }
};

KVX_TEST_MAIN(TestQuitWhenShown)
#include "tst_quitwhenshown.moc"
