#pragma once
// Finds the file at a path the way the kernel would, one name at a time from the root, but
// through descriptors of the folders passed and checking each step, so that no other user
// can steer where a read or a write lands:
//
// - every folder on the way belongs to this user or to root, and others may write into it
//   only with the sticky bit (as /tmp), which keeps them from renaming what is not theirs;
// - every link on the way belongs to this user or to root; a link at the file's own place,
//   and each link it leads on to, belongs to this user;
// - the folder that holds the file, and each folder holding a link at the file's place,
//   belongs to this user and no one else may write into it: anyone who may could put a
//   link or a file of theirs in its place.
//
// What is found is the file's folder, held open, and the file's name in it: the caller
// opens the file relative to that folder without following a link at the last step.
#include <QString>

#include <sys/stat.h>

namespace kvx {

// A file descriptor, closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool isOpen() const { return m_fd >= 0; }
    int release();
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

struct WalkedFile {
    Descriptor folder;    // the folder holding the file (O_PATH)
    QString folderPath;   // that folder's path with every link resolved
    QString name;         // the file's name in it
    bool exists = false;
    struct stat info {};   // the file's own, when it exists
    // How messages name the file: "the file", or "the file is a link to …, which".
    QString subject = QStringLiteral("the file");
    QString problem;   // why it must not be read or written; empty when it may

    [[nodiscard]] QString filePath() const { return folderPath + u'/' + name; }
};

enum class MissingFolders { Stop, Make };   // Make: missing folders of the path itself are made, mode 0700

// Walks the absolute `path` as above. A missing file is no problem (exists is false),
// unless a link at its place leads to it; a missing folder on the way leaves the file
// missing too, unless `missing` makes it.
[[nodiscard]] WalkedFile walkToFile(const QString& path, MissingFolders missing);

} // namespace kvx
