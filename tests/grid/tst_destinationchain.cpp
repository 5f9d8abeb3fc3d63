#include "FormFixture.h"
#include "TestEnvironment.h"
#include "VestrelInput.h"

#include <QApplication>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;

class TestDestinationChain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingOpensTheChainColumnByColumn()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtOrigin"));
        fx.type("osl");
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(0)"));
        QCOMPARE(fx->txtOrigin->background(), layout::White);
        fx.type("lon");
        QCOMPARE(fx->txtDest[0]->text(), QStringLiteral("LON"));
        QVERIFY(fx->txtDest[0]->isBold());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(1)"));
        QCOMPARE(fx->txtDate[0]->background(), layout::Yellow);
        QVERIFY(!fx->CmdOK->isEnabled());
        QCOMPARE(VestrelInput::Input().request().segments[0].dest, QStringLiteral("LON"));
        static const char* codes[] = {"FRA", "PAR", "MAD", "ROM", "ATH", "IST", "CAI", "DXB", "BKK", "SIN"};
        for (int k = 1; k <= 10; ++k) {
            fx.type(QString::fromLatin1(codes[k - 1]));
            if (k >= 4)
                QCOMPARE(fx->windowWidthTwips(), layout::widthFor(std::min(k + 1, 10)).windowWidth);
        }
        QCOMPARE(fx->frameLeftTwips(), 9240);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtDest(10)"));
        QVERIFY(!fx->txtInd[10]->isHidden());
        QVERIFY(fx->txtDate[10]->isEnabled());
    }
};

KVX_TEST_MAIN(TestDestinationChain)
#include "tst_destinationchain.moc"
