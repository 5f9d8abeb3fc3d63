#pragma once
// What a test reads of, and does to, a program it started: the descriptors it holds, the
// processor time it used, and a lower limit on its descriptors.
#include <QtGlobal>

namespace kvx::test {

[[nodiscard]] int openDescriptors(qint64 pid);
[[nodiscard]] qint64 processorMs(qint64 pid);
// Lets the process open no more than `limit` descriptors in all; false when not allowed.
[[nodiscard]] bool limitDescriptors(qint64 pid, int limit);

} // namespace kvx::test
