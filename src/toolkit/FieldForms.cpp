/*
 * Tests a piece of text against the fixed shapes of pricing fields, such as a city code, a date or
 * a discount, and answers yes or no. Length is compared before characters are indexed, so short or
 * empty text is turned down and not read past its end. The tests keep no state and can be called
 * in any order.
 */
#include "toolkit/FieldForms.h"

#include <QStringTokenizer>

#include <algorithm>
#include <array>
#include <utility>

namespace kvx::forms {

namespace {

// True for an empty text, so callers check the length as well.
template <typename Test> bool allOf(QStringView text, Test test) { return std::all_of(text.begin(), text.end(), test); }

bool capitals(QStringView text, qsizetype length) { return text.size() == length && allOf(text, isCapital); }

} // namespace

// Compares with plain A to Z, where QChar::isUpper() would also take accented capitals.
bool isCapital(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isCityCode(QStringView text) { return capitals(text, CodeLength); }

bool isDate(QStringView text)
{
    static constexpr std::array<std::pair<QStringView, int>, 12> Months{{{u"JAN", 31}, {u"FEB", 29}, {u"MAR", 31},
                                                                        {u"APR", 30}, {u"MAY", 31}, {u"JUN", 30},
                                                                        {u"JUL", 31}, {u"AUG", 31}, {u"SEP", 30},
                                                                        {u"OCT", 31}, {u"NOV", 30}, {u"DEC", 31}}};
    if (text.size() != DateLength || !allOf(text.left(2), isDigit))
        return false;
    const int day = (text[0].unicode() - u'0') * 10 + (text[1].unicode() - u'0');
    // The day is held against its own month: 30FEB gives 30 against 29 and fails, and 00SEP fails
    // the lower bound.
    const auto month = std::find_if(Months.begin(), Months.end(), [&](const auto& m) { return m.first == text.mid(2); });
    return month != Months.end() && day >= 1 && day <= month->second;
}

bool isAirline(QStringView text)
{
    return text.size() == AirlineLength && allOf(text, [](QChar c) { return isCapital(c) || isDigit(c); });
}

bool isClass(QStringView text) { return capitals(text, ClassLength); }
bool isRouting(QStringView text) { return capitals(text, RoutingLength); }

bool isIndicator(QStringView text)
{
    const auto stop = [](QChar c) { return c == u'1' || c == u'2' || c == u'3'; };
    const auto point = [](QChar c) { return c == u'B' || c == u'T'; };
    if (text.size() == 1)
        return stop(text[0]) || point(text[0]);
    return text.size() == IndicatorLength && stop(text[0]) && point(text[1]);
}

bool isDiscountCode(QStringView text)
{
    // The comma would fail the character test below, so these two are compared whole.
    if (text == u",U" || text == u",UP")
        return true;
    if (text.isEmpty())
        return false;
    // tokenize() keeps empty parts, so CH* and CH**ZZ each yield an empty code, which fails the
    // length test.
    for (QStringView code : text.tokenize(QChar(u'*'))) {
        if (code.size() < MinimumDiscountLength || !allOf(code, [](QChar c) { return isCapital(c) || isDigit(c); }))
            return false;
    }
    return true;
}

} // namespace kvx::forms
