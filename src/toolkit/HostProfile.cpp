/*
 * Turns "field = value" lines into commands and compiled patterns, then uses them to read a host's
 * answers. load() vets a file and hands its text to parse(), which checks each field as it comes,
 * then the set as a whole, and only then fills a profile. A fault found on the way is thrown by
 * refuse(), so no half-filled profile is returned. The reading methods change nothing in the
 * profile and split an answer with answerLines().
 */
#include "toolkit/HostProfile.h"

#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/FileMode.h"
#include "toolkit/ShownText.h"
#include "toolkit/SessionFrame.h"

#include <QFile>
#include <QHash>
#include <QStringList>

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {
namespace {

// kvx-host's forms. A look-up entry's fields are apart by a tab on the socket and by " | "
// on the console, where a screen would turn a tab into blanks.
const QString BuiltInText = QStringLiteral(
    "# Host profile of kvx-host, the stand-in session; the forms of an agency's host go in a\n"
    "# file like this one, given to kvx with --profile or stored as HostProfile.\n"
    "office.query  = JD*OFFICE\n"
    "office.answer = ^OFFICE PROFILE$\n"
    "office.id     = ^OFFICE ID\\s*:\\s*(?<office>.*?)\\s*$\n"
    "lookup.query  = DAC{text}\n"
    "lookup.count  = ^ENTRIES: (?<count>\\d{1,4})(?: OF \\d+ SHOWN)?$\n"
    "lookup.entry  = ^(?<code>[A-Z]{3})(?:\\t| \\| )(?<name>[^\\t|]*)(?:\\t| \\| )(?<city>[^\\t|]*)(?:\\t| \\| )"
    "(?<country>[^\\t|]*)$\n"
    "refusal       = ^INVALID FORMAT\\b\n"
    "pricing.total = ^TOTAL\\b\n"
    "screen.prompt = ^>\\s*$\n");

// faultOf() makes sure lookup.query holds this mark exactly once, so lookupQuery() puts the
// searched text in one place.
const QString TextMark = QStringLiteral("{text}");
constexpr int MaxQuietMs = 10000;

enum class Kind { Command, LookupCommand, Pattern, Milliseconds };

struct FieldSpec {
    const char* key;
    Kind kind;
    bool required;
    const char* group;   // a named group the pattern must have
};

// parse() takes its known keys, their kinds and the required ones from this table. A new field
// needs an entry here and an assignment at the end of parse().
constexpr std::array Fields{
    FieldSpec{"office.query", Kind::Command, true, nullptr},
    FieldSpec{"office.answer", Kind::Pattern, false, nullptr},
    FieldSpec{"office.id", Kind::Pattern, true, "office"},
    FieldSpec{"lookup.query", Kind::LookupCommand, true, nullptr},
    FieldSpec{"lookup.count", Kind::Pattern, false, "count"},
    FieldSpec{"lookup.entry", Kind::Pattern, true, "code"},
    FieldSpec{"refusal", Kind::Pattern, true, nullptr},
    FieldSpec{"pricing.total", Kind::Pattern, false, nullptr},
    FieldSpec{"screen.prompt", Kind::Pattern, false, nullptr},
    FieldSpec{"screen.quiet", Kind::Milliseconds, false, nullptr},
};

[[noreturn]] void refuse(const QString& name, int line, const QString& fault)
{
    const QString where = line > 0 ? QStringLiteral("%1, line %2").arg(name).arg(line) : name;
    throw ComponentError(err::SessionFailure, QStringLiteral("The host profile %1 is not usable: %2.").arg(where, fault));
}

struct Value {
    QString text;
    int line = 0;
};

// Checks one field's value against its kind; the fault, or empty.
QString faultOf(const FieldSpec& spec, const QString& value)
{
    // Optional fields may be left out but not left blank. An empty text in a finished profile
    // therefore means one thing: the field was not given.
    if (value.isEmpty())
        return QStringLiteral("%1 is empty").arg(QLatin1String(spec.key));
    switch (spec.kind) {
    case Kind::Command:
    case Kind::LookupCommand:
        if (const std::optional<QString> refusal = commandRefusal(value))
            return *refusal;
        if (spec.kind == Kind::LookupCommand && value.count(TextMark) != 1)
            return QStringLiteral("lookup.query must hold %1 once, where the searched text goes").arg(TextMark);
        return {};
    case Kind::Pattern: {
        const QRegularExpression pattern(value);
        if (!pattern.isValid())
            return QStringLiteral("the pattern of %1 does not compile: %2 at offset %3")
                .arg(QLatin1String(spec.key), pattern.errorString())
                .arg(pattern.patternErrorOffset());
        // Without this test a missing group would show up only later, as an empty capture from a
        // line that did match.
        if (spec.group && !pattern.namedCaptureGroups().contains(QLatin1String(spec.group)))
            return QStringLiteral("the pattern of %1 has no group (?<%2>…)")
                .arg(QLatin1String(spec.key), QLatin1String(spec.group));
        // An empty line is what a screen shows between the lines of an answer.
        if (qstrcmp(spec.key, "screen.prompt") == 0 && pattern.match(QString()).hasMatch())
            return QStringLiteral("the pattern of screen.prompt matches an empty line, so it cannot tell the prompt");
        return {};
    }
    case Kind::Milliseconds: {
        bool ok = false;
        // toInt() takes the whole text or fails, so "200ms" is refused like 0 or 10001; 1 and
        // 10000 are both allowed.
        const int ms = value.toInt(&ok);
        if (!ok || ms < 1 || ms > MaxQuietMs)
            return QStringLiteral("screen.quiet must be a number of milliseconds from 1 to %1").arg(MaxQuietMs);
        return {};
    }
    }
    return {};
}

QRegularExpression patternOf(const QHash<QString, Value>& values, const char* key)
{
    // A key that was not given yields an empty text and so an expression with an empty pattern.
    // Such an expression would match every line, which is why users of an optional pattern test
    // pattern().isEmpty() first.
    const QString text = values.value(QLatin1String(key)).text;
    return text.isEmpty() ? QRegularExpression() : QRegularExpression(text);
}

} // namespace

QStringList answerLines(const QString& answer)
{
    // "A\r\nB\r\n" splits into "A\r", "B\r" and "", and ends as "A" and "B". An empty answer gives
    // one empty line, never an empty list, so officeIn() can call first() without a test.
    QStringList lines = answer.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // Drops only the piece after the final line break; further blank lines at the end stay.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

const HostProfile& HostProfile::builtIn()
{
    // Parsed on the first call and kept, so the returned reference stays valid. The built-in text
    // passes the same checks as a file.
    static const HostProfile profile = parse(BuiltInText, QStringLiteral("built into KVX"));
    return profile;
}

QString HostProfile::builtInText() { return BuiltInText; }

HostProfile HostProfile::load(const QString& path)
{
    QFile file(path);
    // A profile is a few lines; a larger file is not one (or not a file at all).
    constexpr qint64 MaxSize = 64 * 1024;
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, 0, QStringLiteral("it cannot be read: %1").arg(file.errorString()));
    // The profile names the commands KVX types into the agent's host session: only a file
    // that no one else may change is taken.
    struct stat status {};
    // fstat() asks about the file already open, so the checks and the read below concern the same
    // file even if the path is pointed elsewhere meanwhile.
    if (::fstat(file.handle(), &status) != 0 || !S_ISREG(status.st_mode))
        refuse(path, 0, QStringLiteral("it is not a regular file"));
    if (status.st_uid != ::getuid() && status.st_uid != 0)
        refuse(path, 0, QStringLiteral("it belongs to another user (uid %1)").arg(status.st_uid));
    // Only write permission for group and others counts: 0644 passes, 0664 and 0646 do not.
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        refuse(path, 0, QStringLiteral("others may write to it (mode %1); chmod go-w it")
                            .arg(octalMode(status.st_mode)));
    // Asks for one byte beyond the limit: a file of exactly 65536 bytes passes, while a larger one
    // returns 65537 and is refused without being read whole.
    const QByteArray bytes = file.read(MaxSize + 1);
    if (bytes.size() > MaxSize)
        refuse(path, 0, QStringLiteral("it is larger than %1 bytes").arg(MaxSize));
    return parse(QString::fromUtf8(bytes), path);
}

HostProfile HostProfile::parse(const QString& text, const QString& name)
{
    QHash<QString, Value> values;
    const QStringList lines = answerLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        const int number = i + 1;
        // A # opens a comment only at the start of a line; further on it belongs to the value.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The first equals sign divides the line, so a pattern may hold more of them: "refusal =
        // A=B" gives the value "A=B". Position 0 would mean an empty key and is refused along with
        // -1.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            refuse(name, number, QStringLiteral("\"%1\" is not \"field = value\"").arg(quotedExcerpt(line, 60)));
        const QString key = line.first(equals).trimmed();
        const auto spec = std::find_if(Fields.begin(), Fields.end(),
                                       [&](const FieldSpec& field) { return key == QLatin1String(field.key); });
        if (spec == Fields.end())
            refuse(name, number, QStringLiteral("there is no field \"%1\"").arg(quotedExcerpt(key, 40)));
        // A repeated field is refused instead of the later one winning.
        if (values.contains(key))
            refuse(name, number, QStringLiteral("%1 is given twice, first on line %2").arg(key).arg(values[key].line));
        const QString value = line.sliced(equals + 1).trimmed();
        if (const QString fault = faultOf(*spec, value); !fault.isEmpty())
            refuse(name, number, fault);
        values.insert(key, {value, number});
    }
    // Only after the last line is it known which fields are absent, so these faults carry no line
    // number.
    for (const FieldSpec& spec : Fields) {
        if (spec.required && !values.contains(QLatin1String(spec.key)))
            refuse(name, 0, QStringLiteral("it has no %1").arg(QLatin1String(spec.key)));
    }
    if (!values.contains(QStringLiteral("screen.prompt")) && !values.contains(QStringLiteral("screen.quiet")))
        refuse(name, 0,
               QStringLiteral("it has neither screen.prompt nor screen.quiet, so the end of an answer on a screen "
                              "cannot be known"));

    HostProfile profile;
    profile.m_source = name;
    profile.m_officeQuery = values.value(QStringLiteral("office.query")).text;
    profile.m_officeAnswer = patternOf(values, "office.answer");
    profile.m_officeId = patternOf(values, "office.id");
    profile.m_lookupQuery = values.value(QStringLiteral("lookup.query")).text;
    profile.m_lookupCount = patternOf(values, "lookup.count");
    profile.m_lookupEntry = patternOf(values, "lookup.entry");
    profile.m_refusal = patternOf(values, "refusal");
    profile.m_pricingTotal = patternOf(values, "pricing.total");
    profile.m_prompt = patternOf(values, "screen.prompt");
    // An absent screen.quiet converts to 0. Given values start at 1, so 0 means that no quiet time
    // was set.
    profile.m_quietMs = values.value(QStringLiteral("screen.quiet")).text.toInt();
    return profile;
}

