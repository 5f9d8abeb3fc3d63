/*
 * Runs the modal look-up of a city or airport and leaves a three-letter code with the target.
 * FormInit() attaches a session to the entry and blocks in exec() until a button or the window
 * frame closes the dialog. OK starts disabled, is enabled by a choice in the entry's list, and is
 * disabled again when the text gets shorter than a code. Closing has three outcomes for the
 * target: OK sets the code, Cancel empties it, and the window frame leaves it as it was.
 */
#include "encode/frmEncDec.h"

#include "toolkit/AppInfo.h"
#include "toolkit/Desktop.h"
#include "toolkit/ui/DialogFont.h"
#include "toolkit/ui/EncodeDecode.h"
#include "encode/EncodeTarget.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/LetterFold.h"
#include "toolkit/ui/ButtonKeys.h"
#include "toolkit/ui/EventGuard.h"
#include "form/Twips.h"
#include "toolkit/SessionProvider.h"
#include "toolkit/ui/HintBar.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>

namespace kvx {

using layout::ControlSpec;

// Both hints also serve as tooltips and accessible descriptions, and are read with fromLatin1(),
// so they must stay within Latin-1.
const char* const frmEncDec::FocusHint = "Enter at least three letters of city to be decoded and press arrow or F4.";
const char* const frmEncDec::ChoiceHint = "After your choice press OK to transfer code to KVX window.";

namespace {
constexpr int ClientWidth = 5355;
constexpr int ClientHeight = 2550;
// In tab order.
constexpr std::array<ControlSpec, 5> Controls{{
    {"CmdOK", 4080, 120, 1140, 330},
    {"CmdClear", 4080, 480, 1140, 330},
    {"CmdCancel", 4080, 840, 1140, 330},
    {"StatusBar1", 0, 2175, 5355, 375},
    {"encCity", 480, 120, 3255, 375},
}};
// The entry's caption carries its access key; under the entry is the only free place.
constexpr ControlSpec EntryLabel{"Label1", 480, 540, 3255, 195};
constexpr int Backspace = FilteredLineEdit::Backspace.unicode();
// A choice begins with the three-letter code that is transferred.
constexpr int CodeLength = 3;
} // namespace

// The reactions are connected last: they need the controls to exist, and the setText() in
// setupControls() then reaches none of them.
frmEncDec::frmEncDec(EncodeTarget& target, QWidget* parent) : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("frmEncDec"));
    setWindowTitle(tr("Encode City or Airport"));
    setFont(dialogFont());
    setFixedSize(layout::px(ClientWidth), layout::px(ClientHeight));
    setupControls();
    connectReactions();
}

frmEncDec::~frmEncDec() = default;

void frmEncDec::setupControls()
{
    CmdOK = new QPushButton(tr("&OK"), this);
    CmdClear = new QPushButton(tr("&Clear"), this);
    CmdCancel = new QPushButton(tr("Ca&ncel"), this);
    StatusBar1 = new HintBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFocusPolicy(Qt::NoFocus);
    encCity = new EncodeDecode(this);
    encCity->setFont(dialogFont());
    encCity->setUpperCase(false);
    encCity->setText({});
    auto* label = new QLabel(tr("City or &airport"), this);
    label->setObjectName(QLatin1String(EntryLabel.name));
    label->setGeometry(layout::rect(EntryLabel.left, EntryLabel.top, EntryLabel.width, EntryLabel.height));
    label->setBuddy(encCity);

    // Must list the widgets in the order of Controls, since the two are paired by index: a swap
    // would give a widget another one's name and place.
    const std::array<QWidget*, Controls.size()> widgets{CmdOK, CmdClear, CmdCancel, StatusBar1, encCity};
    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const ControlSpec& spec = Controls[i];
        widgets[i]->setObjectName(QLatin1String(spec.name));
        widgets[i]->setGeometry(layout::rect(spec.left, spec.top, spec.width, spec.height));
        // The status bar is placed like the others but takes no focus, so it is left out of the
        // tab chain; `previous` stays at the last control that can have it.
        if (widgets[i]->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widgets[i]);
        previous = widgets[i];
    }
    pressFocusedButtonOnEnter(*this);
    pressAccessKeysAtOnce(*this);
    CmdOK->setDefault(true);
    describeControls();
}

// What a screen reader says for each control: the entry what it is for and how to open
// its list, the list that it holds the entry's choices, each button what it does. The
// description is the tooltip too, but for the status bar, which shows the hints itself.
void frmEncDec::describeControls()
{
    const struct {
        QWidget* control;
        const char* name;
        const char* description;
    } spoken[] = {
        {encCity, "City or airport", FocusHint},
        {encCity->list(), "Matching cities and airports", ChoiceHint},
        {CmdOK, "OK", "Transfers the code of the choice to the KVX window and closes."},
        {CmdClear, "Clear", "Empties the entry for a new look-up; the dialog stays open."},
        {CmdCancel, "Cancel", "Closes without transferring a code."},
        {StatusBar1, "Hint", "What to do in the control that has the focus."},
    };
    for (const auto& [control, name, description] : spoken) {
        control->setAccessibleName(QString::fromLatin1(name));
        control->setAccessibleDescription(QString::fromLatin1(description));
        if (control != StatusBar1)
            control->setToolTip(QString::fromLatin1(description));
    }
}

