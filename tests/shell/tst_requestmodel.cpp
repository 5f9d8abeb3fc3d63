// Requests built in the window as an agent builds them, held against what the session
// receives: a surface leg sends no date, airline or class whatever order the indicator
// came in, and every value a box takes is either refused at OK with its message or sent
// as a line that kvx-host prices and that reads back as the same request.
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "toolkit/CommandGrammar.h"
#include "toolkit/ErrorDefinitions.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

using namespace kvx;
using kvx::test::FieldStore;
using kvx::test::FormFixture;
using kvx::test::TypingStep;
using Steps = QList<TypingStep>;

namespace {

// How a request reaches the window.
enum class Order {
    IndicatorFirst,   // the indicator typed before the next destination
    IndicatorLast,    // the indicator typed after every destination and date
    Restored,         // the request read from the store at start
    Replaced,         // 2 typed before the next destination, the indicator typed over it last
};

// How a value reaches its box.
enum class Entry { Typed, Pasted, Restored, Chosen };

} // namespace

Q_DECLARE_METATYPE(Order)
Q_DECLARE_METATYPE(Entry)

namespace {

QList<QJsonObject> pricing(const FormFixture& fx) { return fx.host.entries(QStringLiteral("pricing")); }

QString firstBox(const FormFixture& fx) { return fx.desktop.boxes.isEmpty() ? QString() : fx.desktop.boxes.first().text; }

// Everything the store holds, key by key.
QMap<QString, QString> storeContents()
{
    FieldStore store;
    QMap<QString, QString> contents;
    for (const QString& key : store.childKeys())
        contents.insert(key, store.value(key).toString());
    return contents;
}

// The store key of a box ("txtAir(1)" is Air1, "cboDisc" is Discount).
QString storeKey(const QString& name)
{
    static const QRegularExpression indexed(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    if (const QRegularExpressionMatch m = indexed.match(name); m.hasMatch()) {
        for (const layout::RowSpec& row : layout::Rows)
            if (m.captured(1) == QLatin1String(row.name))
                return settings::columnKey(QString::fromLatin1(row.settingsWord), m.captured(2).toInt());
    }
    for (const layout::SingleBoxSpec& box : layout::SingleBoxes)
        if (name == QLatin1String(box.name))
            return QString::fromLatin1(box.settingsKey);
    qFatal("storeKey: no key for %s", qPrintable(name));
}

void writeStore(const QList<TypingStep>& fields)
{
    FieldStore::remove();
    FieldStore store;
    for (const auto& [name, text] : fields)
        store.setValue(storeKey(name), text);
}

// The field of a parsed command that the box of `name` fills.
QString& fieldOf(ParsedCommand& command, const QString& name)
{
    static const QRegularExpression indexed(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    if (const QRegularExpressionMatch m = indexed.match(name); m.hasMatch()) {
        for (const layout::RowSpec& row : layout::Rows)
            if (m.captured(1) == QLatin1String(row.name))
                return command.segments[m.captured(2).toInt()].*row.field;
    }
    if (name == QLatin1String("cboDisc"))
        return command.discount;
    qFatal("fieldOf: no field for %s", qPrintable(name));
}

// The box that has the focus, for a message: where Enter lands.
QByteArray focusNote(const FormFixture& fx) { return ("Enter pressed in " + fx.focusedName()).toUtf8(); }

} // namespace

class TestRequestModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // TRD-BGO-SVG-HEL with an indicator on BGO. An indicator holding a 2 or a 3 makes
    // BGO-SVG a surface leg: its boxes close, OK needs no date for it, and the line carries
    // SVG with no date, airline or class, even where they were typed before the indicator
    // or restored. 1B leaves the leg flown, and then it needs its date.
    void surfaceIndicators_data()
    {
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<Order>("order");
        QTest::addColumn<bool>("svgDated");   // 11JAN given where the date box of BGO-SVG is open
        QTest::addColumn<bool>("surface");
        QTest::addColumn<bool>("okEnabled");
        QTest::addColumn<QString>("message");   // what Enter is answered with, if anything
        QTest::addColumn<QString>("sent");      // the line the session receives; empty: none

        const QList<std::pair<const char*, Order>> orders{
            {"before SVG", Order::IndicatorFirst}, {"after the dates", Order::IndicatorLast}, {"restored", Order::Restored}};
        const QList<std::pair<const char*, const char*>> surfaceLines{
            {"2", ".2"}, {"3", ".3"}, {"2B", ":2B"}, {"3T", ":3T"}};
        for (const auto& [indicator, mark] : surfaceLines) {
            for (const auto& [orderName, order] : orders) {
                QTest::addRow("%s %s", indicator, orderName)
                    << indicator << order << true << true << true << QString()
                    << QStringLiteral("FQITRD-BGO10JAN%1+SKY=SVG-HEL12JAN/SOSL").arg(mark);
            }
        }
        for (const auto& [orderName, order] : orders) {
            QTest::addRow("1B %s", orderName) << "1B" << order << true << false << true << QString()
                                              << "FQITRD-BGO10JAN:1B+SKY-SVG11JAN-HEL12JAN/SOSL";
        }
        // The highest complete date enables OK; the missing one is found when it is pressed.
        QTest::newRow("1B before SVG, SVG undated")
            << "1B" << Order::IndicatorFirst << false << false << true << err::DatePerSegmentText << QString();
        QTest::newRow("1B restored, SVG undated")
            << "1B" << Order::Restored << false << false << true << err::DatePerSegmentText << QString();
        // The leg was closed while the dates were typed, so it has none when it opens.
        QTest::newRow("1B over 2 after the dates")
            << "1B" << Order::Replaced << true << false << true << err::DatePerSegmentText << QString();
    }

    void surfaceIndicators()
    {
        QFETCH(QString, indicator);
        QFETCH(Order, order);
        QFETCH(bool, svgDated);
        QFETCH(bool, surface);
        QFETCH(bool, okEnabled);
        QFETCH(QString, message);
        QFETCH(QString, sent);

        const TypingStep ind{"txtInd(0)", indicator.toLower()};
        const TypingStep svgDate{"txtDate(1)", "11jan"};
        const Steps rest{{"txtDate(0)", "10jan"}, svgDate, {"txtDate(2)", "12jan"}, {"txtAir(0)", "sk"}, {"txtClass(0)", "y"}};
        if (order == Order::Restored) {
            Steps stored{{"txtOrigin", "TRD"}, {"txtDest(0)", "BGO"}, {"txtDest(1)", "SVG"}, {"txtDest(2)", "HEL"}, ind};
            for (const TypingStep& step : rest)
                if (step != svgDate || svgDated)
                    stored.append(step);
            for (auto& [name, text] : stored)
                text = text.toUpper();
            writeStore(stored);
        }
        FormFixture fx(order == Order::Restored ? FormFixture::Store::Kept : FormFixture::Store::Emptied);
        QVERIFY(fx.load());
        if (order != Order::Restored) {
            Steps steps{{"txtOrigin", "trd"}, {"txtDest(0)", "bgo"}};
            if (order == Order::IndicatorFirst)
                steps.append(ind);
            if (order == Order::Replaced)
                steps.append(TypingStep{"txtInd(0)", "2"});
            steps << TypingStep{"txtDest(1)", "svg"} << TypingStep{"txtDest(2)", "hel"};
            QVERIFY(fx.typeFields(steps));
            for (const TypingStep& step : rest) {
                if (step == svgDate && (!svgDated || !fx->grid.txtDate[1]->isEnabled()))
                    continue;
                QVERIFY(fx.typeFields({step}));
            }
            if (order == Order::IndicatorLast)
                QVERIFY(fx.typeFields({ind}));
            if (order == Order::Replaced) {
                fx->grid.txtInd[0]->setFocus();
                fx->grid.txtInd[0]->selectAll();
                fx.type(ind.second);
            }
        }
        QCOMPARE(fx->grid.txtInd[0]->text(), indicator);

        for (TextBox* box : {fx->grid.txtDate[1], fx->grid.txtAir[1], fx->grid.txtClass[1]}) {
            QVERIFY2(box->isEnabled() != surface, qPrintable(box->objectName()));
            if (surface)
                QCOMPARE(box->state(), BoxState::NotApplicable);
        }
        QCOMPARE(fx->CmdOK->isEnabled(), okEnabled);

        const QMap<QString, QString> stored = storeContents();
        fx.key(Qt::Key_Return);
        QVERIFY2(firstBox(fx) == message, qPrintable(focusNote(fx) + ": " + firstBox(fx)));
        if (sent.isEmpty()) {
            QVERIFY(pricing(fx).isEmpty());
            QVERIFY(!fx->isUnloaded());
            QCOMPARE(storeContents(), stored);
            return;
        }
        QVERIFY2(fx->isUnloaded(), focusNote(fx));
        QCOMPARE(pricing(fx).size(), 1);
        const QJsonObject received = pricing(fx).first();
        QCOMPARE(received.value("command").toString(), sent);
        QVERIFY2(received.value("error").toString().isEmpty(), qPrintable(received.value("answer").toString()));
    }

    // A value a box takes, in an otherwise complete request of TRD-BGO 10JAN (and on to SVG
    // 11JAN for two legs): OK either refuses it with the field's message, the focus in its
    // box, nothing sent and nothing saved; or the session prices the line, and the line
    // reads back as the request with that value in its field.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<int>("legs");
        QTest::addColumn<QString>("message");   // empty: priced
        QTest::addColumn<QString>("field");     // as the line carries it, when priced

        QTest::newRow("airline L and a blank, typed") << "txtAir(0)" << "L " << Entry::Typed << 1 << err::AirlineText << "";
        QTest::newRow("airline /S, pasted") << "txtAir(1)" << "/S" << Entry::Pasted << 2 << err::AirlineText << "";
        QTest::newRow("airline /R, restored") << "txtAir(0)" << "/R" << Entry::Restored << 1 << err::AirlineText << "";
        QTest::newRow("airline of two national letters, typed")
            << "txtAir(1)" << "\u00c5\u00d8" << Entry::Typed << 2 << err::AirlineText << "";

        QTest::newRow("discount CH-ZZ, typed") << "cboDisc" << "CH-ZZ" << Entry::Typed << 1 << err::DiscountText << "";
        QTest::newRow("discount carrying a mirror and a leg, pasted")
            << "cboDisc" << "CH/R-NYC05SEP" << Entry::Pasted << 2 << err::DiscountText << "";
        QTest::newRow("discount (NONE), restored") << "cboDisc" << "(NONE)" << Entry::Restored << 1 << err::DiscountText << "";
        QTest::newRow("discount **, typed") << "cboDisc" << "**" << Entry::Typed << 2 << err::DiscountText << "";
        QTest::newRow("discount CH*ZZ, restored") << "cboDisc" << "CH*ZZ" << Entry::Restored << 2 << "" << "CH*ZZ";
        QTest::newRow("discount from the list") << "cboDisc" << "CH - Child" << Entry::Chosen << 1 << "" << "CH";

        QTest::newRow("date 99XYZ, typed") << "txtDate(0)" << "99XYZ" << Entry::Typed << 1 << err::DateFormatText << "";
        QTest::newRow("date 31FEB, restored") << "txtDate(1)" << "31FEB" << Entry::Restored << 2 << err::DateFormatText << "";
        QTest::newRow("date 29FEB, pasted") << "txtDate(1)" << "29FEB" << Entry::Pasted << 2 << "" << "29FEB";
    }