std::optional<QString> HostProfile::officeIn(const QString& answer, QString& why) const
{
    const QStringList lines = answerLines(answer);
    // When office.answer is given, the first line must match it before any office line is
    // believed.
    if (!m_officeAnswer.pattern().isEmpty() && !m_officeAnswer.match(lines.first().trimmed()).hasMatch()) {
        why = QStringLiteral("it does not begin with a line matching %1").arg(m_officeAnswer.pattern());
        return std::nullopt;
    }
    std::optional<QString> office;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = m_officeId.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        // A second matching line is refused even when it names the same office.
        if (office) {
            why = QStringLiteral("it names the office more than once");
            return std::nullopt;
        }
        office = match.captured(QStringLiteral("office"));
    }
    if (!office)
        why = QStringLiteral("it names no office");
    return office;
}

QString HostProfile::lookupQuery(const QString& searched) const
{
    QString query = m_lookupQuery;
    // With the built-in query, " osl " becomes DACOSL.
    return query.replace(TextMark, searched.trimmed().toUpper());
}

bool HostProfile::atPrompt(const QString& line) const
{
    return m_prompt.pattern().isEmpty() || m_prompt.match(line).hasMatch();
}

std::optional<QString> HostProfile::refusalIn(const QString& answer) const
{
    for (const QString& line : answerLines(answer)) {
        if (m_refusal.match(line.trimmed()).hasMatch())
            return line.trimmed();
    }
    return std::nullopt;
}

QString HostProfile::verdictIn(const QString& answer) const
{
    // The refusal comes first, so an answer holding both a refusal and a total is summed up by the
    // refusal.
    if (const std::optional<QString> refusal = refusalIn(answer))
        return *refusal;
    const QStringList lines = answerLines(answer);
    if (!m_pricingTotal.pattern().isEmpty()) {
        for (const QString& line : lines)
            if (m_pricingTotal.match(line.trimmed()).hasMatch())
                return line.trimmed();
    }
    // Walks back from the end past blank and prompt lines: "FARE OK", "", ">" gives "FARE OK" with
    // the built-in prompt. atPrompt() cannot serve here, since without a prompt pattern it is true
    // for every line and would leave nothing.
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (!line->trimmed().isEmpty() && !(!m_prompt.pattern().isEmpty() && m_prompt.match(*line).hasMatch()))
            return line->trimmed();
    return {};
}

} // namespace kvx
