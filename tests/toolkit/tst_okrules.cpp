/*
 * Tests the rules for the OK button by table: a row gives a request in shorthand, a starting
 * state, one event and the state expected after it. fill() writes the shorthand into a
 * PricingInput, which OkRules sees as it stands when the event is called through a member pointer.
 * The outcome is checked twice, in state() and in the last state handed to the callback.
 */
#include "toolkit/OkRules.h"
#include "toolkit/PricingInput.h"
#include "TestEnvironment.h"

#include <QTest>

using namespace kvx;

// QTest columns need a metatype for OkState. The macro specialises a Qt template, so it stands at
// global scope, outside any namespace.
Q_DECLARE_METATYPE(kvx::OkState)

namespace {

// A request written as "ORG DEST/IND/DATE ..." (empty parts allowed): "OSL LON//01SEP FRA/2/".
void fill(PricingInput& input, const QString& request)
{
    // "OSL LON//01SEP FRA/2/" sets the origin OSL, then column 0 to LON, no indicator, 01SEP, and
    // column 1 to FRA, indicator 2, no date. Words count from 1 and columns from 0, hence k - 1.
    const QStringList words = request.split(u' ', Qt::SkipEmptyParts);
    input.SetOrigin(words.value(0));
    for (qint16 k = 1; k < words.size(); ++k) {
        // Empty parts are kept here: skipping them would turn the date in "LON//01SEP" into the
        // indicator. Parts left out altogether, as in "LO", are read as empty by value().
        const QStringList parts = words[k].split(u'/');
        input.SetDestination(k - 1, parts.value(0));
        input.SetIndicator(k - 1, parts.value(1));
        input.SetDate(k - 1, parts.value(2));
    }
}

} // namespace

using Event = void (kvx::OkRules::*)();
Q_DECLARE_METATYPE(Event)

class TestOkRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each event applies its rule to the request as it stands, starting from a button that
    // is enabled and the default ("on") or neither ("off").
    void eventAppliesItsRule_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<Event>("event");
        QTest::addColumn<OkState>("expected");

        // The first member is "enabled", the second "default".
        const OkState off{false, false}, on{true, true}, disabledDefault{false, true}, enabledOnly{true, false};
        const Event changed = &OkRules::destinationChanged, passed = &OkRules::dateRowPassed,
                    released = &OkRules::destinationKeyReleased, restored = &OkRules::requestRestored,
                    cleared = &OkRules::cleared;

        QTest::newRow("changed: incomplete first leg drops the default") << "OSL LO" << true << changed << off;
        QTest::newRow("changed: incomplete origin drops the default") << "OS LON//01SEP" << true << changed << off;
        QTest::newRow("changed: a missing date disables") << "OSL LON//01SEP FRA//" << true << changed << disabledDefault;
        QTest::newRow("changed: complete, unchanged") << "OSL LON//01SEP FRA//02SEP" << false << changed << off;
        // An indicator acts on the leg after it: the 2 at LON makes FRA a surface leg, so its
        // missing date does not disable the button.
        QTest::newRow("changed: a surface leg needs no date") << "OSL LON/2/01SEP FRA//" << true << changed << on;
        // The search runs from the highest column down: FRA has its date and decides, and the
        // missing date at LON is not looked at.
        QTest::newRow("passed: highest complete date enables") << "OSL LON// FRA//02SEP" << false << passed << enabledOnly;
        QTest::newRow("passed: highest filled destination without date disables")
            << "OSL LON//01SEP FRA//" << true << passed << disabledDefault;
        // FRA is passed over as a surface leg because of the 3 at LON, so LON and its date decide.
        QTest::newRow("passed: a surface leg never decides") << "OSL LON/3/01SEP FRA//" << false << passed << enabledOnly;
        QTest::newRow("passed: 2B closes the leg as 2 does") << "OSL LON/2B/01SEP FRA//" << false << passed << enabledOnly;
        QTest::newRow("passed: 1B leaves it flown") << "OSL LON/1B/01SEP FRA//" << true << passed << disabledDefault;
        QTest::newRow("passed: nothing qualifies, unchanged") << "OSL" << true << passed << on;
        QTest::newRow("released: first leg makes the default") << "OSL LON//01SEP" << false << released << on;
        // Two rules act in turn: the first leg makes the button enabled and default, then the
        // missing date takes "enabled" away again.
        QTest::newRow("released: then a missing date disables") << "OSL LON//" << false << released << disabledDefault;
        // A11 is the eleventh destination, column 10, and its missing date is ignored.
        QTest::newRow("released: the last column's date is not asked for")
            << "OSL A01//01JAN A02//01JAN A03//01JAN A04//01JAN A05//01JAN A06//01JAN A07//01JAN A08//01JAN "
               "A09//01JAN A10//01JAN A11//"
            << false << released << on;
        QTest::newRow("released: incomplete first leg, unchanged") << "OSL LO" << false << released << off;
        // The same request ends up disabled under "released"; a restored one is not asked for its
        // date.
        QTest::newRow("restored: first leg makes the default") << "OSL LON//" << false << restored << on;
        QTest::newRow("restored: incomplete, unchanged") << "OSL" << false << restored << off;
        QTest::newRow("cleared") << "OSL LON//01SEP" << true << cleared << off;
    }
    void eventAppliesItsRule()
    {
        QFETCH(QString, request);
        QFETCH(bool, startOn);
        QFETCH(Event, event);
        QFETCH(OkState, expected);

        PricingInput input;
        // The list may stay empty when an event changes nothing; the last check then compares with
        // a default OkState.
        QList<OkState> shown;
        OkRules rules(input, [&shown](const OkState& state) { shown.append(state); });
        if (startOn) {
            fill(input, QStringLiteral("OSL LON//01SEP"));
            rules.requestRestored();
            QCOMPARE(rules.state(), (OkState{true, true}));
            // Without this, LON would stay in column 0 for a row such as "OSL", which fills no
            // destination. The rules keep their state, as no event is called.
            input.ClearRequest();
        }
        fill(input, request);
        (rules.*event)();
        QCOMPARE(rules.state(), expected);
        // The button always shows the rules' state.
        QCOMPARE(shown.value(shown.size() - 1, OkState{}), expected);
    }
};

KVX_TEST_MAIN(TestOkRules)
#include "tst_okrules.moc"