    void roundTrip()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(Entry, entry);
        QFETCH(int, legs);
        QFETCH(QString, message);
        QFETCH(QString, field);

        Steps request{{"txtOrigin", "TRD"}, {"txtDest(0)", "BGO"}, {"txtDate(0)", "10JAN"}};
        if (legs == 2)
            request << TypingStep{"txtDest(1)", "SVG"} << TypingStep{"txtDate(1)", "11JAN"};
        // The value takes the place of what the request holds in its box, or comes last.
        const auto at = std::find_if(request.begin(), request.end(), [&](const TypingStep& s) { return s.first == box; });
        const qsizetype place = at == request.end() ? request.size() : at - request.begin();
        if (at != request.end())
            request.removeAt(place);

        if (entry == Entry::Restored)
            writeStore(request + Steps{{box, value}});
        FormFixture fx(entry == Entry::Restored ? FormFixture::Store::Kept : FormFixture::Store::Emptied);
        QVERIFY(fx.load());
        if (entry != Entry::Restored) {
            for (qsizetype i = 0; i <= request.size(); ++i) {
                if (i == place) {
                    TextBox* target = test::boxNamed(fx.form(), box);
                    QVERIFY(target);
                    if (entry == Entry::Chosen) {
                        fx->options.cboDisc->setFocus();
                        fx->options.cboDisc->setCurrentIndex(fx->options.cboDisc->findText(value));
                    } else if (entry == Entry::Pasted) {
                        QApplication::clipboard()->setText(value);
                        QTest::mouseClick(target, Qt::LeftButton);
                        fx.key(Qt::Key_V, Qt::ControlModifier);
                    } else {
                        QVERIFY(fx.typeFields({{box, value}}));
                    }
                }
                if (i < request.size())
                    QVERIFY(fx.typeFields({{request[i].first, request[i].second.toLower()}}));
            }
        }
        QCOMPARE(test::boxNamed(fx.form(), box)->text(), value);

