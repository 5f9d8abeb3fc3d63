/*
 * Types or assigns dates and indicators in a loaded window and checks the reactions: what the
 * pricing input receives, which keys are refused, where focus goes, and how boxes open, close and
 * change colour. Each test first calls typeChain, because a segment's boxes open only once its
 * destination is complete. An indicator in column k acts on the boxes of column k + 1, while a
 * date change recolours the date row and decides OK. The helpers colours and openFlags turn box
 * states into short strings, so that a data row can state the expected result in one word.
 */
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QPushButton>

using namespace kvx;
using kvx::layout::Row;
using kvx::test::FormFixture;

namespace {
// The rows of column k + 1 that an indicator in column k opens or closes. The destination and the
// indicator of that column are not among them, as they follow the destination chain.
constexpr Row NextSegmentRows[] = {Row::Date, Row::Air, Row::Class, Row::GlobalRouting};

// One letter per colour, W white, Y yellow, G light grey, for the boxes of `row` from column 0.
QString colours(frmKVX& f, Row row, int count)
{
    QString letters;
    for (int k = 0; k < count; ++k) {
        const QColor c = f.grid.box(row, k)->background();
        // A colour outside the three becomes a question mark, so it shows up as a mismatch in the
        // compared string instead of passing unnoticed.
        letters += c == White ? u'W' : c == Yellow ? u'Y' : c == LightGrey ? u'G' : u'?';
    }
    return letters;
}

// The enabled flags of the four segment boxes of column k, "1" for each open one.
QString openFlags(frmKVX& f, int k)
{
    QString flags;
    for (Row row : NextSegmentRows)
        flags += f.grid.box(row, k)->isEnabled() ? u'1' : u'0';
    return flags;
}

} // namespace

