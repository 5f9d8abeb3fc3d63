#pragma once
// What the running window answers on its instance socket to `line`, sent as a client other
// than kvx would: "(not reached)" when nothing listens, "(not closed)" when it never ends
// the exchange.
#include <QByteArray>

namespace kvx::test {

[[nodiscard]] QByteArray instanceAnswer(const QByteArray& line);

} // namespace kvx::test
