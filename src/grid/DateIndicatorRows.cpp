#include "grid/DateIndicatorRows.h"

#include "grid/CharacterFilter.h"
#include "shell/VestrelInput.h"
#include "shell/frmKVX.h"

namespace kvx {

using layout::Row;

const char* const DateIndicatorRows::DateHint = "Enter date; Ex 01SEP.";
const char* const DateIndicatorRows::IndicatorHint =
    "1 = Stop, 2 = Surface, 3 = Stop + Surface. B = FareBreakPoint, T = Turnaround.";

DateIndicatorRows::DateIndicatorRows(frmKVX& form) : f(form) {}

void DateIndicatorRows::attach()
{
    const auto hint = [this](const char* text) { return [this, text] { f.setHint(QString::fromLatin1(text)); }; };
    const auto clear = [this] { f.setHint({}); };
    for (int i = 0; i < ColumnCount; ++i) {
        TextBox* date = f.txtDate[i];
        date->setCharacterHook(filteringHook(date, layout::spec(Row::Date).filter));
        date->setChangeReaction([this, i] { txtDate_Change(i); });
        date->setFocusReactions(hint(DateHint), clear);
        TextBox* ind = f.txtInd[i];
        ind->setCharacterHook(filteringHook(ind, layout::spec(Row::Ind).filter));
        ind->setChangeReaction([this, i] { txtInd_Change(i); });
        ind->setFocusReactions(hint(IndicatorHint), clear);
    }
}

void DateIndicatorRows::txtDate_Change(int i)
{
    TextBox* date = f.txtDate[i];
    if (i < 10 && date->text().size() == 5 && f.txtDate[i + 1]->isEnabled())
        f.txtDate[i + 1]->focusWithSelection();
    date->setBold();
    VestrelInput::Input().SetDate(static_cast<qint16>(i), date->text());
    colourDateRow();
}

void DateIndicatorRows::colourDateRow()
{
    // Each qualifying column sets OK in turn, so the highest one decides.
    for (int k = 0; k < ColumnCount; ++k) {
        TextBox* date = f.txtDate[k];
        if (date->text().size() == 5) {
            date->setBackground(layout::White);
            f.setOkEnabled(true);
        } else if (!f.txtDest[k]->text().isEmpty()) {
            date->setBackground(layout::Yellow);
            f.setOkEnabled(false);
        }
    }
}

void DateIndicatorRows::txtInd_Change(int i)
{
    TextBox* ind = f.txtInd[i];
    if (i < 10 && ind->text().size() == 2 && f.txtInd[i + 1]->isEnabled())
        f.txtInd[i + 1]->focusWithSelection();
    ind->setBold();
    if (ind->isEnabled())
        VestrelInput::Input().SetIndicator(static_cast<qint16>(i), ind->text().left(2));
    if (i < 10)
        applyNextSegment(i);
}

void DateIndicatorRows::applyNextSegment(int i)
{
    static constexpr Row segmentRows[] = {Row::Date, Row::Air, Row::Class, Row::GlobalRouting};
    const QString text = f.txtInd[i]->text();
    if (!f.txtDest[i]->text().isEmpty() && f.txtDest[i + 1]->text().isEmpty()) {
        for (Row row : segmentRows)
            f.box(row, i + 1)->setEnabled(false);
    } else if (text == QLatin1String("2") || text == QLatin1String("3")) {
        for (Row row : segmentRows) {
            f.box(row, i + 1)->setEnabled(false);
            f.box(row, i + 1)->setBackground(layout::LightGrey);
        }
    } else if (text.isEmpty() || text == QLatin1String("1")) {
        for (Row row : segmentRows) {
            f.box(row, i + 1)->setEnabled(true);
            f.box(row, i + 1)->setBackground(layout::White);
        }
    }
}

} // namespace kvx
