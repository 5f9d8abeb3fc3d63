#pragma once
// How the messages about files name what stands at a path: its permission bits ("0644")
// and its kind ("a named pipe").
#include <QString>

#include <sys/stat.h>
#include <utility>

namespace kvx {

[[nodiscard]] inline QString octalMode(unsigned mode) { return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0')); }

// "a file", "a folder", "a link" …, from an lstat() or stat() mode.
[[nodiscard]] inline QString fileKind(mode_t mode)
{
    static constexpr std::pair<mode_t, const char*> Kinds[]{
        {S_IFREG, "a file"},         {S_IFIFO, "a named pipe"}, {S_IFCHR, "a character device"},
        {S_IFBLK, "a block device"}, {S_IFDIR, "a folder"},     {S_IFSOCK, "a socket"},
        {S_IFLNK, "a link"},
    };
    for (const auto& [type, name] : Kinds) {
        if ((mode & S_IFMT) == type)
            return QLatin1String(name);
    }
    return QStringLiteral("neither a file nor a folder");
}

} // namespace kvx
