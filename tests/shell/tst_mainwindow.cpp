/*
 * Checks the pricing window in two states: as built, and after load() has filled it. The design
 * tests turn the layout tables from twips into pixel rectangles and compare them with the live
 * controls, without calling load(). The tests that tab, click, press Escape or close the window
 * call load() first, because they need its focus and its session. Slots ending in _data supply the
 * rows for the slot of the same name, and each test slot builds its own FormFixture.
 */
#include "FormFixture.h"
#include "form/FormLayout.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

using namespace kvx;
using kvx::test::FormFixture;

namespace {
// Twips to logical pixels at 96 dots per inch, rounded.
QRect pixels(int left, int top, int width, int height)
{
    // An inch is 1440 twips, so at 96 dots one pixel is 15 twips. Position and size are rounded
    // separately: left 100 and width 100 give 7 and 7, a right edge at 14, where rounding the sum
    // of 200 would give 13. The expected rectangles hold only if the window rounds the same way.
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    return {px(left), px(top), px(width), px(height)};
}
QRect pixels(const layout::ControlSpec& c) { return pixels(c.left, c.top, c.width, c.height); }

// The Tab stops once OSL, LON and FRA are typed: two legs open columns 0 and 1 of the lower rows,
// and the chain offers one more destination, txtDest(2). CmdOK is absent because no date is
// entered and Tab passes over a disabled button.
const QStringList SomeColumnsOpenTabOrder{
    "txtOrigin", "txtDest(0)", "txtDest(1)", "txtDest(2)", "txtInd(0)", "txtInd(1)", "txtDate(0)", "txtDate(1)",
    "txtAir(0)", "txtAir(1)", "txtClass(0)", "txtClass(1)", "txtSales", "txtTicket", "cboDisc", "chkRedisplay",
    "chkMirrrorImage", "CmdEncDec", "CmdClear", "CmdCancel", "chkGlobalRouting"};
} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The window as designed, before the load changes anything.
    void gridBoxesStartAsDesigned_data()
    {
        // QFETCH and QTEST find these columns by name, and the type given here must match the one
        // the test compares with, or the lookup fails at run time.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QRect>("geometry");
        const layout::ControlSpec& o = layout::Origin;
        QTest::newRow("txtOrigin") << "txtOrigin" << true << true << Yellow << true << pixels(o);
        // Rows follow the layout tables, so a box added there is tested without a change here.
        for (layout::Row row : layout::AllRows) {
            const layout::RowSpec& s = layout::spec(row);
            for (int k = 0; k < ColumnCount; ++k) {
                const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(s.name)).arg(k);
                // Of the boxes in these rows, txtDest(0) alone starts enabled and yellow. Unlike
                // txtOrigin it is not bold.
                const bool firstDest = row == layout::Row::Dest && k == 0;
                // Columns 0 to 4 are shown at start, so txtDest(4) is expected visible but
                // disabled, and txtDest(5) hidden.
                QTest::newRow(qPrintable(name))
                    << name << firstDest << (k <= 4) << (firstDest ? Yellow : White) << false
                    << pixels(s.left[k], s.top[k], s.width, s.height);
            }
        }
        QTest::newRow("txtSales") << "txtSales" << true << true << White << false << pixels(layout::Sales);
        QTest::newRow("txtTicket") << "txtTicket" << true << true << White << false << pixels(layout::Ticket);
    }
    void gridBoxesStartAsDesigned()
    {
        QFETCH(QString, name);
        // No load() here: the load hides the routing row and would change what is compared.
        FormFixture fx;
        auto* box = test::boxNamed(fx.form(), name);
        QVERIFY(box);
        QTEST(box->isEnabled(), "enabled");
        // isHidden() reports the box's own state, so the result does not depend on whether the
        // window is on screen.
        QTEST(!box->isHidden(), "shown");
        QTEST(box->background(), "background");
        QTEST(box->isBold(), "bold");
        QTEST(box->geometry(), "geometry");
        QVERIFY(box->text().isEmpty());
    }

    // Every column is built with the window; those past the columns shown at start wait
    // hidden, in a fresh start's state, named and described, and in the tab order right
    // after their row's box to the left.
    void hiddenColumnsWaitInAFreshStartsState()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QStringList expected{QStringLiteral("txtOrigin")}, chain;
        // The walk starts at the origin because the focus chain is a ring with no first widget of
        // its own.
        QWidget* w = fx->grid.txtOrigin;
        for (layout::Row row : layout::AllRows) {
            for (int k = 0; k < ColumnCount; ++k) {
                const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(layout::spec(row).name)).arg(k);
                // The name is recorded before the skip below, so the order check covers all
                // columns while the state checks cover those from 5 up.
                expected << name;
                if (k < 5)
                    continue;
                auto* box = fx->findChild<TextBox*>(name);
                QVERIFY2(box, qPrintable(name));
                QVERIFY(box->isHidden());
                QVERIFY(!box->isEnabled());
                QCOMPARE(box->background(), White);
                QVERIFY(box->text().isEmpty());
                QVERIFY(!box->accessibleName().isEmpty());
            }
        }
        // nextInFocusChain() also returns disabled and hidden widgets, which the Tab key would
        // skip. A stray widget between two boxes shifts the names after it and fails the
        // comparison.
        for (qsizetype i = 0; i < expected.size(); ++i, w = w->nextInFocusChain())
            chain << w->objectName();
        QCOMPARE(chain, expected);
    }

    // A caption wider than its designed box widens it, keeping the edge that lines it up:
    // the right edge of the grid's labels, the left edge of the others.
    void otherControlsStartAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QRect>("geometry");   // the buttons' relative to the frame
        QTest::addColumn<int>("grows");        // -1 leftwards, 1 rightwards, 0 fixed
        // The first five labels are the grid's and grow leftwards, the rest rightwards, so this
        // test depends on the order of layout::Labels.
        for (std::size_t i = 0; i < layout::Labels.size(); ++i)
            QTest::newRow(layout::Labels[i].name) << layout::Labels[i].name << layout::LabelTexts[i] << true
                                                   << pixels(layout::Labels[i]) << (i < 5 ? -1 : 1);
        // Matched by index with layout::Buttons. Index 1 is OK, the one button expected disabled.
        const QString captions[] = {"&Encode", "&OK", "&Clear", "Cancel"};
        for (std::size_t i = 0; i < layout::Buttons.size(); ++i)
            QTest::newRow(layout::Buttons[i].name) << layout::Buttons[i].name << captions[i] << (i != 1)
                                                    << pixels(layout::Buttons[i]) << 0;
        QTest::newRow("chkGlobalRouting") << "chkGlobalRouting" << "&Global Routing" << true
                                          << pixels(layout::GlobalRoutingCheck) << 1;
        QTest::newRow("chkRedisplay") << "chkRedisplay" << "&Keep Image " << true << pixels(layout::KeepImage) << 1;
        QTest::newRow("chkMirrrorImage") << "chkMirrrorImage" << "&Mirror Return" << true
                                         << pixels(layout::MirrorImage) << 1;
        // The empty caption is a filler: captions are compared for labels and buttons, not for a
        // combo box.
        QTest::newRow("cboDisc") << "cboDisc" << "" << true << pixels(layout::Discount) << 0;
        QTest::newRow("fraControl") << "fraControl" << "" << true << pixels(layout::Frame) << 0;
    }
    void otherControlsStartAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, geometry);
        QFETCH(int, grows);
        FormFixture fx;
        auto* control = test::controlNamed(fx.form(), name);
        QVERIFY(control);
        QTEST(control->isEnabled(), "enabled");
        QVERIFY(!control->isHidden());
        QVERIFY(!control->font().bold());
        const QRect actual = control->geometry();
        QCOMPARE(actual.top(), geometry.top());
        QCOMPARE(actual.height(), geometry.height());
        // A control that may grow takes the larger of its designed width and its size hint.
        // Designed 60 wide with a hint of 72, it must be 72; a grid label then starts 12 pixels
        // further left, with its right edge unmoved.
        QCOMPARE(actual.width(), grows == 0 ? geometry.width() : std::max(geometry.width(), control->sizeHint().width()));
        if (grows < 0)
            QCOMPARE(actual.right(), geometry.right());
        else
            QCOMPARE(actual.left(), geometry.left());
        if (auto* label = qobject_cast<QLabel*>(control))
            QCOMPARE(label->text(), caption);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), caption);
            QVERIFY(!button->isChecked());
        }
        // Qt makes push buttons inside a QDialog autoDefault by itself, so this holds only if the
        // window turns that off.
        if (auto* push = qobject_cast<QPushButton*>(control))
            QVERIFY(!push->isDefault() && !push->autoDefault());
        // The list is still empty because the load fills it.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            QVERIFY(combo->isEditable() && combo->count() == 0);
        // A widened caption stays clear of every box.
        for (TextBox* box : test::allBoxes(fx.form()))
            if (box->parentWidget() == control->parentWidget())
                QVERIFY2(!actual.intersects(box->geometry()), qPrintable(box->objectName()));
    }

    void windowStartsAsDesigned()
    {
        // Taken before the window is built, so a change made during construction would show.
        const QFont desktopFont = QApplication::font();
        FormFixture fx;
        // Built in the dialog font; the message boxes keep the desktop's.
        QCOMPARE(QApplication::font(), desktopFont);
        QCOMPARE(fx->windowTitle(), QStringLiteral(" KVX - Informative Pricing"));
        QCOMPARE(fx->grid.txtOrigin->font().pointSizeF(), 8.25);
        // txtDest[10] stands for the hidden columns, which must have the window's font too.
        for (const QWidget* box : {static_cast<QWidget*>(fx->grid.txtDest[10]), static_cast<QWidget*>(fx->StatusBar1)})
            QCOMPARE(box->font().family(), fx->font().family());
        QCOMPARE(fx->windowWidthTwips(), 6300);
        QCOMPARE(fx->frameLeftTwips(), 4500);
        QCOMPARE(fx->height(), pixels(0, 0, 0, 5160).height());
        // The bar starts at 4740 / 15 = 316 and is 420 / 15 = 28 high, ending at 344, exactly the
        // window height of 5160 / 15.
        QCOMPARE(fx->StatusBar1->geometry(), QRect(0, pixels(0, 4740, 0, 0).y(), fx->width(), pixels(0, 0, 0, 420).height()));
        // Button positions are relative to fraControl, so they are moved by its position before
        // being compared with the window's rectangle.
        for (QPushButton* button : {fx->CmdEncDec, fx->CmdOK, fx->CmdClear, fx->CmdCancel})
            QVERIFY(fx->rect().contains(button->geometry().translated(fx->fraControl->pos())));
        QVERIFY(!fx->CmdOK->isEnabled());
        QVERIFY(fx->txtCurrentField == nullptr);
        QVERIFY(fx->strEncode.isEmpty());
    }

    // What the load changes: the discount list, the point of sale from the office, the
    // focus, and the global-routing row hidden for want of a code.
    void loadFillsTheListAndHidesTheRoutingRow()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QStringList entries;
        for (int i = 0; i < fx->options.cboDisc->count(); ++i)
            entries << fx->options.cboDisc->itemText(i);
        QCOMPARE(entries, (QStringList{"(none)", "IN - Infant", "CH - Child", "ZZ - Youth", "ZS - Student",
                                       "CD - Senior Citizen", "U - Korvales", "UP - Korvales incl public"}));
        // Filling an empty QComboBox normally selects its first entry, so "(none)" would appear
        // here unless the load cleared it.
        QVERIFY(fx->options.cboDisc->currentText().isEmpty());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
        QVERIFY(fx->CmdEncDec->isEnabled());
        QVERIFY(!fx->CmdOK->isEnabled());
        QVERIFY(!fx->grid.chkGlobalRouting->isChecked());
        for (TextBox* box : test::boxesOf(fx->grid.txtGlobalRouting))
            QVERIFY(box->isHidden());
        // With no destinations typed, the load must leave the window at its designed width.
        QCOMPARE(fx->windowWidthTwips(), 6300);
    }

    void tabSkipsClosedAndHiddenBoxes()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.type("osllonfra");
        // A complete point of sale passes the focus on when the Tab key is let go in it.
        fx->options.txtSales->setText(QStringLiteral("OS"));
        fx->grid.txtOrigin->setFocus();
        QStringList visited{fx.focusedName()};
        // One Tab for each of the 21 names, the last one wrapping round, which is why txtOrigin is
        // expected again at the end.
        for (int i = 0; i < SomeColumnsOpenTabOrder.size(); ++i) {
            fx.key(Qt::Key_Tab);
            visited << fx.focusedName();
        }
        QCOMPARE(visited, SomeColumnsOpenTabOrder + QStringList{"txtOrigin"});

        // With the routing row shown, its open boxes come after the class row.
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        QVERIFY(fx->grid.chkGlobalRouting->isChecked());
        // txtClass(1) is the last open class box with two legs, so the next Tab must enter the
        // routing row. Two routing boxes are open, and the third Tab leaves for txtSales.
        fx->grid.txtClass[1]->setFocus();
        fx.key(Qt::Key_Tab);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtGlobalRouting(0)"));
        fx.key(Qt::Key_Tab);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtGlobalRouting(1)"));
        fx.key(Qt::Key_Tab);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
    }

    void checkBoxesShowTheirHint_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Keep Image") << "chkRedisplay"
                                    << "This choice keeps the Dialogue on your screen after the command is sent to Vestrel.";
        QTest::newRow("Mirror Return")
            << "chkMirrrorImage" << "This choice creates a mirror return from the last destination including airline and class.";
    }
    void checkBoxesShowTheirHint()
    {
        QFETCH(QString, name);
        FormFixture fx;
        QVERIFY(fx.load());
        auto* box = fx->findChild<QCheckBox*>(name);
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(box->isChecked());
        QTEST(fx->hint(), "hint");
        // The second click must clear the hint as well as the tick, or the text would outlast the
        // choice it describes.
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(!box->isChecked());
        QCOMPARE(fx->hint(), QString());
    }

    // The combo box and the check box handle keys of their own, so Escape is tried from them as
    // well as from a plain box.
    void escapePressesCancel_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("in the origin") << "txtOrigin";
        QTest::newRow("in the discount") << "cboDisc";
        QTest::newRow("on a check box") << "chkMirrrorImage";
    }
    void escapePressesCancel()
    {
        QFETCH(QString, focus);
        FormFixture fx;
        QVERIFY(fx.load());
        QSignalSpy cancelled(fx->CmdCancel, &QPushButton::clicked);
        QSignalSpy finished(&fx.form(), &QDialog::finished);
        test::controlNamed(fx.form(), focus)->setFocus();
        fx.key(Qt::Key_Escape);
        // QDialog closes on Escape by itself without touching a button. Counting the click proves
        // the key went through Cancel, and one finished signal proves the window ended once.
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(fx->isUnloaded());
        QVERIFY(!fx->isVisible());
        QCOMPARE(finished.count(), 1);
        QVERIFY(!fx->hasSession());
    }

    void closingTheWindowUnloadsIt()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QSignalSpy finished(&fx.form(), &QDialog::finished);
        // close() returns true only when the close event is accepted. This way out must end as
        // Cancel does: unloaded, finished once and without a session.
        QVERIFY(fx->close());
        QVERIFY(fx->isUnloaded());
        QCOMPARE(finished.count(), 1);
        QVERIFY(!fx->hasSession());
    }
};

KVX_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
