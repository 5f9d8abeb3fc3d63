#pragma once
// The main window, " KVX - Informative Pricing". It owns the controls, lays them out from
// the tables in GridLayout.h and runs the start-up, activation and unload; the reactions
// of each row family live in their own units, which act on the controls below.
#include "grid/GridLayout.h"

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

namespace kvx {

class TextBox;
class DestinationChain;
class DateIndicatorRows;
class SegmentCodeRows;
class RoutingRow;
class PricingOptions;
class GridNavigation;
class ClearSequence;
class InstanceGuard;

using Column = std::array<TextBox*, ColumnCount>;

class frmKVX : public QDialog {
    Q_OBJECT
public:
    explicit frmKVX(QWidget* parent = nullptr);
    ~frmKVX() override;

    // The start-up sequence. Returns false when the window was unloaded during it (another
    // instance runs, or start-up failed and the error was shown).
    bool Form_Load();
    void Form_Activate();
    void Form_Unload();
    [[nodiscard]] bool isUnloaded() const { return m_unloaded; }

    void CmdCancel_Click();
    // Checks the request, saves it and sends its command; without Keep Image the window
    // then closes.
    void CmdOK_Click();
    void CmdEncDec_Click();

    // --- controls, named as the agent's tools and tests know them
    TextBox* txtOrigin = nullptr;
    Column txtDest{}, txtInd{}, txtDate{}, txtAir{}, txtClass{}, txtGlobalRouting{};
    TextBox* txtSales = nullptr;
    TextBox* txtTicket = nullptr;
    QComboBox* cboDisc = nullptr;
    TextBox* cboDiscEdit = nullptr;   // the edit area of cboDisc
    QCheckBox* chkGlobalRouting = nullptr;
    QCheckBox* chkRedisplay = nullptr;
    QCheckBox* chkMirrrorImage = nullptr;
    QFrame* fraControl = nullptr;
    QPushButton* CmdEncDec = nullptr;
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* CmdCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    // --- window variables
    TextBox* txtCurrentField = nullptr;   // the code box that most recently lost the focus
    QString strEncode;                    // the code the encode dialog leaves for transfer

    [[nodiscard]] Column& row(layout::Row row);
    [[nodiscard]] TextBox* box(layout::Row row, int k) { return this->row(row)[static_cast<std::size_t>(k)]; }

    void setHint(const QString& text);
    [[nodiscard]] QString hint() const;
    // Enables or disables OK; disabling also takes away its default role.
    void setOkEnabled(bool enabled);
    void makeOkDefault();
    void setWindowWidth(const layout::WidthStep& step);
    [[nodiscard]] int windowWidthTwips() const { return m_widthTwips; }
    [[nodiscard]] int frameLeftTwips() const { return m_frameLeftTwips; }

    [[nodiscard]] DestinationChain& chain() { return *m_chain; }
    [[nodiscard]] DateIndicatorRows& dates() { return *m_dates; }
    [[nodiscard]] RoutingRow& routing() { return *m_routing; }
    [[nodiscard]] PricingOptions& options() { return *m_options; }
    [[nodiscard]] GridNavigation& navigation() { return *m_navigation; }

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
    void setupOptions();
    void setupButtons();
    void setupLabels();
    void setupTabOrder();
    void setupKeyPreview();
    void setupCheckBoxHints();

    bool ActivatePreviousInstance();
    void OpenHostSession();
    [[nodiscard]] QString GetOfficeID();
    void ShowFatalError();
    void placeStartFocus();
    void comeBack();

    std::array<Column, 6> m_rows{};
    std::unique_ptr<DestinationChain> m_chain;
    std::unique_ptr<DateIndicatorRows> m_dates;
    std::unique_ptr<SegmentCodeRows> m_codes;
    std::unique_ptr<RoutingRow> m_routing;
    std::unique_ptr<PricingOptions> m_options;
    std::unique_ptr<GridNavigation> m_navigation;
    std::unique_ptr<ClearSequence> m_clear;
    std::unique_ptr<InstanceGuard> m_guard;
    int m_widthTwips = 0;
    int m_frameLeftTwips = 0;
    bool m_unloaded = false;
};

} // namespace kvx
