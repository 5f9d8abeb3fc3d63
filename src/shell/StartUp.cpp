/*
 * Supplies the steps the window's load calls in turn: the instance lock, the session, the office
 * query over that session, and the focus. The functions keep no state of their own; lock and
 * session are handed to the caller, who owns them.
 */
#include "shell/StartUp.h"

#include "form/GridBoxes.h"
#include "toolkit/AppInfo.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/InstanceGuard.h"
#include "toolkit/OfficeProfile.h"
#include "toolkit/PricingInput.h"

#include <QWidget>

namespace kvx {

InstanceStart AcquireInstance(QWidget& window)
{
    auto guard = std::make_unique<InstanceGuard>();
    const InstanceGuard::Result result = guard->acquire();
    if (result == InstanceGuard::Result::First) {
        // The window is the connection's context object, so the reaction cannot run after the
        // window is destroyed.
        QObject::connect(guard.get(), &InstanceGuard::activationRequested, &window, [&window] {
            // Clears only the minimized bit, so a maximized window comes back maximized.
            window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
            window.show();
            window.raise();
            window.activateWindow();
        });
        return {std::move(guard), false};
    }
    // Hide this instance's name from the search for the running one.
    AppInfo::setTitle(QStringLiteral("X"));
    window.setWindowTitle(QStringLiteral("X"));
    if (result == InstanceGuard::Result::OtherUnreachable)
        Desktop::current().messageBox(Desktop::Icon::Critical, AppInfo::title(), err::FailedToDisplayText,
                                      guard->unreachableReason());
    return {nullptr, result == InstanceGuard::Result::OtherActivated};
}

std::unique_ptr<HostSession> OpenHostSession()
{
    try {
        return HostSession::Create();
    } catch (...) {
        ErrorReporter& reporter = ErrorDefinitions::Reporter();
        // Rethrown to sort it by type. A ComponentError within the component's range is raised
        // under its number less err::Base, so err::Base + 5 goes out as 5. Anything else falls
        // through to the missing-session error below.
        try {
            throw;
        } catch (const ComponentError& e) {
            if (err::isComponentNumber(e.number))
                reporter.RaiseError(e.number - err::Base, AppInfo::exeName(), e.description);
        } catch (...) {
        }
        // Still inside the outer handler, so the exception described is the one that
        // HostSession::Create threw.
        reporter.RaiseError(err::NoSession, AppInfo::exeName(), err::NoSessionText, describeCurrentException());
    }
}

QString GetOfficeID(HostSession& session)
{
    try {
        const OfficeProfile profile(session.profile());
        ProfileRecord request;
        const QString query = profile.BuildQuery(request);
        const QString response = session.SendCommand(query);
        const ProfileRecord record = profile.ParseResponse(response);
        const QVariant field = record.Item(QVariant(OfficeIdKey));
        return ProfileGlobals::instance().FieldText(field);
    } catch (...) {
        ErrorDefinitions::Reporter().PassOn(err::General, err::GeneralText);
    }
}

void placeStartFocus(GridBoxes& grid, const PricingInput& request)
{
    // Asks the request, not the boxes, so the restored texts must have reached it before this
    // call.
    if (request.text(Field::Origin).isEmpty()) {
        grid.txtOrigin->setFocus();
        return;
    }
    // The last column is not tried: k ends at ColumnCount - 2. If all those destinations are
    // filled, the focus is left where it is.
    for (int k = 0; k < ColumnCount - 1; ++k) {
        if (!request.hasDestination(k)) {
            grid.txtDest[k]->setFocus();
            return;
        }
    }
}

} // namespace kvx
