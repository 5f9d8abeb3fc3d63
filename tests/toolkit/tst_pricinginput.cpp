/*
 * Checks PricingInput, the pricing request that builds up field by field, through its setters, its
 * questions about each column, its change signal and the command lines made from it. Each test
 * builds its own PricingInput, puts text in through the setters or ReadCommand, and compares the
 * stored request or the rendered command with what is expected. Setters store text whether or not
 * it has the right form, and onForm judges it afterwards. A column index outside 0 to 10, or a
 * command line that is refused, must leave the stored request untouched.
 */
#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/PricingInput.h"
#include "TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace kvx;

using ColumnSetter = std::function<void(PricingInput&, qint16, const QString&)>;
// Lets a setter travel as a column of a test table, which needs a registered metatype. The alias
// is needed too: the commas inside the std::function type would split the macro's argument.
Q_DECLARE_METATYPE(ColumnSetter)

namespace {

// The setters that take a column index, each with a label for test row names. std::function calls
// a member pointer with its first argument as the object, so set(input, k, text) runs
// input.SetDate(k, text) for the date entry. A new column setter added here is covered by both the
// storage and the index tests.
const QList<std::pair<const char*, ColumnSetter>> ColumnSetters = {
    {"destination", &PricingInput::SetDestination}, {"indicator", &PricingInput::SetIndicator},
    {"date", &PricingInput::SetDate},               {"airline", &PricingInput::SetAirline},
    {"class", &PricingInput::SetClass},             {"global routing", &PricingInput::SetGlobalRouting},
};

// Fills the input as the window does while the agent types: origin, then column by column.
void fill(PricingInput& input, int columns, bool withOptions)
{
    // One code for each of the eleven columns. Codes[k] is read without a check, so columns must
    // not exceed the length of this list.
    static const QStringList Codes = {"LON", "FRA", "PAR", "AMS", "BRU", "ZRH", "VIE", "PRG", "WAW", "BER", "CPH"};
    input.SetOrigin("OSL");
    for (qint16 k = 0; k < columns; ++k) {
        input.SetDestination(k, Codes[k]);
        // Without options the indicator and the global routing are set to empty text, which leaves
        // them out of the command; this is what makes the short and the long variant differ on
        // every leg.
        input.SetIndicator(k, withOptions ? "1B" : "");
        // Column 0 gets 10SEP and column 10 gets 20SEP, so the day has two digits in every column
        // and no two columns share a date.
        input.SetDate(k, QStringLiteral("%1SEP").arg(k + 10));
        input.SetAirline(k, "LH");
        input.SetClass(k, "C");
        input.SetGlobalRouting(k, withOptions ? "EH" : "");
    }
    input.SetPointOfSale("OSL");
    if (withOptions) {
        input.SetPointOfTicketing("CPH");
        input.SetDiscount("CH*ZZ*IN");
    }
}

} // namespace

class TestPricingInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settersStoreTextAsGiven()
    {
        // 309 characters: blanks, a slash and other separators of the command line, 300 times x
        // and a letter outside ASCII. Trimming, upper-casing, a length limit or a lossy conversion
        // in a setter would show up as a difference.
        const QString odd = QStringLiteral("a b/-.*%1 ").arg(QString("x").repeated(300)) + QChar(0x00E6);
        PricingInput input;
        input.SetOrigin(odd);
        input.SetPointOfSale(odd);
        input.SetPointOfTicketing(odd);
        input.SetDiscount(odd);
        for (qint16 k = 0; k < ColumnCount; ++k) {
            // The column number at the end makes each column's text different, so a setter that
            // writes to the wrong column is noticed.
            for (const auto& [name, set] : ColumnSetters)
                set(input, k, odd + QString::number(k));
        }
        const PricingRequest& r = input.request();
        QCOMPARE(r.origin, odd);
        QCOMPARE(r.sales, odd);
        QCOMPARE(r.ticket, odd);
        QCOMPARE(input.GetDiscount(), odd);
        for (int k = 0; k < ColumnCount; ++k) {
            const QString text = odd + QString::number(k);
            // The indicator is the one field that is cut, here to the letter a and the blank after
            // it. The other five keep the whole text, including the column number.
            const PricingSegment expected{text, text.left(2), text, text, text, text};
            QCOMPARE(r.segments[k], expected);
        }

        // Empty text is a value like any other and replaces what was there, so a field the agent
        // empties does not keep its old content.
        input.SetOrigin({});
        input.SetDate(4, {});
        QVERIFY(input.request().origin.isEmpty());
        QVERIFY(input.request().segments[4].date.isEmpty());
    }

    void indicatorKeepsTwoCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one") << "2" << "2";
        QTest::newRow("two") << "1B" << "1B";
        QTest::newRow("three") << "1BT" << "1B";
    }
    void indicatorKeepsTwoCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        PricingInput input;
        // Column 10 is the last valid one, so this also shows that the upper end of the index
        // range is accepted.
        input.SetIndicator(10, text);
        QCOMPARE(input.request().segments[10].ind, stored);
    }

    void indexOutsideTheColumnsRaisesTheGeneralError_data()
    {
        QTest::addColumn<ColumnSetter>("set");
        QTest::addColumn<qint16>("index");
        for (const auto& [name, set] : ColumnSetters) {
            // -1 and 11 are the nearest neighbours of the valid range 0 to 10; the other two are
            // the ends of qint16, where arithmetic on the index could overflow.
            for (const qint16 index : {qint16(-1), qint16(11), qint16(-32768), qint16(32767)})
                QTest::addRow("%s %d", name, index) << set << index;
        }
    }
    void indexOutsideTheColumnsRaisesTheGeneralError()
    {
        QFETCH(ColumnSetter, set);
        QFETCH(qint16, index);
        PricingInput input;
        // Three filled columns give the comparison at the end something to lose: a setter that
        // changed another column before raising the error would be caught.
        fill(input, 3, true);
        const PricingRequest before = input.request();
        try {
            set(input, index, "LON");
            QFAIL("no error raised");
        } catch (const KvxError& e) {
            // Number, source and description are compared separately, because callers receive all
            // three in the one exception.
            QCOMPARE(e.number, err::General);
            QCOMPARE(e.source, AppInfo::exeName());
            QCOMPARE(e.description, err::GeneralText);
        }
        // The index has to be checked before anything is written: a refused call leaves the
        // request equal to the copy taken earlier.
        QCOMPARE(input.request(), before);
    }

    void discountIsReturnedExactlyAsGiven_data()
    {
        QTest::addColumn<QString>("discount");
        for (const char* text : {"UP - Korvales incl public", "U - Korvales", ",U", ",UP", "CH*ZZ*IN", "(none)", ""})
            QTest::newRow(text) << QString(text);
    }
    void discountIsReturnedExactlyAsGiven()
    {
        QFETCH(QString, discount);
        PricingInput input;
        // A discount is already present when the row's text arrives. Without it, the row with
        // empty text would pass even if SetDiscount ignored empty input.
        input.SetDiscount("CH");
        input.SetDiscount(discount);
        QCOMPARE(input.GetDiscount(), discount);
    }

    void clearRequestLeavesTheInstanceAsNew()
    {
        PricingInput input;
        fill(input, ColumnCount, true);
        input.ClearRequest();
        // A newly built instance serves as the reference, so the test needs no list of default
        // values and also covers fields added to the request later, as far as its comparison
        // includes them.
        const PricingInput fresh;
        QCOMPARE(input.request(), fresh.request());
        QCOMPARE(input.GetDiscount(), fresh.GetDiscount());
        QCOMPARE(input.GetCommand(), fresh.GetCommand());
        QCOMPARE(input.GetMirrorCommand(), fresh.GetMirrorCommand());
    }

    void commandsFollowTheTypedRequest()
    {
        PricingInput input;
        input.SetOrigin("OSL");
        input.SetDestination(0, "LON");
        input.SetDate(0, "01SEP");
        input.SetAirline(0, "LH");
        // The line is made of FQI, the origin, a dash, the destination with its date, then /A with
        // the airline. The mirror command is the same line with /R at the end.
        QCOMPARE(input.GetCommand(), QStringLiteral("FQIOSL-LON01SEP/ALH"));
        QCOMPARE(input.GetMirrorCommand(), QStringLiteral("FQIOSL-LON01SEP/ALH/R"));

        input.SetDiscount("U - Korvales");
        // The second discount replaces the first instead of adding to it, and its leading comma is
        // kept, so the option reads /D,U.
        input.SetDiscount(",U");
        QCOMPARE(input.GetCommand(), QStringLiteral("FQIOSL-LON01SEP/ALH/D,U"));
    }

    // Eleven legs with date, airline and class fit in the line the window sends; with an
    // indicator and a global routing on every leg and every option they do not.
    void elevenSegmentsAgainstTheLimit_data()
    {
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<bool>("fits");
        QTest::newRow("date, airline and class") << false << true;
        QTest::newRow("every field and option") << true << false;
    }
    void elevenSegmentsAgainstTheLimit()
    {
        QFETCH(bool, withOptions);
        QFETCH(bool, fits);
        PricingInput input;
        fill(input, ColumnCount, withOptions);
        // 162 characters is the limit checked here. The comparison with fits works both ways: the
        // row marked false fails if its command turns out to be 162 characters or shorter.
        QVERIFY2((input.GetCommand().size() <= 162) == fits, qPrintable(input.GetCommand()));
        // Length and grammar are separate matters: the command with every option is over the limit
        // and must still parse.
        QVERIFY(parseCommand(input.GetCommand()));
    }

    void anOrdinaryThreeSegmentRequestStaysShort()
    {
        PricingInput input;
        fill(input, 3, false);
        QVERIFY2(input.GetCommand().size() < 80, qPrintable(input.GetCommand()));
        QVERIFY2(input.GetMirrorCommand().size() < 162, qPrintable(input.GetMirrorCommand()));
    }
    // The facts the window and its checks read, for segments typed as a line of
    // "DEST/IND/DATE" (empty parts allowed): which segments are surface legs, are sent,
    // and still need their date, as strings of 0 and 1 by column.
    void facts_data()
    {
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("needsDate");

        // The second leg has no date, so column 1 is the one that needs it: 010. The strings are
        // read from the left, with column 0 first.
        QTest::newRow("flown legs") << QStringList{"LON//01SEP", "FRA//", "PAR//03SEP"} << "000" << "111" << "010";
        // A 2 or 3 at a destination makes the leg after it a surface leg, with or without B or T
        // behind the digit. Here FRA in column 1 carries it, so column 2 is surface and is not
        // sent (1101). Columns 1 and 3 are flown without a date, which gives 0101.
        for (const char* ind : {"2", "3", "2B", "3B", "2T", "3T"})
            QTest::addRow("indicator %s", ind) << QStringList{"LON//01SEP", QStringLiteral("FRA/%1/").arg(ind), "PAR//09SEP", "ROM//"}
                                       << "0010" << "1101" << "0101";
        // Indicators without a 2 or 3 leave the next leg flown. PAR in column 2 is therefore sent
        // and, having no date, still needs one.
        for (const char* ind : {"1", "B", "T", "1B", "1T", ""})
            QTest::addRow("indicator '%s'", ind) << QStringList{"LON//01SEP", QStringLiteral("FRA/%1/02SEP").arg(ind), "PAR//"}
                                         << "000" << "111" << "001";
        // The indicator would affect the leg after it, but none follows, so the segment that
        // carries it stays an ordinary flown one.
        QTest::newRow("indicator of the last destination") << QStringList{"LON/2/01SEP"} << "0" << "1" << "0";
        // FR is too short for a city code: the segment is not sent, and because it is not sent it
        // does not ask for a date either.
        QTest::newRow("an incomplete destination keeps its segment closed") << QStringList{"LON//01SEP", "FR//"} << "00" << "10" << "00";
        // An empty column does not end the request. Column 2 behind the gap is still sent and
        // still needs its date.
        QTest::newRow("a gap") << QStringList{"LON//01SEP", "//", "PAR//"} << "000" << "101" << "001";
    }
    void facts()
    {
        QFETCH(QStringList, segments);
        QFETCH(QString, surface);
        QFETCH(QString, sent);
        QFETCH(QString, needsDate);
        PricingInput input;
        input.SetOrigin("OSL");
        for (qint16 k = 0; k < segments.size(); ++k) {
            // Splitting keeps empty parts, so "PAR//" gives PAR and two empty texts. Each segment
            // in the table needs both slashes, or parts[1] and parts[2] would be out of range.
            const QStringList parts = segments[k].split(u'/');
            input.SetDestination(k, parts[0]);
            input.SetIndicator(k, parts[1]);
            input.SetDate(k, parts[2]);
        }
        // Asks one question of each typed column and writes the answers as a string, so that a
        // failure shows the whole row at once, for example 010 against 011.
        const auto row = [&](auto fact) {
            QString bits;
            for (int k = 0; k < segments.size(); ++k)
                bits += (input.*fact)(k) ? u'1' : u'0';
            return bits;
        };
        QCOMPARE(row(&PricingInput::isSurfaceLeg), surface);
        QCOMPARE(row(&PricingInput::segmentSent), sent);
        QCOMPARE(row(&PricingInput::needsDate), needsDate);
        // Columns the row did not type are empty and must not count: with needsDate at "00" the
        // overall answer has to be false.
        QCOMPARE(input.anyNeedsDate(), needsDate.contains(u'1'));
    }

    // Every field held to its form, whatever the box let through.
    void forms_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onForm");

        // The tested text is part of the row name, which keeps the many rows that share a label
        // apart in the test output.
        const auto add = [](const char* name, Field field, const QString& text, bool on) {
            QTest::addRow("%s '%s'", name, qPrintable(text)) << field << text << on;
        };
        for (const QString& text : QStringList{"", "OSL"})
            add("city", Field::Destination, text, true);
        for (const QString& text : QStringList{"OS", "OSLO", "os1", QStringLiteral("\u00C5S\u00D8"), "O L"})
            add("city", Field::Destination, text, false);
        // 29FEB is on form because the date carries no year that could rule it out.
        for (const QString& text : QStringList{"01SEP", "29FEB", "31JAN", "30APR"})
            add("date", Field::Date, text, true);
        // A day must exist in its month, not just look like one: 31APR has the right shape and is
        // refused.
        for (const QString& text : QStringList{"31FEB", "31APR", "00SEP", "99XYZ", "1SEP", "01sep", "01/09", "0 SEP"})
            add("date", Field::Date, text, false);
        for (const QString& text : QStringList{"LH", "U2", "9W"})
            add("airline", Field::Airline, text, true);
        for (const QString& text : QStringList{"L ", "/R", "L", "lh", QStringLiteral("\u00C5\u00D8"), QStringLiteral("L\uFFFD")})
            add("airline", Field::Airline, text, false);
        add("class", Field::Class, "C", true);
        for (const QString& text : QStringList{"1", "c", QStringLiteral("\u00C5")})
            add("class", Field::Class, text, false);
        add("routing", Field::GlobalRouting, "EH", true);
        for (const QString& text : QStringList{"E", "E1", "eh"})
            add("routing", Field::GlobalRouting, text, false);
        // An indicator is a digit from 1 to 3, a B or a T, or the digit followed by the letter;
        // the order matters, so 1B passes and B1 does not.
        for (const QString& text : QStringList{"1", "2", "3", "B", "T", "1B", "2B", "3T"})
            add("indicator", Field::Indicator, text, true);
        // These texts have at most two characters, so SetIndicator stores them whole and the
        // refusal comes from onForm, not from the cut.
        for (const QString& text : QStringList{"BT", "11", "22", "B1", "1Z", "4"})
            add("indicator", Field::Indicator, text, false);
        for (const QString& text : QStringList{"CH", "CH*ZZ*IN", ",U", ",UP", "(none)", "U - Korvales", "CH - Child", "C1"})
            add("discount", Field::Discount, text, true);
        // Near misses of the accepted forms: a star with nothing on one side, a blank in place of
        // the star, and the wrong case in "(NONE)" and ",u".
        for (const QString& text : QStringList{"C", "CH-ZZ", "CH/R-NYC05SEP/SXXX", "**", "CH*", "*CH", "(NONE)", "CH ZZ", ",u"})
            add("discount", Field::Discount, text, false);
        add("point of sale", Field::Sales, "FRA", true);
        add("point of sale", Field::Sales, "FR1", false);
        add("point of ticketing", Field::Ticket, "CP", false);
    }
    void forms()
    {
        QFETCH(Field, field);
        QFETCH(QString, text);
        QFETCH(bool, onForm);
        PricingInput input;
        // Column 3 stands for any column here; the fields without a column ignore it in their
        // setter. GlobalRouting is the one field of the table left for the default branch, so a
        // new field needs its own case.
        switch (field) {
        case Field::Discount: input.SetDiscount(text); break;
        case Field::Sales: input.SetPointOfSale(text); break;
        case Field::Ticket: input.SetPointOfTicketing(text); break;
        case Field::Destination: input.SetDestination(3, text); break;
        case Field::Indicator: input.SetIndicator(3, text); break;
        case Field::Date: input.SetDate(3, text); break;
        case Field::Airline: input.SetAirline(3, text); break;
        case Field::Class: input.SetClass(3, text); break;
        default: input.SetGlobalRouting(3, text); break;
        }
        QCOMPARE(input.onForm(field, 3), onForm);
    }

    // A change of text signals once with its field and column; the same text again, nothing.
    void changesAreSignalled()
    {
        PricingInput input;
        QSignalSpy spy(&input, &PricingInput::changed);
        input.SetDate(4, "01SEP");
        input.SetDate(4, "01SEP");
        input.SetIndicator(2, "1BT");
        // The change is judged on the stored text: 1BT was cut to 1B, so setting 1B now alters
        // nothing and sends no signal.
        input.SetIndicator(2, "1B");
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[0][0].value<Field>(), Field::Date);
        QCOMPARE(spy[0][1].toInt(), 4);
        QCOMPARE(spy[1][0].value<Field>(), Field::Indicator);
        input.ClearRequest();
        input.ClearRequest();
        // Clearing two filled fields sends one signal, not one per field, and clearing an already
        // empty request sends none: 2 + 1 = 3.
        QCOMPARE(spy.size(), 3);
    }

    // A command read into a request renders as the same line.
    void readCommandRendersTheSameLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("mirror");
        QTest::newRow("one leg") << "FQIOSL-LON01SEP" << false;
        // Uses both date positions, before and after the indicator and airline, a leg without a
        // date, and each option. The /R in the middle is what makes this a mirror command.
        QTest::newRow("everything") << "FQIOSL-LON01SEP:1B+LHC/GEH-FRA03SEP.2+AFY=PAR/R/SOSL/TCPH/DCH*ZZ" << true;
        QTest::newRow("fare option") << "FQIOSL-LON29FEB/D,UP" << false;
    }
    void readCommandRendersTheSameLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, mirror);
        PricingInput input;
        bool readMirror = false;
        // The returned optional holds the error text, so an empty optional means the line was
        // read.
        const std::optional<QString> error = input.ReadCommand(line, &readMirror);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(readMirror, mirror);
        QCOMPARE(mirror ? input.GetMirrorCommand() : input.GetCommand(), line);
    }

    void readCommandRefusesAndKeeps()
    {
        PricingInput input;
        QVERIFY(!input.ReadCommand("FQIOSL-LON01SEP"));
        const PricingRequest before = input.request();
        // Each line has one fault in a different place: a day that does not exist, an indicator of
        // two letters, a discount of stars and an airline with a blank. Each starts with a valid
        // leg, so storing while still reading would leave traces.
        for (const char* line : {"FQIOSL-LON31FEB", "FQIOSL-LON01SEP:BT", "FQIOSL-LON01SEP/D**", "FQIOSL-LON01SEP/AL "})
            QVERIFY2(input.ReadCommand(line), line);
        // The request read before the refused lines must survive them all, so a command has to be
        // checked in full before it replaces anything.
        QCOMPARE(input.request(), before);
    }
};

KVX_TEST_MAIN(TestPricingInput)
#include "tst_pricinginput.moc"
