#pragma once
// What kvx-host answers to one command: the office profile, a fare display for a pricing
// command, a city look-up, or a host error line.
#include <QJsonObject>
#include <QString>

namespace kvx {

struct HostReply {
    QString kind;         // "profile", "pricing", "encode" or "unknown"
    QString answer;       // the text sent back
    QJsonObject fields;   // pricing: the parsed request; encode: the searched text
    QString error;        // pricing: why the command did not parse
};

class HostLogic {
public:
    explicit HostLogic(QString officeId);
    // Letters are read as capitals: "fqiosl-lon01sep" is answered as "FQIOSL-LON01SEP".
    [[nodiscard]] HostReply answer(const QString& command) const;
    [[nodiscard]] const QString& officeId() const { return m_officeId; }

private:
    QString m_officeId;
};

// The command as the session reads it: letters a to z as capitals, as a host's terminal
// reads them. Nothing else changes, so every field keeps its length and its place.
[[nodiscard]] QString inCapitals(QString command);

// The host's refusals begin with this; a pricing command that does not parse gets it
// followed by " - " and the reason, a command of no kind the session knows the same with
// the commands it does know on the lines below.
inline const QString InvalidFormatAnswer = QStringLiteral("INVALID FORMAT");

} // namespace kvx
