#include "toolkit/CityLookup.h"
#include "toolkit/ui/EncodeDecode.h"
#include "toolkit/ErrorDefinitions.h"
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "WhileOpen.h"
#include "encode/frmEncDec.h"
#include "toolkit/ui/HintBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <functional>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

using WhileOpen = test::WhileOpen<frmEncDec>;

// Keys go where the keyboard is: to the open list, otherwise to the focused control.
QWidget* keyboard()
{
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::focusWidget();
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyboard(), key, modifiers);
}
// Letters beyond ASCII go as key events carrying their text, as a keyboard layout sends them.
void type(const QString& keys)
{
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(keyboard(), QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, keyboard(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types one text per box, each into the box that has the focus by then.
void fill(FormFixture& fx, const QStringList& boxes)
{
    for (const QString& keys : boxes)
        fx.type(keys);
}

// Types `text`, opens the list with Down and chooses the first entry whose line begins
// with `code`.
bool lookUpAndChoose(frmEncDec& dialog, const QString& text, const QString& code)
{
    type(text);
    press(Qt::Key_Down);
    QListWidget* list = dialog.encCity->list();
    if (!dialog.encCity->isListOpen())
        return false;
    const QString line = code + QStringLiteral("  ");
    for (int i = 0; i < list->count() && !list->currentItem()->text().startsWith(line); ++i)
        press(Qt::Key_Down);
    if (!list->currentItem()->text().startsWith(line))
        return false;
    press(Qt::Key_Return);
    return dialog.encCity->text().startsWith(line);
}

// Clicks Encode, as a person does (the box left for the button becomes the current
// field), and waits for the main window to be active again once the dialog has closed.
bool pressEncode(FormFixture& fx)
{
    QTest::mouseClick(fx->CmdEncDec, Qt::LeftButton);
    return QTest::qWaitForWindowActive(&fx.form());
}

QString hint(const char* text) { return QString::fromLatin1(text); }

} // namespace

class TestEncodeDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensAsDesigned()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        WhileOpen open([](frmEncDec& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Encode City or Airport"));
            QCOMPARE(dialog.size(), QSize(357, 170));
            const struct {
                const char* name;
                QRect twips;
            } table[] = {{"CmdOK", {4080, 120, 1140, 330}},
                         {"CmdClear", {4080, 480, 1140, 330}},
                         {"CmdCancel", {4080, 840, 1140, 330}},
                         {"StatusBar1", {0, 2175, 5355, 375}},
                         {"encCity", {480, 120, 3255, 375}}};
            for (const auto& row : table) {
                auto* widget = dialog.findChild<QWidget*>(QLatin1String(row.name));
                QVERIFY2(widget, row.name);
                const QRect& t = row.twips;
                QCOMPARE(widget->geometry(), layout::rect(t.x(), t.y(), t.width(), t.height()));
            }
            QCOMPARE(dialog.CmdClear->text(), QStringLiteral("&Clear"));
            // A screen reader hears every control by a name of its own, and the entry's hint.
            QCOMPARE(dialog.CmdClear->accessibleName(), QStringLiteral("Clear"));
            QSet<QString> names;
            for (QWidget* w : std::initializer_list<QWidget*>{dialog.CmdOK, dialog.CmdClear, dialog.CmdCancel,
                                                               dialog.encCity, dialog.encCity->list()})
                names.insert(w->accessibleName());
            QVERIFY(!names.contains(QString()) && names.size() == 5);
            QCOMPARE(dialog.encCity->accessibleDescription(), QLatin1String(frmEncDec::FocusHint));
            const QStringList designedOrStandIn{"MS Sans Serif", "Liberation Sans", "Arial", "Nimbus Sans"};
            QVERIFY2(designedOrStandIn.contains(QFontInfo(dialog.encCity->font()).family()),
                     qPrintable(QFontInfo(dialog.encCity->font()).family()));
            QCOMPARE(dialog.encCity->font().pointSizeF(), 8.25);
            QVERIFY(!dialog.encCity->font().bold());
            QVERIFY(!dialog.encCity->upperCase());
            QVERIFY(dialog.encCity->text().isEmpty());
            QVERIFY(!dialog.CmdOK->isEnabled());
            QVERIFY(!dialog.CmdOK->isDefault());

            QCOMPARE(QApplication::focusWidget(), dialog.encCity);
            QCOMPARE(dialog.hint(), hint(frmEncDec::FocusHint));
            for (const char* next : {"CmdClear", "CmdCancel", "encCity"}) {
                press(Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget()->objectName(), QLatin1String(next));
            }
            QCOMPARE(dialog.hint(), hint(frmEncDec::FocusHint));
            dialog.CmdCancel->setFocus();
            QVERIFY(dialog.hint().isEmpty());
            press(Qt::Key_Escape);
        });
        fx->grid.txtOrigin->setFocus();
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
    }

    // A screen reader hears every control, the list and the status bar by a name of its
    // own and learns what each does; what has the focus tells it in a tooltip too.
    void everyControlIsNamedAndDescribed()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        WhileOpen open([](frmEncDec& dialog) {
            QSet<QString> names;
            QList<QWidget*> controls = dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            controls.append(dialog.encCity->list());
            for (QWidget* w : controls) {
                if ((w->objectName().isEmpty() && w != dialog.encCity->list()) || qobject_cast<QLabel*>(w))
                    continue;   // Qt's own parts, which speak through their owner; a caption says its text
                const QString name = w->accessibleName();
                QVERIFY2(!name.isEmpty() && !name.contains(QLatin1Char('&')), qPrintable(w->objectName()));
                QVERIFY2(!names.contains(name), qPrintable(name));
                names.insert(name);
                QVERIFY2(!w->accessibleDescription().isEmpty(), qPrintable(name));
                if (w->focusPolicy() != Qt::NoFocus)
                    QCOMPARE(w->toolTip(), w->accessibleDescription());
            }
            QCOMPARE(names.size(), 6);
            QCOMPARE(dialog.encCity->list()->accessibleDescription(), QLatin1String(frmEncDec::ChoiceHint));
            press(Qt::Key_Escape);
        });
        fx->grid.txtOrigin->setFocus();
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
    }

    void typingFiltersAndHints_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<bool>("choiceHint");
        QTest::newRow("letters upper-cased") << "oslo" << "OSLO" << 0 << true;
        QTest::newRow("two letters keep the focus hint") << "os" << "OS" << 0 << false;
        QTest::newRow("space accepted") << "new york" << "NEW YORK" << 0 << true;
        QTest::newRow("digits and punctuation refused") << "o1s-l." << "OSL" << 3 << true;
        QTest::newRow("a refused key still shows the hint") << "ab9" << "AB" << 1 << true;
        QTest::newRow("backspace passes") << "osl\b" << "OS" << 0 << true;
        QTest::newRow("digit and hyphen beep") << "os1-lo" << "OSLO" << 2 << true;
        QTest::newRow("umlaut passes") << QStringLiteral("münch") << QStringLiteral("MÜNCH") << 0 << true;
        QTest::newRow("slashed o passes") << QStringLiteral("københavn") << QStringLiteral("KØBENHAVN") << 0 << true;
        QTest::newRow("grave and sharp s pass") << QStringLiteral("genève ß") << QStringLiteral("GENÈVE ß") << 0 << true;
        QTest::newRow("signs that are no letters beep") << QStringLiteral("o×s¿l") << "OSL" << 2 << true;
        QTest::newRow("micro sign is no Latin letter") << QStringLiteral("osµl") << "OSL" << 1 << true;
    }
    void typingFiltersAndHints()
    {
        QFETCH(QString, keys);
        QFETCH(bool, choiceHint);
        FormFixture fx;
        QVERIFY(fx.load());
        WhileOpen open([&](frmEncDec& dialog) {
            fx.desktop.reset();
            type(keys);
            QTEST(dialog.encCity->text(), "text");
            QTEST(fx.desktop.beeps, "beeps");
            QCOMPARE(dialog.hint(), hint(choiceHint ? frmEncDec::ChoiceHint : frmEncDec::FocusHint));
            QVERIFY(!dialog.CmdOK->isEnabled());
            dialog.CmdCancel->click();
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
    }

    // The focus hint is wider than the dialog's status bar: it ends in "…" there and is
    // whole in the bar's tooltip and for screen readers, as in the main window.
    void focusHintIsReadableWhole()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        WhileOpen open([&](frmEncDec& dialog) {
            auto* bar = qobject_cast<HintBar*>(dialog.StatusBar1);
            QVERIFY(bar);
            const QString whole = hint(frmEncDec::FocusHint);
            QCOMPARE(dialog.hint(), whole);
            QVERIFY2(bar->shownText().endsWith(u'…'), qPrintable(bar->shownText()));
            QCOMPARE(bar->toolTip(), whole);
            QCOMPARE(bar->accessibleDescription(), whole);
            dialog.CmdCancel->click();
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
    }

    // The box shows the letters as typed; the host is asked in plain letters and finds
    // the city.
    void lettersWithDiacriticsFindTheirCity_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("code");
        QTest::newRow("umlaut") << QStringLiteral("münch") << "DACMUNCH" << "MUC";
        QTest::newRow("slashed o") << QStringLiteral("københavn") << "DACKOBENHAVN" << "CPH";
        QTest::newRow("grave") << QStringLiteral("genève") << "DACGENEVE" << "GVA";
        QTest::newRow("local name") << QStringLiteral("göteborg") << "DACGOTEBORG" << "GOT";
    }
    void lettersWithDiacriticsFindTheirCity()
    {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.host.clearLog();
        WhileOpen open([&](frmEncDec& dialog) {
            QVERIFY(lookUpAndChoose(dialog, typed, code));
            dialog.CmdCancel->click();
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
        QTEST(fx.host.commands().value(0), "sent");
    }

    // All from the keyboard: Alt+E in a destination, a look-up, Enter to choose, Enter for OK.
    void choiceLandsInTheDestinationAndMovesTheChainOn()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fill(fx, {"osl", "lon"});
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(1)"));
        fx.host.clearLog();
        WhileOpen open([](frmEncDec& dialog) {
            QVERIFY(lookUpAndChoose(dialog, QStringLiteral("oslo"), QStringLiteral("OSL")));
            QVERIFY(dialog.CmdOK->isEnabled());
            QVERIFY(dialog.CmdOK->isDefault());
            press(Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
        });
        fx.key(Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(open.ran() && !QApplication::activeModalWidget());
        QVERIFY(QTest::qWaitForWindowActive(&fx.form()));
        QCOMPARE(fx.host.commands(), QStringList{buildLookupQuery(QStringLiteral("oslo"))});
        QCOMPARE(fx->strEncode, QStringLiteral("OSL"));
        QCOMPARE(fx->grid.txtDest[1]->text(), QStringLiteral("OSL"));
        QCOMPARE(fx.request().segments[1].dest, QStringLiteral("OSL"));
        QVERIFY(fx->grid.txtDate[1]->isEnabled());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(2)"));
    }

    void okWithTwoCharactersEmptiesTheBox()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fill(fx, {"osl", "lo"});
        QCOMPARE(fx->grid.txtDest[0]->text(), QStringLiteral("LO"));
        WhileOpen open([](frmEncDec& dialog) {
            type(QStringLiteral("os"));
            // OK is disabled at two characters; its reaction still decides the code.
            dialog.CmdOK_Click();
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
        QCOMPARE(fx->strEncode, QString());
        QCOMPARE(fx->grid.txtDest[0]->text(), QString());
        QCOMPARE(fx->grid.txtDest[0]->background(), Yellow);
    }

    void clearEmptiesTheControlAndKeepsTheDialogOpen()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        WhileOpen open([](frmEncDec& dialog) {
            QVERIFY(lookUpAndChoose(dialog, QStringLiteral("oslo"), QStringLiteral("OSL")));
            QVERIFY(dialog.CmdOK->isDefault());
            QTest::mouseClick(dialog.CmdClear, Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            QVERIFY(dialog.encCity->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), dialog.encCity);
            QVERIFY(!dialog.CmdOK->isEnabled());
            QVERIFY(!dialog.CmdOK->isDefault());
            // Enter no longer presses OK.
            press(Qt::Key_Return);
            QVERIFY(dialog.isVisible());
            // Esc closes an open list first, then the dialog.
            type(QStringLiteral("oslo"));
            press(Qt::Key_F4);
            QVERIFY(dialog.encCity->isListOpen());
            press(Qt::Key_Escape);
            QVERIFY(!dialog.encCity->isListOpen());
            QVERIFY(dialog.isVisible());
            press(Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
    }

    void lookUpWithTheSessionGoneKeepsTheDialogUsable()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.type("osl");
        WhileOpen open([&](frmEncDec& dialog) {
            fx.host.stop();
            type(QStringLiteral("oslo"));
            press(Qt::Key_Down);
            QVERIFY(dialog.encCity->isListOpen());
            QListWidget* list = dialog.encCity->list();
            QCOMPARE(list->count(), 1);
            QVERIFY2(list->item(0)->text().startsWith(QStringLiteral("The look-up failed: ")), qPrintable(list->item(0)->text()));
            press(Qt::Key_Return);
            QVERIFY(!dialog.encCity->isListOpen());
            QVERIFY(!dialog.CmdOK->isEnabled());
            QVERIFY(fx.desktop.boxes.isEmpty());

            fx.host.start();
            QTest::mouseClick(dialog.CmdClear, Qt::LeftButton);
            QVERIFY(lookUpAndChoose(dialog, QStringLiteral("oslo"), QStringLiteral("OSL")));
            press(Qt::Key_Return);
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
        QCOMPARE(fx->grid.txtDest[0]->text(), QStringLiteral("OSL"));
    }

    // Cancel, Esc, the window frame and a dialog that cannot start all write nothing: the
    // box keeps its text, the chain and the options stay as they were, and the focus goes
    // back to the box the agent left for Encode.
    void leavingWithoutOkWritesNothing_data()
    {
        QTest::addColumn<QStringList>("keys");   // typed from the origin before Encode
        QTest::addColumn<QString>("from");       // the box left for the Encode button
        QTest::addColumn<QString>("leave");      // cancel, escape, frame, no session
        QTest::addColumn<bool>("routing");       // Global Routing ticked, its boxes empty
        QTest::newRow("Cancel from an incomplete origin") << QStringList{"os"} << "txtOrigin" << "cancel" << false;
        QTest::newRow("Esc from an incomplete destination")
            << QStringList{"osl", "lon", "fr"} << "txtDest(1)" << "escape" << false;
        QTest::newRow("Cancel from a complete destination") << QStringList{"osl", "lon"} << "txtDest(0)" << "cancel" << false;
        QTest::newRow("Esc from a filled point of sale") << QStringList{"osl", "lon"} << "txtSales" << "escape" << false;
        QTest::newRow("the frame from a destination") << QStringList{"osl", "lon", "fra"} << "txtDest(1)" << "frame" << false;
        QTest::newRow("no session, from a destination") << QStringList{"osl", "lon", "fra"} << "txtDest(1)" << "no session"
                                                        << false;
        // The window's activation runs when the dialog closes, not when it never opened: the
        // routing row stays shown.
        QTest::newRow("no session, the routing row shown")
            << QStringList{"osl", "lon", "fra"} << "txtDest(1)" << "no session" << true;
    }
    void leavingWithoutOkWritesNothing()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, from);
        QFETCH(QString, leave);
        QFETCH(bool, routing);
        FormFixture fx;
        QVERIFY(fx.load());
        fill(fx, keys);
        QVERIFY(fx.fill(QStringLiteral("txtTicket=CPH")));
        fx->grid.chkGlobalRouting->setChecked(routing);
        auto* box = test::boxNamed(fx.form(), from);
        QVERIFY(box);
        box->setFocus();
        QVERIFY(!box->text().isEmpty());
        fx->strEncode = QStringLiteral("XXX");
        const QStringList before = test::boxStates(fx.form());
        const PricingRequest request = fx.request();
        if (leave == QLatin1String("no session"))
            fx.host.stop();
        WhileOpen open([leave](frmEncDec& dialog) {
            type(QStringLiteral("oslo"));
            if (leave == QLatin1String("escape"))
                press(Qt::Key_Escape);
            else if (leave == QLatin1String("cancel"))
                QTest::mouseClick(dialog.CmdCancel, Qt::LeftButton);
            else
                dialog.close();
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(pressEncode(fx));
        QCOMPARE(open.ran(), leave != QLatin1String("no session"));
        QCOMPARE(test::boxStates(fx.form()), before);
        QCOMPARE(fx.request(), request);
        QCOMPARE(fx.focusedName(), from);
        if (leave == QLatin1String("no session")) {
            QCOMPARE(fx.desktop.boxes.size(), 1);
            QCOMPARE(fx.desktop.boxes[0].text, err::NoSessionText);
            // The cause in small print, as at start-up.
            QVERIFY2(fx.desktop.boxes[0].detail.contains(QStringLiteral("pellam.sock")),
                     qPrintable(fx.desktop.boxes[0].detail));
        }
    }

    // A choice shows the start of its line, where the code to be transferred stands.
    void aChoiceShowsItsCode()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        WhileOpen open([](frmEncDec& dialog) {
            QVERIFY(lookUpAndChoose(dialog, QStringLiteral("oslo"), QStringLiteral("OSL")));
            QCOMPARE(dialog.encCity->cursorPosition(), 0);
            QVERIFY(dialog.encCity->text().startsWith(QStringLiteral("OSL")));
            dialog.CmdCancel->click();
        });
        QVERIFY(pressEncode(fx));
        QVERIFY(open.ran());
    }

    // Before any code box has lost the focus, the code goes to the origin.
    void withoutALeftBoxTheCodeGoesToTheOrigin()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->txtCurrentField = nullptr;
        WhileOpen open([](frmEncDec& dialog) {
            QVERIFY(lookUpAndChoose(dialog, QStringLiteral("oslo"), QStringLiteral("OSL")));
            press(Qt::Key_Return);
        });
        fx->CmdEncDec->click();
        QVERIFY(QTest::qWaitForWindowActive(&fx.form()));
        QVERIFY(open.ran());
        QCOMPARE(fx->grid.txtOrigin->text(), QStringLiteral("OSL"));
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(0)"));
    }
};

KVX_TEST_MAIN(TestEncodeDialog)
#include "tst_encodedialog.moc"
