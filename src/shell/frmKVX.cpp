#include "shell/frmKVX.h"

#include "shell/Accessibility.h"
#include "toolkit/AppInfo.h"
#include "grid/ClearSequence.h"
#include "toolkit/CommandGrammar.h"
#include "shell/CreatePellamXSession.h"
#include "grid/DateIndicatorRows.h"
#include "toolkit/Desktop.h"
#include "grid/DestinationChain.h"
#include "toolkit/ui/DialogFont.h"
#include "toolkit/ErrorDefinitions.h"
#include "toolkit/ErrorReporter.h"
#include "toolkit/ui/EventGuard.h"
#include "shell/FieldSettings.h"
#include "grid/GridNavigation.h"
#include "toolkit/InstanceGuard.h"
#include "shell/KVXCommon.h"
#include "encode/MainWindowTarget.h"
#include "grid/MirrorReturn.h"
#include "toolkit/OfficeProfile.h"
#include "options/PricingOptions.h"
#include "grid/RoutingRow.h"
#include "grid/SegmentCodeRows.h"
#include "grid/TextBox.h"
#include "validation/Validation.h"
#include "shell/VestrelInput.h"
#include "encode/frmEncDec.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace kvx {

using namespace layout;

const QStringList frmKVX::DiscountEntries = discountCaptions();
const QString frmKVX::KeepImageHint =
    QStringLiteral("This choice keeps the Dialogue on your screen after the command is sent to Vestrel.");
const QString frmKVX::MirrorReturnHint =
    QStringLiteral("This choice creates a mirror return from the last destination including airline and class.");

namespace {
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
      m_chain(std::make_unique<DestinationChain>(*this)),
      m_dates(std::make_unique<DateIndicatorRows>(*this)),
      m_codes(std::make_unique<SegmentCodeRows>(*this)),
      m_routing(std::make_unique<RoutingRow>(*this)),
      m_options(std::make_unique<PricingOptions>(*this)),
      m_navigation(std::make_unique<GridNavigation>(*this)),
      m_clear(std::make_unique<ClearSequence>(*this))
{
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
    m_chain->attach();
    m_dates->attach();
    m_codes->attach();
    m_routing->attach();
    m_options->attach();
    m_clear->attach();
    setWindowWidth(widthFor(4));
    describeControls(*this);
}

frmKVX::~frmKVX() = default;

Column& frmKVX::row(Row r) { return m_rows[static_cast<std::size_t>(r)]; }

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
    txtOrigin = place(new TextBox(this), Origin);
    txtOrigin->setLimit(CodeLimit);
    txtOrigin->setFont(dialogFont(true));
    txtOrigin->setBackground(Yellow);

    for (Row r : AllRows) {
        const RowSpec& s = spec(r);
        for (int k = 0; k < ColumnCount; ++k) {
            auto* box = new TextBox(this);
            box->setObjectName(indexedName(s.name, k));
            box->setGeometry(layout::rect(s.left[k], s.top[k], s.width, s.height));
            box->setLimit(s.limit);
            box->setBackground(White);
            box->setEnabled(false);
            box->setVisible(k <= 4);
            row(r)[k] = box;
        }
    }
    txtDest = row(Row::Dest);
    txtInd = row(Row::Ind);
    txtDate = row(Row::Date);
    txtAir = row(Row::Air);
    txtClass = row(Row::Class);
    txtGlobalRouting = row(Row::GlobalRouting);
    txtDest[0]->setEnabled(true);
    txtDest[0]->setBackground(Yellow);
}

