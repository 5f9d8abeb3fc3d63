#include "shell/EarlierRequests.h"
#include "toolkit/ErrorDefinitions.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <optional>
#include <sys/stat.h>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

// Sends of one-leg requests on the dates 01SEP, 02SEP … with Keep Image.
QString oneLeg(int day) { return QStringLiteral("txtOrigin=OSL txtDest(0)=LON txtDate(0)=%1SEP").arg(day, 2, 10, QLatin1Char('0')); }

// A store edited by hand: an entry far too long, one sent on a day long past, one whose
// time is no time (so it reads as unsent), one with nothing in it, and more entries
// announced than there are.
const QByteArray HandEdited = "[History]\n"
                              "size=7\n"
                              "1\\Origin=" + QByteArray(5000, 'X') + "\n"
                              "2\\Origin=OSL\n2\\Dest0=LON\n2\\Date0=02SEP\n2\\Sent=2026-03-01T09:30:00Z\n"
                              "3\\Origin=OSL\n3\\Dest0=PAR\n3\\Date0=03SEP\n3\\Sent=yesterday\n3\\Colour=red\n"
                              "4\\Sent=2026-03-01T09:30:00Z\n";

} // namespace

// The earlier requests as the agent meets them: each step of a script acts on the window,
// and what the window then shows (the command it would send and the status bar's place in
// the list) is written down, with every message shown on the way.
class TestEarlierRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "UTC"); }
    void cleanup()
    {
        ::chmod(QFile::encodeName(QFileInfo(test::FieldStore::file()).path()).constData(), 0700);
    }

    void pagesThroughTheList_data()
    {
        QTest::addColumn<QByteArray>("store");      // the store before the first start
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("seen");

        const QString a = "FQIOSL-LON01SEP/SOSL";
        const QString b = "FQIOSL-LON02SEP/SOSL";
        // Sent twice, typed over once, then paged from the request being typed.
        QTest::newRow("send, send, type, page")
            << QByteArray() << QStringList{"send " + oneLeg(1), "send " + oneLeg(2), "fill txtDate(0)=03SEP", "up", "look",
                                           "up", "look", "up", "look", "down", "look", "down", "look", "down", "look"}
            << QStringList{b + " | 2 of 3, sent hh:mm", a + " | 3 of 3, sent hh:mm", a + " | 3 of 3, sent hh:mm",
                           b + " | 2 of 3, sent hh:mm", "FQIOSL-LON03SEP/SOSL | 1 of 3, not sent",
                           "FQIOSL-LON03SEP/SOSL | 1 of 3, not sent"};
        // Esc, Cancel and the window's frame close the window and keep what was typed; the
        // next start shows the last request sent, and Page Up brings back the typed one.
        for (const char* close : {"esc", "cancel", "frame"}) {
            QTest::addRow("%s keeps what was typed", close)
                << QByteArray() << QStringList{"send " + oneLeg(1), "type txtDest(1) fra", close, "restart", "look", "up",
                                               "look", "up", "look", "down", "down", "look"}
                << QStringList{a + " | -", "FQIOSL-LON01SEP=FRA/SOSL | 1 of 2, not sent", a + " | 2 of 2, sent hh:mm",
                               "FQIOSL-LON01SEP=FRA/SOSL | 1 of 2, not sent"};
        }
        // Closing a window where nothing was typed keeps nothing new; Page Up then has no
        // other request to bring, and says which one the window shows.
        QTest::newRow("nothing typed, nothing kept")
            << QByteArray() << QStringList{"send " + oneLeg(1), "esc", "restart", "esc", "restart", "up", "look"}
            << QStringList{a + " | 1 of 1, sent hh:mm"};
        // The list outlives the window; Page Up past the oldest of the twenty stays there,
        // Page Down past the newest too.
        QTest::newRow("22 sent, 20 kept")
            << QByteArray() << QStringList{"send 22", "restart", "up*30", "look", "down", "look", "down*30", "look"}
            << QStringList{"FQIOSL-LON03SEP/SOSL | 20 of 20, sent hh:mm", "FQIOSL-LON04SEP/SOSL | 19 of 20, sent hh:mm",
                           "FQIOSL-LON22SEP/SOSL | 1 of 20, sent hh:mm"};
        // A surface leg closes the column after it; the next entry opens it again, and shows
        // the global-routing row; the window shows each as a start shows it.
        const QString surface = "txtOrigin=OSL txtDest(0)=LON txtDest(1)=PAR txtInd(0)=2 txtDate(0)=01SEP";
        QTest::newRow("closed column")
            << QByteArray()
            << QStringList{"send " + surface, "send chkGlobalRouting=1 txtOrigin=OSL txtDest(0)=LON txtDest(1)=FRA txtInd(0)= txtDate(1)=02SEP "
                           "txtGlobalRouting(1)=EH",
                           "up", "look", "window surface", "down", "look", "up", "ok", "restart", "same surface"}
            << QStringList{"FQIOSL-LON01SEP.2=PAR/SOSL | 2 of 2, sent hh:mm",
                           "FQIOSL-LON01SEP-FRA02SEP/GEH/SOSL | 1 of 2, sent hh:mm", "as at a start"};
        // A store others may write to takes nothing: the agent is told, the window still
        // closes, and the next start has only what was stored before.
        QTest::newRow("refused by the store")
            << QByteArray() << QStringList{"send " + oneLeg(1), "fill txtDate(0)=05SEP", "share", "esc", "restart", "up",
                                           "look"}
            << QStringList{"message: " + err::HistoryNotKeptText, a + " | 1 of 1, sent hh:mm"};
        // A last request edited by hand far past what typing gives: changed and put away, it
        // is too long to be kept (it would take the store past its size); the agent is told.
        QTest::newRow("too long to keep")
            << "[Settings]\nDiscount=" + QByteArray(5000, 'Z') + "\n"
            << QStringList{"fill txtOrigin=OSL", "esc", "restart", "entries"}
            << QStringList{"message: " + err::HistoryNotKeptText, "0 entries"};
        QTest::newRow("edited by hand")
            << HandEdited << QStringList{"up", "look", "up", "look", "up", "look"}
            << QStringList{"FQIOSL-LON02SEP | 1 of 2, sent 01MAR 09:30", "FQIOSL-PAR03SEP | 2 of 2, not sent",
                           "FQIOSL-PAR03SEP | 2 of 2, not sent"};
    }

    void pagesThroughTheList()
    {
        QFETCH(QByteArray, store);
        QFETCH(QStringList, script);
        QFETCH(QStringList, seen);

        std::optional<FormFixture> fx;
        fx.emplace();
        if (!store.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(test::FieldStore::file()).path()));
            QFile file(test::FieldStore::file());
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(store) == store.size());
        }
        QVERIFY((*fx).load());
        QStringList transcript;
        QMap<QString, QStringList> windows;
        // Texts and states of every box (bold left out: a box stays bold once it held a
        // text), where the focus stands and what OK does.
        const auto window = [&fx] {
            QStringList states = test::boxStates(fx->form()).replaceInStrings(QRegularExpression(" bold$"), QString());
            return states << "focus " + fx->focusedName()
                          << QStringLiteral("OK %1 %2").arg((*fx)->CmdOK->isEnabled()).arg((*fx)->CmdOK->isDefault());
        };
        const auto send = [&fx](const QString& fill) {
            (*fx)->options.chkRedisplay->setChecked(true);
            QVERIFY(fx->fill(fill));
            QTest::mouseClick((*fx)->CmdOK, Qt::LeftButton);
        };
        for (const QString& step : script) {
            const QString verb = step.section(' ', 0, 0);
            const QString rest = step.section(' ', 1);
            const int times = verb.contains('*') ? verb.section('*', 1).toInt() : 1;
            for (int i = 0; i < times; ++i) {
                if (verb == "send" && rest.toInt() > 0) {
                    for (int day = 1; day <= rest.toInt(); ++day)
                        send(oneLeg(day));
                } else if (verb == "send") {
                    send(rest);
                } else if (verb == "fill") {
                    QVERIFY(fx->fill(rest));
                } else if (verb == "ok") {
                    QTest::mouseClick((*fx)->CmdOK, Qt::LeftButton);
                } else if (verb == "type") {
                    fx->typeInto(test::boxNamed(fx->form(), rest.section(' ', 0, 0)), rest.section(' ', 1));
                } else if (verb.startsWith("up") || verb.startsWith("down")) {
                    fx->key(verb.startsWith("up") ? Qt::Key_PageUp : Qt::Key_PageDown);
                } else if (verb == "esc") {
                    fx->key(Qt::Key_Escape);
                } else if (verb == "cancel") {
                    QTest::mouseClick((*fx)->CmdCancel, Qt::LeftButton);
                } else if (verb == "frame") {
                    (*fx)->close();
                } else if (verb == "share") {
                    QVERIFY(::chmod(QFile::encodeName(QFileInfo(test::FieldStore::file()).path()).constData(), 0777) == 0);
                } else if (verb == "restart") {
                    cleanup();
                    fx.reset();
                    fx.emplace(FormFixture::Store::Kept);
                    QVERIFY(fx->load());
                } else if (verb == "look") {
                    const QString status = (*fx)->hint();
                    transcript << (*fx)->pricingInput().GetCommand() + " | "
                                      + (status.contains(" of ") ? status : QStringLiteral("-"));
                } else if (verb == "entries") {
                    transcript << QStringLiteral("%1 entries").arg((*fx)->earlierRequests().list().entries().size());
                } else if (verb == "window") {
                    windows[rest] = window();
                } else if (verb == "same") {
                    QCOMPARE(window(), windows.value(rest));
                    transcript << "as at a start";
                } else {
                    QFAIL(qPrintable("no such step: " + step));
                }
            }
            if (verb != "esc" && verb != "cancel" && verb != "frame" && verb != "restart")
                QVERIFY2(!(*fx)->isUnloaded(), qPrintable(step));
            for (const test::RecordedBox& box : std::as_const(fx->desktop.boxes))
                transcript << "message: " + box.text;
            fx->desktop.boxes.clear();
        }
        transcript.replaceInStrings(QRegularExpression("sent \\d\\d:\\d\\d$"), "sent hh:mm");
        QCOMPARE(transcript, seen);
    }
};

KVX_TEST_MAIN(TestEarlierRequests)
#include "tst_earlierrequests.moc"
