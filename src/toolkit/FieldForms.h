#pragma once
// The form of every field of a pricing request: what the window lets through OK and what
// kvx-host prices, decided once. Each test takes the text as it stands (no trimming, no
// upper-casing); an empty text is no value of any form.
#include <QStringView>

namespace kvx::forms {

inline constexpr int CodeLength = 3;        // a city, airport, point of sale or of ticketing
inline constexpr int DateLength = 5;        // 01SEP
inline constexpr int IndicatorLength = 2;   // 1B
inline constexpr int AirlineLength = 2;
inline constexpr int ClassLength = 1;
inline constexpr int RoutingLength = 2;
// The shortest discount the window sends.
inline constexpr int MinimumDiscountLength = 2;

[[nodiscard]] bool isCapital(QChar c);
[[nodiscard]] bool isDigit(QChar c);

// Three capital letters: OSL.
[[nodiscard]] bool isCityCode(QStringView text);
// Two digits and a month, naming a day that month has: 01SEP. 29FEB is taken, the year
// being unknown; 31FEB and 12XYZ are not.
[[nodiscard]] bool isDate(QStringView text);
// Two capital letters or digits: LH, U2.
[[nodiscard]] bool isAirline(QStringView text);
// One capital letter.
[[nodiscard]] bool isClass(QStringView text);
// Two capital letters: EH.
[[nodiscard]] bool isRouting(QStringView text);
// One of 1, 2, 3, B, T; or a 1, 2 or 3 followed by B or T: 2B.
[[nodiscard]] bool isIndicator(QStringView text);
// A discount code as the command carries it: codes of capital letters and digits, at least
// two characters each, joined by *: CH, CH*ZZ*IN; or one of the fare options ,U and ,UP.
[[nodiscard]] bool isDiscountCode(QStringView text);

} // namespace kvx::forms
