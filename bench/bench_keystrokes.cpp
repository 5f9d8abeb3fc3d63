// Keystrokes in KVX against typing the same command line by hand. Six typical requests,
// each typed into the real window (offscreen) with the shortest sequence the user guide
// teaches, against a kvx-host session of its own; the command the session receives must be
// the expected one, else the program says so and fails. It prints, per request, KVX's
// keystrokes, the raw command's (its characters plus Enter) and their ratio, then the
// median ratio. A chord (Alt+M, Shift+Tab) is one keystroke, as a character typed with
// Shift in the command line (+, :) is.
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "Timeouts.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kvx::bench {
namespace {

struct Request {
    const char* name;
    // Typed text, and named keys in braces: {Tab}, {Shift+Tab}, {Enter}, {Down}, {Alt+M}.
    const char* keys;
    const char* command;   // what the session must receive; the point of sale comes from the office
};

// Dates, airlines and classes as an agent gives them; the office of the session is in Oslo.
constexpr Request Requests[] = {
    {"One-way", "osllon {Tab}{Tab} 01sep {Tab} lh {Tab} c {Enter}", "FQIOSL-LON01SEP+LHC/SOSL"},
    {"Return with Mirror Return", "osllon {Tab}{Tab} 01sep {Tab} lh {Tab} c {Alt+M} {Enter}",
     "FQIOSL-LON01SEP+LHC/R/SOSL"},
    {"Three legs with stops", "osllonfrapar {Tab} 1 {Tab} 1b {Tab} 01sep03sep05sep {Tab} lhlhaf {Tab} ccy {Enter}",
     "FQIOSL-LON01SEP.1+LHC-FRA03SEP:1B+LHC-PAR05SEP+AFY/SOSL"},
    {"A surface leg", "osllonpar {Tab} 2 {Tab}{Tab} 01sep {Tab} lh {Tab} c {Enter}", "FQIOSL-LON01SEP.2+LHC=PAR/SOSL"},
    {"Ticketing and a child discount", "osllon {Tab}{Tab} 01sep {Tab} lh {Tab} c {Tab} cph ch {Enter}",
     "FQIOSL-LON01SEP+LHC/SOSL/TCPH/DCH"},
    {"Eleven legs round the world",
     // From the last destination, Tab, Down and Left reach the first date past the indicators.
     "osllonnyclaxhnlsydsinbkkdeldxbistosl {Tab}{Down}{Left} 01sep03sep05sep07sep09sep11sep13sep15sep17sep19sep21sep "
     "{Tab} baaaaahaqfsqtgaiektksk {Tab} yyyyyyyyyyy {Enter}",
     "FQIOSL-LON01SEP+BAY-NYC03SEP+AAY-LAX05SEP+AAY-HNL07SEP+HAY-SYD09SEP+QFY-SIN11SEP+SQY-BKK13SEP+TGY"
     "-DEL15SEP+AIY-DXB17SEP+EKY-IST19SEP+TKY-OSL21SEP+SKY/SOSL"},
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
    {"Left", Qt::Key_Left, Qt::NoModifier},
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

// Types the sequence into a fresh window, each key where the focus is, and waits for the
// session to log what it received.
Outcome typeRequest(const std::vector<Stroke>& keys)
{
    test::FormFixture fx;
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
    for (const Request& r : Requests) {
        const std::vector<Stroke> keys = strokes(QString::fromLatin1(r.keys));
        const Outcome outcome = typeRequest(keys);
        const QString expected = QString::fromLatin1(r.command);
        const auto raw = static_cast<int>(expected.size()) + 1;
        const double ratio = double(keys.size()) / raw;
        ratios.push_back(ratio);
        std::printf("%-32s %4zu %4d %6.2f\n", r.name, keys.size(), raw, ratio);
        if (outcome.sent != expected || !outcome.trouble.isEmpty()) {
            allRight = false;
            std::fprintf(stderr, "FAIL %s: keys %s\n  expected %s\n  received %s\n%s%s", r.name, r.keys, r.command,
                         outcome.sent.isEmpty() ? "nothing" : qPrintable(outcome.sent),
                         outcome.trouble.isEmpty() ? "" : "  on the way: ", qPrintable(outcome.trouble + '\n'));
        }
    }
    std::printf("%-32s %16.2f\n\nKeys and commands:\n", "Median ratio", median(ratios));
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
