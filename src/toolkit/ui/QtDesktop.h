#pragma once
// The real desktop: the system beep and Qt message boxes.
#include "toolkit/Desktop.h"

namespace kvx {

class QtDesktop final : public Desktop {
public:
    void beep() override;
    void messageBox(Icon icon, const QString& title, const QString& text, const QString& detail) override;
};

} // namespace kvx
