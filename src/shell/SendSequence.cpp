/*
 * Runs one press of OK inside a single try block, so a step that throws skips all later ones and
 * ends in the error display. The order matters: checks and mirror limit come before the window
 * hides, and the save comes before the send.
 */
#include "shell/SendSequence.h"

#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"
#include "grid/MirrorReturn.h"
#include "shell/FieldSettings.h"
#include "shell/PricingCommand.h"
#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostProfile.h"
#include "toolkit/HostSession.h"
#include "toolkit/PricingInput.h"
#include "validation/Validation.h"

#include <QCheckBox>

namespace kvx {

SendSequence::SendSequence(GridBoxes& grid, OptionBoxes& options, PricingInput& request, HostSession* session,
                           SendWindow window)
    : g(grid), o(options), r(request), m_session(session), m_window(std::move(window))
{
}

void SendSequence::CmdOK_Click()
{
    // Read once, so hiding and unloading follow the same choice.
    const bool keepImage = o.chkRedisplay->isChecked();
    bool hidden = false;
    try {
        Validation(g, o, r).CheckAll();
        MirrorReturn mirror(g, o, r);
        if (!mirror.CheckMirrorLimit())
            return;
        if (!keepImage) {
            m_window.hide();
            hidden = true;
        }
        // Saved before sending: a request stays stored even if the send then fails, and a failed
        // save stops the send.
        FieldSettings(g, o).SaveFieldSettings();
        if (!m_session)
            ErrorDefinitions::Reporter().RaiseError(err::NoSession, AppInfo::exeName(), err::NoSessionText);
        const QString answer = SendPricingCommand(r, *m_session, o.chkMirrrorImage->isChecked());
        // Must come before the unload and the refill, while the window still shows the request
        // that went out.
        m_window.sent();
        if (!keepImage) {
            m_window.unload();
            return;
        }
        m_window.showVerdict(m_session->profile().verdictIn(answer));
        // The request starts again as a new one, filled from the window.
        r.ClearRequest();
        mirror.ReassignValues(r);
    } catch (...) {
        ErrorDefinitions::Reporter().ShowError();
        if (hidden)
            m_window.comeBack();
    }
}

} // namespace kvx