void frmEncDec::connectReactions()
{
    // Wraps a member function so that each signal's reaction runs inside EventGuard::run. A new
    // reaction should be connected through it too.
    const auto guarded = [this](void (frmEncDec::*reaction)()) {
        return [this, reaction] { EventGuard::run([this, reaction] { (this->*reaction)(); }); };
    };
    connect(CmdOK, &QPushButton::clicked, this, guarded(&frmEncDec::CmdOK_Click));
    connect(CmdClear, &QPushButton::clicked, this, guarded(&frmEncDec::CmdClear_Click));
    connect(CmdCancel, &QPushButton::clicked, this, guarded(&frmEncDec::CmdCancel_Click));
    connect(encCity, &EncodeDecode::gotFocus, this, guarded(&frmEncDec::encCity_GotFocus));
    connect(encCity, &EncodeDecode::lostFocus, this, guarded(&frmEncDec::encCity_LostFocus));
    connect(encCity, &EncodeDecode::choiceMade, this, guarded(&frmEncDec::encCity_Choice));
    connect(encCity, &EncodeDecode::textChanged, this, guarded(&frmEncDec::encCity_Change));
    // encCity_KeyPress() returns 0 for a refused character, which becomes the hook's empty result.
    encCity->setCharacterHook([this](QChar typed) -> std::optional<QChar> {
        const int keyAscii = encCity_KeyPress(typed.unicode());
        return keyAscii == 0 ? std::nullopt : std::optional<QChar>(QChar(keyAscii));
    });
}

bool frmEncDec::FormInit()
{
    try {
        encCity->AttachSession(SessionProvider().GetSession());
        disableOk();
        EventGuard::NestedLoop loop;
        // Set only after the session is attached, so opened() stays false when that step throws.
        m_opened = true;
        return exec() == QDialog::Accepted;
    } catch (...) {
        showStartError();
        return false;
    }
}

// Call it only from a catch block: the bare `throw` below needs an exception in flight, and
// without one the program terminates.
void frmEncDec::showStartError()
{
    quint32 number = err::NoSession;
    QString description = err::NoSessionText;
    // Number and text are replaced together or not at all. A component number of err::Base + 5 is
    // shown as 5 with its own text; other failures keep the no-session pair.
    const auto numbered = [&](quint32 failure, const QString& text) {
        if (err::isComponentNumber(failure)) {
            number = failure - err::Base;
            description = text;
        }
    };
    try {
        throw;
    } catch (const KvxError& e) {
        numbered(e.number, e.description);
    } catch (const ComponentError& e) {
        numbered(e.number, e.description);
    } catch (...) {
    }
    // The inner handlers have ended by now, so the current exception is again the one FormInit()
    // caught.
    ErrorDefinitions::Reporter().ShowError(number, AppInfo::exeName(), description, describeCurrentException());
}

void frmEncDec::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The event comes on losing activation as well as gaining it; only the gain moves the focus to
    // the entry.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmEncDec::Form_Activate() { encCity->setFocus(); }

// QDialog calls this on Esc. Going through the button makes Esc empty the target's code as Cancel
// does. CmdCancel_Click() must therefore end with done(): calling reject() there would lead back
// here.
void frmEncDec::reject() { CmdCancel->click(); }

// QDialog's own closeEvent() would call reject(), which here presses Cancel and empties the code.
void frmEncDec::closeEvent(QCloseEvent* event)
{
    // Closed by the window frame: neither OK nor Cancel, so the code left before stays.
    QDialog::done(QDialog::Rejected);
    event->accept();
}

// Returns the character to enter, upper-cased, or 0 with a beep for one that is refused.
int frmEncDec::encCity_KeyPress(int keyAscii)
{
    keyAscii = FilteredLineEdit::upperCased(QChar(keyAscii)).unicode();
    // Letters with diacritics too (Ü, Ø, É, ß): the look-up sends them folded to A-Z.
    const bool passes = keyAscii == ' ' || keyAscii == Backspace || foldsToPlainLetters(QChar(keyAscii));
    if (!passes) {
        keyAscii = 0;
        Desktop::current().beep();
    }
    // The text does not hold the typed character yet: with "OS" in the entry, the hint changes as
    // the third letter is typed.
    if (encCity->text().size() > 1)
        setHint(QString::fromLatin1(ChoiceHint));
    return keyAscii;
}

void frmEncDec::encCity_GotFocus() { setHint(QString::fromLatin1(FocusHint)); }

void frmEncDec::encCity_LostFocus() { setHint({}); }

// Typing three letters is not enough for OK; within this class only a choice enables it.
void frmEncDec::encCity_Choice() { makeOkDefault(); }

// Looks at the length alone: an edit that leaves three or more characters does not change the
// state of OK.
void frmEncDec::encCity_Change()
{
    if (encCity->text().size() < CodeLength)
        disableOk();
}

// A choice such as "OSL Oslo" transfers "OSL"; a text shorter than three characters transfers an
// empty code. The target is set before done() ends the modal loop, so the code is there when
// FormInit() returns.
void frmEncDec::CmdOK_Click()
{
    const QString text = encCity->text();
    m_target.setEncode(text.size() >= CodeLength ? text.left(CodeLength) : QString());
    done(QDialog::Accepted);
}

// Leaves the target alone: a code from an earlier look-up stays until OK or Cancel.
void frmEncDec::CmdClear_Click()
{
    encCity->setText({});
    encCity->setFocus();
    disableOk();
}

void frmEncDec::CmdCancel_Click()
{
    m_target.setEncode({});
    done(QDialog::Rejected);
}

void frmEncDec::setHint(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

QString frmEncDec::hint() const { return StatusBar1->currentMessage(); }

void frmEncDec::disableOk()
{
    CmdOK->setEnabled(false);
    CmdOK->setDefault(false);
}

void frmEncDec::makeOkDefault()
{
    CmdOK->setEnabled(true);
    CmdOK->setDefault(true);
}

} // namespace kvx
