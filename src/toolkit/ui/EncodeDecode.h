#pragma once
// The encode/decode control: a filtered entry (every character passes its hook before it
// is inserted) and a drop-down list of the cities and airports that match its
// text, asked of the terminal session with Down or F4. Choosing an entry (Enter or a
// click) replaces the text by the entry's line, which begins with its three-letter code.
#include "toolkit/CityLookup.h"

#include "toolkit/ui/FilteredLineEdit.h"

#include <memory>

class QListWidget;

namespace kvx {

class HostSession;

class EncodeDecode : public FilteredLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool uppercase READ upperCase WRITE setUpperCase)
public:
    explicit EncodeDecode(QWidget* parent = nullptr);
    ~EncodeDecode() override;

    // The session the look-ups are asked of; without one the list tells so.
    void AttachSession(std::shared_ptr<HostSession> session);

    static constexpr int MinimumLookup = 3;
    // Looks the text up and opens the list, or does nothing while the text is shorter
    // than MinimumLookup. A failed look-up opens the list with its reason as the only row.
    void openList();
    [[nodiscard]] bool isListOpen() const;
    [[nodiscard]] QListWidget* list() const { return m_list; }
    // The text as the look-up sends it: letters beyond ASCII folded (Ü as U, ß as SS),
    // no longer than the command line allows.
    [[nodiscard]] QString lookupText() const;

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void choiceMade();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] bool listKey(QKeyEvent* event);
    void moveCurrent(int rows);
    void showReason(const QString& reason);
    void placeList();
    void choose(int row);
    void closeList();

    std::shared_ptr<HostSession> m_session;
    QListWidget* m_list;
    QList<LookupEntry> m_entries;
};

} // namespace kvx
