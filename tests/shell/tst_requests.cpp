// Ordinary requests as an agent types them, in any order: surface legs, dates left behind
// by an emptied destination, gaps and a broken origin. Each either reaches the session
// whole or is refused with its message and nothing sent.
#include "FormFixture.h"
#include "TestEnvironment.h"
#include "toolkit/ErrorDefinitions.h"

#include <QCheckBox>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;
using kvx::test::TypingStep;
using Steps = QList<TypingStep>;

Q_DECLARE_METATYPE(Steps)

namespace {

// The pricing commands the session received.
QStringList priced(const FormFixture& fx) { return fx.host.commands().filter(QStringLiteral("FQI")); }

} // namespace

class TestRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A leg closed as surface needs no date, whether the indicator came before or after
    // the destination and the dates.
    void surfaceLegs_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<int>("surface");   // the segment that is a surface leg, or -1
        QTest::addColumn<QString>("sent");
        const Steps chain{{"txtOrigin", "osl"}, {"txtDest(0)", "lon"}, {"txtDest(1)", "par"}};
        QTest::newRow("indicator, then the date")
            << Steps{chain[0], chain[1], chain[2], {"txtInd(0)", "2"}, {"txtDate(0)", "01sep"}} << 1
            << "FQIOSL-LON01SEP.2=PAR/SOSL";
        QTest::newRow("the date, then the indicator")
            << Steps{chain[0], chain[1], chain[2], {"txtDate(0)", "01sep"}, {"txtInd(0)", "3"}} << 1
            << "FQIOSL-LON01SEP.3=PAR/SOSL";
        QTest::newRow("indicator before the next destination")
            << Steps{chain[0], chain[1], {"txtInd(0)", "2"}, chain[2], {"txtDate(0)", "01sep"}} << 1
            << "FQIOSL-LON01SEP.2=PAR/SOSL";
        QTest::newRow("surface in the middle, a later date")
            << Steps{chain[0], chain[1], chain[2], {"txtDest(2)", "mad"}, {"txtInd(0)", "2"}, {"txtDate(0)", "01sep"},
                     {"txtDate(2)", "05sep"}}
            << 1 << "FQIOSL-LON01SEP.2=PAR-MAD05SEP/SOSL";
        // An indicator holding a 2 or a 3 makes a surface leg whatever else it holds; what
        // its closed boxes hold from before stays there and is not sent.
        QTest::newRow("2B after the dates, airline and class")
            << Steps{chain[0], chain[1], chain[2], {"txtDate(0)", "01sep"}, {"txtDate(1)", "02sep"},
                     {"txtAir(1)", "af"}, {"txtClass(1)", "y"}, {"txtInd(0)", "2b"}}
            << 1 << "FQIOSL-LON01SEP:2B=PAR/SOSL";
        QTest::newRow("3T before the next destination")
            << Steps{chain[0], chain[1], {"txtInd(0)", "3t"}, chain[2], {"txtDate(0)", "01sep"}} << 1
            << "FQIOSL-LON01SEP:3T=PAR/SOSL";
        QTest::newRow("1B leaves the leg in the air")
            << Steps{chain[0], chain[1], chain[2], {"txtInd(0)", "1b"}, {"txtDate(0)", "01sep"}, {"txtDate(1)", "02sep"}}
            << -1 << "FQIOSL-LON01SEP:1B-PAR02SEP/SOSL";
    }
    void surfaceLegs()
    {
        QFETCH(Steps, steps);
        QFETCH(int, surface);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.typeFields(steps));
        if (surface >= 0) {
            for (TextBox* box : {fx->grid.txtDate[surface], fx->grid.txtAir[surface], fx->grid.txtClass[surface]}) {
                QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
                QCOMPARE(box->state(), BoxState::NotApplicable);
            }
        }
        QVERIFY(fx->CmdOK->isEnabled());
        QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
        QVERIFY2(fx.desktop.boxes.isEmpty(), fx.desktop.boxes.isEmpty() ? "" : qPrintable(fx.desktop.boxes[0].text));
        QTEST(priced(fx).value(0), "sent");
        const QJsonObject leg = fx.host.entries(QStringLiteral("pricing")).last().value("fields").toObject();
        QVERIFY2(!leg.isEmpty(), "the session logged no fields");
    }

    // Retyping the destination of a surface leg keeps the leg closed.
    void retypingASurfaceDestinationKeepsItClosed()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.typeFields({{"txtOrigin", "osl"}, {"txtDest(0)", "lon"}, {"txtDest(1)", "par"}, {"txtInd(0)", "2"}}));
        fx->grid.txtDest[1]->setFocus();
        fx.key(Qt::Key_Backspace);
        fx.type(QStringLiteral("r"));
        QVERIFY(!fx->grid.txtDate[1]->isEnabled());
        QCOMPARE(fx->grid.txtDate[1]->state(), BoxState::NotApplicable);
        fx->grid.txtInd[0]->setFocus();
        fx->grid.txtInd[0]->selectAll();
        fx.type(QStringLiteral("1"));
        QVERIFY(fx->grid.txtDate[1]->isEnabled());
        QCOMPARE(fx->grid.txtDate[1]->state(), BoxState::Open);
    }

    // What OK does with requests the agent can make by ordinary typing.
    void checks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");   // empty: sent
        QTest::addColumn<QString>("focus");
        QTest::newRow("a date left behind an emptied destination is not examined")
            << QStringList{"chain=2", "txtDate(0)=01SEP", "txtDate(1)=02", "txtDest(1)="} << "" << "";
        QTest::newRow("a gap at destination 0")
            << QStringList{"chain=2", "txtDate(0)=01SEP", "txtDate(1)=02SEP", "txtDest(0)="}
            << err::DestinationGapText << "";
        QTest::newRow("an origin of two letters")
            << QStringList{"chain=1", "txtDate(0)=01SEP", "txtOrigin=OS"} << err::CityCodeText << "txtOrigin";
        QTest::newRow("an empty origin")
            << QStringList{"chain=1", "txtDate(0)=01SEP", "txtOrigin="} << err::CityCodeText << "txtOrigin";
        // Every field that is sent is held to its form, whatever the box let through or the
        // store brought back; the message is the field's own.
        QTest::newRow("31FEB is no day") << QStringList{"chain=1", "txtDate(0)=31FEB"} << err::DateFormatText
                                         << "txtDate(0)";
        QTest::newRow("99XYZ is no date") << QStringList{"chain=1", "txtDate(0)=99XYZ"} << err::DateFormatText
                                          << "txtDate(0)";
        QTest::newRow("29FEB is a day") << QStringList{"chain=1", "txtDate(0)=29FEB"} << "" << "";
        QTest::newRow("an airline of a letter and a blank")
            << QStringList{"chain=1", "txtDate(0)=01SEP", "txtAir(0)=L "} << err::AirlineText << "txtAir(0)";
        QTest::newRow("an airline /R") << QStringList{"chain=1", "txtDate(0)=01SEP", "txtAir(0)=/R"}
                                       << err::AirlineText << "txtAir(0)";
        QTest::newRow("an airline of a letter and a digit")
            << QStringList{"chain=1", "txtDate(0)=01SEP", "txtAir(0)=U2"} << "" << "";
        QTest::newRow("a destination with a digit")
            << QStringList{"chain=1", "txtDate(0)=01SEP", "txtDest(0)=L0N"} << err::CityCodeText << "txtDest(0)";
        // Restored as it was saved: the surface leg's closed boxes hold a short date and a
        // one-letter airline, which are neither checked nor sent.
        QTest::newRow("a restored 2B leg with broken text in its closed boxes")
            << QStringList{"chain=2", "txtDate(0)=01SEP", "txtDate(1)=02SE", "txtAir(1)=A", "txtInd(0)=2B"} << ""
            << "";
    }
    void checks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(fields));
        fx->CmdOK_Click();
        if (message.isEmpty()) {
            QVERIFY2(fx.desktop.boxes.isEmpty(), fx.desktop.boxes.isEmpty() ? "" : qPrintable(fx.desktop.boxes[0].text));
            QCOMPARE(priced(fx).size(), 1);
            return;
        }
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes[0].text, message);
        QVERIFY(priced(fx).isEmpty());
        QVERIFY(!fx->isUnloaded());
        if (!focus.isEmpty())
            QCOMPARE(fx.focusedName(), focus);
    }

    // An indicator typed while its destination was empty reaches the request when the
    // destination is typed again, as the window shows it.
    void anIndicatorReachesTheRequestWhenItsBoxOpens()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.chkRedisplay->setChecked(true);
        fx.typeChain(3);
        QVERIFY(fx.typeFields({{"txtInd(2)", "1"}, {"txtDate(0)", "01sep"}, {"txtDate(1)", "02sep"}, {"txtDate(2)", "03sep"}}));
        fx->grid.txtDest[2]->setFocus();
        fx->grid.txtDest[2]->selectAll();
        fx.key(Qt::Key_Delete);
        fx->CmdOK_Click();
        QCOMPARE(priced(fx).size(), 1);
        QCOMPARE(fx->grid.txtInd[2]->text(), QStringLiteral("1"));
        fx.typeInto(fx->grid.txtDest[2], QStringLiteral("par"));
        QCOMPARE(fx.request().segments[2].ind, QStringLiteral("1"));
        fx->CmdOK_Click();
        QCOMPARE(priced(fx).size(), 2);
        QVERIFY2(priced(fx).last() != priced(fx).first(), qPrintable(priced(fx).last()));
    }
};

KVX_TEST_MAIN(TestRequests)
#include "tst_requests.moc"
