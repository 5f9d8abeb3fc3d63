#pragma once
// The checks OK runs before anything is sent. Each one stops at the first fault it finds:
// it focuses the offending box where there is one, then raises the fault through the
// error reporter.
#include <QString>
#include <functional>
#include <span>

namespace kvx {

class Column;
struct GridBoxes;
struct OptionBoxes;
class TextBox;

class Validation {
public:
    Validation(GridBoxes& grid, OptionBoxes& options);

    // All eight, options first, in the order OK runs them.
    void CheckAll();

    void CheckSalesForErr();
    void CheckDiscountForErr();
    void CheckTicketForErr();
    void CheckAirForErr();
    void CheckDateForErr();
    void CheckDestForErr();
    void CheckGlobalRoutingForErr();
    void CheckIndicatorForErr();

private:
    using Fault = std::function<bool(const QString& text, int k)>;

    // Focuses the first box whose text shows `fault` and raises; returns when none does.
    // A grid row is read without building its columns: a fault needs a filled box.
    static void raiseAtFirst(std::span<TextBox* const> boxes, const Fault& fault, quint32 number,
                             const QString& description, const QString& source);
    static void raiseAtFirst(const Column& row, const Fault& fault, quint32 number, const QString& description,
                             const QString& source);
    // Focuses `box`, its text selected, and raises.
    [[noreturn]] static void raiseAt(TextBox* box, quint32 number, const QString& description, const QString& source);
    // The fault of a box that is filled but not `length` characters long.
    [[nodiscard]] static Fault wrongLength(int length);
    static void requireLength(std::span<TextBox* const> boxes, int length, quint32 number,
                              const QString& description);
    static void requireLength(const Column& row, int length, quint32 number, const QString& description);
    // `fault` only where box k of a segment's row goes into the command: its destination is
    // in the itinerary and the leg is not on the ground. A closed box is never examined.
    [[nodiscard]] Fault whereSent(Fault fault) const;
    // `fault` only where indicator k goes into the command: its destination is there.
    [[nodiscard]] Fault whereIndicatorSent(Fault fault) const;

    GridBoxes& g;
    OptionBoxes& o;
};

} // namespace kvx
