#pragma once
// The fields of one informative-pricing request, as the window shows them.
#include "toolkit/FieldForms.h"

#include <QString>
#include <array>

namespace kvx {

inline constexpr int ColumnCount = 11;
// The longest command line the terminal session takes.
inline constexpr int MaxCommandLength = 162;

struct PricingSegment {
    QString dest;   // destination k: the point this segment arrives at
    QString ind;    // indicator of destination k
    QString date;   // date, airline, class and global routing of segment k
    QString air;
    QString cls;
    QString gr;
    bool operator==(const PricingSegment&) const = default;
};

struct PricingRequest {
    QString origin;
    std::array<PricingSegment, ColumnCount> segments;
    QString sales;
    QString ticket;
    QString discount;
    bool operator==(const PricingRequest&) const = default;
};

// The facts of a request that decide what its command carries; PricingInput answers them
// for the window, renderCommand follows them, so the two never differ.

// The leg that leaves a destination with this indicator goes on the ground: it holds a 2
// or a 3 (2, 3, 2B, 3T ...).
[[nodiscard]] inline bool leavesBySurface(const QString& indicator)
{
    return indicator.contains(u'2') || indicator.contains(u'3');
}
// Destination k holds a whole code; its indicator and segment boxes are open.
[[nodiscard]] inline bool destComplete(const PricingRequest& request, int k)
{
    return request.segments[static_cast<std::size_t>(k)].dest.size() == forms::CodeLength;
}
// Segment k goes on the ground: the indicator of the point it leaves holds a 2 or a 3.
[[nodiscard]] inline bool isSurfaceLeg(const PricingRequest& request, int k)
{
    return k > 0 && leavesBySurface(request.segments[static_cast<std::size_t>(k - 1)].ind);
}
// Segment k's date, airline, class and routing are sent: its destination is complete and
// it is not a surface leg, just when the window keeps its boxes open.
[[nodiscard]] inline bool segmentSent(const PricingRequest& request, int k)
{
    return destComplete(request, k) && !isSurfaceLeg(request, k);
}

} // namespace kvx
