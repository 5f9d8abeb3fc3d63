#pragma once
// What a crashed or a frozen program leaves at a socket path: a socket file that nothing
// listens on, or one that listens and never accepts, so that its backlog takes connections
// and what they send and nothing ever answers.
#include <QString>

namespace kvx::test {

// Throws std::runtime_error when the file cannot be made.
void leaveStaleSocket(const QString& path);

class StuckListener {
public:
    // Throws std::runtime_error when it cannot listen at `path`.
    explicit StuckListener(const QString& path);
    ~StuckListener();   // closes and removes the socket
    StuckListener(const StuckListener&) = delete;
    StuckListener& operator=(const StuckListener&) = delete;

private:
    QString m_path;
    int m_fd;
};

} // namespace kvx::test
