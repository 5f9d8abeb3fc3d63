#pragma once
// A host client running in a tmux pane (tmux new -s desk 'ssh agent@host'), driven as a
// tmux control-mode client: the command line is typed into the pane literally (send-keys
// -l, never as key names, never through a shell), then Enter, and the answer is read from
// the pane's output as tmux hands it out, so an answer longer than the pane still comes
// whole and nothing that was on the screen before is taken for it. The client attaches so
// that it never changes the size of the agent's windows.
#include "toolkit/ChildProcess.h"
#include "toolkit/HostProfile.h"
#include "toolkit/SessionDriver.h"

#include <QStringList>

#include <memory>

namespace kvx {

class TmuxDriver : public SessionDriver {
public:
    // TARGET is any tmux target that names a pane: "desk", "desk:1.0", "%3". Finds the
    // pane and attaches; throws ComponentError when there is no tmux server or no such pane.
    TmuxDriver(QString target, const HostProfile& profile, const SessionTimeouts& timeouts);
    ~TmuxDriver() override;

    [[nodiscard]] QString exchange(const QString& line) override;

    // `text` as one word of tmux's command language, taken as it stands.
    [[nodiscard]] static QString quoted(const QString& text);
    // A %output notification's value with its octal escapes resolved.
    [[nodiscard]] static QByteArray unescapeOutput(QByteArrayView value);

private:
    struct Block {
        bool ok = false;
        QStringList lines;
    };

    void findPane();
    void attach();
    [[nodiscard]] Block command(const QString& text, QDeadlineTimer deadline, bool sent);
    [[nodiscard]] bool paneAlive(QDeadlineTimer deadline, bool sent);
    // Leaves a mode the pane is in, and refuses a pane whose cursor line is not the bare prompt.
    void readyForTyping(QDeadlineTimer deadline);
    // Reads one line of the control protocol; notifications are handled on the way.
    [[nodiscard]] bool nextLine(QByteArray& line, QDeadlineTimer deadline);
    void notice(const QByteArray& line);
    [[noreturn]] void fail(const QString& why, bool sent = false);

    QString m_target;
    QString m_session;
    QString m_pane;   // the pane's id (%N), which stays when panes are moved or renamed
    const HostProfile& m_profile;
    const SessionTimeouts& m_timeouts;
    std::unique_ptr<ChildProcess> m_client;
    QByteArray m_buffer;
    QByteArray m_output;   // the pane's output since the command was typed
    bool m_layoutChanged = false;
    bool m_exited = false;
};

} // namespace kvx
