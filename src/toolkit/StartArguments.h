#pragma once
// Reading a program's command line before any display is opened: Qt aborts a widget
// application that finds none, and --help or --version need none.
class QCommandLineParser;

namespace kvx::StartArguments {

// Whether Qt has a display to open: DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM in the
// environment, or a -platform argument.
[[nodiscard]] bool displayKnown(int argc, char** argv);

// Reads `parser` before any application exists: answers --help and --version (on a
// QCoreApplication of its own, built only then) and exits 0, or, when `needsDisplay` and
// there is none, says so and exits 1. Otherwise returns with `parser` read, for the real
// application to process it again after taking out Qt's own options (-platform, -style…),
// which this reading leaves alone.
void answerBeforeDisplay(QCommandLineParser& parser, int& argc, char** argv, bool needsDisplay);

} // namespace kvx::StartArguments
