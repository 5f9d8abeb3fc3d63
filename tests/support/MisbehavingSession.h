#pragma once
// A session that goes wrong on purpose, at the session socket of the test's runtime
// folder: it accepts every client and then misbehaves on the first command.
#include "ServerThread.h"

class QLocalServer;

namespace kvx::test {

class MisbehavingSession {
public:
    enum class Behaviour {
        Silent,            // reads the command, never answers
        CloseOnCommand,    // closes the connection as soon as a command arrives
        CloseMidAnswer,    // sends the first half of an answer frame, then closes
        InvalidUtf8,       // answers with a whole frame whose body is not UTF-8
        OversizedLength,   // answers with a header announcing 16 MiB
    };

    explicit MisbehavingSession(Behaviour behaviour);
    ~MisbehavingSession();
    MisbehavingSession(const MisbehavingSession&) = delete;
    MisbehavingSession& operator=(const MisbehavingSession&) = delete;

private:
    ServerThread m_thread;
    QLocalServer* m_server = nullptr;   // lives in m_thread
};

} // namespace kvx::test