        const QMap<QString, QString> stored = storeContents();
        fx.key(Qt::Key_Return);
        if (!message.isEmpty()) {
            if (!pricing(fx).isEmpty()) {
                const QJsonObject received = pricing(fx).first();
                QFAIL(qPrintable("sent " + received.value("command").toString() + " -> " + received.value("answer").toString()));
            }
            QCOMPARE(firstBox(fx), message);
            QCOMPARE(fx.desktop.boxes.size(), 1);
            QCOMPARE(fx.focusedName(), box);
            QVERIFY(!fx->isUnloaded());
            QCOMPARE(storeContents(), stored);
            return;
        }
        QVERIFY2(fx.desktop.boxes.isEmpty(), qPrintable(firstBox(fx)));
        QVERIFY2(fx->isUnloaded(), focusNote(fx));
        QCOMPARE(pricing(fx).size(), 1);
        const QJsonObject received = pricing(fx).first();
        const QString line = received.value("command").toString();
        const QString answer = received.value("answer").toString();
        QVERIFY2(answer.startsWith(QLatin1String("INFORMATIVE PRICING")), qPrintable(line + " -> " + answer));

        ParsedCommand expected{"TRD", {{"BGO", "", "10JAN", "", "", ""}}, "OSL", "", "", false};
        if (legs == 2)
            expected.segments.append({"SVG", "", "11JAN", "", "", ""});
        fieldOf(expected, box) = field;
        QString error;
        const std::optional<ParsedCommand> parsed = parseCommand(line, &error);
        QVERIFY2(parsed, qPrintable(line + ": " + error));
        QVERIFY2(*parsed == expected, qPrintable(line));
    }
};

KVX_TEST_MAIN(TestRequestModel)
#include "tst_requestmodel.moc"
