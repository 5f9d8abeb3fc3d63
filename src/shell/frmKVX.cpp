#include "shell/frmKVX.h"

#include "encode/frmEncDec.h"
#include "grid/ClearSequence.h"
#include "grid/DateIndicatorRows.h"
#include "grid/DestinationChain.h"
#include "grid/GridNavigation.h"
#include "toolkit/OkRules.h"
#include "grid/RoutingRow.h"
#include "grid/SegmentCodeRows.h"
#include "options/PricingOptions.h"
#include "shell/Accessibility.h"
#include "shell/EarlierRequests.h"
#include "shell/FieldSettings.h"
#include "shell/MainWindowTarget.h"
#include "shell/SendSequence.h"
#include "shell/StartUp.h"
#include "toolkit/AppInfo.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/Desktop.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/HostSession.h"
#include "toolkit/InstanceGuard.h"
#include "toolkit/PricingInput.h"
#include "toolkit/ShownText.h"
#include "toolkit/SocketWait.h"
#include "toolkit/ui/ButtonKeys.h"
#include "toolkit/ui/DialogFont.h"
#include "toolkit/ui/EventGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kvx {

using namespace layout;

const QStringList frmKVX::DiscountEntries = discountCaptions();
const QString frmKVX::KeepImageHint =
    QStringLiteral("This choice keeps the Dialogue on your screen after the command is sent to Vestrel.");
const QString frmKVX::MirrorReturnHint =
    QStringLiteral("This choice creates a mirror return from the last destination including airline and class.");

namespace {
// The session answers the start's office query within a millisecond or so.
constexpr int DefaultUnpaintedWaitMs = 50;
int unpaintedWaitMs = DefaultUnpaintedWaitMs;
// The verdict is a line of a host screen: no screen is wider than this.
constexpr qsizetype VerdictLimit = 160;

QString indexedName(const char* name, int k) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k); }

template <typename W> W* place(W* widget, const ControlSpec& spec)
{
    widget->setObjectName(QLatin1String(spec.name));
    widget->setGeometry(layout::rect(spec.left, spec.top, spec.width, spec.height));
    return widget;
}

// The stand-in face is wider than the designed one, so a caption grows rather than being
// cut off: towards the left when it must keep ending where the grid begins, else right.
void fitCaption(QWidget* widget, bool keepRightEdge)
{
    const int needed = widget->sizeHint().width();
    if (needed <= widget->width())
        return;
    QRect r = widget->geometry();
    if (keepRightEdge)
        r.setLeft(r.right() + 1 - needed);
    else
        r.setWidth(needed);
    widget->setGeometry(r);
}
} // namespace

frmKVX::frmKVX(QWidget* parent)
    : QDialog(parent),
      m_input(std::make_unique<PricingInput>()),
      m_chain(std::make_unique<DestinationChain>(grid, *this)),
      m_dates(std::make_unique<DateIndicatorRows>(grid, *this)),
      m_codes(std::make_unique<SegmentCodeRows>(grid, *this)),
      m_routing(std::make_unique<RoutingRow>(grid)),
      m_options(std::make_unique<PricingOptions>(options, *this)),
      m_navigation(std::make_unique<GridNavigation>(grid, options, *this, this)),
      m_clear(std::make_unique<ClearSequence>(grid, options, *this))
{
    const DialogFontWhileBuilding building;
    setObjectName(QStringLiteral("frmKVX"));
    setWindowTitle(Caption);
    setFont(dialogFont(false));
    setFixedHeight(px(ClientHeight));
    setupLabels();
    setupGrid();
    setupOptions();
    setupButtons();
    setupCheckBoxHints();
    setupTabOrder();
    setupKeyPreview();
    m_ok = std::make_unique<OkRules>(*m_input, [this](const OkState& ok) {
        CmdOK->setEnabled(ok.enabled);
        CmdOK->setDefault(ok.isDefault);
    });
    m_chain->attach();
    m_routing->attach();
    for (int k = 0; k < ColumnCount; ++k)
        attachColumn(k);
    m_options->attach();
    m_clear->attach(CmdClear);
    setWindowWidth(widthFor(LastColumnShownAtStart));
    describeControls(*this);
    m_earlier = std::make_unique<EarlierRequests>(
        FieldSettings(grid, options).keys(),
        HistoryWindow{[this] { return FieldSettings(grid, options).texts(); },
                      [this](const QStringList& texts) { bringBack(texts); },
                      [this](const QString& notice) { showNotice(notice); }});
}

