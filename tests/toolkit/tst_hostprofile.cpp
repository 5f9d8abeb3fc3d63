// The host profile: the built-in one reads kvx-host on its socket and its console alike,
// a profile file with a fault is refused naming the file, the line and the fault, and an
// answer is told from what a terminal showed around it.
#include "TestEnvironment.h"
#include "toolkit/CityLookup.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostProfile.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/ScreenAnswer.h"
#include "toolkit/X3270Driver.h"
#include "toolkit/TmuxDriver.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvx;

namespace {

// Gives the message of the refusal, or an empty string when the text is accepted. The file name is
// only passed along for use in the message.
QString refusalOf(const QString& text)
{
    try {
        (void)HostProfile::parse(text, QStringLiteral("desk.profile"));
    } catch (const ComponentError& error) {
        return error.description;
    }
    return {};
}

// A profile of another host: its own query, a prompt of its own, no entry count.
const QString OtherHost = QStringLiteral("# a host of the agency\n"
                                         "office.query = OP/OFFICE\n"
                                         "office.id = ^OFC\\s+(?<office>[A-Z0-9]+)\n"
                                         "lookup.query = CL {text}\n"
                                         "lookup.entry = ^(?<code>[A-Z]{3})\\s+(?<name>.+)$\n"
                                         "refusal = ^(?:INVALID|NOT ALLOWED)\n"
                                         "screen.prompt = ^HOST>\\s*$\n");

} // namespace

class TestHostProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInTextIsTheShippedProfile()
    {
        // Opened without the text flag, so line endings are compared too: a copy with \r\n would
        // differ from the built-in text.
        QFile shipped(QStringLiteral(KVX_SOURCE_DIR "/data/kvx-host.profile"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(shipped.readAll()), HostProfile::builtInText());
    }

    void faultsAreNamedByFileAndLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Rows that edit this text rely on its exact wording. If a replaced piece is no longer
        // there, the text stays valid, no refusal comes and the row fails.
        const QString full = HostProfile::builtInText();
        QString withoutEntry = full;
        // Takes out the whole line with its line feed. An absent field has no place in the file,
        // so the expected message names no line.
        withoutEntry.remove(QRegularExpression(QStringLiteral("lookup\\.entry[^\\n]*\\n")));
        QTest::newRow("missing field") << withoutEntry << "desk.profile is not usable: it has no lookup.entry.";
        QTest::newRow("pattern that does not compile")
            << QString(full).replace(QStringLiteral("^INVALID FORMAT\\b"), QStringLiteral("^INVALID (FORMAT"))
            << "desk.profile, line 9 is not usable: the pattern of refusal does not compile";
        QTest::newRow("office pattern without its group")
            << QString(full).replace(QStringLiteral("(?<office>.*?)"), QStringLiteral("(.*?)"))
            << "line 5 is not usable: the pattern of office.id has no group (?<office>";
        QTest::newRow("field given twice") << full + "refusal = ^NO\n" << "line 12 is not usable: refusal is given twice, first on line 9";
        QTest::newRow("unknown field") << full + "lookup.querry = X\n" << "line 12 is not usable: there is no field \"lookup.querry\"";
        QTest::newRow("no equals sign") << QStringLiteral("office.query JD*OFFICE\n") << "line 1 is not usable: \"office.query JD*OFFICE\" is not";
        QTest::newRow("look-up without its text")
            << QString(full).replace(QStringLiteral("DAC{text}"), QStringLiteral("DAC")) << "line 6 is not usable: lookup.query must hold {text}";
        // With the > optional the pattern also fits an empty string, so a blank line inside an
        // answer would pass for the prompt.
        QTest::newRow("prompt that matches a blank line")
            << QString(full).replace(QStringLiteral("^>\\s*$"), QStringLiteral("^>?\\s*$")) << "matches an empty line";
        // The end of an answer is known by a prompt or by a quiet time. The built-in profile sets
        // only the prompt, so removing that line leaves neither.
        QTest::newRow("no way to know an answer's end")
            << QString(full).remove(QStringLiteral("screen.prompt = ^>\\s*$\n")) << "neither screen.prompt nor screen.quiet";
        QTest::newRow("quiet time out of range") << full + "screen.quiet = 0\n" << "line 12 is not usable: screen.quiet must be";
        QTest::newRow("control character in a command")
            << QString(full).replace(QStringLiteral("JD*OFFICE"), QStringLiteral("JD*\u0007OFFICE")) << "control character U+0007";
    }
    void faultsAreNamedByFileAndLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // Only a part of the message is compared, so a row can leave out the file name or the end
        // of the sentence.
        QVERIFY2(refusalOf(text).contains(message), qPrintable(refusalOf(text)));
    }

    void aFileIsReadAndAnUnreadableOneNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.profile"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(OtherHost.toUtf8());
        // Closing writes out the buffered bytes before load opens the same path by itself.
        file.close();
        const HostProfile other = HostProfile::load(path);
        QCOMPARE(other.officeQuery(), QStringLiteral("OP/OFFICE"));
        // The typed text is trimmed and upper-cased before it replaces {text}, so " new york "
        // becomes NEW YORK.
        QCOMPARE(buildLookupQuery(QStringLiteral(" new york "), other), QStringLiteral("CL NEW YORK"));
        // The office pattern is anchored with ^ yet finds the second line, so it has to be tried
        // at the start of lines and not just of the answer.
        const ProfileRecord record = OfficeProfile(other).ParseResponse(QStringLiteral("AGENCY X\nOFC   BGOXY01\n"));
        QCOMPARE(record.Item(OfficeIdKey).toString(), QStringLiteral("BGOXY01"));
        // "2 FOUND" does not begin with three capital letters, so it is passed over and two
        // entries remain. This profile has no entry count to check them against.
        const QList<LookupEntry> entries =
            parseLookupAnswer(QStringLiteral("2 FOUND\nOSL  OSLO GARDERMOEN\nTRF  SANDEFJORD TORP\n"), other);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[1].name, QStringLiteral("SANDEFJORD TORP"));
        try {
            (void)OfficeProfile(other).ParseResponse(QStringLiteral("NOT ALLOWED - SIGN IN"));
            QFAIL("a refusal was taken for an office");
        } catch (const ComponentError& error) {
            QVERIFY2(error.description.contains(QStringLiteral("refused the query: \"NOT ALLOWED - SIGN IN\"")),
                     qPrintable(error.description));
        }

        // The content was accepted above and stays the same, so the added write permission alone
        // causes the refusal. It must come after the load that is meant to succeed.
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::WriteOther));
        try {
            (void)HostProfile::load(path);
            QFAIL("a profile anyone may change was read");
        } catch (const ComponentError& error) {
            QVERIFY2(error.description.contains(QStringLiteral("others may write to it")), qPrintable(error.description));
        }

        const QString missing = dir.filePath(QStringLiteral("none.profile"));
        try {
            (void)HostProfile::load(missing);
            QFAIL("a missing file was read");
        } catch (const ComponentError& error) {
            QVERIFY2(error.description.startsWith(QStringLiteral("The host profile %1 is not usable: it cannot be read").arg(missing)),
                     qPrintable(error.description));
        }
    }

    // What a terminal showed after the command was typed, as it arrived: the answer is what
    // stands between the echo and the next prompt, however the output was cut.
    void answersAreToldFromWhatSurroundsThem_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QString>("answer");   // "-": not whole yet
        const QString office = QStringLiteral("JD*OFFICE");
        // The echo goes, \r\n becomes a line feed and the blank line before the prompt is dropped,
        // which leaves two lines.
        QTest::newRow("echo, answer, blank line, prompt")
            << office << QStringList{"JD*OFFICE\r\nOFFICE PROFILE\r\nOFFICE ID: OSLKV0100\r\n\r\n> "}
            << "OFFICE PROFILE\nOFFICE ID: OSLKV0100";
        // The cuts fall inside the command, between \r and \n, and inside a word, so no chunk may
        // be judged by itself.
        QTest::newRow("cut inside the echo and the answer")
            << office << QStringList{"JD*OF", "FICE\r", "\nOFFICE PRO", "FILE\r\n\r\n", "> "} << "OFFICE PROFILE";
        QTest::newRow("prompt not yet shown") << office << QStringList{"JD*OFFICE\r\nOFFICE PROFILE\r\n"} << "-";
        // A prompt before the echo is the one the command is typed at, so it does not end an
        // answer.
        QTest::newRow("no echo yet") << office << QStringList{"> "} << "-";
        // Here the echo follows the prompt on the same line, and all that stands above it belongs
        // to the earlier answer.
        QTest::newRow("the end of an earlier answer above")
            << office << QStringList{"TOTAL NUC 179.59\r\n\r\n> JD*OFFICE\r\nOFFICE PROFILE\r\n\r\n> "}
            << "OFFICE PROFILE";
        QTest::newRow("a refusal")
            << "FQIOSL" << QStringList{"FQIOSL\r\nINVALID FORMAT - no destination\r\n\r\n> "}
            << "INVALID FORMAT - no destination";
        QTest::newRow("the prompt came after the screen was read, before the echo")
            << office << QStringList{"> JD*OFFICE\r\nINVALID FORMAT\r\n\r\n> "} << "INVALID FORMAT";
        // An escape sequence stands right before the last prompt, so the sequences must be gone
        // before the anchored prompt pattern can match.
        QTest::newRow("colours, title and bracketed paste left out")
            << office
            << QStringList{"JD*OFFICE\r\n\x1b[?2004l\r\x1b]0;host\x07\x1b[1mOFFICE\x1b[0m PROFILE\r\n\x1b[?2004h> "}
            << "OFFICE PROFILE";
        // The eight characters of "OFFICE  " cover the seven of "WAIT...", and the trailing blanks
        // are then dropped. In the next line the backspace lets C replace B, giving AC.
        QTest::newRow("carriage return overwrites, backspace steps back")
            << office << QStringList{"JD*OFFICE\r\nWAIT...\rOFFICE  \r\nAB\bC\r\n> "} << "OFFICE\nAC";
        // Only an unfinished last line can be the prompt. The first > is closed by a line feed and
        // so stays in the answer.
        QTest::newRow("a line of the answer that looks like the prompt but ends")
            << office << QStringList{"JD*OFFICE\n>\nMORE\n> "} << ">\nMORE";
        QString longAnswer = QStringLiteral("DACA\r\nENTRIES: 50\r\n");
        for (int i = 0; i < 50; ++i)
            longAnswer += QStringLiteral("AA%1 | Name | City | NO\r\n").arg(QChar(u'A' + i % 26));
        // The echo is removed first because the search text still holds \r\n; then the carriage
        // returns go, and chopped(1) takes off the last line feed.
        QTest::newRow("longer than any screen") << "DACA" << QStringList{longAnswer + "\r\n> "}
                                                << QString(longAnswer).remove(QStringLiteral("DACA\r\n")).remove(u'\r').chopped(1);
        // Å is the two bytes C3 85, split here between the chunks. fromLatin1 keeps each byte as
        // one character, and toLatin1 in the test turns it back into the same byte.
        QTest::newRow("UTF-8 cut inside a character")
            << "DACÅ" << QStringList{QString::fromLatin1("DAC\xc3"), QString::fromLatin1("\x85\r\nÅ\r\n> ")} << "Å";
    }
    void answersAreToldFromWhatSurroundsThem()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, chunks);
        QFETCH(QString, answer);
        ScreenAnswer screen(command, HostProfile::builtIn());
        // The view points into a temporary that ends with the statement, so feed must copy
        // whatever it wants to keep.
        for (const QString& chunk : chunks)
            screen.feed(QByteArrayView(chunk.toLatin1()));
        // An answer that is not whole differs from an empty one, and the substitute text makes
        // that visible when the comparison fails.
        if (answer == QStringLiteral("-"))
            QVERIFY(!screen.whole());
        else
            QCOMPARE(screen.whole().value_or(QStringLiteral("<not whole>")), answer);
    }

    // The line that sums up a pricing answer, for the status bar after a send.
    void verdictSumsUpTheAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("verdict");
        // The total wins although the fare basis line comes after it; the last line is used only
        // when there is no total or refusal.
        QTest::newRow("the fare's total")
            << "INFORMATIVE PRICING\nOSL LON SK C\nTOTAL NUC 179.59\nFARE BASIS CLOW" << "TOTAL NUC 179.59";
        QTest::newRow("a refusal and its reason") << "INVALID FORMAT - bad date '31FEB' in segment 1"
                                                  << "INVALID FORMAT - bad date '31FEB' in segment 1";
        // Blank lines and the prompt are skipped from the end, so the line before them is the
        // verdict.
        QTest::newRow("no total: the last line, not the prompt") << "NO FARE FOUND\r\n\r\n> " << "NO FARE FOUND";
        QTest::newRow("nothing") << "" << "";
    }
    void verdictSumsUpTheAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, verdict);
        QCOMPARE(HostProfile::builtIn().verdictIn(answer), verdict);
    }

    // A command typed after text already standing at the prompt went to the host with it.
    void aCommandThatRanIntoOtherTextIsTold()
    {
        // FQIBGO stands between the prompt and the command, so the whole echoed line is reported,
        // prompt included.
        ScreenAnswer mixed(QStringLiteral("JD*OFFICE"), HostProfile::builtIn());
        mixed.feed(QByteArrayView("> FQIBGOJD*OFFICE\r\nINVALID FORMAT\r\n\r\n> "));
        QCOMPARE(mixed.mixedEcho(), QStringLiteral("> FQIBGOJD*OFFICE"));
        // A prompt alone in front of the command is the normal case and must not be reported.
        ScreenAnswer clean(QStringLiteral("JD*OFFICE"), HostProfile::builtIn());
        clean.feed(QByteArrayView("> JD*OFFICE\r\nOFFICE PROFILE\r\n\r\n> "));
        QVERIFY(clean.mixedEcho().isEmpty());
    }

    void theTerminalsEscapesAreUndone()
    {
        // The quote and the backslash each gain a backslash. The final \n is sent as two
        // characters, a backslash and an n, inside the quoted argument.
        QCOMPARE(X3270Driver::typingAction(QStringLiteral("A\"B\\C")), QStringLiteral("String(\"A\\\"B\\\\C\\n\")"));
        // Three digits after a backslash are octal: 011 is 9, a tab, and 033 is 27, the escape
        // character. A doubled backslash gives one.
        QCOMPARE(X3270Driver::unescapeNvtText("a\\011b\\\\c\\r\\n\\033[0m"), QByteArray("a\tb\\c\r\n\x1b[0m"));
        // Inside double quotes the quote, the dollar sign and the backslash are escaped, while the
        // single quote and #{x} pass unchanged.
        QCOMPARE(TmuxDriver::quoted(QStringLiteral("a\"$b\\c'#{x}")), QStringLiteral("\"a\\\"\\$b\\\\c'#{x}\""));
        // Octal 134 is 92, the backslash itself. The result is not read again, so the x after it
        // stays an ordinary letter.
        QCOMPARE(TmuxDriver::unescapeOutput("hi\\015\\012\\134x"), QByteArray("hi\r\n\\x"));
    }
};

KVX_TEST_MAIN(TestHostProfile)
#include "tst_hostprofile.moc"
