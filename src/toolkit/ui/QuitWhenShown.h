#pragma once
// For the start-up benchmark: the moment a window is really on the screen. On a real X
// server a shown window is only mapped; its first picture comes when the server exposes
// it, a round trip later. Timing up to show() would leave that out.
class QWidget;

namespace kvx {

// Once `window` (already shown) is exposed and painted, with no update left that was due
// before, writes "shown <microseconds since the epoch>" to standard output and quits the
// application.
void quitWhenShown(QWidget& window);

} // namespace kvx
