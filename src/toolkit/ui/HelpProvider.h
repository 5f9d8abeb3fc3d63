#pragma once
// The program's help: one window beside the main window, made on the first request and
// brought to the front by every later one. It never blocks the window it was asked from.
#include <QDialog>
#include <QObject>
#include <QPointer>

class QTextBrowser;
class QWidget;

namespace kvx {

struct AppDescriptor;

class HelpProvider : public QObject {
    Q_OBJECT
public:
    // The help window belongs to `owner` and stays in front of it, beside it: it follows
    // the owner as the owner widens or moves.
    explicit HelpProvider(QWidget* owner);
    ~HelpProvider() override;

    void ShowHelp(const AppDescriptor& app);

    // Null until the first ShowHelp.
    [[nodiscard]] QDialog* window() const { return m_window; }

    [[nodiscard]] static QString helpHtml(const AppDescriptor& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int MinimumWidth = 320;
    static constexpr QSize PreferredSize{560, 600};
    void placeBesideOwner();

    QWidget* m_owner;
    QPointer<QDialog> m_window;   // also a child of the owner, which may delete it first
    QTextBrowser* m_text = nullptr;
};

} // namespace kvx