void frmKVX::setupOptions()
{
    chkGlobalRouting = place(new QCheckBox(QStringLiteral("Global Routing"), this), GlobalRoutingCheck);
    fitCaption(chkGlobalRouting, false);
    txtSales = place(new TextBox(this), Sales);
    txtTicket = place(new TextBox(this), Ticket);
    for (TextBox* box : {txtSales, txtTicket}) {
        box->setLimit(CodeLimit);
        box->setBackground(White);
    }
    cboDisc = place(new QComboBox(this), Discount);
    cboDisc->setEditable(true);
    cboDiscEdit = new TextBox(cboDisc);
    cboDiscEdit->setObjectName(QStringLiteral("cboDisc.edit"));
    cboDisc->setLineEdit(cboDiscEdit);
    cboDisc->setInsertPolicy(QComboBox::NoInsert);
    cboDisc->setCompleter(nullptr);
    chkRedisplay = place(new QCheckBox(QStringLiteral("Keep Image "), this), KeepImage);
    chkMirrrorImage = place(new QCheckBox(QStringLiteral("Mirror Return"), this), MirrorImage);
    for (QCheckBox* option : {chkRedisplay, chkMirrrorImage})
        fitCaption(option, false);
    StatusBar1 = place(new QStatusBar(this), StatusBar);
    StatusBar1->setSizeGripEnabled(false);
}

void frmKVX::setupButtons()
{
    fraControl = place(new QFrame(this), Frame);
    fraControl->setFrameShape(QFrame::StyledPanel);
    QPushButton** buttons[] = {&CmdEncDec, &CmdOK, &CmdClear, &CmdCancel};
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        auto* button = place(new QPushButton(QLatin1String(ButtonCaptions[i]), fraControl), Buttons[i]);
        button->setAutoDefault(false);
        *buttons[i] = button;
    }
    CmdOK->setEnabled(false);
    connect(CmdCancel, &QPushButton::clicked, this, [this] { EventGuard::run([this] { CmdCancel_Click(); }); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { EventGuard::run([this] { CmdOK_Click(); }); });
    connect(CmdEncDec, &QPushButton::clicked, this, [this] { EventGuard::run([this] { CmdEncDec_Click(); }); });
}

void frmKVX::setupCheckBoxHints()
{
    connect(chkRedisplay, &QCheckBox::clicked, this, [this] {
        setHint(chkRedisplay->isChecked() ? KeepImageHint : QString());
    });
    connect(chkMirrrorImage, &QCheckBox::clicked, this, [this] {
        setHint(chkMirrrorImage->isChecked() ? MirrorReturnHint : QString());
    });
}

