#include "toolkit/CommandGrammar.h"
#include "TestEnvironment.h"

#include <QRandomGenerator>
#include <QTest>

using namespace kvx;

Q_DECLARE_METATYPE(kvx::PricingRequest)

namespace {

PricingSegment leg(const QString& dest, const QString& ind = {}, const QString& date = {}, const QString& air = {},
                   const QString& cls = {}, const QString& gr = {})
{
    return {dest, ind, date, air, cls, gr};
}

PricingRequest request(const QString& origin, std::initializer_list<PricingSegment> legs, const QString& sales = {},
                       const QString& ticket = {}, const QString& discount = {})
{
    PricingRequest r{origin, {}, sales, ticket, discount};
    std::copy(legs.begin(), legs.end(), r.segments.begin());
    return r;
}

// The discount list of the window and the code each caption stands for in a command.
const QList<std::pair<QString, QString>> DiscountCaptions = {
    {"(none)", ""},
    {"IN - Infant", "IN"},
    {"CH - Child", "CH"},
    {"ZZ - Youth", "ZZ"},
    {"ZS - Student", "ZS"},
    {"CD - Senior Citizen", "CD"},
    {"U - Korvales", ",U"},
    {"UP - Korvales incl public", ",UP"},
};

class Generator {
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    PricingRequest request()
    {
        PricingRequest r;
        r.origin = code();
        const int legs = bounded(1, ColumnCount + 1);
        for (int k = 0; k < legs; ++k) {
            PricingSegment& s = r.segments[k];
            s.dest = code();
            s.ind = maybe([&] { return QString(pick(u"123BT")) + (chance() ? QString(pick(u"123BT")) : QString()); });
            s.date = maybe([&] { return QString(pick(Digits)) + pick(Digits) + letters(3); });
            s.air = maybe([&] { return QString(pick(Alnum)) + pick(Alnum); });
            s.cls = maybe([&] { return letters(1); });
            s.gr = maybe([&] { return letters(2); });
        }
        r.sales = maybe([&] { return code(); });
        r.ticket = maybe([&] { return code(); });
        r.discount = maybe([&] {
            switch (bounded(0, 3)) {
            case 0: return DiscountCaptions[bounded(0, DiscountCaptions.size())].first;
            case 1: return chance() ? QStringLiteral(",U") : QStringLiteral(",UP");
            default: {
                QStringList codes;
                for (int i = bounded(1, 4); i > 0; --i)
                    codes << letters(2);
                return codes.join(u'*');
            }
            }
        });
        return r;
    }

    bool chance() { return m_random.bounded(2) == 1; }

private:
    static constexpr QStringView Letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr QStringView Digits = u"0123456789";
    static constexpr QStringView Alnum = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    int bounded(int low, qsizetype high) { return m_random.bounded(low, int(high)); }
    QChar pick(QStringView from) { return from[bounded(0, from.size())]; }
    QString letters(int n)
    {
        QString s;
        while (n-- > 0)
            s += pick(Letters);
        return s;
    }
    QString code() { return letters(3); }
    template <typename F> QString maybe(F value) { return chance() ? value() : QString(); }

    QRandomGenerator m_random;
};

// What a command rendered from `r` says, worked out from the request alone.
ParsedCommand expectedCommand(const PricingRequest& r, bool mirror)
{
    ParsedCommand c{r.origin, {}, r.sales, r.ticket, r.discount, mirror};
    for (const auto& [caption, code] : DiscountCaptions) {
        if (r.discount == caption)
            c.discount = code;
    }
    int legs = 0;
    for (; legs < ColumnCount && !r.segments[legs].dest.isEmpty(); ++legs) {
        const PricingSegment& s = r.segments[legs];
        c.segments.append({s.dest, s.ind, s.date, s.air, s.cls, s.gr});
    }
    if (mirror) {
        for (int k = legs - 1; k >= 0; --k)
            c.segments.append({k == 0 ? r.origin : r.segments[k - 1].dest, {}, {}, r.segments[k].air, r.segments[k].cls, {}});
    }
    return c;
}

} // namespace

