/*
 * Checks the profile query and the parsing of its answer without any host: the answers are
 * strings, either built by renderProfileAnswer() or written out in the table. The officeId column
 * of parsesAnAnswer_data() picks the path a row takes. A filled one must come back from
 * ParseResponse(), while an empty one means that ParseResponse() must throw a ComponentError
 * containing the row's reason.
 */
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/OfficeProfile.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace kvx;

class TestOfficeProfile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void queryIsRecognisedBySession()
    {
        const QString query = OfficeProfile().BuildQuery(ProfileRecord());
        QCOMPARE(query, QStringLiteral("JD*OFFICE"));
        QVERIFY(isProfileQuery(query));
        // This text begins with the complete query and is still rejected, so a match on the prefix
        // would not do.
        QVERIFY(!isProfileQuery(QStringLiteral("JD*OFFICES")));
    }

    void parsesAnAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("officeId");   // empty: the answer must be refused
        QTest::addColumn<QString>("reason");     // a word of the refusal

        QTest::newRow("as kvx-host renders it") << renderProfileAnswer("OSLKV0100") << "OSLKV0100" << "";
        QTest::newRow("letters only") << renderProfileAnswer("BGO") << "BGO" << "";
        // The blanks around label and value, the carriage returns and the empty line must all
        // disappear: "  OFFICE ID :  STOKV0001 " yields STOKV0001.
        QTest::newRow("CRLF, blanks and blank lines")
            << "OFFICE PROFILE\r\n\r\n  OFFICE ID :  STOKV0001 \r\nCITY: STO\r\n" << "STOKV0001" << "";
        // The value "A: B" holds a colon of its own, and the last line has no line feed; neither
        // may hide the office.
        QTest::newRow("office line last among others")
            << "OFFICE PROFILE\nAGENCY: A: B\nOFFICE ID: LONKV1" << "LONKV1" << "";

        QTest::newRow("empty") << "" << "" << "begin";
        QTest::newRow("a host error line") << "INVALID FORMAT" << "" << "refused the query: \"INVALID FORMAT\"";
        QTest::newRow("no office line") << "OFFICE PROFILE\nCITY: OSL" << "" << "names no office";
        // A host's answer may hold lines that are no "LABEL: value": they are passed over.
        QTest::newRow("line without a label") << "OFFICE PROFILE\nOFFICE ID: OSLKV0100\nGARBAGE" << "OSLKV0100" << "";
        // Two different identifiers are refused outright; neither the first nor the last one wins.
        QTest::newRow("office named twice")
            << "OFFICE PROFILE\nOFFICE ID: OSLKV0100\nOFFICE ID: BGOKV0100" << "" << "more than once";
        QTest::newRow("empty identifier") << renderProfileAnswer("") << "" << "three letters";
        QTest::newRow("digit first") << renderProfileAnswer("12ABC") << "" << "three letters";
        // With "letters only" above, this fixes the rule: the first three characters must be
        // letters, and nothing has to follow them.
        QTest::newRow("digit third") << renderProfileAnswer("OS1KV0100") << "" << "three letters";
        QTest::newRow("two letters") << renderProfileAnswer("OS") << "" << "three letters";
        QTest::newRow("lower case") << renderProfileAnswer("oslkv0100") << "" << "three letters";
        // Ö is an upper-case letter in Unicode, so a general letter test would let it through.
        QTest::newRow("accented letter") << renderProfileAnswer("ÖSLKV0100") << "" << "three letters";
        // The three letters at the start are valid here, so the characters after them must be
        // checked too.
        QTest::newRow("blank inside") << renderProfileAnswer("OSL KV0100") << "" << "three letters";
        // Quoted in the error box, the override would turn the rest into "FAKE MESSAGE".
        QTest::newRow("right-to-left override, quoted spelled out")
            << renderProfileAnswer(QStringLiteral("OSL\u202EEGASSEM EKAF")) << ""
            << "the office identifier \"OSL<U+202E>EGASSEM EKAF\" is not";
        QTest::newRow("host error line with an isolate, quoted spelled out")
            << QStringLiteral("INVALID FORMAT\u2067 X") << "" << "refused the query: \"INVALID FORMAT<U+2067> X\"";
        // However long the line, the message quotes the start of it, cut between two characters.
        QTest::newRow("office line of 60 KB, quoted in part")
            << renderProfileAnswer("OSL " + QString(60000, u'K')) << "" << "the office identifier \"OSL KKKKK";
        // "INVALID FORMAT " and 64 X make 79 UTF-16 units, and the emoji takes units 80 and 81. A
        // cut after 80 units would split its surrogate pair; the quote must hold the whole emoji
        // before the ellipsis.
        QTest::newRow("long host error line cut after an emoji")
            << "INVALID FORMAT " + QString(64, u'X') + QStringLiteral("\U0001F600") + QString(60000, u'X') << ""
            << "\"INVALID FORMAT " + QString(64, u'X') + QStringLiteral("\U0001F600…\"");
    }
    void parsesAnAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, officeId);
        QFETCH(QString, reason);

        if (!officeId.isEmpty()) {
            const ProfileRecord record = OfficeProfile().ParseResponse(answer);
            QCOMPARE(ProfileGlobals::instance().FieldText(record.Item(QVariant(OfficeIdKey))), officeId);
            return;
        }
        try {
            (void)OfficeProfile().ParseResponse(answer);
            QFAIL("the answer was accepted");
        } catch (const ComponentError& error) {
            QCOMPARE(error.number, err::SessionFailure);
            QVERIFY2(error.description.contains(reason), qPrintable(error.description));
            // The bound matters for the rows with 60000 characters, where quoting the whole line
            // would flood the message.
            QVERIFY2(error.description.size() < 300, "a message quotes no more of the answer than can be read");
        }
    }

    void recordKeepsTheOtherFieldsAndKnowsNoOthers()
    {
        const ProfileRecord record = OfficeProfile().ParseResponse(renderProfileAnswer("OSLKV0100"));
        QCOMPARE(record.Item(QStringLiteral("CITY")).toString(), QStringLiteral("OSL"));
        // An unknown key gives an invalid QVariant and does not throw, so callers have to test
        // isValid().
        QVERIFY(!record.Item(QStringLiteral("strKeyNoSuchField")).isValid());
    }
};

KVX_TEST_MAIN(TestOfficeProfile)
#include "tst_officeprofile.moc"
