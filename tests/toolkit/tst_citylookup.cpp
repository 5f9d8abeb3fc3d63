/*
 * Tests the text format of the city look-up in both directions: building and recognising queries,
 * rendering entries, and parsing answers back into entries. Good answers are checked by a round
 * trip, and broken ones must raise a ComponentError whose description holds a given fragment. The
 * _data functions supply the rows for the test of the same name.
 */
#include "toolkit/CityLookup.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace kvx;

using Entries = QList<LookupEntry>;
Q_DECLARE_METATYPE(Entries)

class TestCityLookup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryLine()
    {
        QCOMPARE((LookupEntry{"OSL", "Oslo Gardermoen", "Oslo", "NO"}.line()), QStringLiteral("OSL  Oslo Gardermoen, Oslo, NO"));
        // The look-up list shows the line: a format character in the host's answer cannot
        // hide there or turn the fields after it around.
        QCOMPARE((LookupEntry{"OSL", QStringLiteral("Oslo\u202EKCOR"), QStringLiteral("Os\u200Blo"), "NO"}.line()),
                 QStringLiteral("OSL  Oslo<U+202E>KCOR, Os<U+200B>lo, NO"));
    }

    void queryCarriesTheSearchedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("searched");
        QTest::newRow("a name") << "oslo" << "DACOSLO" << "OSLO";
        // Blanks at the ends go, the one inside stays, and the letters become capitals behind DAC.
        QTest::newRow("blanks inside stay") << " new york " << "DACNEW YORK" << "NEW YORK";
        QTest::newRow("a code") << "LON" << "DACLON" << "LON";
    }
    void queryCarriesTheSearchedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, searched);
        QCOMPARE(buildLookupQuery(text), query);
        // The built line is read back at once, so the builder and the readers must agree on the
        // prefix.
        QVERIFY(isLookupQuery(query));
        QCOMPARE(lookupQueryText(query), searched);
    }

    void otherLinesAreNoQueries()
    {
        QVERIFY(!isLookupQuery(QStringLiteral("JD*OFFICE")));
        // One letter short of DAC: the line is no query, and its text comes out empty instead of
        // raising an error.
        QVERIFY(!isLookupQuery(QStringLiteral("DA")));
        QCOMPARE(lookupQueryText(QStringLiteral("DA")), QString());
    }

    void answerRoundTrips_data()
    {
        QTest::addColumn<Entries>("entries");
        // No entries must still render to text with a count line, because the parser refuses an
        // empty answer.
        QTest::newRow("no match") << Entries{};
        QTest::newRow("one") << Entries{{"OSL", "Oslo Gardermoen", "Oslo", "NO"}};
        QTest::newRow("city code and airports, commas and accents")
            << Entries{{"LON", "London (all airports)", "London", "GB"},
                       {"LHR", "Heathrow", "London", "GB"},
                       {"ZRH", "Zürich, Kloten", "Zürich", "CH"}};
        // Only the code is filled; the three empty fields must still keep their places.
        QTest::newRow("empty fields") << Entries{{"XXX", "", "", ""}};
    }
    void answerRoundTrips()
    {
        QFETCH(Entries, entries);
        QCOMPARE(parseLookupAnswer(renderLookupAnswer(entries)), entries);
    }

    // A break or tab inside a field must not shift the fields or add an entry.
    void controlCharactersInFieldsBecomeBlanks()
    {
        const Entries parsed = parseLookupAnswer(renderLookupAnswer({{"OSL", "Oslo\tGardermoen", "Oslo\nCity", "NO"}}));
        QCOMPARE(parsed, (Entries{{"OSL", "Oslo Gardermoen", "Oslo City", "NO"}}));
    }

    void refusesWhatIsNoAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "" << "begins with";
        QTest::newRow("a host error line") << "INVALID FORMAT" << "the host refused it: \"INVALID FORMAT\"";
        // Two entries are announced and one follows, so an answer that was cut short is noticed.
        QTest::newRow("count without entries") << "ENTRIES: 2\nOSL\tOslo\tOslo\tNO" << "announces 2";
        QTest::newRow("entries without count") << "OSL\tOslo\tOslo\tNO" << "begins with";
        // A good entry has four fields between tabs and a code of three capitals. This row and the
        // next three each break one of these rules, and the message must quote the code.
        QTest::newRow("three fields") << "ENTRIES: 1\nOSL\tOslo\tNO" << "OSL";
        QTest::newRow("five fields") << "ENTRIES: 1\nOSL\tOslo\tOslo\tNO\tX" << "OSL";
        QTest::newRow("code of four") << "ENTRIES: 1\nOSLO\tOslo\tOslo\tNO" << "OSLO";
        QTest::newRow("lower-case code") << "ENTRIES: 1\nosl\tOslo\tOslo\tNO" << "osl";
        // The message spells out the format character and the tabs as code points, so the quoted
        // entry shows what it really holds.
        QTest::newRow("entry quoted spelled out")
            << QStringLiteral("ENTRIES: 1\nOSL\u202E\tOslo\tNO") << "the entry \"OSL<U+202E><U+0009>Oslo<U+0009>NO\"";
        QTest::newRow("first line quoted spelled out") << QStringLiteral("\u2066ENTRIES: 1") << "with \"<U+2066>ENTRIES: 1\"";
    }
    void refusesWhatIsNoAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, reason);
        try {
            (void)parseLookupAnswer(answer);
            // QFAIL does not raise a ComponentError, so the handler below cannot swallow this
            // failure.
            QFAIL("the answer was accepted");
        } catch (const ComponentError& error) {
            // The refusals share one error number, so the description is what tells them apart.
            QCOMPARE(error.number, err::SessionFailure);
            QVERIFY2(error.description.contains(reason), qPrintable(error.description));
        }
    }
};

KVX_TEST_MAIN(TestCityLookup)
#include "tst_citylookup.moc"
