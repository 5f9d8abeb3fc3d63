#pragma once
// The main window, " KVX - Informative Pricing". It owns the controls, the pricing input
// and the session to the terminal; lays the controls out from the tables in form/FormLayout.h;
// runs the start-up, activation, OK and unload; and hands each unit its own boxes and the
// narrow FormSurface, through which the units reach the window.
#include "form/FormSurface.h"
#include "form/GridBoxes.h"
#include "form/OptionBoxes.h"
#include "toolkit/ui/HintBar.h"

#include <QDialog>
#include <memory>

class QFrame;
class QPushButton;

namespace kvx {

class ClearSequence;
class DateIndicatorRows;
class DestinationChain;
class EarlierRequests;
class GridNavigation;
class HostSession;
class InstanceGuard;
class OkRules;
class PricingInput;
class PricingOptions;
class RoutingRow;
class SegmentCodeRows;

class frmKVX : public QDialog, public FormSurface {
    Q_OBJECT
public:
    explicit frmKVX(QWidget* parent = nullptr);
    ~frmKVX() override;

    // The start-up sequence. Returns false when the window was unloaded during it (another
    // instance runs, or start-up failed and the error was shown).
    bool Form_Load();
    // Whether Form_Load ended because the running instance came to the front instead.
    [[nodiscard]] bool handedOver() const { return m_handedOver; }
    // How long the load awaits the office's answer before the window is first painted
    // (default 50 ms, well under what the agent notices; tests on a slow machine raise it,
    // and 0 brings the default back).
    static void setUnpaintedWait(int ms);
    void Form_Activate();
    void Form_Unload();
    [[nodiscard]] bool isUnloaded() const { return m_unloaded; }

    void CmdCancel_Click();
    // Checks the request, saves it, renders its command and sends it; without Keep Image
    // the window then closes.
    void CmdOK_Click();
    void CmdEncDec_Click();

    // --- the controls, named as the agent's tools and tests know them: the grid's boxes,
    // the options' boxes, and the buttons and status bar beside them
    GridBoxes grid;
    OptionBoxes options;
    QFrame* fraControl = nullptr;
    QPushButton* CmdEncDec = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* CmdCancel = nullptr;
    HintBar* StatusBar1 = nullptr;

    // --- window variables
    TextBox* txtCurrentField = nullptr;   // the code box that most recently lost the focus
    QString strEncode;                    // the code the encode dialog leaves for transfer

    // --- what the units may ask of the window
    void setHint(const QString& text) override;
    void setCurrentField(TextBox* box) override { txtCurrentField = box; }
    void setEncodeEnabled(bool enabled) override;
    void setWindowWidth(const layout::WidthStep& step) override;
    [[nodiscard]] PricingInput& pricingInput() override { return *m_input; }
    [[nodiscard]] OkRules& okRules() override { return *m_ok; }

    [[nodiscard]] QString hint() const;
    [[nodiscard]] bool hasSession() const { return m_session != nullptr; }
    [[nodiscard]] int windowWidthTwips() const { return m_widthTwips; }
    [[nodiscard]] int frameLeftTwips() const { return m_frameLeftTwips; }
    [[nodiscard]] GridNavigation& navigation() { return *m_navigation; }
    [[nodiscard]] EarlierRequests& earlierRequests() { return *m_earlier; }

    // The discount list, in its order.
    static const QStringList DiscountEntries;
    // The hints of Keep Image and Mirror Return, shown while the box is ticked.
    static const QString KeepImageHint;
    static const QString MirrorReturnHint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setupGrid();
    void createColumn(int k);
    void attachColumn(int k);
    void setupOptions();
    void setupButtons();
    void setupLabels();
    void setupTabOrder();
    void setupKeyPreview();
    void setupCheckBoxHints();

    void ShowFatalError();
    void comeBack();
    void showVerdict(const QString& verdict);
    void showNotice(const QString& notice);
    void bringBack(const QStringList& texts);

    std::unique_ptr<PricingInput> m_input;
    std::unique_ptr<HostSession> m_session;
    std::unique_ptr<OkRules> m_ok;
    std::unique_ptr<DestinationChain> m_chain;
    std::unique_ptr<DateIndicatorRows> m_dates;
    std::unique_ptr<SegmentCodeRows> m_codes;
    std::unique_ptr<RoutingRow> m_routing;
    std::unique_ptr<PricingOptions> m_options;
    std::unique_ptr<GridNavigation> m_navigation;
    std::unique_ptr<ClearSequence> m_clear;
    std::unique_ptr<InstanceGuard> m_guard;
    std::unique_ptr<EarlierRequests> m_earlier;
    bool m_handedOver = false;
    int m_widthTwips = 0;
    int m_frameLeftTwips = 0;
    bool m_unloaded = false;
    bool m_noticeShown = false;
    QString m_hintUnderNotice;
};

} // namespace kvx
