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
    [[nodiscard]] HostReply answer(const QString& command) const;
    [[nodiscard]] const QString& officeId() const { return m_officeId; }

private:
    QString m_officeId;
};

// The host's error lines; a pricing command that does not parse gets the first followed
// by " - " and the reason.
inline const QString InvalidFormatAnswer = QStringLiteral("INVALID FORMAT");

} // namespace kvx
