#pragma once
// The informative-pricing command line: rendering (used by PricingInput) and parsing
// (used by kvx-host), and the journey a command prices. docs/command-syntax.md describes
// the syntax.
#include "toolkit/PricingRequest.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace kvx {

// A leg of a command holds what a segment of the window's request holds.
using ParsedSegment = PricingSegment;

struct ParsedCommand {
    QString origin;
    QList<ParsedSegment> segments;   // the outbound legs, as sent
    QString sales, ticket, discount;  // discount as a command code (",U", "CH", "CH*ZZ*IN")
    bool mirror = false;              // the way back is asked for too (see journey())
    bool operator==(const ParsedCommand&) const = default;
};

// One leg of the journey a command prices.
struct JourneyLeg {
    QString from;
    ParsedSegment segment;   // a return leg: the point it reaches, the airline and class of its outbound leg
    bool surface = false;    // travelled on the ground: priced at nothing
    bool returning = false;  // a leg of the mirrored way back
    // A flown leg without an airline of its own is flown with the airline of the flown leg
    // before it, and likewise for the class (the window's boxes say so: an empty airline
    // box means the airline of the box before it). A return leg takes what its outbound
    // leg took. Empty where the leg has its own, or nothing came before it.
    QString carriedAirline{}, carriedClass{};
    [[nodiscard]] QString airline() const { return segment.air.isEmpty() ? carriedAirline : segment.air; }
    [[nodiscard]] QString bookingClass() const { return segment.cls.isEmpty() ? carriedClass : segment.cls; }
    bool operator==(const JourneyLeg&) const = default;
};

// The captions of the window's discount list, in its order.
[[nodiscard]] QStringList discountCaptions();
// The code of one of the two fare options ("U - Korvales" gives ",U"); empty for any other text.
[[nodiscard]] QString fareOptionCode(const QString& discount);
// The discount as it appears in the command: a list caption such as "CH - Child" becomes
// its code, anything else (",U", ",UP", "CH*ZZ*IN") stays as given.
[[nodiscard]] QString discountCode(const QString& discount);

[[nodiscard]] QString renderCommand(const PricingRequest& request, bool mirror);

// True when `line` is meant as a pricing command (it starts with the command's prefix).
[[nodiscard]] bool isPricingCommand(const QString& line);
// Parses a pricing command; on failure returns nullopt and a reason in `error`.
[[nodiscard]] std::optional<ParsedCommand> parseCommand(const QString& line, QString* error = nullptr);

// The legs in travel order: the outbound legs, then for a mirror the way back from the
// last destination through the same points, each return leg travelled as its outbound
// leg was (on the ground, or with its airline and class, undated). Each flown leg's
// carried airline and class are filled in (JourneyLeg).
[[nodiscard]] QList<JourneyLeg> journey(const ParsedCommand& command);

} // namespace kvx
