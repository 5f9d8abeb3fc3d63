#pragma once
// The fields of one informative-pricing request, as the window shows them.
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

} // namespace kvx
