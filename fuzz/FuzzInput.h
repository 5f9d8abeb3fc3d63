#pragma once
// What every fuzz target shares: the input as text, and a check that stops the run on a
// broken promise so that libFuzzer keeps the input that broke it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace kvx::fuzz {

[[nodiscard]] inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Any bytes as text, as the session link would hand it on: invalid UTF-8 becomes U+FFFD.
[[nodiscard]] inline QString text(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline void require(bool holds, const char* promise, const QString& detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "Broken: %s\n%s\n", promise, qUtf8Printable(detail));
    std::abort();
}

} // namespace kvx::fuzz