frmKVX::~frmKVX()
{
    // Hiding moves the focus away, and the focus reactions need the units still alive:
    // the dialog's own destructor would hide the window only after they are gone.
    hide();
}

void frmKVX::setupLabels()
{
    for (std::size_t i = 0; i < Labels.size(); ++i) {
        auto* label = place(new QLabel(QLatin1String(LabelTexts[i]), this), Labels[i]);
        // The row labels above the line end where the grid begins.
        const bool besideRow = Labels[i].top < LineY;
        if (besideRow)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fitCaption(label, besideRow);
    }
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(px(LineLeft), px(LineY) - 1, px(LineRight - LineLeft), 2);
}

void frmKVX::setupGrid()
{
    grid.txtOrigin = place(new TextBox(this), Origin);
    grid.txtOrigin->setLimit(CodeLength);
    grid.txtOrigin->setFont(dialogFont(true));
    grid.txtOrigin->setState(BoxState::Required);

    for (int k = 0; k < ColumnCount; ++k)
        createColumn(k);
    grid.txtDest[0]->setEnabled(true);
    grid.txtDest[0]->setState(BoxState::Required);
}

void frmKVX::createColumn(int k)
{
    for (Row r : AllRows) {
        const RowSpec& s = spec(r);
        auto* box = new TextBox(this);
        box->setObjectName(indexedName(s.name, k));
        box->setGeometry(layout::rect(s.left[k], s.top[k], s.width, s.height));
        box->setLimit(s.limit);
        box->setEnabled(false);
        box->setVisible(k <= LastColumnShownAtStart);
        grid.row(r).place(static_cast<std::size_t>(k), box);
    }
}

void frmKVX::attachColumn(int k)
{
    m_chain->attachColumn(k);
    m_dates->attachColumn(k);
    m_codes->attachColumn(k);
}

void frmKVX::setupOptions()
{
    grid.chkGlobalRouting = place(new QCheckBox(QStringLiteral("&Global Routing"), this), GlobalRoutingCheck);
    fitCaption(grid.chkGlobalRouting, false);
    options.txtSales = place(new TextBox(this), Sales);
    options.txtTicket = place(new TextBox(this), Ticket);
    for (TextBox* box : {options.txtSales, options.txtTicket})
        box->setLimit(CodeLength);
    options.cboDisc = place(new QComboBox(this), Discount);
    // Our edit makes the list editable by itself; setEditable(true) would first build a
    // line edit of its own to throw away, and the drop-down list before it is ever opened.
    options.cboDiscEdit = new TextBox(options.cboDisc);
    options.cboDiscEdit->setObjectName(QStringLiteral("cboDisc.edit"));
    options.cboDisc->setLineEdit(options.cboDiscEdit);
    options.cboDisc->setInsertPolicy(QComboBox::NoInsert);
    options.cboDisc->setCompleter(nullptr);
    options.chkRedisplay = place(new QCheckBox(QStringLiteral("&Keep Image "), this), KeepImage);
    options.chkMirrrorImage = place(new QCheckBox(QStringLiteral("&Mirror Return"), this), MirrorImage);
    for (QCheckBox* option : {options.chkRedisplay, options.chkMirrrorImage})
        fitCaption(option, false);
    StatusBar1 = place(new HintBar(this), StatusBar);
}

void frmKVX::setupButtons()
{
    fraControl = place(new QFrame(this), Frame);
    fraControl->setFrameShape(QFrame::StyledPanel);
    QPushButton** buttons[] = {&CmdEncDec, &CmdOK, &CmdClear, &CmdCancel};
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        *buttons[i] = place(new QPushButton(QLatin1String(ButtonCaptions[i]), fraControl), Buttons[i]);
    }
    pressFocusedButtonOnEnter(*this);
    pressAccessKeysAtOnce(*this);
    CmdOK->setEnabled(false);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { EventGuard::run([this] { CmdCancel_Click(); }); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { EventGuard::run([this] { CmdOK_Click(); }); });
    connect(CmdEncDec, &QPushButton::clicked, this, [this] { EventGuard::run([this] { CmdEncDec_Click(); }); });
}

