#pragma once
// The start's steps that reach outside the window: taking over from, or handing over to,
// a running instance; opening the session to the terminal; asking the office for its
// point of sale; and where the focus starts. The load (frmKVX::Form_Load) runs them in
// order and shows what they raise.
#include <QString>
#include <memory>

class QWidget;

namespace kvx {

struct GridBoxes;
class HostSession;
class InstanceGuard;
class PricingInput;

struct InstanceStart {
    // The lock of the first instance; null when another instance runs.
    std::unique_ptr<InstanceGuard> guard;
    // Another instance runs and came to the front (else it could not be reached, and the
    // agent was told why).
    bool handedOver = false;
};

// The first instance keeps the lock and comes to the front when a later start asks;
// a later one hides its name from the search for the running one and hands over.
[[nodiscard]] InstanceStart AcquireInstance(QWidget& window);
// Raises the missing-session error, or the session component's own.
[[nodiscard]] std::unique_ptr<HostSession> OpenHostSession();
// The office identifier from the session's office profile; raises the general error.
[[nodiscard]] QString GetOfficeID(HostSession& session);
// The origin when it is empty, else the first empty destination.
void placeStartFocus(GridBoxes& grid, const PricingInput& request);

} // namespace kvx