class TestCommandGrammar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void render_data()
    {
        QTest::addColumn<PricingRequest>("request");
        QTest::addColumn<bool>("mirror");
        QTest::addColumn<QString>("expected");

        const PricingRequest three = request("OSL",
            {leg("LON", "1", "01SEP", "LH", "C"), leg("FRA", "1B", "03SEP", "LH", "C"), leg("PAR", {}, "05SEP", "AF", "Y")},
            "OSL");

        QTest::newRow("empty request") << PricingRequest{} << false << "FQI";
        QTest::newRow("one segment") << request("OSL", {leg("LON", {}, "01SEP", "LH", "C")}) << false
                                     << "FQIOSL-LON/01SEP/ALH/CC";
        QTest::newRow("only a destination") << request("OSL", {leg("LON")}) << false << "FQIOSL-LON";
        QTest::newRow("three segments with indicators")
            << three << false << "FQIOSL-LON.1/01SEP/ALH/CC-FRA.1B/03SEP/ALH/CC-PAR/05SEP/AAF/CY/SOSL";
        QTest::newRow("surface leg") << request("OSL", {leg("LON", "2", "01SEP", "SK"), leg("PAR", {}, "04SEP")}) << false
                                     << "FQIOSL-LON.2/01SEP/ASK-PAR/04SEP";
        QTest::newRow("global routing") << request("OSL", {leg("TYO", {}, "01SEP", "SK", "C", "PO")}) << false
                                        << "FQIOSL-TYO/01SEP/ASK/CC/GPO";
        QTest::newRow("options") << request("OSL", {leg("LON", {}, "01SEP")}, "FRA", "CPH", "CH*ZZ*IN") << false
                                 << "FQIOSL-LON/01SEP/SFRA/TCPH/DCH*ZZ*IN";
        QTest::newRow("fare option ,U") << request("OSL", {leg("LON")}, {}, {}, ",U") << false << "FQIOSL-LON/D,U";
        QTest::newRow("fare option ,UP") << request("OSL", {leg("LON")}, {}, {}, ",UP") << false << "FQIOSL-LON/D,UP";
        QTest::newRow("typed text that is no caption") << request("OSL", {leg("LON")}, {}, {}, "CH - CHILD") << false
                                                       << "FQIOSL-LON/DCH - CHILD";
        QTest::newRow("itinerary ends at the first empty destination")
            << request("OSL", {leg("LON", {}, "01SEP"), leg({}, "1", "02SEP", "LH"), leg("PAR", {}, "03SEP")}) << false
            << "FQIOSL-LON/01SEP";
        QTest::newRow("mirror of one segment") << request("OSL", {leg("LON", {}, "01SEP", "LH", "C")}) << true
                                               << "FQIOSL-LON/01SEP/ALH/CC/R-OSL/ALH/CC";
        QTest::newRow("mirror of three segments")
            << request("OSL", {leg("LON", "1", "01SEP", "SK", "M", "EH"), leg("FRA", {}, "03SEP", "LH", "C"),
                               leg("PAR", {}, "05SEP", "AF", "Y")},
                       "OSL", {}, "CH")
            << true
            << "FQIOSL-LON.1/01SEP/ASK/CM/GEH-FRA/03SEP/ALH/CC-PAR/05SEP/AAF/CY/R-FRA/AAF/CY-LON/ALH/CC-OSL/ASK/CM/SOSL/DCH";
        QTest::newRow("mirror without destinations") << request("OSL", {}) << true << "FQIOSL/R";

        for (const auto& [caption, code] : DiscountCaptions) {
            QTest::addRow("caption %s", qPrintable(caption))
                << request("OSL", {leg("LON")}, {}, {}, caption) << false
                << (code.isEmpty() ? QStringLiteral("FQIOSL-LON") : "FQIOSL-LON/D" + code);
        }
    }
    void render()
    {
        QFETCH(PricingRequest, request);
        QFETCH(bool, mirror);
        QFETCH(QString, expected);
        QCOMPARE(renderCommand(request, mirror), expected);
    }

    void renderedRequestsParseBack()
    {
        Generator generate(20240901);
        for (int i = 0; i < 2000; ++i) {
            const PricingRequest r = generate.request();
            const bool mirror = generate.chance();
            const QString line = renderCommand(r, mirror);
            QString error;
            const auto parsed = parseCommand(line, &error);
            QVERIFY2(parsed, qPrintable(line + " -> " + error));
            QCOMPARE(*parsed, expectedCommand(r, mirror));
            QVERIFY(isPricingCommand(line));
        }
    }

    void blanksAroundTheLineAreIgnored()
    {
        const auto parsed = parseCommand("  FQIOSL-LON/01SEP/DCH*ZZ \r\n");
        QVERIFY(parsed);
        QCOMPARE(parsed->origin, QStringLiteral("OSL"));
        QCOMPARE(parsed->segments, (QList<ParsedSegment>{{"LON", {}, "01SEP", {}, {}, {}}}));
        QCOMPARE(parsed->discount, QStringLiteral("CH*ZZ"));
    }

    void badLinesGiveAReason_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reason");

        QTest::newRow("empty") << "" << "must start with FQI";
        QTest::newRow("other command") << "JD" << "must start with FQI";
        QTest::newRow("lower case") << "fqiosl-lon" << "must start with FQI";
        QTest::newRow("prefix alone") << "FQI" << "no origin";
        QTest::newRow("no origin") << "FQI-LON/01SEP" << "no origin";
        QTest::newRow("no destination") << "FQIOSL/SOSL" << "no destination";
        QTest::newRow("short origin") << "FQIOS-LON" << "bad origin 'OS'";
        QTest::newRow("blank inside") << "FQIOSL -LON" << "bad origin 'OSL '";
        QTest::newRow("short destination") << "FQIOSL-LO" << "bad destination 'LO' in segment 1";
        QTest::newRow("lower-case destination") << "FQIOSL-lon" << "bad destination 'lon'";
        QTest::newRow("empty destination") << "FQIOSL-LON--PAR" << "bad destination '' in segment 2";
        QTest::newRow("dangling leg mark") << "FQIOSL-LON-" << "bad destination ''";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("FQIOSL-MÜN") << "bad destination";
        QTest::newRow("indicator digit") << "FQIOSL-LON.4" << "bad indicator '4'";
        QTest::newRow("indicator too long") << "FQIOSL-LON.1BT" << "bad indicator";
        QTest::newRow("empty indicator") << "FQIOSL-LON." << "bad indicator ''";
        QTest::newRow("indicator of the origin") << "FQIOSL.1-LON" << "indicator '1' without a destination";
        QTest::newRow("short date") << "FQIOSL-LON/1SEP" << "bad date '1SEP'";
        QTest::newRow("digit in month") << "FQIOSL-LON/01SE1" << "bad date";
        QTest::newRow("control character") << QStringLiteral("FQIOSL-LON/01SE") + QChar(0) << "bad date";
        QTest::newRow("short airline") << "FQIOSL-LON/AL" << "bad airline 'L' in segment 1";
        QTest::newRow("airline twice") << "FQIOSL-LON/ALH/ASK" << "airline given twice in segment 1";
        QTest::newRow("long class") << "FQIOSL-LON/CCC" << "bad class 'CC'";
        QTest::newRow("short routing") << "FQIOSL-LON/GE" << "bad global routing 'E'";
        QTest::newRow("empty field") << "FQIOSL-LON/" << "empty field after /";
        QTest::newRow("unknown tag") << "FQIOSL-LON/X1" << "unknown field '/X1'";
        QTest::newRow("empty discount") << "FQIOSL-LON/D" << "bad discount ''";
        QTest::newRow("caption as discount") << "FQIOSL-LON/DCH - CHILD" << "bad discount 'CH - CHILD'";
        QTest::newRow("short point of sale") << "FQIOSL-LON/SOS" << "bad point of sale 'OS'";
        QTest::newRow("long point of ticketing") << "FQIOSL-LON/TCPHX" << "bad point of ticketing 'CPHX'";
        QTest::newRow("point of sale twice") << "FQIOSL-LON/SOSL/SFRA" << "point of sale given twice";
        QTest::newRow("leg after options") << "FQIOSL-LON/SOSL-FRA" << "destination 'FRA' after the options";
        QTest::newRow("segment field after options") << "FQIOSL-LON/SOSL/ALH" << "airline 'LH' without a destination";
        QTest::newRow("return mark twice") << "FQIOSL-LON/R/R" << "/R out of place";
        QTest::newRow("return mark after options") << "FQIOSL-LON/SOSL/R" << "/R out of place";
        QTest::newRow("field between return mark and leg") << "FQIOSL-LON/R/ALH-OSL" << "without a destination";
        QTest::newRow("return tag with text") << "FQIOSL-LON/RX" << "unknown field '/RX'";
        QTest::newRow("twelve destinations") << "FQIOSL" + QString("-LON").repeated(12) << "more than 11 destinations";
        QTest::newRow("twelve return legs") << "FQIOSL-LON/R" + QString("-LON").repeated(12) << "more than 11 return legs";
        QTest::newRow("long text is shortened") << "FQIOSL-" + QString("X").repeated(5000) << "'XXXXXXXXXXXXXXXX...'";
    }
    void badLinesGiveAReason()
    {
        QFETCH(QString, line);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!parseCommand(line, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!parseCommand(line));
    }

    void recognisesPricingCommands_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("pricing");
        QTest::newRow("command") << "FQIOSL-LON" << true;
        QTest::newRow("broken command") << "FQI??" << true;
        QTest::newRow("leading blanks") << "  FQIOSL" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("short") << "FQ" << false;
        QTest::newRow("lower case") << "fqiosl" << false;
        QTest::newRow("prefix later") << "JD FQI" << false;
    }
    void recognisesPricingCommands()
    {
        QFETCH(QString, line);
        QFETCH(bool, pricing);
        QCOMPARE(isPricingCommand(line), pricing);
    }

    // Damaged commands and noise: every line either parses or is refused with a reason.
    void garbageNeverCrashes()
    {
        Generator generate(7);
        QRandomGenerator random(11);
        const QString noise = QStringLiteral("FQI-./ARCGSTD0123456789OSL,* \t\x01") + QChar(0) + QChar(0xDC00) + QChar(0xFFFF);
        for (int i = 0; i < 5000; ++i) {
            QString line = i % 2 ? renderCommand(generate.request(), generate.chance()) : QStringLiteral("FQI");
            for (int edits = random.bounded(1, 6); edits > 0; --edits) {
                const int at = random.bounded(int(line.size()) + 1);
                switch (random.bounded(3)) {
                case 0: line.insert(at, noise[random.bounded(int(noise.size()))]); break;
                case 1: line.remove(at, random.bounded(1, 4)); break;
                default: line.insert(at, line.mid(random.bounded(int(line.size()) + 1), random.bounded(1, 20))); break;
                }
            }
            QString error;
            const auto parsed = parseCommand(line, &error);
            QVERIFY2(parsed || !error.isEmpty(), qPrintable(line));
        }
    }
};

KVX_TEST_MAIN(TestCommandGrammar)
#include "tst_commandgrammar.moc"