void frmKVX::setupTabOrder()
{
    QList<QWidget*> order{txtOrigin};
    for (Row r : AllRows)
        for (TextBox* box : row(r))
            order.append(box);
    order << txtSales << txtTicket << cboDisc << chkRedisplay << chkMirrrorImage
          << CmdEncDec << CmdOK << CmdClear << CmdCancel << chkGlobalRouting;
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

void frmKVX::setOkEnabled(bool enabled)
{
    CmdOK->setEnabled(enabled);
    if (!enabled)
        CmdOK->setDefault(false);
}

void frmKVX::makeOkDefault()
{
    CmdOK->setEnabled(true);
    CmdOK->setDefault(true);
}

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
    if (watched == cboDisc && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool in = event->type() == QEvent::FocusIn;
        EventGuard::run([this, in] { in ? m_options->cboDisc_GotFocus() : m_options->cboDisc_LostFocus(); });
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        EventGuard::run([&] { m_navigation->keyPreview(watched, *static_cast<QKeyEvent*>(event)); });
    return QDialog::eventFilter(watched, event);
}

// --- start-up -----------------------------------------------------------------

bool frmKVX::Form_Load()
{
    ErrorDefinitions::CreateErrorReporter();
    EventGuard::Scope scope;
    try {
        if (ActivatePreviousInstance()) {
            Form_Unload();
            return false;
        }
        OpenHostSession();
        VestrelInput::Create();
        setWindowWidth(widthFor(4));
        cboDisc->addItems(DiscountEntries);
        cboDisc->setCurrentIndex(-1);
        cboDisc->setEditText({});
        CmdEncDec->setEnabled(true);
        show();
        activateWindow();
        QApplication::setActiveWindow(this);
        FieldSettings(*this).LoadFieldSettings();
        if (txtSales->text().isEmpty())
            txtSales->setText(GetOfficeID().left(3));
        placeStartFocus();
        if (txtOrigin->text().size() == 3 && txtDest[0]->text().size() == 3)
            makeOkDefault();
    } catch (...) {
        ShowFatalError();
        return false;
    }
    Form_Activate();
    return true;
}

bool frmKVX::ActivatePreviousInstance()
{
    m_guard = std::make_unique<InstanceGuard>();
    const InstanceGuard::Result result = m_guard->acquire();
    if (result == InstanceGuard::Result::First) {
        connect(m_guard.get(), &InstanceGuard::activationRequested, this, [this] {
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            raise();
            activateWindow();
        });
        return false;
    }
    // Hide this instance's name from the search for the running one.
    AppInfo::setTitle(QStringLiteral("X"));
    setWindowTitle(QStringLiteral("X"));
    if (result == InstanceGuard::Result::OtherUnreachable)
        Desktop::current().messageBox(Desktop::Icon::Critical, AppInfo::title(), err::FailedToDisplayText,
                                      m_guard->unreachableReason());
    return true;
}

void frmKVX::OpenHostSession()
{
    try {
        CreatePellamXSession::Open();
    } catch (...) {
        ErrorReporter& reporter = ErrorDefinitions::Reporter();
        try {
            throw;
        } catch (const ComponentError& e) {
            if (err::isComponentNumber(e.number))
                reporter.RaiseError(e.number - err::Base, AppInfo::exeName(), e.description);
        } catch (...) {
        }
        reporter.RaiseError(err::NoSession, AppInfo::exeName(), err::NoSessionText, describeCurrentException());
    }
}

QString frmKVX::GetOfficeID()
{
    try {
        OfficeProfile profile;
        ProfileRecord request;
        const QString query = profile.BuildQuery(request);
        const QString response = CreatePellamXSession::Session().SendCommand(query);
        const ProfileRecord record = profile.ParseResponse(response);
        const QVariant field = record.Item(QVariant(OfficeIdKey));
        return ProfileGlobals::instance().FieldText(field);
    } catch (...) {
        ErrorDefinitions::Reporter().PassOn(err::General, err::GeneralText);
    }
}

void frmKVX::placeStartFocus()
{
    if (txtOrigin->text().isEmpty()) {
        txtOrigin->setFocus();
        return;
    }
    for (int k = 0; k <= 9; ++k) {
        if (txtDest[k]->text().isEmpty()) {
            txtDest[k]->setFocus();
            return;
        }
    }
}

void frmKVX::Form_Activate()
{
    EventGuard::run([this] {
        m_routing->applyActivationRule();
        if (txtOrigin->text().isEmpty())
            txtOrigin->setFocus();
    });
}

void frmKVX::ShowFatalError()
{
    ErrorDefinitions::Reporter().ShowError();
    ErrorDefinitions::Reporter().ResetError();
    Form_Unload();
}

void frmKVX::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    CreatePellamXSession::Release();
    VestrelInput::Release();
    m_guard.reset();
    hide();
    QDialog::done(QDialog::Rejected);
}

void frmKVX::CmdCancel_Click() { Form_Unload(); }

// --- OK -------------------------------------------------------------------------

void frmKVX::CmdOK_Click()
{
    EventGuard::Scope scope;
    const bool keepImage = chkRedisplay->isChecked();
    bool hidden = false;
    try {
        Validation(*this).CheckAll();
        MirrorReturn mirror(*this);
        if (!mirror.CheckMirrorLimit())
            return;
        if (!keepImage) {
            hide();
            hidden = true;
        }
        FieldSettings(*this).SaveFieldSettings();
        KVXCommon::SendPricingCommand(chkMirrrorImage->isChecked());
        if (!keepImage) {
            Form_Unload();
            return;
        }
        VestrelInput::Release();
        VestrelInput::Create();
        mirror.ReassignValues();
    } catch (...) {
        ErrorDefinitions::Reporter().ShowError();
        if (hidden)
            comeBack();
    }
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
    {
        MainWindowTarget target(*this);
        frmEncDec dialog(target, this);
        dialog.FormInit();
    }
    // Before any code box has lost the focus there is no box to return to: the origin
    // is where a request starts.
    (txtCurrentField ? txtCurrentField : txtOrigin)->setText(strEncode);
    activateWindow();
    Form_Activate();
}

void frmKVX::reject() { CmdCancel->click(); }

void frmKVX::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

} // namespace kvx
