#pragma once
// Every wait in a test comes from one factor: the sanitizer build raises it (it runs several
// times slower), and KVX_TEST_TIME_SCALE in the environment raises it further on a machine
// known to be busy. A wait that expires on a slow machine fails a correct program, so each
// is long for the work it waits on; only waits that expect nothing to happen cost time.
namespace kvx::test {

[[nodiscard]] int timeScale();
[[nodiscard]] inline int scaled(int ms) { return ms * timeScale(); }

} // namespace kvx::test
