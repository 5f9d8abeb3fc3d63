/*
 * Decides which characters a box's filter lets in, and builds the typing hook that applies the
 * decision.
 */
#include "form/CharacterFilter.h"

#include "toolkit/Desktop.h"

namespace kvx {

bool admits(layout::CharFilter filter, QChar c)
{
    switch (filter) {
    case layout::CharFilter::Any:
        return true;
    case layout::CharFilter::Letters:
        // Plain A to Z only: lower case is refused, so the caller must upper-case first.
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    case layout::CharFilter::Indicator:
        return QStringView(u"123BT").contains(c);
    }
    return false;
}

TextBox::CharacterHook filteringHook(TextBox* box, layout::CharFilter filter)
{
    // Holds the bare box pointer, so the hook must not be called after the box is gone.
    return [box, filter](QChar c) -> std::optional<QChar> {
        box->setBold();
        if (c == TextBox::Backspace || admits(filter, c))
            return c;
        Desktop::current().beep();
        return std::nullopt;
    };
}

} // namespace kvx
