#include "grid/DestinationChain.h"

#include "grid/CharacterFilter.h"
#include "shell/VestrelInput.h"
#include "shell/frmKVX.h"

#include <QCheckBox>
#include <QPushButton>

namespace kvx {
namespace {
bool complete(const TextBox* box) { return box->text().size() == 3; }
} // namespace

const char* const DestinationChain::Hint =
    "Enter a three letter destination code. Ex OSL (use airport codes when possible)";

DestinationChain::DestinationChain(frmKVX& form) : f(form) {}

void DestinationChain::attach()
{
    const auto lost = [this](TextBox* box) {
        return [this, box] {
            f.setHint({});
            f.txtCurrentField = box;
        };
    };
    f.txtOrigin->setCharacterHook(filteringHook(f.txtOrigin, layout::CharFilter::Letters));
    f.txtOrigin->setChangeReaction([this] { txtOrigin_Change(); });
    f.txtOrigin->setFocusReactions([this] { txtOrigin_GotFocus(); }, lost(f.txtOrigin));
    for (int k = 0; k < ColumnCount; ++k) {
        TextBox* box = f.txtDest[k];
        box->setCharacterHook(filteringHook(box, layout::spec(layout::Row::Dest).filter));
        box->setChangeReaction([this, k] { txtDest_Change(k); });
        box->setFocusReactions([this, k] { txtDest_GotFocus(k); }, lost(box));
    }
}

void DestinationChain::txtOrigin_Change()
{
    const bool done = complete(f.txtOrigin);
    if (done)
        f.txtDest[0]->focusWithSelection();
    VestrelInput::Input().SetOrigin(f.txtOrigin->text());
    f.txtOrigin->setBackground(done ? layout::White : layout::Yellow);
}

void DestinationChain::txtDest_Change(int k)
{
    TextBox* dest = f.txtDest[k];
    dest->setBold();
    VestrelInput::Input().SetDestination(static_cast<qint16>(k), dest->text());

    if (!complete(f.txtOrigin) || !complete(f.txtDest[0]))
        f.setOkEnabled(false);

    if (complete(f.txtDest[10])) {
        bool anyIncomplete = false;
        for (int j = 0; j <= 8 && !anyIncomplete; ++j)
            anyIncomplete = f.txtDest[j]->text().size() < 3;
        f.CmdEncDec->setEnabled(anyIncomplete);
    }

    if (k < 10) {
        if (complete(dest))
            openSegment(k);
        else
            closeSegment(k);
    }
    applyLastColumn();
    colourDestinationZero();
    colourDateRow();
    applyWindowWidth();
}

void DestinationChain::openSegment(int k)
{
    const bool routing = f.chkGlobalRouting->isChecked();
    if (k <= 4) {
        for (auto row : {layout::Row::Dest, layout::Row::Ind, layout::Row::Date, layout::Row::Air, layout::Row::Class})
            f.box(row, k + 1)->show();
        if (routing)
            f.txtGlobalRouting[k + 1]->show();
        f.txtDest[k + 1]->setEnabled(true);
        for (auto row : {layout::Row::Ind, layout::Row::Air, layout::Row::Class, layout::Row::Date, layout::Row::GlobalRouting})
            f.box(row, k)->setEnabled(true);
        f.txtDest[k + 1]->focusWithSelection();
        return;
    }
    // From column 5 on the indicator shown is the completed destination's own, which
    // stands in the area of the next column.
    f.txtDest[k + 1]->show();
    f.txtDest[k + 1]->setEnabled(true);
    f.txtDest[k + 1]->focusWithSelection();
    f.txtInd[k]->show();
    f.txtInd[k]->setEnabled(true);
    for (auto row : {layout::Row::Date, layout::Row::Air, layout::Row::Class}) {
        f.box(row, k + 1)->show();
        f.box(row, k)->setEnabled(true);
    }
    if (routing)
        f.txtGlobalRouting[k + 1]->show();
    f.txtGlobalRouting[k]->setEnabled(true);
}

void DestinationChain::closeSegment(int k)
{
    // The next destination closes at every column, so the chain reads the same from
    // column 0 to column 10.
    f.txtDest[k + 1]->setEnabled(false);
    for (auto row : {layout::Row::Ind, layout::Row::Air, layout::Row::Class, layout::Row::Date, layout::Row::GlobalRouting})
        f.box(row, k)->setEnabled(false);
}

void DestinationChain::applyLastColumn()
{
    const bool done = complete(f.txtDest[10]);
    if (done)
        f.txtInd[10]->show();
    for (auto row : {layout::Row::Ind, layout::Row::Date, layout::Row::Air, layout::Row::Class, layout::Row::GlobalRouting})
        f.box(row, 10)->setEnabled(done);
}

void DestinationChain::colourDestinationZero()
{
    if (complete(f.txtDest[0])) {
        f.txtDest[0]->setBackground(layout::White);
    } else {
        f.txtDest[0]->setBackground(layout::Yellow);
        f.setOkEnabled(false);
    }
}

void DestinationChain::colourDateRow()
{
    for (int j = 0; j < ColumnCount; ++j) {
        TextBox* date = f.txtDate[j];
        if (complete(f.txtDest[j]) && date->text().size() < 5) {
            date->setBackground(layout::Yellow);
            f.setOkEnabled(false);
        } else if (j > 0 || date->text().size() == 5) {
            // An incomplete first date keeps its colour: it stays marked as the one date
            // every request needs.
            date->setBackground(layout::White);
        }
    }
}

void DestinationChain::applyWindowWidth()
{
    for (int i = 10; i >= 5; --i) {
        if (!f.txtDest[i]->isHidden()) {
            f.setWindowWidth(layout::widthFor(i));
            return;
        }
    }
    for (int i = 9; i >= 4; --i) {
        if (complete(f.txtDest[i])) {
            f.setWindowWidth(layout::widthFor(i + 1));
            return;
        }
    }
}

void DestinationChain::txtOrigin_GotFocus()
{
    f.setHint(QString::fromLatin1(Hint));
    f.CmdEncDec->setEnabled(true);
}

void DestinationChain::txtDest_GotFocus(int)
{
    f.setHint(QString::fromLatin1(Hint));
    f.CmdEncDec->setEnabled(!(complete(f.txtDest[9]) && complete(f.txtDest[10])));
}

} // namespace kvx