void frmKVX::setupCheckBoxHints()
{
    connect(options.chkRedisplay, &QCheckBox::clicked, this, [this] {
        setHint(options.chkRedisplay->isChecked() ? KeepImageHint : QString());
    });
    connect(options.chkMirrrorImage, &QCheckBox::clicked, this, [this] {
        setHint(options.chkMirrrorImage->isChecked() ? MirrorReturnHint : QString());
    });
}

void frmKVX::setupTabOrder()
{
    QList<QWidget*> order{grid.txtOrigin};
    for (Row r : AllRows)
        for (int k = 0; k < ColumnCount; ++k)
            order.append(grid.box(r, k));
    order << options.txtSales << options.txtTicket << options.cboDisc << options.chkRedisplay << options.chkMirrrorImage
          << CmdEncDec << CmdOK << CmdClear << CmdCancel << grid.chkGlobalRouting;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    StatusBar1->setFocusPolicy(Qt::NoFocus);
}

void frmKVX::setupKeyPreview()
{
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void frmKVX::setHint(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

QString frmKVX::hint() const { return StatusBar1->currentMessage(); }

void frmKVX::setEncodeEnabled(bool enabled) { CmdEncDec->setEnabled(enabled); }

void frmKVX::setWindowWidth(const WidthStep& step)
{
    m_widthTwips = step.windowWidth;
    m_frameLeftTwips = step.frameLeft;
    setFixedWidth(px(step.windowWidth - BorderAllowance));
    fraControl->move(px(step.frameLeft), fraControl->y());
    StatusBar1->setGeometry(0, px(StatusBar.top), width(), px(StatusBar.height));
}

bool frmKVX::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees every key before the control; it never consumes one.
    if (watched == options.cboDisc && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        EventGuard::run([this, in] { in ? m_options->cboDisc_GotFocus() : m_options->cboDisc_LostFocus(); });
    }
    if (event->type() == QEvent::KeyPress && m_noticeShown) {
        m_noticeShown = false;
        setHint(m_hintUnderNotice);
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
        || event->type() == QEvent::ShortcutOverride) {
        const auto& key = *static_cast<QKeyEvent*>(event);
        // Page Up and Page Down page through the earlier requests from any control; the
        // control never sees them (a list box would step through its entries).
        if (key.key() == Qt::Key_PageUp || key.key() == Qt::Key_PageDown) {
            if (event->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
                EventGuard::run([&] { m_earlier->step(key.key() == Qt::Key_PageUp ? +1 : -1); });
            if (event->type() != QEvent::KeyRelease)
                return true;
        }
        EventGuard::run([&] { m_navigation->keyPreview(watched, key); });
    }
    return QDialog::eventFilter(watched, event);
}

// --- start-up -----------------------------------------------------------------

bool frmKVX::Form_Load()
{
    ErrorDefinitions::CreateErrorReporter();
    EventGuard::Scope scope;
    QString storeProblem;
    try {
        InstanceStart instance = AcquireInstance(*this);
        if (!instance.guard) {
            m_handedOver = instance.handedOver;
            Form_Unload();
            return false;
        }
        m_guard = std::move(instance.guard);
        m_session = OpenHostSession();
        setWindowWidth(widthFor(LastColumnShownAtStart));
        options.cboDisc->addItems(DiscountEntries);
        options.cboDisc->setCurrentIndex(-1);
        options.cboDisc->setEditText({});
        CmdEncDec->setEnabled(true);
        show();
        activateWindow();
        QApplication::setActiveWindow(this);
        storeProblem = FieldSettings(grid, options).LoadFieldSettings([this](QSettings& store) { m_earlier->read(store); });
        if (options.txtSales->text().isEmpty()) {
            // The window is shown but not yet painted. Waiting in the event loop would paint
            // it now and again once the point of sale and the focus are set: a quick answer
            // is awaited without the loop, a slow one with it, under the busy cursor.
            const SocketWait::BlockFirst unpainted(unpaintedWaitMs);
            options.txtSales->setText(GetOfficeID(*m_session).left(3));
        }
        placeStartFocus(grid, *m_input);
        m_ok->requestRestored();
        m_earlier->atRest();
    } catch (...) {
        ShowFatalError();
        return false;
    }
    Form_Activate();
    // Loaded: later starts are handed over from here on, also while the message is open.
    m_guard->setReady();
    if (!storeProblem.isEmpty())
        Desktop::current().messageBox(Desktop::Icon::Exclamation, AppInfo::title(), err::SettingsNotRestoredText,
                                      storeProblem);
    return true;
}

void frmKVX::setUnpaintedWait(int ms) { unpaintedWaitMs = ms > 0 ? ms : DefaultUnpaintedWaitMs; }

void frmKVX::Form_Activate()
{
    EventGuard::run([this] {
        m_routing->applyActivationRule();
        if (grid.txtOrigin->text().isEmpty())
            grid.txtOrigin->setFocus();
    });
}

void frmKVX::ShowFatalError()
{
    // This window will not load: a start made while the message is open takes over.
    m_guard.reset();
    ErrorDefinitions::Reporter().ShowError();
    ErrorDefinitions::Reporter().ResetError();
    Form_Unload();
}

void frmKVX::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The pricing input lives as long as the window: a reaction still queued may reach it.
    m_session.reset();
    m_guard.reset();
    hide();
    QDialog::done(QDialog::Rejected);
}

void frmKVX::CmdCancel_Click()
{
    EventGuard::run([this] { m_earlier->keepTyped(); });
    Form_Unload();
}

// --- OK -------------------------------------------------------------------------

void frmKVX::CmdOK_Click()
{
    EventGuard::Scope scope;
    SendWindow window{[this] { hide(); }, [this] { comeBack(); }, [this] { Form_Unload(); },
                      [this](const QString& verdict) { showVerdict(verdict); }, [this] { m_earlier->sent(); }};
    SendSequence(grid, options, *m_input, m_session.get(), std::move(window)).CmdOK_Click();
}

// With Keep Image, the session's verdict on the request just sent.
void frmKVX::showVerdict(const QString& verdict)
{
    // A screen's columns mean nothing in one line; what could steer the text is spelled out,
    // and a line longer than any host screen's is cut.
    if (!verdict.isEmpty())
        showNotice(quotedExcerpt(verdict.simplified(), VerdictLimit));
}

// A notice stands in the status bar until the next key, which brings back the hint it
// covered.
void frmKVX::showNotice(const QString& notice)
{
    if (!m_noticeShown)
        m_hintUnderNotice = hint();
    m_noticeShown = true;
    StatusBar1->showMessage(notice);
}

// An earlier request comes back as the start restores the last one: onto an empty
// window, each text through its box's change reaction, then the start's focus, OK and
// activation.
void frmKVX::bringBack(const QStringList& texts)
{
    m_clear->CmdClear_Click();
    FieldSettings(grid, options).setTexts(texts);
    placeStartFocus(grid, *m_input);
    m_ok->requestRestored();
    Form_Activate();
}

// A request that could not be saved or sent comes back as it was, to be corrected and
// sent again.
void frmKVX::comeBack()
{
    show();
    raise();
    activateWindow();
    QApplication::setActiveWindow(this);
}

void frmKVX::CmdEncDec_Click()
{
    bool chosen = false;
    bool opened = false;
    {
        MainWindowTarget target(*this);
        frmEncDec dialog(target, this);
        chosen = dialog.FormInit();
        opened = dialog.opened();
    }
    // The box left for the dialog; before any code box has lost the focus there is none,
    // and the origin is where a request starts.
    TextBox* from = txtCurrentField ? txtCurrentField : grid.txtOrigin;
    // Only OK transfers a code; Cancel, the window frame and a dialog that could not
    // start leave every box as it was, and the agent goes on where they left off.
    if (chosen)
        from->setText(strEncode);
    else
        from->setFocus();
    activateWindow();
    // The window's activation follows the dialog's closing; a dialog that never opened
    // (its message shown instead) leaves the window as it was.
    if (opened)
        Form_Activate();
}

void frmKVX::reject() { CmdCancel->click(); }

void frmKVX::closeEvent(QCloseEvent* event)
{
    if (!m_unloaded)
        EventGuard::run([this] { m_earlier->keepTyped(); });
    Form_Unload();
    event->accept();
}

} // namespace kvx
