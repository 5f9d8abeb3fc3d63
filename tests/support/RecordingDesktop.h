#pragma once
// A desktop that records beeps and message boxes instead of making them.
#include "toolkit/Desktop.h"

#include <QList>
#include <functional>

namespace kvx::test {

struct RecordedBox {
    Desktop::Icon icon;
    QString title, text, detail;
};

class RecordingDesktop final : public Desktop {
public:
    RecordingDesktop() { Desktop::install(this); }
    ~RecordingDesktop() override { Desktop::install(nullptr); }
    void beep() override { ++beeps; }
    void messageBox(Icon icon, const QString& title, const QString& text, const QString& detail) override
    {
        boxes.append({icon, title, text, detail});
        if (onBox)
            onBox();
    }
    void reset() { beeps = 0; boxes.clear(); }

    int beeps = 0;
    QList<RecordedBox> boxes;
    std::function<void()> onBox;   // runs while the "box" is open
};

} // namespace kvx::test
