#pragma once
// Every error number and message text the program raises, exactly as the agent sees them.
#include <QString>
#include <QtGlobal>

namespace kvx::err {

inline constexpr quint32 Base = 0x80040000u;

inline constexpr quint32 General = Base + 0x00;           // also the sending routine's number
inline constexpr quint32 DestinationGap = Base + 0x01;
inline constexpr quint32 CityCode = Base + 0x02;
inline constexpr quint32 PlaceCode = Base + 0x03;         // point of sale and point of ticketing
inline constexpr quint32 Date = Base + 0x04;
inline constexpr quint32 Discount = Base + 0x05;
inline constexpr quint32 Airline = Base + 0x06;
inline constexpr quint32 CommandTooLong = Base + 0x07;
inline constexpr quint32 GlobalRouting = Base + 0x08;
inline constexpr quint32 IndicatorFormat = Base + 0x09;
inline constexpr quint32 IndicatorBandT = Base + 0x0A;
inline constexpr quint32 Reassign = Base + 0x0B;
inline constexpr quint32 BookingClass = Base + 0x0C;
inline constexpr quint32 NoSession = Base + 0x63;

// Raised by the session link (no session, closed, timeout, bad frame, bad answer); it lies
// outside the component range, so start-up reports it as a missing session.
inline constexpr quint32 SessionFailure = 0x80004005u;

inline const QString GeneralText = QStringLiteral("General Error");
inline const QString SendFailedText = QStringLiteral("Failed to send Vestrel Command.");
inline const QString DestinationGapText = QStringLiteral("You have a gap in the destination chain, please fill in! ");
inline const QString CityCodeText = QStringLiteral("Invalid city code. Must be three letters!");
inline const QString PointOfSaleText = QStringLiteral("Invalid point of sale. Must be three letters!");
inline const QString PointOfTicketingText = QStringLiteral("Invalid point of ticketing. Must be three letters!");
inline const QString DateMissingText = QStringLiteral("Please fill in date. Ex  12SEP");
inline const QString DatePerSegmentText = QStringLiteral(
    "For every two destinations there must be one travel date. Ex (STO LON/01SEP) or (STO LON FRA/01SEP, 02SEP)");
inline const QString DateFormatText = QStringLiteral("Please fill in correct date format. Ex  12SEP");
inline const QString DateDigitsText = QStringLiteral("Please fill in correctdate format. Ex  12SEP");
inline const QString DiscountText = QStringLiteral("Invalid discount code. Must be at least two letters!");
inline const QString AirlineText = QStringLiteral("Invalid Airline code. Must be two characters!");
inline const QString CommandTooLongText = QStringLiteral("Your Vestrel Command is too long. Reduce in length and send again.");
inline const QString GlobalRoutingText = QStringLiteral("Invalid Global Routing code.Must be two letters!");
inline const QString IndicatorLetterText = QStringLiteral("Please fill in the correct format. Ex 1B.");
inline const QString IndicatorDigitText = QStringLiteral("Please fill in the correct format. Ex 1B");
inline const QString IndicatorBandTText = QStringLiteral("You may not use both B and T in same input!");
inline const QString ReassignText = QStringLiteral("Error in reassigning values.");
inline const QString BookingClassText = QStringLiteral("Invalid class code. Must be one letter!");
inline const QString NoSessionText = QStringLiteral("Verify that there is a Pellam session started.");
inline const QString SettingsNotSavedText = QStringLiteral("The request could not be saved for the next start.");
inline const QString SettingsNotRestoredText = QStringLiteral("The last request could not be restored; the window starts empty.");

// Sources other than the executable name.
inline const QString DateFormatSource = QStringLiteral("Date Format");
inline const QString IndicatorFormatSource = QStringLiteral("Indicator format");

// Messages shown outside the error reporter.
inline const QString FailedToDisplayText = QStringLiteral("Failed to display Informative Pricing");
inline const QString MirrorLimitText = QStringLiteral("There are too many flightsegments to use the 'Mirror Return' function!");
inline const QString HistoryNotKeptText = QStringLiteral("The request could not be kept in the list of earlier requests.");
inline const QString MirrorLimitTitle = QStringLiteral("KVX Error Message");

// A number raised by an outside component lies strictly between Base and 0 as a signed value.
[[nodiscard]] constexpr bool isComponentNumber(quint32 number)
{
    const auto value = static_cast<qint32>(number);
    return value > static_cast<qint32>(Base) && value < 0;
}

} // namespace kvx::err
