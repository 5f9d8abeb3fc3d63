#pragma once
// "Encode City or Airport": the modal dialog in which the agent looks a city or airport
// up through the encode/decode control and leaves its code for the window that opened it.
#include <QDialog>

class QPushButton;
class QStatusBar;

namespace kvx {

class EncodeDecode;
class EncodeTarget;

class frmEncDec : public QDialog {
    Q_OBJECT
public:
    explicit frmEncDec(EncodeTarget& target, QWidget* parent = nullptr);
    ~frmEncDec() override;

    // Attaches a session to encCity and shows the dialog modally; returns when it has
    // closed: true when it closed with OK and left a code to transfer. A dialog that
    // cannot start shows why, does not open and returns false.
    [[nodiscard]] bool FormInit();
    // Whether FormInit opened the dialog (else it could not start).
    [[nodiscard]] bool opened() const { return m_opened; }

    // --- controls
    QPushButton* CmdOK = nullptr;
    QPushButton* CmdClear = nullptr;
    QPushButton* CmdCancel = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    EncodeDecode* encCity = nullptr;

    void CmdOK_Click();
    void CmdClear_Click();
    void CmdCancel_Click();
    [[nodiscard]] int encCity_KeyPress(int keyAscii);
    void encCity_GotFocus();
    void encCity_LostFocus();
    void encCity_Choice();
    void encCity_Change();

    [[nodiscard]] QString hint() const;

    static const char* const FocusHint;
    static const char* const ChoiceHint;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setupControls();
    void describeControls();
    void connectReactions();
    void Form_Activate();
    void setHint(const QString& text);
    void disableOk();
    void makeOkDefault();
    void showStartError();

    EncodeTarget& m_target;
    bool m_opened = false;
};

} // namespace kvx
