#include "DarkPalette.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QCheckBox>
#include <QDir>

using namespace kvx;
using kvx::test::FormFixture;

// Pictures of the window for the documentation, saved into the folder named by
// KVX_SCREENSHOTS (run under Xvfb with the xcb platform for real fonts).
class TestScreenshots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KVX_SCREENSHOTS"))
            QSKIP("Set KVX_SCREENSHOTS to a folder to save the pictures.");
        QVERIFY(QDir().mkpath(folder()));
    }

    void freshWindow()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QVERIFY(fx->grab().save(folder() + QStringLiteral("/start-window.png")));
    }

    // Eleven destinations, a surface leg from PAR to MAD, and the global-routing row.
    void elevenDestinations()
    {
        static const char* airlines[] = {"SK", "LH", "AF", "", "AZ", "A3", "TK", "MS", "EK", "TG", "SQ"};
        FormFixture fx;
        QVERIFY(fx.load());
        QTest::mouseClick(fx->grid.chkGlobalRouting, Qt::LeftButton);
        fx.typeChain(ColumnCount);
        fx.typeInto(fx->grid.txtInd[2], "2");
        for (int k = 0; k < ColumnCount; ++k) {
            if (!fx->grid.txtDate[k]->isEnabled())
                continue;
            fx.typeInto(fx->grid.txtDate[k], QStringLiteral("%1sep").arg(k + 1, 2, 10, QLatin1Char('0')));
            fx.typeInto(fx->grid.txtAir[k], QLatin1String(airlines[k]));
            fx.typeInto(fx->grid.txtClass[k], "y");
        }
        fx.typeInto(fx->grid.txtGlobalRouting[0], "eh");
        fx.typeInto(fx->grid.txtGlobalRouting[7], "ts");
        fx.typeInto(fx->grid.txtInd[6], "b");
        fx->grid.txtDate[10]->setFocus();
        QVERIFY(fx->grab().save(folder() + QStringLiteral("/eleven-destinations.png")));
    }

    // Under a dark desktop scheme: typed text in white, yellow and grey boxes, the rest of
    // the window in the scheme's colours.
    void darkScheme()
    {
        const test::DarkPalette dark;
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeChain(3);
        fx.typeInto(fx->grid.txtDate[0], "01SEP");
        fx.typeInto(fx->grid.txtDate[1], "03SEP");
        fx.typeInto(fx->grid.txtInd[0], "2");   // a surface leg: its date greys
        fx.typeInto(fx->grid.txtDate[2], "05S");  // incomplete: yellow
        fx.typeInto(fx->grid.txtAir[0], "LH");
        QVERIFY(fx->grab().save(folder() + QStringLiteral("/dark-scheme.png")));
    }

private:
    static QString folder() { return qEnvironmentVariable("KVX_SCREENSHOTS"); }
};

KVX_TEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
