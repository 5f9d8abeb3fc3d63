#include "toolkit/AppInfo.h"
#include "toolkit/ErrorDefinitions.h"
#include "FieldStore.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

using test::FieldStore;

QString storeFile() { return FieldStore::file(); }

void writeStore(const QList<std::pair<QString, QString>>& values)
{
    FieldStore store;
    for (const auto& [key, value] : values)
        store.setValue(key, value);
}

bool writeRawStore(const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(storeFile()).path());
    QFile file(storeFile());
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Bytes of every value, lines and brackets among them, the same on every run.
QByteArray junk(int size)
{
    QByteArray bytes(size, '\0');
    quint32 x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return bytes;
}

} // namespace

class TestFieldSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        FieldStore::remove();
    }

    // What an agent typed comes back at the next start exactly as typing left it: texts,
    // open columns, colours, bold, width, and the same request in the pricing input.
    void nextStartShowsTheTypedRequest()
    {
        QStringList typed;
        PricingRequest request;
        {
            FormFixture fx(FormFixture::Store::Kept);
            QVERIFY(fx.load());
            QVERIFY(fx.typeFields(test::ThreeLegs));
            // Only typing makes the discount bold; assigning its text does not.
            typed = test::boxStates(fx.form()).replaceInStrings(QRegularExpression("^(cboDisc.edit .*) bold$"), "\\1");
            request = fx.request();
            QTest::mouseClick(fx->CmdOK, Qt::LeftButton);
            QVERIFY(fx.desktop.boxes.isEmpty());
            QVERIFY(fx->isUnloaded());
            QCOMPARE(fx.host.entries().last().value("kind").toString(), QStringLiteral("pricing"));
        }
        FormFixture next(FormFixture::Store::Kept);
        QVERIFY(next.load());
        QCOMPARE(test::boxStates(next.form()), typed);
        QCOMPARE(next.request(), request);
        QVERIFY(next.host.entries().isEmpty());   // the point of sale came back: no office query
        QCOMPARE(next.focusedName(), QStringLiteral("txtDest(3)"));
        QVERIFY(next->CmdOK->isDefault());
    }

    // All 70 keys are written each time, so a shorter request leaves no trace of a longer
    // one, and each holds the text of its box as shown.
    void saveWritesEveryKey()
    {
        writeStore({{"Origin", "OSL"}, {"Dest0", "LON"}, {"Dest1", "FRA"}, {"Dest2", "PAR"}, {"Dest3", "AMS"},
                    {"Date0", "01SEP"}, {"Date1", "02SEP"}, {"Date2", "03SEP"}, {"Date3", "04SEP"}});
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QCOMPARE(fx->txtDest[3]->text(), QStringLiteral("AMS"));
        fx->chkRedisplay->setChecked(true);
        QVERIFY(fx.fill({"txtDest(1)=", "txtDest(2)=", "txtDest(3)=", "txtDate(1)=", "txtDate(2)=",
                                            "txtDate(3)=", "txtTicket=CPH", "cboDisc=UP - Korvales incl public"}));
        fx->CmdOK_Click();
        QVERIFY(fx.desktop.boxes.isEmpty());

        FieldStore store;
        QCOMPARE(store.childKeys().size(), 70);
        const QStringList nonEmpty = [&] {
            QStringList keys;
            for (const QString& key : store.childKeys())
                if (!store.value(key).toString().isEmpty())
                    keys.append(key + '=' + store.value(key).toString());
            keys.sort();
            return keys;
        }();
        QCOMPARE(nonEmpty, (QStringList{"Date0=01SEP", "Dest0=LON", "Discount=UP - Korvales incl public",
                                        "Origin=OSL", "Sales=OSL", "Ticket=CPH"}));
    }

    // Missing keys give empty boxes; a discount that is no list entry comes back as text.
    void partialStore()
    {
        writeStore({{"Origin", "OSL"}, {"Dest0", "LON"}, {"Date0", "01SEP"}, {"Discount", "CH*ZZ*IN"}});
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QCOMPARE(fx->cboDisc->currentText(), QStringLiteral("CH*ZZ*IN"));
        QCOMPARE(fx.request().discount, QStringLiteral("CH*ZZ*IN"));
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(1)"));
        QVERIFY(fx->CmdOK->isDefault());
        for (TextBox* box : fx->findChildren<TextBox*>()) {
            static const QStringList filled{"txtOrigin", "txtDest(0)", "txtDate(0)", "txtSales", "cboDisc.edit"};
            if (!filled.contains(box->objectName()))
                QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        }
    }

    // Values typing could never produce are restored as they stand, and OK refuses them.
    void oddValuesAreRestoredAsStored()
    {
        const QList<std::pair<QString, QString>> odd{
            {"Origin", "osl"},        {"Dest0", "LONDON"}, {"Date0", "1st of September"}, {"Air0", "l h"},
            {"Ind0", "%&"},           {"Class0", "first"}, {"Sales", "os"},               {"Ticket", "Copenhagen"},
            {"GlobalRouting0", "\u00e6\u00f8\u00e5"},      {"Discount", "a, b"},
        };
        writeStore(odd);
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        for (const auto& [key, value] : odd) {
            const QString name = key == "Discount" ? "cboDisc" : key == "Origin" || key == "Sales" || key == "Ticket"
                ? "txt" + key
                : "txt" + QString(key).replace(QRegularExpression("(\\d+)$"), "(\\1)");
            QCOMPARE(test::boxNamed(fx.form(), name)->text(), value);
        }
        fx->CmdOK_Click();
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::PointOfSaleText);
    }

    // A damaged store never stops the start: what can be read is restored, the rest is
    // empty, and the next OK writes it anew.
    void damagedStoreIsReadAndMended_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("dest0");

        QTest::newRow("binary garbage") << QByteArray("\0\x01\xff\xfe[[[=\n\x7f", 11) << "" << "";
        QTest::newRow("unclosed group") << QByteArray("[Settings\nOrigin=OSL\n") << "OSL" << "";
        QTest::newRow("garbage after values") << QByteArray("[Settings]\nOrigin=OSL\n\x01\xff junk\n[\n") << "OSL" << "";
        QTest::newRow("value read as a list") << QByteArray("[Settings]\nDest0=LON, FRA\n") << "" << "LON, FRA";
        QTest::newRow("unknown stored type") << QByteArray("[Settings]\nDest0=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6QRect)\n")
                                             << "" << "";
        QTest::newRow("unterminated quote") << QByteArray("[Settings]\nOrigin=\"OSL\nDest0=LON\n")
                                            << "OSL\nDest0=LON\n" << "";
        QTest::newRow("cut off mid-line") << QByteArray("[Settings]\nOrigin=OSL\nDest0=LO") << "OSL" << "LO";
        QTest::newRow("5 MB of junk") << junk(5 << 20) << "" << "";
        QTest::newRow("odd characters") << QString("[Settings]\nOrigin=\u00c5\u202e\U0001F600\t;#\nDest0=\\0\\x1\n").toUtf8()
                                        << QString("\u00c5\u202e\U0001F600") << QString(QChar(0)) + QChar(1);
        QTest::newRow("a megabyte in one value") << "[Settings]\nDest0=" + QByteArray(1 << 20, 'X') + '\n' << ""
                                                 << QString(32767, 'X');
    }

    void damagedStoreIsReadAndMended()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, origin);
        QFETCH(QString, dest0);
        QVERIFY(writeRawStore(bytes));
        {
            FormFixture fx(FormFixture::Store::Kept);
            QVERIFY(fx.load());
            QVERIFY(fx.desktop.boxes.isEmpty());
            QCOMPARE(fx->txtOrigin->text(), origin);
            QCOMPARE(fx->txtDest[0]->text(), dest0);
            QVERIFY(fx.fill(test::OneLeg + QStringList{"txtDest(1)="}));
            fx->CmdOK_Click();
            QVERIFY(fx.desktop.boxes.isEmpty());
        }
        FieldStore store;
        QCOMPARE(store.value("Dest0").toString(), QStringLiteral("LON"));
        QCOMPARE(store.status(), QSettings::NoError);
    }

    // A store that cannot be written stops OK before anything is sent, with a message
    // naming the file; the window stays, or comes back, with the request. Root may write
    // into read-only files and folders, so the store is blocked by what stands at its
    // path instead: a folder where the file goes, or a file where its folder goes.
    void unwritableStoreStopsOk_data()
    {
        QTest::addColumn<bool>("folderAtFile");
        QTest::addColumn<bool>("keepImage");
        QTest::newRow("folder at the file") << true << false;
        QTest::newRow("file at the folder") << false << false;
        QTest::newRow("folder at the file, Keep Image") << true << true;
    }

    void unwritableStoreStopsOk()
    {
        QFETCH(bool, folderAtFile);
        QFETCH(bool, keepImage);
        const QString file = storeFile();
        if (folderAtFile) {
            QVERIFY(QDir().mkpath(file));
        } else {
            QFile blocker(QFileInfo(file).path());
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        FormFixture fx(FormFixture::Store::Kept);
        QVERIFY(fx.load());
        QVERIFY(fx.desktop.boxes.isEmpty());
        fx->chkRedisplay->setChecked(keepImage);
        QVERIFY(fx.fill(test::OneLeg));
        const QStringList before = test::boxStates(fx.form());
        fx->CmdOK_Click();
        QCOMPARE(fx.desktop.boxes.size(), 1);
        QCOMPARE(fx.desktop.boxes.first().text, err::SettingsNotSavedText);
        QVERIFY2(fx.desktop.boxes.first().detail.contains(file), qPrintable(fx.desktop.boxes.first().detail));
        for (const QJsonObject& entry : fx.host.entries())
            QCOMPARE(entry.value("kind").toString(), QStringLiteral("profile"));
        QVERIFY(!fx->isUnloaded());
        QVERIFY(fx->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&fx.form()));
        QCOMPARE(QApplication::activeWindow(), &fx.form());
        QCOMPARE(test::boxStates(fx.form()), before);
    }
};

KVX_TEST_MAIN(TestFieldSettings)
#include "tst_fieldsettings.moc"
