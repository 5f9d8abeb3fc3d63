#pragma once
// The informative-pricing command line: rendering (used by PricingInput) and parsing
// (used by kvx-host). docs/command-syntax.md describes the syntax.
#include "toolkit/PricingRequest.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace kvx {

struct ParsedSegment {
    QString dest, ind, date, air, cls, gr;
    bool operator==(const ParsedSegment&) const = default;
};

struct ParsedCommand {
    QString origin;
    QList<ParsedSegment> segments;   // in travel order, the mirrored return legs included
    QString sales, ticket, discount;  // discount as a command code (",U", "CH", "CH*ZZ*IN")
    bool mirror = false;
    bool operator==(const ParsedCommand&) const = default;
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

} // namespace kvx
