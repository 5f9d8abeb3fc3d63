// Keystrokes in KVX against typing the same command line by hand. Six typical requests,
// each typed into the real window (offscreen) with the shortest sequence the user guide
// teaches, against a kvx-host session of its own; the command the session receives must be
// the expected one, else the program says so and fails. It prints, per request, KVX's
// keystrokes, the raw command's (its characters plus Enter) and their ratio, then the
// median ratio. A chord (Alt+M, Shift+Tab) is one keystroke, as a character typed with
// Shift in the command line (+, :) is. Three more requests come again from earlier ones, sent
// first in windows of their own: they may take at most MaxKeysAgain keys each.
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace kvx::bench {
namespace {

struct Request {
    const char* name;
    // Typed text, and named keys in braces: {Tab}, {Shift+Tab}, {Enter}, {Down}, {Alt+M}.
    const char* keys;
    const char* command;   // what the session must receive; the point of sale comes from the office
    // Requests sent before, oldest first, each in a window of its own; the window of this
    // one then starts with the last of them and the list of earlier requests.
    std::initializer_list<const char*> earlier = {};
};

// A request made again from an earlier one takes at most this many keys.
constexpr std::size_t MaxKeysAgain = 8;

constexpr const char* OneWayKeys = "osllon {Tab}{Tab} 01sep {Tab} lh {Tab} c {Enter}";
constexpr const char* ThreeLegsKeys =
    "osllonfrapar {Tab} 1 {Tab} 1b {Tab} 01sep03sep05sep {Tab} lhlhaf {Tab} ccy {Enter}";
constexpr const char* SurfaceKeys = "osllonpar {Tab} 2 {Tab}{Tab} 01sep {Tab} lh {Tab} c {Enter}";

// Dates, airlines and classes as an agent gives them; the office of the session is in Oslo.
const Request Requests[] = {
    {"One-way", OneWayKeys, "FQIOSL-LON01SEP+LHC/SOSL"},
    {"Return with Mirror Return", "osllon {Tab}{Tab} 01sep {Tab} lh {Tab} c {Alt+M} {Enter}",
     "FQIOSL-LON01SEP+LHC/R/SOSL"},
    {"Three legs with stops", ThreeLegsKeys, "FQIOSL-LON01SEP.1+LHC-FRA03SEP:1B+LHC-PAR05SEP+AFY/SOSL"},
    {"A surface leg", SurfaceKeys, "FQIOSL-LON01SEP.2+LHC=PAR/SOSL"},
    {"Ticketing and a child discount", "osllon {Tab}{Tab} 01sep {Tab} lh {Tab} c {Tab} cph ch {Enter}",
     "FQIOSL-LON01SEP+LHC/SOSL/TCPH/DCH"},
    {"Eleven legs round the world",
     // From the last destination, Tab, Down and Left reach the first date past the indicators.
     "osllonnyclaxhnlsydsinbkkdeldxbistosl {Tab}{Down}{Left} 01sep03sep05sep07sep09sep11sep13sep15sep17sep19sep21sep "
     "{Tab} baaaaahaqfsqtgaiektksk {Tab} yyyyyyyyyyy {Enter}",
     "FQIOSL-LON01SEP+BAY-NYC03SEP+AAY-LAX05SEP+AAY-HNL07SEP+HAY-SYD09SEP+QFY-SIN11SEP+SQY-BKK13SEP+TGY"
     "-DEL15SEP+AIY-DXB17SEP+EKY-IST19SEP+TKY-OSL21SEP+SKY/SOSL"},
    // The start brings the last request back with the cursor in the first empty destination:
    // Tab reaches indicator 1, Down the date of leg 2 (selected), Down again its airline and class.
    {"Again, leg 2 a day later", "{Tab}{Down} 04sep {Enter}", "FQIOSL-LON01SEP.1+LHC-FRA04SEP:1B+LHC-PAR05SEP+AFY/SOSL",
     {ThreeLegsKeys}},
    {"Again, leg 2 in class Y", "{Tab}{Down}{Down}{Down} y {Enter}",
     "FQIOSL-LON01SEP.1+LHC-FRA03SEP:1B+LHY-PAR05SEP+AFY/SOSL", {ThreeLegsKeys}},
    {"Two requests back, unchanged", "{PgUp}{PgUp}{Enter}", "FQIOSL-LON01SEP+LHC/SOSL",
     {OneWayKeys, SurfaceKeys, ThreeLegsKeys}},
};

struct Stroke {
    QString text;   // one character typed, or empty for a named key
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct NamedKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
constexpr NamedKey NamedKeys[] = {
    {"Tab", Qt::Key_Tab, Qt::NoModifier},     {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
    {"Enter", Qt::Key_Return, Qt::NoModifier}, {"Down", Qt::Key_Down, Qt::NoModifier},
    {"Up", Qt::Key_Up, Qt::NoModifier},       {"Right", Qt::Key_Right, Qt::NoModifier},
    {"Left", Qt::Key_Left, Qt::NoModifier},   {"PgUp", Qt::Key_PageUp, Qt::NoModifier},
};

// The keystrokes of a sequence; a name it does not know is an error in the table.
std::vector<Stroke> strokes(const QString& keys)
{
    std::vector<Stroke> list;
    static const QRegularExpression token(QStringLiteral(R"(\{([^}]+)\}|(\S))"));
    for (const QRegularExpressionMatch& m : token.globalMatch(keys)) {
        if (m.capturedLength(2) > 0) {
            list.push_back({m.captured(2), Qt::Key_unknown, Qt::NoModifier});
            continue;
        }
        const QString name = m.captured(1);
        if (name.startsWith(QLatin1String("Alt+")) && name.size() == 5) {
            list.push_back({{}, Qt::Key(name.back().toUpper().unicode()), Qt::AltModifier});
            continue;
        }
        const auto* named = std::find_if(std::begin(NamedKeys), std::end(NamedKeys),
                                          [&](const NamedKey& k) { return name == QLatin1String(k.name); });
        if (named == std::end(NamedKeys))
            qFatal("unknown key {%s}", qPrintable(name));
        list.push_back({{}, named->key, named->modifiers});
    }
    return list;
}

struct Outcome {
    QString sent;     // the pricing commands the session received, one a line
    QString trouble;  // beeps or messages on the way, which mean a key went astray
};

// Types the sequence into a window started from `store`, each key where the focus is, and
// waits for the session to log what it received.
Outcome typeRequest(const std::vector<Stroke>& keys, test::FormFixture::Store store)
{
    test::FormFixture fx(store);
    if (!fx.load())
        return {{}, QStringLiteral("the window did not load")};
    for (const Stroke& s : keys) {
        if (!fx.focused())
            return {{}, QStringLiteral("no control has the focus before the last key")};
        if (!s.text.isEmpty())
            fx.type(s.text);
        else
            fx.key(s.key, s.modifiers);
    }
    QStringList pricing;
    const QDeadlineTimer deadline(test::scaled(5000));
    do {
        QCoreApplication::processEvents();
        pricing = fx.host.commands().filter(QRegularExpression(QStringLiteral("^FQI")));
    } while (pricing.isEmpty() && !deadline.hasExpired());
    QString trouble;
    if (fx.desktop.beeps > 0)
        trouble = QStringLiteral("%1 beep(s)").arg(fx.desktop.beeps);
    for (const test::RecordedBox& box : std::as_const(fx.desktop.boxes))
        trouble += QStringLiteral(" message \"%1\"").arg(box.text);
    return {pricing.join(QLatin1Char('\n')), trouble.trimmed()};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int run()
{
    std::printf("Keystrokes in KVX against typing the command line by hand (its characters and Enter).\n"
                "A chord (Alt+M, Shift+Tab) counts as one keystroke, as does a character typed with\n"
                "Shift in the command line (+, :).\n\n");
    std::printf("%-32s %4s %4s %6s\n", "Request", "KVX", "Raw", "Ratio");
    std::vector<double> ratios;
    bool allRight = true;
    const auto fail = [&allRight](const Request& r, const QString& why) {
        allRight = false;
        std::fprintf(stderr, "FAIL %s: keys %s\n%s\n", r.name, r.keys, qPrintable(why));
    };
    for (const Request& r : Requests) {
        using Store = test::FormFixture::Store;
        Store store = Store::Emptied;
        for (const char* earlier : r.earlier) {
            // Each earlier request is typed into an empty window; the list keeps them all.
            test::FieldStore().QSettings::remove(QString());
            const Outcome sent = typeRequest(strokes(QString::fromLatin1(earlier)), store);
            if (sent.sent.isEmpty() || !sent.trouble.isEmpty())
                fail(r, QStringLiteral("  the earlier request %1 sent %2 %3").arg(earlier, sent.sent, sent.trouble));
            store = Store::Kept;
        }
        const std::vector<Stroke> keys = strokes(QString::fromLatin1(r.keys));
        const Outcome outcome = typeRequest(keys, store);
        const QString expected = QString::fromLatin1(r.command);
        const auto raw = static_cast<int>(expected.size()) + 1;
        const double ratio = double(keys.size()) / raw;
        if (r.earlier.size() == 0)
            ratios.push_back(ratio);
        std::printf("%-32s %4zu %4d %6.2f\n", r.name, keys.size(), raw, ratio);
        if (outcome.sent != expected || !outcome.trouble.isEmpty())
            fail(r, QStringLiteral("  expected %1\n  received %2\n%3%4")
                        .arg(expected, outcome.sent.isEmpty() ? QStringLiteral("nothing") : outcome.sent,
                             outcome.trouble.isEmpty() ? QString() : QStringLiteral("  on the way: "), outcome.trouble));
        if (r.earlier.size() > 0 && keys.size() > MaxKeysAgain)
            fail(r, QStringLiteral("  %1 keys, more than %2").arg(keys.size()).arg(MaxKeysAgain));
    }
    std::printf("%-32s %16.2f (of the requests typed anew)\n\nKeys and commands:\n", "Median ratio", median(ratios));
    for (const Request& r : Requests)
        std::printf("  %s\n    %s\n    %s\n", r.name, r.keys, r.command);
    std::fflush(stdout);
    return allRight ? 0 : 1;
}

} // namespace
} // namespace kvx::bench

int main(int argc, char** argv)
{
    kvx::test::TestEnvironment environment;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setAttribute(Qt::AA_Use96Dpi, true);
    return kvx::bench::run();
}
