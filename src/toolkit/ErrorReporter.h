#pragma once
// The error reporter: every error the program raises travels as one exception type,
// KvxError, carrying number, source and description. "Pending" means such an exception
// is the one being handled by the current catch block.
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace kvx {

struct KvxError : std::exception {
    KvxError(quint32 number, QString source, QString description, QString detail = {})
        : number(number), source(std::move(source)), description(std::move(description)), detail(std::move(detail)) {}
    const char* what() const noexcept override { return "KVX error"; }

    quint32 number;
    QString source;
    QString description;
    QString detail;   // the cause in the component's own words, shown in small print
};

// An error numbered by an outside component (the session, the office profile, ...);
// it is not raised through the reporter, so handlers replace it by their own message and
// keep its description as the detail.
struct ComponentError : std::runtime_error {
    ComponentError(quint32 number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description) {}
    quint32 number;
    QString description;
};

class ErrorReporter {
public:
    [[noreturn]] void RaiseError(quint32 number, const QString& source, const QString& description,
                                const QString& detail = {});
    // Raises the pending error again, unchanged; outside a handler of a KvxError this is
    // the general error.
    [[noreturn]] void RaiseError();
    // Nonzero while a KvxError is being handled.
    [[nodiscard]] quint32 PendingError() const;
    // Presents the pending error (or the given one) in a critical message box.
    void ShowError();
    void ShowError(quint32 number, const QString& source, const QString& description, const QString& detail = {});
    void ResetError();

    // The handler convention, called inside a catch block: a pending error passes on
    // unchanged; anything else becomes `number` with the executable name as source and
    // `description`, keeping the cause as detail.
    [[noreturn]] void PassOn(quint32 number, const QString& description);
};

namespace ErrorDefinitions {
void CreateErrorReporter();
[[nodiscard]] ErrorReporter& Reporter();
} // namespace ErrorDefinitions

// Describes the exception being handled, in words, for a detail line.
[[nodiscard]] QString describeCurrentException();

} // namespace kvx
