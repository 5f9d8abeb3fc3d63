#pragma once
// What a unit of the main window may ask of the window, beside the boxes it is given: the
// status-bar hint, the code box the encode dialog writes into, the Encode button, the
// window's width, the request the boxes show, and the rules that decide OK.
#include "form/FormLayout.h"

class QString;

namespace kvx {

class OkRules;
class PricingInput;
class TextBox;

class FormSurface {
public:
    virtual ~FormSurface() = default;

    virtual void setHint(const QString& text) = 0;
    // The code box that most recently lost the focus.
    virtual void setCurrentField(TextBox* box) = 0;
    virtual void setEncodeEnabled(bool enabled) = 0;
    virtual void setWindowWidth(const layout::WidthStep& step) = 0;
    // The request: one for the window's life, so a reference may be kept.
    [[nodiscard]] virtual PricingInput& pricingInput() = 0;
    [[nodiscard]] virtual OkRules& okRules() = 0;
};

} // namespace kvx
