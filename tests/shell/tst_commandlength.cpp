// The longest requests an agent types into the window: eleven legs with date, airline and
// class, the point of sale from the office and a point of ticketing. The window sends the
// line when it holds at most 162 characters and refuses it at 163.
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

// The focus moves on by itself whenever a box is full, so one run of keys fills a row.
void typeElevenLegs(FormFixture& fx)
{
    fx.typeInto(fx->grid.txtOrigin, "osllonfraparamsbrumadlisromathistcai");
    fx.typeInto(fx->grid.txtDate[0], "01sep03sep05sep07sep09sep11sep13sep15sep17sep19sep21sep");
    fx.typeInto(fx->grid.txtAir[0], "balhafklsnibtpaza3tkms");
    fx.typeInto(fx->grid.txtClass[0], "ccyymmycycy");
    fx.typeInto(fx->options.txtTicket, "cph");
}

const QString ElevenLegs = "FQIOSL-LON01SEP+BAC-FRA03SEP+LHC-PAR05SEP%1+AFY-AMS07SEP+KLY-BRU09SEP+SNM-MAD11SEP+IBM"
                           "-LIS13SEP+TPY-ROM15SEP+AZC-ATH17SEP+A3Y-IST19SEP+TKC-CAI21SEP+MSY/SOSL/TCPH%2";

} // namespace

class TestCommandLength : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void elevenLegsAtTheLimit_data()
    {
        QTest::addColumn<QString>("box");    // one more field, typed after the legs
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("line");   // what the request renders
        QTest::addColumn<bool>("sent");
        QTest::newRow("162: an indicator of PAR") << "txtInd(2)" << "1b" << ElevenLegs.arg(":1B", "") << true;
        QTest::newRow("163: a discount") << "cboDisc" << "ch" << ElevenLegs.arg("", "/DCH") << false;
    }

    void elevenLegsAtTheLimit()
    {
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, line);
        QFETCH(bool, sent);
        QCOMPARE(line.size(), sent ? 162 : 163);

        FormFixture fx;
        QVERIFY(fx.load());
        typeElevenLegs(fx);
        QWidget* extra = test::boxNamed(fx.form(), box);
        fx.typeInto(extra, keys);
        const qsizetype before = fx.host.commands().size();
        QTest::mouseClick(fx->CmdOK, Qt::LeftButton);

        if (!sent) {
            // Refused for its length alone: the window keeps the request, and without the
            // extra field it goes out.
            QCOMPARE(fx.host.commands().size(), before);
            QVERIFY(fx->isVisible());
            fx.typeInto(extra, {});
            fx.key(Qt::Key_End);
            fx.type(QString(keys.size(), u'\b'));
            QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
            line = ElevenLegs.arg("", "");
        }
        const QStringList commands = fx.host.commands();
        QCOMPARE(commands.size(), before + 1);
        QCOMPARE(commands.last(), line);

        // The session read all eleven legs and priced them.
        const QJsonObject entry = fx.host.entries().last();
        QCOMPARE(entry.value("kind").toString(), QStringLiteral("pricing"));
        QVERIFY2(!entry.contains("error"), qPrintable(entry.value("error").toString()));
        const QJsonArray legs = entry.value("fields").toObject().value("segments").toArray();
        QCOMPARE(legs.size(), 11);
        QCOMPARE(legs.at(8).toObject().value("air").toString(), QStringLiteral("A3"));
        QCOMPARE(legs.at(10).toObject().value("dest").toString(), QStringLiteral("CAI"));
        const QString answer = entry.value("answer").toString();
        QVERIFY2(answer.contains("\n11 IST CAI 21SEP MS  Y ") && answer.contains("\nTOTAL "), qPrintable(answer));
    }
};

KVX_TEST_MAIN(TestCommandLength)
#include "tst_commandlength.moc"
