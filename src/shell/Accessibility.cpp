#include "shell/Accessibility.h"

#include "grid/DateIndicatorRows.h"
#include "grid/DestinationChain.h"
#include "options/PricingOptions.h"
#include "grid/SegmentCodeRows.h"
#include "grid/TextBox.h"
#include "shell/frmKVX.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>

namespace kvx {
namespace {

using layout::Row;

struct RowDescription {
    Row row;
    const char* name;   // %1 is the column counted from 1
    const char* (*hint)();
};
constexpr RowDescription RowDescriptions[] = {
    {Row::Dest, "Destination %1", [] { return DestinationChain::Hint; }},
    {Row::Ind, "Indicator of destination %1", [] { return DateIndicatorRows::IndicatorHint; }},
    {Row::Date, "Date of segment %1", [] { return DateIndicatorRows::DateHint; }},
    {Row::Air, "Airline of segment %1", [] { return SegmentCodeRows::hint(Row::Air); }},
    {Row::Class, "Class of segment %1", [] { return SegmentCodeRows::hint(Row::Class); }},
    {Row::GlobalRouting, "Global routing of segment %1", [] { return SegmentCodeRows::hint(Row::GlobalRouting); }},
};

void describe(QWidget* control, const QString& name, const QString& hint)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(hint);
    control->setToolTip(hint);
}

} // namespace

void describeControls(frmKVX& f)
{
    for (const RowDescription& d : RowDescriptions)
        for (int k = 0; k < ColumnCount; ++k)
            describe(f.box(d.row, k), QString::fromLatin1(d.name).arg(k + 1), QString::fromLatin1(d.hint()));

    const struct {
        QWidget* control;
        const char* name;
        QString hint;
    } singles[] = {
        {f.txtOrigin, "Origin", QString::fromLatin1(DestinationChain::Hint)},
        {f.txtSales, "Point of sale", QString::fromLatin1(PricingOptions::SalesHint)},
        {f.txtTicket, "Point of ticketing", QString::fromLatin1(PricingOptions::TicketHint)},
        {f.cboDisc, "Discount", QString::fromLatin1(PricingOptions::DiscountHint)},
        {f.chkRedisplay, "Keep Image", frmKVX::KeepImageHint},
        {f.chkMirrrorImage, "Mirror Return", frmKVX::MirrorReturnHint},
    };
    for (const auto& s : singles)
        describe(s.control, QString::fromLatin1(s.name), s.hint);

    // The edit area speaks for its combo box; a second name would be read twice.
    f.cboDiscEdit->setAccessibleName(f.cboDisc->accessibleName());
    f.cboDiscEdit->setAccessibleDescription(f.cboDisc->accessibleDescription());

    // The rest are named by their caption, without the access-key marker.
    for (QAbstractButton* button : f.findChildren<QAbstractButton*>())
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text().remove(QLatin1Char('&')).trimmed());
}

} // namespace kvx
