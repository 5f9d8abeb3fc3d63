/*
 * Checks how a command and its answer become the lines people read, and how a bounded queue hands
 * such lines to a reader that may be slower than the writer. Qt Test runs the private slots as
 * tests; a slot whose name ends in _data runs before its partner and fills the rows that the
 * partner fetches by column name. The formatting tests compare what exchangeLines and noticeLines
 * return. Each feed test builds an ExchangeFeed with a limit of its own, appends to it and takes
 * from it, so no state passes between tests.
 */
#include "ExchangeFeed.h"
#include "TestEnvironment.h"
#include "Transcript.h"

#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace kvx;

// What the session's screen and console show of an exchange, and the bounded feed that
// carries it there from the server's thread.
class TestExchangeFeed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exchangeReadsAsOnATerminal_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("answer of several lines")
            << "JD*OFFICE" << "OFFICE PROFILE\nOFFICE ID: OSLKV0100"
            << QStringList{"> JD*OFFICE", "OFFICE PROFILE", "OFFICE ID: OSLKV0100", ""};
        // Fields parted by tabs line up under one another, whatever the tab stops.
        QTest::newRow("an answer's fields stand in columns")
            << "DACBERGEN" << "ENTRIES: 2\nBGO\tBergen Airport, Flesland\tBergen\tNO\nOSL\tOslo\tOslo\tNO"
            << QStringList{"> DACBERGEN", "ENTRIES: 2", "BGO  Bergen Airport, Flesland  Bergen  NO",
                           "OSL  Oslo                      Oslo    NO", ""};
        // Widths are measured after spelling out: "B<U+001B>" is 9 characters, and with two blanks
        // between columns the next field starts 11 further on, so "E" is followed by ten blanks.
        QTest::newRow("a spelled-out character widens its column")
            << "DAC" << "A\tB\x1b\tC\nDD\tE\tF"
            << QStringList{"> DAC", "A   B<U+001B>  C", "DD  E          F", ""};
        // Left in place, U+202E would make a display that honours it show the letters after it in
        // reverse, a different command from the one sent.
        QTest::newRow("right-to-left override and isolates in a command")
            << QStringLiteral("DAC\u202ELSO\u2066X\u2069") << "X"
            << QStringList{"> DAC<U+202E>LSO<U+2066>X<U+2069>", "X", ""};
        QTest::newRow("invisible format characters in an answer")
            << "JD*OFFICE" << QStringLiteral("\uFEFFOSL\u200B\u200C\u200D\u200E\u200F\u061C\u202A\u202B\u202C\u202D\u2067\u2068")
            << QStringList{"> JD*OFFICE",
                           "<U+FEFF>OSL<U+200B><U+200C><U+200D><U+200E><U+200F><U+061C><U+202A><U+202B><U+202C><U+202D>"
                           "<U+2067><U+2068>",
                           ""};
        QTest::newRow("escape sequence cannot reach the terminal")
            << "\x1b[2JFQI" << "INVALID FORMAT" << QStringList{"> <U+001B>[2JFQI", "INVALID FORMAT", ""};
        // A command takes exactly one line, so its line feed is spelled out; in an answer the same
        // character starts a new line.
        QTest::newRow("line feed in a command stays on its line")
            << "JD*\nOFFICE" << "INVALID FORMAT" << QStringList{"> JD*<U+000A>OFFICE", "INVALID FORMAT", ""};
        QTest::newRow("tab in a command shows")
            << "DAC\tOSLO" << "X" << QStringList{"> DAC<U+0009>OSLO", "X", ""};
        // Of these, the line feed alone splits an answer: "OK\r\nNEXT" gives two lines, and the
        // first still shows its carriage return.
        QTest::newRow("carriage return, next line and line separator")
            << QStringLiteral("A\u0085B\u2028C") << "OK\r\nNEXT"
            << QStringList{"> A<U+0085>B<U+2028>C", "OK<U+000D>", "NEXT", ""};
        // An empty answer still counts as one empty line, and the closing blank line follows it,
        // which makes three entries.
        QTest::newRow("empty command and answer") << "" << "" << QStringList{"> ", "", ""};
    }
    void exchangeReadsAsOnATerminal()
    {
        QFETCH(QString, command);
        QFETCH(QString, answer);
        QFETCH(QStringList, lines);
        QCOMPARE(exchangeLines(command, answer), lines);
    }

    void overlongLineIsCutWithANote()
    {
        // The command is exactly as long as the limit and stays whole, so its "> " is not counted;
        // the answer is 250 over and is cut.
        const QString answerLine(ScreenLineLimit + 250, u'A');
        const QStringList lines = exchangeLines(QString(ScreenLineLimit, u'F'), answerLine);
        QCOMPARE(lines[0], "> " + QString(ScreenLineLimit, u'F'));
        QCOMPARE(lines[1], QString(ScreenLineLimit, u'A') + QStringLiteral(" … (250 more characters)"));
        // Control characters are spelled out within the limit, never beyond it.
        const QString escapes(ScreenLineLimit + 1, QChar(0x1b));
        // An escape fills eight places once spelled out but counts as one character, so the limit
        // is applied to the text as it came in.
        QCOMPARE(exchangeLines(escapes, {})[0].count(QStringLiteral("<U+001B>")), ScreenLineLimit);
    }

    // The limit counts characters as a person sees them, and the cut falls between two:
    // never half an emoji (which showed as "?") nor a letter without its mark.
    void overlongLineIsCutBetweenCharacters_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // One character to a reader but two UTF-16 units in a QString, so a cut by units could
        // fall inside it. The flag below is four units: two regional indicators that show as one.
        const QString smile = QStringLiteral("\U0001F600");
        const QString flag = QStringLiteral("\U0001F1F3\U0001F1F4");
        // One short of the limit, so whatever follows is the last character that still fits.
        const QString A(ScreenLineLimit - 1, u'A');
        QTest::newRow("emoji across the limit") << A + smile + "BB" << A + smile + " … (2 more characters)";
        QTest::newRow("only emoji") << smile.repeated(ScreenLineLimit + 100)
                                    << smile.repeated(ScreenLineLimit) + " … (100 more characters)";
        QTest::newRow("letter and its mark at the limit")
            << A + QStringLiteral("e\u0301") + "B" << A + QStringLiteral("e\u0301 … (1 more character)");
        QTest::newRow("flag at the limit") << A + flag + flag << A + flag + " … (1 more character)";
        QTest::newRow("emoji at the limit, nothing beyond") << A + smile << A + smile;
    }
    void overlongLineIsCutBetweenCharacters()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        // Index 0 is the line of the empty command. The notice has the same cut, so its "kvx-host:
        // " prefix does not use up any of the limit.
        QCOMPARE(exchangeLines({}, line)[1], shown);
        QCOMPARE(noticeLines(line)[0], "kvx-host: " + shown);
    }

    void feedAnnouncesOnceUntilTaken()
    {
        ExchangeFeed feed(100);
        QSignalSpy announced(&feed, &ExchangeFeed::linesWaiting);
        feed.append({"A"});
        feed.append({"B", "C"});
        // The second append finds lines still waiting and stays silent; after a take, the next
        // append has to signal again or the reader would never come back.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(feed.take(), (QStringList{"A", "B", "C"}));
        QCOMPARE(feed.take(), QStringList{});
        feed.append({"D"});
        QCOMPARE(announced.size(), 2);
    }

    // A reader that falls behind gets the newest lines and a note of how many went.
    void feedKeepsTheNewestLinesAndCountsTheRest()
    {
        ExchangeFeed feed(10);
        for (int i = 0; i < 8; ++i)
            feed.append({QString::number(i) + "a", QString::number(i) + "b"});
        const QStringList lines = feed.take();
        // Of 16 lines the oldest 6 (0a to 2b) are dropped, leaving 10, plus the note and a blank
        // line.
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("kvx-host: 6 lines left out here: they came faster than they could be shown."));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines.mid(2), (QStringList{"3a", "3b", "4a", "4b", "5a", "5b", "6a", "6b", "7a", "7b"}));
        // The count of dropped lines starts afresh with each take, so no note comes before this
        // line.
        feed.append({"8a"});
        QCOMPARE(feed.take(), QStringList{"8a"});
    }

    // Lines appended in another thread while this one takes them are each taken once or
    // counted as left out, in order.
    void linesFromAnotherThreadAreAllAccountedFor()
    {
        constexpr int Count = 20000;
        ExchangeFeed feed(500);
        std::thread server([&feed] {
            for (int i = 0; i < Count; ++i)
                feed.append({QString::number(i)});
        });
        int seen = 0;
        int last = -1;
        const auto takeAll = [&] {
            for (const QString& line : feed.take()) {
                if (line.startsWith(QStringLiteral("kvx-host: "))) {
                    // The note's second word is the number of lines dropped, so dropped and
                    // delivered lines add up in the same total.
                    seen += line.section(u' ', 1, 1).toInt();
                    continue;
                }
                if (line.isEmpty())
                    continue;
                // Strictly rising numbers rule out both a repeated line and one out of order.
                QVERIFY(line.toInt() > last);
                last = line.toInt();
                ++seen;
            }
        };
        // The newest lines are the ones kept, so the last number arrives however many before it
        // were dropped.
        while (seen < Count && last < Count - 1)
            takeAll();
        // The thread holds a reference to the feed, and a std::thread destroyed before it is
        // joined ends the program, so the totals are compared only afterwards.
        server.join();
        takeAll();
        QCOMPARE(seen, Count);
        QCOMPARE(last, Count - 1);
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so its moc output has to be included here,
// below the class.
KVX_TEST_MAIN(TestExchangeFeed)
#include "tst_exchangefeed.moc"