class TestDateIndicator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachKeystrokeReachesThePricingInput_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("day and month") << "txtDate(0)" << "01sep" << QStringList{"0", "01", "01S", "01SE", "01SEP"};
        QTest::newRow("any character") << "txtDate(0)" << "01/09" << QStringList{"0", "01", "01/", "01/0", "01/09"};
        QTest::newRow("indicator") << "txtInd(0)" << "1\bb" << QStringList{"1", "", "B"};
        // A refused key still adds an entry, because typeAndWatch notes the value after each key;
        // the repeated 2 shows that the input did not change.
        QTest::newRow("refused indicator") << "txtInd(0)" << "2a" << QStringList{"2", "2"};
    }
    void eachKeystrokeReachesThePricingInput()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(2);
        auto* target = test::boxNamed(fx.form(), box);
        target->setFocus();
        QTEST(fx.typeAndWatch(keys, box), "seen");
        QVERIFY(target->isBold());
    }

    void indicatorTakesOnlyItsCharacters_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("4") << "4" << "" << 1;
        QTest::newRow("A") << "a" << "" << 1;
        QTest::newRow("*") << "*" << "" << 1;
        QTest::newRow("space") << " " << "" << 1;
        QTest::newRow("0") << "0" << "" << 1;
        QTest::newRow("lower-case b") << "b" << "B" << 0;
        QTest::newRow("stop and turnaround") << "3t" << "3T" << 0;
        QTest::newRow("backspace") << "1\b" << "" << 0;
        QTest::newRow("refused between") << "1x" << "1" << 1;
    }
    void indicatorTakesOnlyItsCharacters()
    {
        QFETCH(QString, keys);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(2);
        // Typing the chain comes first, so the counter is reset here to count only the beeps of
        // the indicator keys.
        fx.desktop.reset();
        fx.typeInto(fx->grid.txtInd[0], keys);
        QTEST(fx->grid.txtInd[0]->text(), "text");
        QTEST(fx.desktop.beeps, "beeps");
        QVERIFY(fx->grid.txtInd[0]->isBold());
    }

    // A full box moves on to the next one of its row, caret at the start, when that one is open.
    void fullBoxMovesOn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("destinations");
        QTest::addColumn<QString>("focus");
        // Five destinations make column 4 complete and open its date, so focus leaves txtDate(3);
        // with four, txtDate(4) is closed and focus stays.
        QTest::newRow("date, next open") << "txtDate(3)" << "04sep" << 5 << "txtDate(4)";
        QTest::newRow("date, next closed") << "txtDate(3)" << "04sep" << 4 << "txtDate(3)";
        QTest::newRow("last date") << "txtDate(10)" << "04sep" << 11 << "txtDate(10)";
        QTest::newRow("indicator, next open") << "txtInd(0)" << "1b" << 2 << "txtInd(1)";
        QTest::newRow("indicator, next closed") << "txtInd(0)" << "1b" << 1 << "txtInd(0)";
    }
    void fullBoxMovesOn()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(int, destinations);
        QFETCH(QString, focus);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(destinations);
        auto* next = test::boxNamed(fx.form(), focus);
        // A text set by code leaves the caret at its end, so the 0 checked below can only come
        // from the move; in an empty box it would be 0 anyway. Where focus is meant to stay, next
        // is the typed box itself and must remain empty for the keys.
        if (next->objectName() != box)
            next->setText(next->objectName().startsWith(QLatin1String("txtDate")) ? QStringLiteral("12OCT") : QStringLiteral("2"));
        fx.typeInto(test::boxNamed(fx.form(), box), keys);
        QCOMPARE(fx.focusedName(), focus);
        if (next->objectName() != box)
            QCOMPARE(next->cursorPosition(), 0);
    }

    // The date row colours itself after every date change, and the highest column that
    // has a destination or a complete date decides OK.
    void dateRowColoursAndOk_data()
    {
        QTest::addColumn<int>("destinations");
        QTest::addColumn<QStringList>("indicators");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("colours");
        QTest::addColumn<bool>("ok");
        QTest::newRow("first date only") << 1 << QStringList{} << QStringList{"01sep"} << "WW" << true;
        QTest::newRow("first date short") << 1 << QStringList{} << QStringList{"01se"} << "YW" << false;
        QTest::newRow("second date missing") << 2 << QStringList{} << QStringList{"01sep"} << "WYW" << false;
        // Column 1 is the highest with a destination and its date is complete: OK opens, and the
        // empty first date is not marked.
        QTest::newRow("second date decides") << 2 << QStringList{} << QStringList{"", "02sep"} << "YWW" << true;
        QTest::newRow("both dates") << 2 << QStringList{} << QStringList{"01sep", "02sep"} << "WWW" << true;
        QTest::newRow("last of three missing") << 3 << QStringList{} << QStringList{"01sep", "02sep"} << "WWYW" << false;
        // The short middle date is marked yellow, yet OK opens, since only column 2, the highest,
        // decides.
        QTest::newRow("a short date in the middle") << 3 << QStringList{} << QStringList{"01sep", "02s", "03sep"}
                                                    << "WYWW" << true;
        // A surface leg has no date: its box stays grey and never decides OK.
        QTest::newRow("surface leg, grey date") << 3 << QStringList{"2"} << QStringList{"01sep"} << "WGYW" << false;
        QTest::newRow("surface leg, later date") << 3 << QStringList{"2"} << QStringList{"01sep", "", "03sep"}
                                                 << "WGWW" << true;
    }
    void dateRowColoursAndOk()
    {
        QFETCH(int, destinations);
        QFETCH(QStringList, indicators);
        QFETCH(QStringList, dates);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(destinations);
        // Indicators go first, because a surface leg closes the date box of the next column, and
        // the dates typed afterwards must meet the final open or closed state.
        for (int k = 0; k < indicators.size(); ++k)
            fx.typeInto(fx->grid.txtInd[k], indicators[k]);
        for (int k = 0; k < dates.size(); ++k) {
            // An empty entry means the box is left untouched; a closed box must have one, or the
            // check below fails.
            if (dates[k].isEmpty())
                continue;
            QVERIFY2(fx->grid.txtDate[k]->isEnabled(), qPrintable(fx->grid.txtDate[k]->objectName()));
            fx.typeInto(fx->grid.txtDate[k], dates[k]);
            QCOMPARE(fx.request().segments[k].date, dates[k].toUpper());
        }
        // One column past the last destination is read too, to see that a date without a
        // destination stays white; data rows must therefore keep destinations below ColumnCount.
        QTEST(colours(fx.form(), Row::Date, destinations + 1), "colours");
        QTEST(fx->CmdOK->isEnabled(), "ok");
    }

    // A date given by code without a destination is not needed, so it is white, and it
    // does not touch OK.
    void dateWithoutDestinationIsNotNeeded()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(1);
        fx.typeInto(fx->grid.txtDate[0], "01sep");
        QVERIFY(fx->CmdOK->isEnabled());
        fx->grid.txtDate[5]->setState(BoxState::NotApplicable);
        // Column 5 has no destination and the text is not a complete date, so column 0 remains the
        // highest column that counts and OK keeps its value.
        fx->grid.txtDate[5]->setText(QStringLiteral("0"));
        QCOMPARE(fx->grid.txtDate[5]->background(), White);
        QVERIFY(fx->CmdOK->isEnabled());
        QCOMPARE(fx.request().segments[5].date, QStringLiteral("0"));
    }

    // What an indicator typed into txtInd(0) leaves of segment 1 (destinations 0 to 2 set).
    void indicatorOpensOrClosesTheNextSegment_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("colours");
        QTest::newRow("stop") << "1" << "1111" << "WWWW";
        QTest::newRow("surface") << "2" << "0000" << "GGGG";
        QTest::newRow("stop and surface") << "3" << "0000" << "GGGG";
        QTest::newRow("surface removed") << "2\b" << "1111" << "WWWW";
        QTest::newRow("surface, then stop") << "2\b1" << "1111" << "WWWW";
        QTest::newRow("surface and fare break") << "2b" << "0000" << "GGGG";
        QTest::newRow("stop and turnaround") << "1t" << "1111" << "WWWW";
        QTest::newRow("fare break after surface removed") << "2\bb" << "1111" << "WWWW";
        // The 2 keeps the segment closed even when a 1 is typed after it; it has to be removed
        // first, as in the row with the backspace.
        QTest::newRow("surface, then stop after it") << "21" << "0000" << "GGGG";
    }
    void indicatorOpensOrClosesTheNextSegment()
    {
        QFETCH(QString, keys);
        FormFixture fx;
        QVERIFY(fx.load());
        // Destination 1 must be set, or segment 1 would stay closed for any indicator, as the next
        // test shows for segment 3.
        fx.typeChain(3);
        fx.typeInto(fx->grid.txtInd[0], keys);
        QTEST(openFlags(fx.form(), 1), "open");
        QString segmentColours;
        for (Row row : NextSegmentRows) {
            const QColor c = fx->grid.box(row, 1)->background();
            segmentColours += c == White ? u'W' : c == LightGrey ? u'G' : u'?';
        }
        QTEST(segmentColours, "colours");
    }

    // Destination 2 set and destination 3 empty: no leg leaves yet, so segment 3 is
    // closed whatever the indicator says, and keeps its colours.
    void noLegYetClosesTheSegmentKeepingItsColours()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(4);
        // The grey is set up while destination 3 is still complete. The 1 typed later would paint
        // column 3 white if a leg left destination 2, so unchanged grey shows that the reaction
        // leaves the colours alone.
        fx.typeInto(fx->grid.txtInd[2], "2");
        QCOMPARE(fx->grid.txtAir[3]->background(), LightGrey);
        fx->grid.txtDest[3]->setFocus();
        fx->grid.txtDest[3]->selectAll();
        fx.key(Qt::Key_Backspace);
        fx->grid.txtInd[2]->setFocus();
        fx.key(Qt::Key_Backspace);
        fx.type("1");
        QCOMPARE(fx->grid.txtInd[2]->text(), QStringLiteral("1"));
        for (Row row : {Row::Air, Row::Class, Row::GlobalRouting}) {
            QVERIFY(!fx->grid.box(row, 3)->isEnabled());
            QCOMPARE(fx->grid.box(row, 3)->background(), LightGrey);
        }
    }

    void lastIndicatorIsPassedOnOnly()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(ColumnCount);
        fx.typeInto(fx->grid.txtInd[10], "2");
        QCOMPARE(fx.request().segments[10].ind, QStringLiteral("2"));
        // There is no column 11 to close. The boxes of column 10 must stay open, which shows that
        // its indicator does not act on its own column instead.
        QCOMPARE(openFlags(fx.form(), 10), QStringLiteral("1111"));
        QCOMPARE(fx->grid.txtAir[10]->background(), White);
    }

    // An indicator given by code to a closed box still sets the next segment; the request
    // holds it as the box does, and sends it only once its destination is complete.
    void closedIndicatorIsHeldNotSent()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(3);
        fx->grid.txtDest[0]->setFocus();
        // End moves the caret behind the code, so Backspace takes the last letter and leaves LO,
        // too short to keep column 0 open.
        fx.key(Qt::Key_End);
        fx.key(Qt::Key_Backspace);
        QVERIFY(!fx->grid.txtInd[0]->isEnabled());
        fx->grid.txtInd[0]->setText(QStringLiteral("2"));
        QCOMPARE(openFlags(fx.form(), 1), QStringLiteral("0000"));
        QCOMPARE(fx->grid.txtAir[1]->background(), LightGrey);
        QCOMPARE(fx.request().segments[0].ind, QStringLiteral("2"));
        // LO is followed directly by the equals sign: the 2 held in the request has not been
        // written into the command.
        QVERIFY2(fx->pricingInput().GetCommand().startsWith(QStringLiteral("FQIOSL=LO=")),
                 qPrintable(fx->pricingInput().GetCommand()));
    }

    void assignedIndicatorPassesItsFirstTwoCharacters()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(2);
        // Text set by code does not pass through the key filter, so the box can hold three
        // characters while the input gets 1B.
        fx->grid.txtInd[0]->setText(QStringLiteral("1BT"));
        QCOMPARE(fx.request().segments[0].ind, QStringLiteral("1B"));
        QCOMPARE(fx->grid.txtInd[0]->text(), QStringLiteral("1BT"));
    }

    void focusShowsTheHint_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        QTest::newRow("date") << "txtDate(0)" << "Enter date; Ex 01SEP.";
        QTest::newRow("indicator") << "txtInd(0)"
                                   << "1 = Stop, 2 = Surface, 3 = Stop + Surface. B = FareBreakPoint, T = Turnaround.";
    }
    void focusShowsTheHint()
    {
        QFETCH(QString, box);
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(1);
        auto* target = test::boxNamed(fx.form(), box);
        target->setText(QStringLiteral("12"));
        // A caret between the two characters tells a focus change that selects all or jumps to
        // either end from one that leaves the caret where it was.
        target->setCursorPosition(1);
        target->setFocus();
        QTEST(fx->hint(), "hint");
        QVERIFY(!target->hasSelectedText());
        QCOMPARE(target->cursorPosition(), 1);
        fx->CmdCancel->setFocus();
        QCOMPARE(fx->hint(), QString());
    }
};

KVX_TEST_MAIN(TestDateIndicator)
#include "tst_dateindicator.moc"
