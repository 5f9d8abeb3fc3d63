#pragma once
// What OK does: the checks, the mirror limit, the save, then the command rendered and
// sent. Without Keep Image the window hides before the save and closes after the send;
// with it the request starts again, filled from the window. A fault is shown, and a
// window hidden for the send comes back with the request as it was, to be corrected and
// sent again.
#include <QString>
#include <functional>

namespace kvx {

struct GridBoxes;
class HostSession;
struct OptionBoxes;
class PricingInput;

// What the sequence asks of the window.
struct SendWindow {
    std::function<void()> hide;
    std::function<void()> comeBack;
    std::function<void()> unload;
    // With Keep Image: the line of the session's answer that sums it up (the fare's total,
    // or the refusal and its reason), for the agent to read without looking across.
    std::function<void(const QString&)> showVerdict;
    // The request went out: it joins the earlier requests.
    std::function<void()> sent;
};

class SendSequence {
public:
    SendSequence(GridBoxes& grid, OptionBoxes& options, PricingInput& request, HostSession* session,
                 SendWindow window);
    void CmdOK_Click();

private:
    GridBoxes& g;
    OptionBoxes& o;
    PricingInput& r;
    HostSession* m_session;
    SendWindow m_window;
};

} // namespace kvx
