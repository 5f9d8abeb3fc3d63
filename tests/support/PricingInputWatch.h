#pragma once
// What the pricing input holds for the box of a given control name ("txtDest(3)",
// "txtSales", "cboDisc").
#include "FormFixture.h"
#include "toolkit/PricingRequest.h"
#include "shell/VestrelInput.h"

#include <QRegularExpression>

namespace kvx::test {

[[nodiscard]] inline QString requestField(const PricingRequest& r, const QString& name)
{
    static const QRegularExpression indexed(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    const QRegularExpressionMatch m = indexed.match(name);
    if (m.hasMatch()) {
        const PricingSegment& s = r.segments.at(m.captured(2).toUInt());
        const QString row = m.captured(1);
        if (row == QLatin1String("txtDest")) return s.dest;
        if (row == QLatin1String("txtInd")) return s.ind;
        if (row == QLatin1String("txtDate")) return s.date;
        if (row == QLatin1String("txtAir")) return s.air;
        if (row == QLatin1String("txtClass")) return s.cls;
        if (row == QLatin1String("txtGlobalRouting")) return s.gr;
    }
    if (name == QLatin1String("txtOrigin")) return r.origin;
    if (name == QLatin1String("txtSales")) return r.sales;
    if (name == QLatin1String("txtTicket")) return r.ticket;
    if (name == QLatin1String("cboDisc")) return r.discount;
    qFatal("requestField: no field for %s", qPrintable(name));
}

// Types `keys` one by one and returns what the pricing input held for `name` after each.
[[nodiscard]] inline QStringList typeAndWatch(FormFixture& fx, const QString& keys, const QString& name)
{
    QStringList seen;
    for (QChar key : keys) {
        fx.type(QString(key));
        seen << requestField(VestrelInput::Input().request(), name);
    }
    return seen;
}

} // namespace kvx::test
