#pragma once
// What differs from one host to another: how the office is asked for and found in the
// answer, how a city is looked up and what one entry looks like, what a refusal looks like,
// and how the end of an answer is known on a screen. The built-in profile is kvx-host's;
// an agency's host gets a profile file (docs/session-protocol.md, "The host profile").
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace kvx {

class HostProfile {
public:
    // kvx-host's forms, on its socket and on its console alike.
    [[nodiscard]] static const HostProfile& builtIn();
    // The profile file's text of the built-in profile, a start for an agency's own.
    [[nodiscard]] static QString builtInText();
    // Reads a profile file; throws ComponentError naming the file, the line and the fault
    // when a field is missing, unknown, given twice or not of its form.
    [[nodiscard]] static HostProfile load(const QString& path);
    // The same over a text; `name` stands for the file in the messages.
    [[nodiscard]] static HostProfile parse(const QString& text, const QString& name);

    [[nodiscard]] const QString& officeQuery() const { return m_officeQuery; }
    // The office identifier in an answer to the office query (its "office" group on the one
    // line that matches), or nothing with `why` set.
    [[nodiscard]] std::optional<QString> officeIn(const QString& answer, QString& why) const;

    [[nodiscard]] QString lookupQuery(const QString& searched) const;
    [[nodiscard]] const QRegularExpression& lookupEntry() const { return m_lookupEntry; }
    // Empty when the host announces no count.
    [[nodiscard]] const QRegularExpression& lookupCount() const { return m_lookupCount; }

    // The answer's line that says the host refused the command, or nothing.
    [[nodiscard]] std::optional<QString> refusalIn(const QString& answer) const;
    // The line that sums up a pricing answer: the refusal, else the fare's total (the line
    // matching pricing.total), else its last line that is not the prompt; empty when the
    // answer is.
    [[nodiscard]] QString verdictIn(const QString& answer) const;

    // How a screen driver knows the answer is whole: the last line matches the prompt, or,
    // without a prompt, nothing has changed for quietMs.
    [[nodiscard]] const QRegularExpression& prompt() const { return m_prompt; }
    [[nodiscard]] int quietMs() const { return m_quietMs; }
    // Whether a screen line is the bare prompt; always so for a host without a prompt.
    [[nodiscard]] bool atPrompt(const QString& line) const;

    [[nodiscard]] const QString& source() const { return m_source; }

private:
    QString m_source;
    QString m_officeQuery;
    QRegularExpression m_officeAnswer;   // the first line of the answer, when set
    QRegularExpression m_officeId;
    QString m_lookupQuery;               // holds {text} once
    QRegularExpression m_lookupCount;
    QRegularExpression m_lookupEntry;
    QRegularExpression m_refusal;
    QRegularExpression m_pricingTotal;   // the fare's total in a pricing answer, when set
    QRegularExpression m_prompt;
    int m_quietMs = 0;
};

// Splits an answer into lines, CR and LF or LF alike, without a trailing empty one.
[[nodiscard]] QStringList answerLines(const QString& answer);

} // namespace kvx
