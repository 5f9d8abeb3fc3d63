/*
 * Throws, passes on and displays errors, taking the exception now being handled as the pending
 * error instead of storing one. The overloads without arguments, PendingError and PassOn therefore
 * depend on being called inside a catch block; elsewhere they find nothing pending and fall back
 * to General Error, to 0 or to the caller's own number and text.
 */
#include "toolkit/ErrorReporter.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ShownText.h"

#include <exception>
#include <memory>
#include <optional>

namespace kvx {
namespace {

// Rethrows the current exception only to match its type, and catches it again at once, so the
// caller's handler goes on undisturbed. Anything but a KvxError gives nullopt.
std::optional<KvxError> pending()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return std::nullopt;
    try {
        std::rethrow_exception(current);
    } catch (const KvxError& error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

std::unique_ptr<ErrorReporter>& instance()
{
    static std::unique_ptr<ErrorReporter> reporter;
    return reporter;
}

} // namespace

void ErrorReporter::RaiseError(quint32 number, const QString& source, const QString& description,
                               const QString& detail)
{
    throw KvxError(number, source, description, detail);
}

void ErrorReporter::RaiseError()
{
    if (const auto error = pending())
        throw KvxError(*error);
    throw KvxError(err::General, AppInfo::exeName(), err::GeneralText, describeCurrentException());
}

quint32 ErrorReporter::PendingError() const
{
    const auto error = pending();
    return error ? error->number : 0u;
}

void ErrorReporter::ShowError()
{
    if (const auto error = pending())
        ShowError(error->number, error->source, error->description, error->detail);
    else
        ShowError(err::General, AppInfo::exeName(), err::GeneralText, describeCurrentException());
}

void ErrorReporter::ShowError(quint32 number, const QString& source, const QString& description, const QString& detail)
{
    // A description or detail may quote what the session answered: spelled out, its
    // characters can neither hide nor turn the message's words around.
    QString small = QStringLiteral("Error 0x%1 from %2").arg(number, 8, 16, QLatin1Char('0')).arg(source);
    // The number line stays last, below the detail: a CityCode error ends in "Error 0x80040002
    // from" and its source.
    if (!detail.isEmpty())
        small = spelledOut(detail, LineBreaks::Keep) + QLatin1Char('\n') + small;
    Desktop::current().messageBox(Desktop::Icon::Critical, AppInfo::title(), spelledOut(description, LineBreaks::Keep),
                                  small);
}

void ErrorReporter::ResetError() {}

void ErrorReporter::PassOn(quint32 number, const QString& description)
{
    // A KvxError keeps its own number and text on the way up; the arguments serve other failures,
    // whose description becomes the detail. One numbered 0 counts as not pending here and is
    // wrapped too.
    if (PendingError() != 0)
        RaiseError();
    throw KvxError(number, AppInfo::exeName(), description, describeCurrentException());
}

QString describeCurrentException()
{
    const std::exception_ptr current = std::current_exception();
    // Outside a catch block the text is empty, and ShowError then adds no detail.
    if (!current)
        return {};
    try {
        std::rethrow_exception(current);
    } catch (const KvxError& error) {
        return error.description;
    } catch (const ComponentError& error) {
        return error.description;
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown failure.");
}

namespace ErrorDefinitions {
void CreateErrorReporter()
{
    if (!instance())
        instance() = std::make_unique<ErrorReporter>();
}

ErrorReporter& Reporter()
{
    CreateErrorReporter();
    return *instance();
}
} // namespace ErrorDefinitions

} // namespace kvx
