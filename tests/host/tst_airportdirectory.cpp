/*
 * Checks the airport directory on two kinds of data: the built-in one, searched for what users are
 * likely to type, and small tab-separated tables parsed by fromTsv(), where the expected order can
 * be worked out from a few rows. The tests cover lookup by code with find(), the ranking and the
 * limit of search(), city names in other languages, and what the parser skips or tolerates.
 * Results are pointers to directory entries, so a directory must outlive them; codes() turns them
 * into strings that can be compared with a list.
 */
#include "AirportDirectory.h"
#include "TestEnvironment.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using namespace kvx;

namespace {

// Keeps the order of the results, since most comparisons below are about order.
QStringList codes(const QList<const Airport*>& airports)
{
    QStringList result;
    for (const Airport* airport : airports)
        result << airport->code;
    return result;
}

// One entry for each rank a search tells apart when looking for "lon".
const QByteArray RankFixture =
    "# code\tname\tcity\tcountry\tlatitude\tlongitude\tmetro\n"
    "LHR\tLondon Heathrow Airport\tLondon\tGB\t51.47\t-0.45\t0\n"
    "BLO\tBlonay Airfield\tBlonay\tCH\t46.4\t6.9\t0\n"
    "CLN\tColonia, all airports\tColonia\tUY\t-34.4\t-57.8\t1\n"
    "ZZZ\tZulu Airport\tZulu\tZA\t0\t0\t0\n"
    "MLO\tLongtown, all airports\tLongtown\tGB\t55.0\t-2.9\t1\n"
    "AAA\tSalon Field\tAnaa\tPF\t-17.3\t-145.5\t0\n"
    "LON\tLondon, all airports\tLondon\tGB\t51.5\t-0.12\t1\n";

// Cities whose names begin alike, with and without scheduled flights.
const QByteArray ServiceFixture =
    "# code\tname\tcity\tcountry\tlatitude\tlongitude\tmetro\tservice\n"
    "GBA\tGloucestershire Airport\tStaverton\tGB\t51.89\t-2.16\t0\t0\n"
    "STW\tStavropol Shpakovskoye Airport\tStavropol\tRU\t45.1\t42.1\t0\t1\n"
    "SVG\tStavanger Airport, Sola\tStavanger\tNO\t58.88\t5.64\t0\t2\n"
    "AST\tStavanger Heliport\tSola\tNO\t58.9\t5.6\t0\t1\n"
    "VIE\tVienna International Airport\tVienna\tAT\t48.11\t16.57\t0\t2\n"
    "WIE\tWiener Neustadt Airfield\tWiener Neustadt\tAT\t47.84\t16.22\t0\t0\n"
    "CPH\tCopenhagen Kastrup Airport\tCopenhagen\tDK\t55.62\t12.66\t0\t2\n"
    "MAA\tChennai International Airport\tChennai\tIN\t12.99\t80.17\t0\t2\n"
    "MAD\tMadrid-Barajas Airport\tMadrid\tES\t40.47\t-3.56\t0\t2\n";
// Further city names by code. The last three lines must add nothing: XXX is no code of
// ServiceFixture, one line has a third column, and one has no name at all.
const QByteArray ServiceCityNames =
    "# code\tname\n"
    "VIE\tWien\n"
    "MAA\tMadras\n"
    "CPH\tKøbenhavn\n"
    "XXX\tNowhere\n"
    "CPH\tKjøbenhavn\textra\n"
    "CPH\n";

// Seven columns, without the optional eighth for service. It serves as the line that must survive
// next to a malformed one, and as the base of the comment row.
const QByteArray ValidLine = "OSL\tOslo Airport, Gardermoen\tOslo\tNO\t60.19\t11.10\t0";

} // namespace

class TestAirportDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtInFindsByCode()
    {
        const AirportDirectory& directory = AirportDirectory::builtIn();
        // A floor, not the exact size, so the table can change while a truncated one still fails.
        QVERIFY2(directory.size() > 4000, qPrintable(QString::number(directory.size())));

        // Lower case on purpose: find() must ignore the case, though the stored code is in
        // capitals.
        const Airport* heathrow = directory.find(u"lhr");
        QVERIFY(heathrow);
        QCOMPARE(heathrow->code, QStringLiteral("LHR"));
        QCOMPARE(heathrow->city, QStringLiteral("London"));
        QCOMPARE(heathrow->country, QStringLiteral("GB"));
        QVERIFY(!heathrow->metropolitan);
        // A tolerance of 0.05 degrees leaves room for small corrections of the coordinates in the
        // data.
        QVERIFY(qAbs(heathrow->latitude - 51.47) < 0.05 && qAbs(heathrow->longitude + 0.46) < 0.05);

        const Airport* london = directory.find(u"LON");
        QVERIFY(london && london->metropolitan);
        // A city code that is also an airport's keeps the airport.
        QVERIFY(directory.find(u"BER") && !directory.find(u"BER")->metropolitan);

        // Empty, too short, too long, a digit inside, and three characters of which one is outside
        // A to Z: each must give null rather than a near match.
        for (const auto code : {u"", u"LH", u"LHRX", u"L1R", u"ÅLH"})
            QVERIFY(!directory.find(code));
    }

    void builtInSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("leading");    // the first results, in this order
        QTest::addColumn<QStringList>("included");   // further results, anywhere

        // Looked up with contains(), so the order of these five is left open; only the leading
        // list fixes positions.
        const QStringList londonAirports{"LHR", "LGW", "LCY", "STN", "LTN"};
        QTest::newRow("city prefix") << "lond" << QStringList{"LON"} << londonAirports;
        QTest::newRow("metro code") << "LON" << QStringList{"LON"} << londonAirports;
        QTest::newRow("airport code") << "osl" << QStringList{"OSL"} << QStringList{};
        QTest::newRow("upper case") << "OSL" << QStringList{"OSL"} << QStringList{};
        QTest::newRow("blanks around") << "  osl " << QStringList{"OSL"} << QStringList{};
        QTest::newRow("paris") << "par" << QStringList{"PAR"} << QStringList{"CDG", "ORY"};
        QTest::newRow("two words") << "new york" << QStringList{"NYC"} << QStringList{"JFK", "LGA"};
        // Must give the same as "new york": a run of blanks counts as one.
        QTest::newRow("doubled blank") << "new   york" << QStringList{"NYC"} << QStringList{"JFK", "LGA"};
        QTest::newRow("city code") << "nyc" << QStringList{"NYC"} << QStringList{};
        QTest::newRow("accent in data") << "montreal" << QStringList{"YMQ"} << QStringList{"YUL"};
        QTest::newRow("accent in query") << "São" << QStringList{"SAO"} << QStringList{"GRU", "CGH"};
        QTest::newRow("letter without accent") << "tromso" << QStringList{"TOS"} << QStringList{};
    }

    void builtInSearch()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, leading);
        QFETCH(QStringList, included);

        const QStringList found = codes(AirportDirectory::builtIn().search(query));
        // mid() copes with a result shorter than the leading list, so too few results make the
        // comparison fail instead of reading past the end.
        QCOMPARE(found.mid(0, leading.size()), leading);
        for (const QString& code : included)
            QVERIFY2(found.contains(code), qPrintable(code + " missing from " + found.join(' ')));
        // A set drops repeats, so equal sizes mean that no airport is listed twice, even if it
        // matches by code, name and city at once.
        QCOMPARE(QSet<QString>(found.begin(), found.end()).size(), found.size());
    }

    // What an agent types and the code meant by it. Where two cities share the start, the
    // larger hub is meant: "bang" is Bangkok before Bangalore, "barc" Barcelona in Spain.
    void meantCodeComesFirst()
    {
        // Queries are given in several languages and often cut short; only the first result
        // counts.
        const struct {
            const char16_t* query;
            const char16_t* code;
        } meant[] = {
            {u"stav", u"SVG"},    {u"fran", u"FRA"},      {u"bang", u"BKK"},     {u"lond", u"LON"},
            {u"osl", u"OSL"},     {u"par", u"PAR"},       {u"new york", u"NYC"}, {u"münch", u"MUC"},
            {u"münchen", u"MUC"}, {u"københavn", u"CPH"}, {u"zürich", u"ZRH"},   {u"göteborg", u"GOT"},
            {u"genève", u"GVA"},  {u"wien", u"VIE"},      {u"praha", u"PRG"},    {u"lisboa", u"LIS"},
            {u"roma", u"ROM"},    {u"mila", u"MIL"},      {u"lisb", u"LIS"},     {u"barc", u"BCN"},
            {u"amst", u"AMS"},    {u"brus", u"BRU"},      {u"stock", u"STO"},    {u"hels", u"HEL"},
            {u"dubl", u"DUB"},    {u"manch", u"MAN"},     {u"berl", u"BER"},     {u"vien", u"VIE"},
            {u"sydn", u"SYD"},    {u"toky", u"TYO"},      {u"delh", u"DEL"},     {u"mosk", u"MOW"},
            {u"warsz", u"WAW"},   {u"kiev", u"KBP"},      {u"istan", u"IST"},    {u"athen", u"ATH"},
            {u"genf", u"GVA"},    {u"köln", u"CGN"},      {u"nürnb", u"NUE"},    {u"kuala", u"KUL"},
            {u"madr", u"MAD"},    {u"bomb", u"BOM"},      {u"peking", u"BJS"},   {u"calc", u"CCU"},
            {u"lissabon", u"LIS"}, {u"prag", u"PRG"},     {u"kopenhagen", u"CPH"}, {u"varsovie", u"WAW"},
            {u"bruxelles", u"BRU"}, {u"viena", u"VIE"},   {u"atene", u"ATH"},    {u"moskau", u"MOW"},
        };
        // Misses are collected instead of failing at the first one, so a change to the ranking
        // shows all its effects in one run.
        QStringList missed;
        for (const auto& [query, code] : meant) {
            const QList<const Airport*> found = AirportDirectory::builtIn().search(QString::fromUtf16(query), 10);
            // front() must not be called on an empty list, so an empty result is reported as
            // "nothing".
            const QString first = found.isEmpty() ? QStringLiteral("nothing") : found.front()->code;
            if (first != QString::fromUtf16(code))
                missed << QStringLiteral("%1 (%2, found %3)").arg(QString::fromUtf16(query), QString::fromUtf16(code), first);
        }
        const int total = int(std::size(meant));
        // Logged before the check, so the rate appears in the output whether the test passes or
        // fails.
        qInfo("%d of %d queries find the meant code first (%.0f%%)", total - int(missed.size()), total,
              100.0 * (total - missed.size()) / total);
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral("; "))));
    }

    void scheduledCitiesLead_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // A large airport's city, then another city with scheduled flights, then the
        // rest; a match by the airport's name alone is no city match.
        QTest::newRow("large before scheduled before none") << "stav" << QStringList{"SVG", "STW", "AST", "GBA"};
        // VIE is found through its further name Wien and has service 2, so it leads WIE, whose own
        // city name begins with "wien" but which has service 0.
        QTest::newRow("local name") << "wien" << QStringList{"VIE", "WIE"};
        QTest::newRow("local name folded") << QStringLiteral("KØBEN") << QStringList{"CPH"};
        // The letter ø has no Unicode decomposition into o and an accent, so stripping accents
        // alone would not make this match.
        QTest::newRow("local name without its letters") << "kobenhavn" << QStringList{"CPH"};
        QTest::newRow("inside a local name") << "benhavn" << QStringList{"CPH"};
        QTest::newRow("own name still found") << "copen" << QStringList{"CPH"};
        // The name is in the second table, but its code XXX belongs to no airport, so there is
        // nothing to return.
        QTest::newRow("name of an unknown code") << "nowhere" << QStringList{};
        // Kjøbenhavn stands only on the line with three columns, which has to be skipped as a
        // whole.
        QTest::newRow("name with a further column") << "kjob" << QStringList{};
        // Both have service 2, and code order would put MAA first. MAD leads because Madrid is its
        // own city name, while Madras is only a further name of Chennai.
        QTest::newRow("own name before another") << "madr" << QStringList{"MAD", "MAA"};
    }
    void scheduledCitiesLead()
    {
        QFETCH(QString, query);
        // Kept in a variable because the results point to entries of this directory.
        const AirportDirectory directory = AirportDirectory::fromTsv(ServiceFixture, ServiceCityNames);
        QTEST(codes(directory.search(query)), "expected");
    }

    // Every further name belongs to a code of the directory and is no repeat of its city.
    void builtInCityNamesBelongToTheDirectory_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("fewest");
        // The numbers are lower bounds, so that an empty or badly shortened table cannot pass just
        // because the loop finds nothing to object to.
        QTest::newRow("hand-made") << ":/kvx/city-names.tsv" << 100;
        QTest::newRow("made from the time-zone city names") << ":/kvx/local-names.tsv" << 400;
    }
    void builtInCityNamesBelongToTheDirectory()
    {
        QFETCH(QString, table);
        QFETCH(int, fewest);
        const AirportDirectory& directory = AirportDirectory::builtIn();
        QFile file(table);
        QVERIFY(file.open(QIODevice::ReadOnly));
        int names = 0;
        // Reads the table itself from the resources and compares it line by line with the loaded
        // directory, so a line that the loader dropped silently shows up here.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QList<QByteArray> fields = line.split('\t');
            // Exactly a code and a name; a line with another number of columns would be ignored on
            // loading.
            QCOMPARE(fields.size(), 2);
            const Airport* airport = directory.find(QString::fromUtf8(fields[0]));
            QVERIFY2(airport, fields[0].constData());
            const QString name = QString::fromUtf8(fields[1]);
            // The name must be stored as spelled in the table, not in its folded form.
            QVERIFY2(airport->otherCities.contains(name), qPrintable(name));
            // Compares search keys instead of spellings: a name with the same key as the airport's
            // own city could not find anything new.
            QVERIFY2(AirportKeyIndex::query(airport->city).key != AirportKeyIndex::query(name).key, qPrintable(name));
            ++names;
        }
        QVERIFY2(names >= fewest, qPrintable(QString::number(names)));
    }

    void blankQueryFindsNothing_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << "   ";
        QTest::newRow("tab and newline") << "\t\n";
        // Built from QChar values because these characters cannot be seen in a literal; like
        // blanks, they leave nothing to search for.
        QTest::newRow("control characters") << QString(QChar(0x1f)) + QChar(0x01);
    }

    void blankQueryFindsNothing()
    {
        QFETCH(QString, query);
        QVERIFY(AirportDirectory::builtIn().search(query).isEmpty());
    }

    // A short list is the head of a longer one: stopping early must not change the order.
    void limitCutsTheFullOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("limit");
        // Six queries with three limits each give 18 rows, named like "lo/7". Short queries are
        // used because they match many airports, which the test needs.
        for (const char* query : {"a", "lo", "par", "air", "in", "on"}) {
            for (const int limit : {1, 7, 50})
                QTest::addRow("%s/%d", query, limit) << QString::fromLatin1(query) << limit;
        }
    }

    void limitCutsTheFullOrder()
    {
        QFETCH(QString, query);
        QFETCH(int, limit);
        const AirportDirectory& directory = AirportDirectory::builtIn();
        // A limit far above the number of matches stands for the full order.
        const QList<const Airport*> all = directory.search(query, 100000);
        // Without more matches than the limit, nothing would be cut and the comparison below would
        // prove little.
        QVERIFY(all.size() > limit);
        // Compares the pointers, so the entries themselves must agree and not just their codes.
        QCOMPARE(directory.search(query, limit), all.mid(0, limit));
    }

    void ranks_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("expected");
        // Exact code, metropolitan prefix, airport prefix, metropolitan elsewhere, airports
        // elsewhere in code order.
        const QStringList lon{"LON", "MLO", "LHR", "CLN", "AAA", "BLO"};
        QTest::newRow("all ranks") << "lon" << 50 << lon;
        // Limits 1 to 5 cut the list of six at each place between two neighbours, so stopping
        // early is tried within and between the ranks.
        for (const int limit : {1, 2, 3, 4, 5})
            QTest::addRow("limit %d", limit) << "lon" << limit << lon.mid(0, limit);
        // Zero means no results, not an unlimited list; a negative limit is treated the same way.
        QTest::newRow("no limit") << "lon" << 0 << QStringList{};
        QTest::newRow("negative limit") << "lon" << -1 << QStringList{};
        QTest::newRow("code prefix") << "lh" << 50 << QStringList{"LHR"};
        QTest::newRow("exact airport code before prefixes") << "BLO" << 50 << QStringList{"BLO"};
        QTest::newRow("no match") << "xyz" << 50 << QStringList{};
    }

    void ranks()
    {
        QFETCH(QString, query);
        QFETCH(int, limit);
        QFETCH(QStringList, expected);
        // The temporary directory lives until the end of the full expression, and by then codes()
        // has copied the strings out of its entries.
        QCOMPARE(codes(AirportDirectory::fromTsv(RankFixture).search(query, limit)), expected);
    }

    void malformedLinesAreSkipped_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray();
        // Replaces the first letter by "#" and leaves the other columns valid, so only the start
        // of the line can make it be skipped.
        QTest::newRow("comment") << QByteArray("#" + ValidLine.mid(1));
        QTest::newRow("two-letter code") << QByteArray("OS\tOslo\tOslo\tNO\t60\t11\t0");
        QTest::newRow("four-letter code") << QByteArray("OSLO\tOslo\tOslo\tNO\t60\t11\t0");
        QTest::newRow("digit in code") << QByteArray("O5L\tOslo\tOslo\tNO\t60\t11\t0");
        QTest::newRow("six columns") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11");
        // An eighth column is allowed, but only as a service of 0, 1 or 2, so "x" here and "3" or
        // an empty field below are refused.
        QTest::newRow("eight columns") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11\t0\tx");
        QTest::newRow("no name") << QByteArray("OSX\t\tOslo\tNO\t60\t11\t0");
        QTest::newRow("latitude text") << QByteArray("OSX\tOslo\tOslo\tNO\tnorth\t11\t0");
        QTest::newRow("latitude beyond pole") << QByteArray("OSX\tOslo\tOslo\tNO\t90.5\t11\t0");
        QTest::newRow("longitude beyond range") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t-180.1\t0");
        // Qt's conversion to double accepts "nan" and "inf", so a successful conversion is not
        // enough. NaN also compares false with both bounds, and a check for values outside the
        // range would let it through.
        QTest::newRow("latitude nan") << QByteArray("OSX\tOslo\tOslo\tNO\tnan\t11\t0");
        QTest::newRow("longitude inf") << QByteArray("OSX\tOslo\tOslo\tNO\t60\tinf\t0");
        QTest::newRow("metro flag 2") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11\t2");
        QTest::newRow("metro flag missing") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11\t");
        QTest::newRow("service 3") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11\t0\t3");
        QTest::newRow("service empty") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11\t0\t");
        QTest::newRow("nine columns") << QByteArray("OSX\tOslo\tOslo\tNO\t60\t11\t0\t1\t1");
        // The length is given because the text contains a NUL, at which a plain conversion from a
        // C string would stop.
        QTest::newRow("binary") << QByteArray("\xff\xfe\0\t\t\t\t\t\t", 10);
    }

    void malformedLinesAreSkipped()
    {
        QFETCH(QByteArray, line);
        // The bad line stands before and after the valid one, the second time without a line end,
        // so it must neither stop the parsing nor spoil its neighbour.
        const AirportDirectory directory = AirportDirectory::fromTsv(line + '\n' + ValidLine + '\n' + line);
        // The other rows avoid the code OSL, so a line wrongly accepted would raise the size to 2
        // instead of vanishing as a duplicate.
        QCOMPARE(directory.size(), std::size_t(1));
        QVERIFY(directory.find(u"OSL"));
    }

    void lenientWhereHarmless()
    {
        // Covers a lower-case code, an empty city, CRLF line ends, a repeated code, rows out of
        // code order and a last line without a line end. The carriage return must be removed
        // before the metro flag is read, or "0" would not be recognised.
        const AirportDirectory directory = AirportDirectory::fromTsv(
            "zrh\tZurich Airport\t\tCH\t47.46\t8.55\t0\r\n"
            "OSL\tOslo Airport, Gardermoen\tOslo\tNO\t60.19\t11.10\t0\r\n"
            "OSL\tSecond Oslo\tOslo\tNO\t0\t0\t1\n"
            "AAA\tAnaa Airport\tAnaa\tPF\t-17.35\t-145.51\t0");
        // Four lines but three airports, since OSL appears twice.
        QCOMPARE(directory.size(), std::size_t(3));
        const Airport* zurich = directory.find(u"ZRH");
        QVERIFY(zurich);
        QVERIFY(zurich->city.isEmpty());
        // The first line with a code wins; name and latitude both have to come from it, not from a
        // mixture of the two.
        QCOMPARE(directory.find(u"OSL")->name, QStringLiteral("Oslo Airport, Gardermoen"));
        QCOMPARE(directory.find(u"OSL")->latitude, 60.19);
    }

    // Damaged files load what is left without crashing, and stay consistent.
    void damagedTsvStaysConsistent()
    {
        // A fixed seed gives the same damage on each run, so a failure can be repeated.
        QRandomGenerator random(20240901);
        // Separators, line ends, characters of numbers and bytes that are not valid UTF-8 when
        // inserted singly: each can upset a different step of the parsing.
        const QByteArray noise("\t\n\r#0.-9\xc3\xa9\xff");
        for (int round = 0; round < 300; ++round) {
            QByteArray tsv = RankFixture;
            // The upper bound is exclusive, so a round makes 1 to 11 edits.
            for (int edit = random.bounded(1, 12); edit > 0; --edit) {
                // Adding 1 makes the end of the data a possible position and keeps the bound above
                // zero after a truncation has emptied it.
                const int at = random.bounded(int(tsv.size()) + 1);
                switch (random.bounded(3)) {
                case 0: tsv.insert(at, noise[random.bounded(int(noise.size()))]); break;
                case 1: tsv.remove(at, random.bounded(1, 20)); break;
                default: tsv.truncate(at); break;
                }
            }
            const AirportDirectory directory = AirportDirectory::fromTsv(tsv);
            for (const QString& query : {QStringLiteral("lon"), QStringLiteral("a"), QStringLiteral("é"), QStringLiteral("0")}) {
                for (const Airport* airport : directory.search(query)) {
                    // Looking a result up by its code must lead back to the same entry, also when
                    // an edit has given two lines the same code.
                    QCOMPARE(directory.find(airport->code), airport);
                    // Edits can change digits, signs and points in the coordinates, yet no value
                    // outside the valid range may be loaded.
                    QVERIFY(qAbs(airport->latitude) <= 90 && qAbs(airport->longitude) <= 180);
                }
            }
        }
    }
};

KVX_TEST_MAIN(TestAirportDirectory)
#include "tst_airportdirectory.moc"
