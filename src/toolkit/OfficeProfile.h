#pragma once
// The office-profile query and the parsing of the host's answer to it.
#include <QHash>
#include <QString>
#include <QVariant>

namespace kvx {

class HostProfile;

class ProfileRecord {
public:
    // The field stored under `key` (a text), as a variant holding text; an unknown key
    // gives an invalid variant.
    [[nodiscard]] QVariant Item(const QVariant& key) const;
    void setItem(const QString& key, const QString& value);

private:
    QHash<QString, QString> m_fields;
};

class OfficeProfile {
public:
    // Asks and reads in the forms of `host` (kvx-host's by default).
    explicit OfficeProfile(const HostProfile& host);
    OfficeProfile();

    // The host command asking for the terminal's office profile.
    [[nodiscard]] QString BuildQuery(const ProfileRecord& record) const;
    // Parses the answer; throws ComponentError when the host refused the query, the answer
    // names the office not once, or its office identifier does not begin with three
    // letters. Every other "LABEL: value" line is kept under its label.
    [[nodiscard]] ProfileRecord ParseResponse(const QString& response) const;

private:
    const HostProfile& m_host;
};

class ProfileGlobals {
public:
    [[nodiscard]] static ProfileGlobals& instance();
    [[nodiscard]] QString FieldText(const QVariant& field) const;
};

// An office identifier the window takes: three letters A-Z, then letters or digits. The
// point of sale is its first three letters.
[[nodiscard]] bool isOfficeId(QStringView id);

// The session's side: recognising the query and answering it for an office.
[[nodiscard]] bool isProfileQuery(const QString& line);
[[nodiscard]] QString renderProfileAnswer(const QString& officeId);

inline const QString OfficeIdKey = QStringLiteral("strKeyOfficeID");

} // namespace kvx
