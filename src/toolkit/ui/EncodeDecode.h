#pragma once
// The encode/decode control: a text entry whose typed characters pass a key hook before
// they are inserted, and a drop-down list of the cities and airports that match its
// text, asked of the terminal session with Down or F4. Choosing an entry (Enter or a
// click) replaces the text by the entry's line, which begins with its three-letter code.
#include "toolkit/CityLookup.h"

#include <QLineEdit>
#include <functional>
#include <memory>

class QListWidget;

namespace kvx {

class HostSession;

class EncodeDecode : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool uppercase READ upperCase WRITE setUpperCase)
public:
    explicit EncodeDecode(QWidget* parent = nullptr);
    ~EncodeDecode() override;

    // Gets the code point of each typed character (8 for Backspace) and returns the code
    // to apply; 0 inserts nothing.
    using KeyHook = std::function<int(int)>;
    void setKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }

    // The session the look-ups are asked of; without one the list tells so.
    void AttachSession(std::shared_ptr<HostSession> session);

    // The control's own upper-casing of typed characters, applied before the hook.
    void setUpperCase(bool on) { m_upperCase = on; }
    [[nodiscard]] bool upperCase() const { return m_upperCase; }

    static constexpr int MinimumLookup = 3;
    // Looks the text up and opens the list, or does nothing while the text is shorter
    // than MinimumLookup. A failed look-up opens the list with its reason as the only row.
    void openList();
    [[nodiscard]] bool isListOpen() const;
    [[nodiscard]] QListWidget* list() const { return m_list; }

    // A code point in upper case, when that is one code point; otherwise as it is.
    [[nodiscard]] static int upperCased(int code);

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void choiceMade();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enterCode(int typed);
    void pasteFiltered();
    [[nodiscard]] bool listKey(QKeyEvent* event);
    void moveCurrent(int rows);
    void showReason(const QString& reason);
    void placeList();
    void choose(int row);
    void closeList();

    KeyHook m_keyHook;
    std::shared_ptr<HostSession> m_session;
    QListWidget* m_list;
    QList<LookupEntry> m_entries;
    bool m_upperCase = false;
};

} // namespace kvx
