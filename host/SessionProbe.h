#pragma once
// What this user finds at a session socket: a session that serves them, one too busy to
// accept, a socket or session that refuses them, or nothing. kvx-host --ping reports it,
// and a starting session takes over only a socket where nothing listens.
#include <QString>

namespace kvx {

struct SessionProbe {
    enum class Finding {
        Serves,        // a session of this user accepted the connection
        Busy,          // something listens but did not accept in time: it is alive
        RefusesUser,   // the socket's permissions, or the session's owner, keep this user out
        Nothing,       // no socket, or nobody listening on it
        Unknown,       // the connection failed otherwise (out of descriptors, say)
    };
    Finding finding = Finding::Nothing;
    QString why;   // for every finding but Serves: a sentence naming the socket

    // Connects to `path` and hangs up again; sends nothing, so the session logs nothing.
    [[nodiscard]] static SessionProbe of(const QString& path, int timeoutMs);
};

} // namespace kvx
