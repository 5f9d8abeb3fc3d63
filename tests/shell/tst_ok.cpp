#include "toolkit/ErrorDefinitions.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "shell/PricingCommand.h"
#include "toolkit/HostSession.h"
#include "MisbehavingSession.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

QList<QJsonObject> pricing(const test::HostFixture& host) { return host.entries(QStringLiteral("pricing")); }

QString json(const QJsonObject& object) { return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)); }

QJsonObject leg(const char* dest, const char* ind, const char* date, const char* air, const char* cls, const char* gr)
{
    return {{"dest", dest}, {"ind", ind}, {"date", date}, {"air", air}, {"class", cls}, {"gr", gr}};
}

// The window back after a failed save or send: shown, active, holding the request.
bool isBackWith(FormFixture& fx, const QStringList& states)
{
    return !fx->isUnloaded() && fx->isVisible() && QTest::qWaitForWindowActive(&fx.form())
        && QApplication::activeWindow() == &fx.form() && test::boxStates(fx.form()) == states;
}

} // namespace

class TestOk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An agent types a request and clicks OK: the session receives it, field for field;
    // the request is remembered and the window closes.
    void typedRequestReachesTheSession()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.typeFields(test::ThreeLegs));
        QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
        QVERIFY(fx.desktop.boxes.isEmpty());
        QVERIFY(fx->isUnloaded());

        const QList<QJsonObject> sent = pricing(fx.host);
        QCOMPARE(sent.size(), 1);
        const QJsonObject expected{
            {"origin", "OSL"},
            {"segments", QJsonArray{leg("LON", "1", "01SEP", "LH", "C", "EH"), leg("FRA", "1B", "03SEP", "SK", "Y", ""),
                                    leg("PAR", "", "05SEP", "AF", "M", "")}},
            {"sales", "OSL"},
            {"ticket", "CPH"},
            {"discount", "CH*ZZ"},
            {"mirror", false}};
        QCOMPARE(json(sent.first().value("fields").toObject()), json(expected));
        QCOMPARE(test::FieldStore().value("Dest2").toString(), QStringLiteral("PAR"));
    }

    // Only the two fare options of the list are translated, and only in the pricing input:
    // the box keeps showing what the agent chose or typed.
    void discountCaptionsAreMapped_data()
    {
        QTest::addColumn<QString>("choice");   // a list entry, or keys typed into the box
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("passed");   // what the pricing input holds after sending
        QTest::addColumn<QString>("tail");     // how the command line ends
        QTest::newRow("U - Korvales") << "U - Korvales" << false << ",U" << "/D,U";
        QTest::newRow("UP - Korvales incl public") << "UP - Korvales incl public" << false << ",UP" << "/D,UP";
        QTest::newRow("another entry") << "CH - Child" << false << "CH - Child" << "/DCH";
        QTest::newRow("the caption typed") << "u - korvales" << true << "U - KORVALES" << "/DU - KORVALES";
        QTest::newRow("the code typed") << ",up" << true << ",UP" << "/D,UP";
    }

    void discountCaptionsAreMapped()
    {
        QFETCH(QString, choice);
        QFETCH(bool, typed);
        QFETCH(QString, passed);
        QFETCH(QString, tail);

        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(test::OneLeg));
        if (typed)
            QVERIFY(fx.typeFields({{"cboDisc", choice}}));
        else
            fx->options.cboDisc->setCurrentIndex(fx->options.cboDisc->findText(choice));
        const QString shown = fx->options.cboDisc->currentText();
        {
            const std::unique_ptr<HostSession> session = HostSession::Create();
            SendPricingCommand(fx->pricingInput(), *session, false);
        }
        QCOMPARE(fx->pricingInput().GetDiscount(), passed);
        QCOMPARE(fx->options.cboDisc->currentText(), shown);
        QVERIFY2(fx.host.commands().last().endsWith(tail), qPrintable(fx.host.commands().last()));
    }

    // Keep Image: the window stays as it was, with a fresh pricing input holding the same
    // request, so a second OK sends the same command again.
    void keepImageSendsTheSameCommandTwice()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.typeFields(test::ThreeLegs));
        fx->options.cboDisc->setCurrentIndex(fx->options.cboDisc->findText("U - Korvales"));
        QTest::mouseClick(fx->options.chkRedisplay, Qt::LeftButton, {}, QPoint(5, fx->options.chkRedisplay->height() / 2));
        QTest::mouseClick(fx->options.chkMirrrorImage, Qt::LeftButton, {}, QPoint(5, fx->options.chkMirrrorImage->height() / 2));
        const QStringList states = test::boxStates(fx.form());
        const PricingRequest request = fx.request();

        QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
        QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
        QVERIFY(fx.desktop.boxes.isEmpty());
        QVERIFY(fx->isVisible());
        QCOMPARE(test::boxStates(fx.form()), states);
        QCOMPARE(fx.request(), request);
        const QList<QJsonObject> sent = pricing(fx.host);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].value("command").toString(), sent[0].value("command").toString());
        QVERIFY(sent[0].value("fields").toObject().value("mirror").toBool());
        QCOMPARE(sent[0].value("fields").toObject().value("discount").toString(), QStringLiteral(",U"));
    }

    // With Keep Image the status bar shows the session's verdict on the request until the
    // next key, which brings back the hint it covered.
    void keepImageShowsTheSessionsVerdict()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.typeFields(test::ThreeLegs));
        fx->options.chkRedisplay->setChecked(true);
        fx->grid.txtDate[0]->setFocus();
        const QString hint = fx->hint();
        QVERIFY(!hint.isEmpty());
        fx.key(Qt::Key_Return);
        QVERIFY(fx.desktop.boxes.isEmpty());
        QVERIFY2(fx->hint().startsWith(QStringLiteral("TOTAL ")), qPrintable(fx->hint()));
        fx.key(Qt::Key_End);
        QCOMPARE(fx->hint(), hint);
    }

    // A command of 162 characters goes out; one of 163 is refused after the request was
    // saved, and the hidden window comes back with it.
    void commandLengthLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("162") << MaxCommandLength;
        QTest::newRow("163") << MaxCommandLength + 1;
    }

    void commandLengthLimit()
    {
        QFETCH(int, length);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(test::OneLeg));
        // The discount runs to the end of the line, behind its two-character tag.
        const int padding = length - int(fx->pricingInput().GetCommand().size()) - 2;
        QVERIFY(fx.fill({"cboDisc=" + QString(padding, u'X')}));
        QCOMPARE(fx->pricingInput().GetCommand().size(), length);
        const QStringList states = test::boxStates(fx.form());

        fx->CmdOK_Click();
        QCOMPARE(test::FieldStore().value("Discount").toString().size(), padding);
        if (length <= MaxCommandLength) {
            QVERIFY(fx.desktop.boxes.isEmpty());
            QVERIFY(fx->isUnloaded());
            QCOMPARE(pricing(fx.host).size(), 1);
            QCOMPARE(pricing(fx.host).first().value("command").toString().size(), length);
            return;
        }
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::CommandTooLongText);
        QVERIFY(fx.desktop.boxes.first().detail.contains("0x80040007"));
        QVERIFY(pricing(fx.host).isEmpty());
        QVERIFY(isBackWith(fx, states));
    }

    // A line break pasted into the discount is no discount: OK refuses it before the save,
    // so that neither the store nor the session gets it, and the window stays with the
    // request as it was.
    void pastedLineBreakIsNeitherSavedNorSent()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(test::OneLeg));
        QGuiApplication::clipboard()->setText(QStringLiteral("CH\nLD"));
        fx->options.cboDiscEdit->setFocus();
        QTest::keyClick(fx->options.cboDiscEdit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fx->options.cboDisc->currentText(), QStringLiteral("CH\nLD"));
        const QStringList states = test::boxStates(fx.form());

        fx->CmdOK_Click();
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::DiscountText);
        QVERIFY(!test::FieldStore().contains("Discount"));
        QVERIFY(pricing(fx.host).isEmpty());
        QVERIFY(isBackWith(fx, states));
    }

    // The session goes away or breaks off while the command is sent: the agent is told,
    // the window comes back with the request, and OK sends it once the session is back.
    void failedSendBringsTheWindowBack_data()
    {
        QTest::addColumn<bool>("breaksOff");
        QTest::newRow("session gone") << false;
        QTest::newRow("session breaks off mid-answer") << true;
    }

    void failedSendBringsTheWindowBack()
    {
        QFETCH(bool, breaksOff);
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx.fill(test::OneLeg));
        const QStringList states = test::boxStates(fx.form());
        fx.host.stop();
        {
            std::unique_ptr<test::MisbehavingSession> broken;
            if (breaksOff)
                broken = std::make_unique<test::MisbehavingSession>(test::MisbehavingSession::Behaviour::CloseMidAnswer);
            fx->CmdOK_Click();
        }
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::SendFailedText);
        QVERIFY(isBackWith(fx, states));

        fx.host.start();
        fx.desktop.reset();
        fx->CmdOK_Click();
        QVERIFY(fx.desktop.boxes.isEmpty());
        QVERIFY(fx->isUnloaded());
        QCOMPARE(pricing(fx.host).size(), 1);
    }
};

KVX_TEST_MAIN(TestOk)
#include "tst_ok.moc"
