#pragma once
// Page Up and Page Down in the window: the earlier requests brought back one by one,
// newest first, each as a start brings back the last request; and what the agent typed
// kept as the newest of them, unsent, when they step away from it or close the window.
#include "toolkit/RequestHistory.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace kvx {

// What the list asks of the window.
struct HistoryWindow {
    std::function<QStringList()> texts;                  // every field, in the store's order
    std::function<void(const QStringList&)> bringBack;   // as the start restores a request
    std::function<void(const QString&)> notice;          // stands in the status bar until the next key
};

class EarlierRequests {
public:
    EarlierRequests(const QStringList& keys, HistoryWindow window);

    // At the start: reads the list from the open store.
    void read(QSettings& store) { m_list.read(store); }
    // At the start, once the request is restored and the focus placed: the window holds
    // nothing typed yet.
    void atRest();
    // The request the window shows was sent: it becomes the newest entry, and nothing is
    // typed from here on.
    void sent();
    // Page Up (towards older, +1) and Page Down (towards newer, -1): brings back the next
    // entry that differs from the window, keeping first what was typed. Does nothing past
    // either end.
    void step(int direction);
    // The window closes: what was typed is kept as the newest entry, unsent.
    void keepTyped();

    [[nodiscard]] const RequestHistory& list() const { return m_list; }

private:
    // What the window shows has been typed since it was brought back or sent, and is
    // neither empty nor in the list already.
    [[nodiscard]] bool typed(const QStringList& texts) const;
    // Adds `entry`; false, with the agent told why, when it could not be kept.
    bool keep(HistoryEntry entry);

    RequestHistory m_list;
    HistoryWindow m_window;
    QStringList m_rest;   // what the window showed when nothing was typed yet
    // The entry last brought back; -1 after the start or a send, where the window stands
    // before the newest entry.
    int m_at = -1;
};

} // namespace kvx
