/*
 * Types three-letter codes into the origin and the eleven destinations and checks how one complete
 * point opens the next box and its own segment. Typing also widens the window, moves focus along
 * the chain and passes each change to the pricing input. The same reactions run when text is
 * assigned by code, but then without the letter filter. Later tests break a chain in the middle,
 * and follow Encode, OK, the hint and txtCurrentField, which depend on how far the chain is
 * complete or on where focus is.
 */
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

using namespace kvx;
using kvx::layout::Row;
using kvx::test::FormFixture;

namespace {
// typeChain types these codes too, so tests can name the expected text of a column by its index.
const QStringList& Codes = kvx::test::DestinationCodes;
// Rows that open and close with the destination of their own column.
constexpr Row SegmentRows[] = {Row::Ind, Row::Date, Row::Air, Row::Class, Row::GlobalRouting};

// Hidden is asked of each box itself, so the list does not depend on whether its parents are on
// screen.
QStringList shownBoxes(frmKVX& f)
{
    QStringList names;
    for (TextBox* box : f.findChildren<TextBox*>())
        if (!box->isHidden())
            names << box->objectName();
    return names;
}

} // namespace

class TestDestinationChain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingOpensTheChainColumnByColumn_data()
    {
        QTest::addColumn<bool>("routing");
        QTest::newRow("routing row hidden") << false;
        QTest::newRow("routing row ticked") << true;
    }
    void typingOpensTheChainColumnByColumn()
    {
        QFETCH(bool, routing);
        // Window width and frame left edge by the highest destination shown, 4 or lower first.
        static const int widths[] = {6300, 7035, 7860, 8640, 9390, 10200, 10935};
        static const int frames[] = {4500, 5400, 6240, 6960, 7800, 8520, 9240};
        FormFixture fx;
        QVERIFY(fx.load());
        if (routing)
            QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        fx->grid.txtOrigin->setFocus();
        fx.type("osl");
        QCOMPARE(fx->grid.txtOrigin->background(), White);
        for (int k = 0; k < ColumnCount; ++k) {
            QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(%1)").arg(k));
            fx.type(Codes[k].toLower());
            TextBox* dest = fx->grid.txtDest[k];
            QCOMPARE(dest->text(), Codes[k]);
            QVERIFY(dest->isBold());
            QCOMPARE(fx.request().segments[k].dest, Codes[k]);
            for (Row row : SegmentRows)
                QVERIFY2(fx->grid.box(row, k)->isEnabled(), qPrintable(fx->grid.box(row, k)->objectName()));
            QCOMPARE(fx->grid.txtDate[k]->background(), Yellow);
            QVERIFY(!fx->CmdOK->isEnabled());
            if (k < 10) {
                QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(%1)").arg(k + 1));
                QVERIFY(fx->grid.txtDest[k + 1]->isEnabled());
                QCOMPARE(fx->grid.txtDest[k + 1]->cursorPosition(), 0);
            } else {
                QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(10)"));
            }

            // The next destination is shown as well, but never fewer than columns 0 to 4 and none
            // past 10: k = 0 gives 4, k = 5 gives 6, k = 10 gives 10.
            const int highest = std::clamp(k + 1, 4, 10);
            // Up to k = 4 the indicator row grows with the destinations; after that it stays one
            // column behind until the end. At k = 4 both show column 5; at k = 5 destination 6
            // appears while the indicators still end at 5.
            const int highestIndicator = std::max(4, k <= 4 ? k + 1 : k);
            for (int c = 0; c < ColumnCount; ++c) {
                const QString at = QStringLiteral("after txtDest(%1), column %2").arg(k).arg(c);
                for (Row row : {Row::Dest, Row::Date, Row::Air, Row::Class})
                    QVERIFY2(fx->grid.box(row, c)->isHidden() == (c > highest), qPrintable(at));
                QVERIFY2(fx->grid.txtInd[c]->isHidden() == (c > highestIndicator), qPrintable(at));
                QVERIFY2(fx->grid.txtGlobalRouting[c]->isHidden() == (!routing || c > highest), qPrintable(at));
            }
            // The tables begin at highest column 4, hence the offset: at k = 5 the width is
            // widths[2], 7860, and the frame stands at 6240.
            QCOMPARE(fx->windowWidthTwips(), widths[highest - 4]);
            QCOMPARE(fx->frameLeftTwips(), frames[highest - 4]);
            for (QPushButton* button : {fx->CmdEncDec, fx->CmdOK, fx->CmdClear, fx->CmdCancel})
                QVERIFY(fx->rect().contains(button->geometry().translated(fx->fraControl->pos())));
        }
    }

    void eachKeystrokeReachesThePricingInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("origin") << "txtOrigin" << "osl" << QStringList{"O", "OS", "OSL"};
        QTest::newRow("destination") << "txtDest(0)" << "lo\bn" << QStringList{"L", "LO", "L", "LN"};
        QTest::newRow("refused digit") << "txtDest(0)" << "l1" << QStringList{"L", "L"};
    }
    void eachKeystrokeReachesThePricingInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        FormFixture fx;
        QVERIFY(fx.load());
        // The completed origin moves focus to txtDest(0) by itself, so no box has to be focused
        // here.
        if (box != QLatin1String("txtOrigin"))
            fx.type("osl");
        QCOMPARE(fx.focusedName(), box);
        QTEST(fx.typeAndWatch(keys, box), "seen");
    }

    // Refused in all twelve boxes: one beep each, and nothing changes.
    void refusedCharactersChangeNothing_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("digit") << "7";
        QTest::newRow("space") << " ";
        QTest::newRow("full stop") << ".";
        QTest::newRow("hyphen") << "-";
        QTest::newRow("slash") << "/";
        // Being a letter is not enough; the filter has to refuse this one too.
        QTest::newRow("accented letter") << "\u00e9";
    }
    void refusedCharactersChangeNothing()
    {
        QFETCH(QString, key);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(ColumnCount);
        // One box is left a letter short, so a refusal there cannot be put down to a full box. It
        // is the last one, because cutting an earlier destination would close the box after it,
        // which could then not take focus.
        fx->grid.txtDest[10]->setText(QStringLiteral("SI"));
        const PricingRequest before = fx.request();
        QList<TextBox*> boxes{fx->grid.txtOrigin};
        for (TextBox* box : test::boxesOf(fx->grid.txtDest))
            boxes << box;
        for (TextBox* box : boxes) {
            box->setFocus();
            const QString text = box->text();
            fx.desktop.reset();
            fx.type(key);
            QCOMPARE(fx.desktop.beeps, 1);
            QCOMPARE(box->text(), text);
            QCOMPARE(fx.focused(), box);
            QVERIFY(box->isBold());
        }
        QVERIFY(fx.request() == before);
    }

    // A letter removed from a destination in the middle closes what follows it, hides
    // nothing and keeps the texts; typing it again opens it all again.
    void removingALetterClosesTheFollowingSegment_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("typed");
        // Column 2 is among the columns shown from the start, while column 7 was brought up by
        // typing. The value of typed must be at least k + 2, so that destination k + 1 holds a
        // code whose survival can be checked.
        QTest::newRow("column 2") << 2 << 4;
        QTest::newRow("column 7") << 7 << 9;
    }
    void removingALetterClosesTheFollowingSegment()
    {
        QFETCH(int, k);
        QFETCH(int, typed);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(typed);
        const QStringList shown = shownBoxes(fx.form());
        const int width = fx->windowWidthTwips();

        fx->grid.txtDest[k]->setFocus();
        // End comes first: Backspace deletes before the caret, which must stand behind the last
        // letter.
        fx.key(Qt::Key_End);
        fx.key(Qt::Key_Backspace);
        QCOMPARE(fx.request().segments[k].dest, Codes[k].left(2));
        QVERIFY(!fx->grid.txtDest[k + 1]->isEnabled());
        QCOMPARE(fx->grid.txtDest[k + 1]->text(), Codes[k + 1]);
        for (Row row : SegmentRows)
            QVERIFY2(!fx->grid.box(row, k)->isEnabled(), qPrintable(fx->grid.box(row, k)->objectName()));
        QCOMPARE(fx->grid.txtDate[k]->background(), White);
        QCOMPARE(shownBoxes(fx.form()), shown);
        QCOMPARE(fx->windowWidthTwips(), width);

        // The caret still stands after the two letters that remain, so the removed one alone
        // completes the code and moves focus on.
        fx.type(Codes[k].right(1).toLower());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(%1)").arg(k + 1));
        QCOMPARE(fx->grid.txtDest[k + 1]->cursorPosition(), 0);
        QVERIFY(fx->grid.txtDest[k + 1]->isEnabled());
        for (Row row : SegmentRows)
            QVERIFY(fx->grid.box(row, k)->isEnabled());
    }

    // Encode is for looking up a code: it closes when no destination is left to fill.
    void encodeFollowsTheLastDestinations()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(ColumnCount);
        QVERIFY(!fx->CmdEncDec->isEnabled());
        fx->grid.txtOrigin->setFocus();
        QVERIFY(fx->CmdEncDec->isEnabled());
        fx->grid.txtDest[5]->setFocus();
        QVERIFY(!fx->CmdEncDec->isEnabled());

        // Destination 9 cut short closes destination 10, which keeps its code.
        fx->grid.txtDest[9]->setFocus();
        fx.key(Qt::Key_End);
        fx.key(Qt::Key_Backspace);
        QVERIFY(!fx->grid.txtDest[10]->isEnabled());
        QCOMPARE(fx->grid.txtDest[10]->text(), QStringLiteral("SIN"));

        // A code written into destination 10 (as the encode dialog does) closes Encode
        // when destinations 0 to 8 are complete, whatever destination 9 holds.
        fx->grid.txtOrigin->setFocus();
        QVERIFY(fx->CmdEncDec->isEnabled());
        // The code differs from the SIN already there, since setting the same text would send no
        // change. The box is closed at this moment, but the reaction runs all the same.
        fx->grid.txtDest[10]->setText(QStringLiteral("BCN"));
        QVERIFY(!fx->CmdEncDec->isEnabled());
    }

    void okNeedsTheFirstDestination()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(1);
        fx->grid.txtDate[0]->setFocus();
        fx.type("01sep");
        QVERIFY(fx->CmdOK->isEnabled());

        fx->grid.txtOrigin->setFocus();
        fx.key(Qt::Key_End);
        fx.key(Qt::Key_Backspace);
        QCOMPARE(fx->grid.txtOrigin->background(), Yellow);
        // OK does not depend on the origin: cutting it to OS only turns it yellow.
        QVERIFY(fx->CmdOK->isEnabled());
        fx.type("l");

        // Set by hand, so that the check below shows OK losing the default mark along with its
        // enabled state.
        fx->CmdOK->setDefault(true);
        fx->grid.txtDest[0]->setFocus();
        fx->grid.txtDest[0]->selectAll();
        fx.key(Qt::Key_Backspace);
        QCOMPARE(fx.request().segments[0].dest, QString());
        QCOMPARE(fx->grid.txtDest[0]->background(), Yellow);
        QVERIFY(!fx->CmdOK->isEnabled());
        QVERIFY(!fx->CmdOK->isDefault());
    }

    // Text given by code counts by its length alone: three characters complete a point.
    void assignedCodeCountsByItsLength_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("complete");
        // The keyboard would refuse the 1 and the hyphen; assigned text is not filtered.
        QTest::newRow("three characters of any kind") << "1A-" << true;
        // Exactly three is the rule, so six characters leave the point as incomplete as two do.
        QTest::newRow("too long") << "LONDON" << false;
        QTest::newRow("too short") << "LO" << false;
    }
    void assignedCodeCountsByItsLength()
    {
        QFETCH(QString, code);
        QFETCH(bool, complete);
        FormFixture fx;
        QVERIFY(fx.load());
        fx->grid.txtOrigin->setText(QStringLiteral("OSL"));
        fx->grid.txtDest[0]->setText(code);
        QCOMPARE(fx->grid.txtDest[0]->text(), code);
        QCOMPARE(fx.request().segments[0].dest, code);
        QCOMPARE(fx->grid.txtDest[1]->isEnabled(), complete);
        QCOMPARE(fx->grid.txtDate[0]->isEnabled(), complete);
        QCOMPARE(fx->grid.txtDest[0]->background(), complete ? White : Yellow);
    }

    void leavingABoxRemembersItAndClearsTheHint()
    {
        const QString hint = QStringLiteral("Enter a three letter destination code. Ex OSL (use airport codes when possible)");
        FormFixture fx;
        QVERIFY(fx.load());
        QCOMPARE(fx->hint(), hint);
        // The third letter moves focus to txtDest[0], and that counts as leaving the origin:
        // txtCurrentField names the box left last, not the focused one.
        fx.type("osl");
        QCOMPARE(fx->txtCurrentField, fx->grid.txtOrigin);
        QCOMPARE(fx->hint(), hint);
        fx->options.chkRedisplay->setFocus();
        QCOMPARE(fx->hint(), QString());
        QCOMPARE(fx->txtCurrentField, fx->grid.txtDest[0]);
    }
};

KVX_TEST_MAIN(TestDestinationChain)
#include "tst_destinationchain.moc"
