// Under a dark desktop scheme the boxes keep their designed white, yellow and grey, so
// what is typed into them must stay dark on them; the rest of the window follows the
// desktop. Checked on the painted pixels of the window's own boxes.
#include "toolkit/ui/TextBox.h"
#include "DarkPalette.h"
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kvx;
using kvx::test::FormFixture;

namespace {

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio, 1 to 21, of two colours.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the box's designed background and any pixel inside its
// frame: the text's core, where the text is drawn at all.
double textContrast(TextBox* box)
{
    const QImage image = box->grab().toImage();
    const QRgb background = colourOf(box->state()).rgb();
    double best = 1;
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            best = std::max(best, contrast(image.pixel(x, y), background));
    return best;
}

} // namespace

class TestPalette : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A white, a yellow and a grey box with typed text in them: the text reads as well as
    // the designed colours allow (4.5:1 for text, 3:1 for the grey text of a closed box).
    void typedTextReadsOnEveryBoxColour()
    {
        const test::DarkPalette dark;
        FormFixture fx;
        QVERIFY(fx.load());
        fx.typeInto(fx->grid.txtOrigin, QStringLiteral("OSL"));              // complete: white
        fx.typeInto(fx->grid.txtDest[0], QStringLiteral("LON"));
        fx.typeInto(fx->grid.txtDest[1], QStringLiteral("FRA"));
        fx.typeInto(fx->grid.txtDate[0], QStringLiteral("01S"));             // incomplete: yellow
        fx.typeInto(fx->grid.txtDate[1], QStringLiteral("02SEP"));
        fx.typeInto(fx->grid.txtInd[0], QStringLiteral("2"));                // a surface leg: grey
        fx->options.txtTicket->setFocus();   // no caret in the boxes looked at
        const struct {
            TextBox* box;
            BoxState state;
            double least;
        } cases[] = {{fx->grid.txtOrigin, BoxState::Open, 4.5},
                     {fx->grid.txtDate[0], BoxState::Required, 4.5},
                     {fx->grid.txtDate[1], BoxState::NotApplicable, 3.0},
                     {fx->options.txtSales, fx->options.txtSales->state(), 4.5}};
        for (const auto& c : cases) {
            const QString name = c.box->objectName();
            QVERIFY2(!c.box->text().isEmpty(), qPrintable(name));
            QCOMPARE(c.box->state(), c.state);
            const double ratio = textContrast(c.box);
            QVERIFY2(ratio >= c.least, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(ratio)));
        }
    }

    // What has no designed colour keeps the desktop's: dark window, light labels.
    void restFollowsTheDesktop()
    {
        const test::DarkPalette dark;
        FormFixture fx;
        QVERIFY(fx.load());
        const QPalette desktop = QApplication::palette();
        QCOMPARE(fx->palette().color(QPalette::Window), desktop.color(QPalette::Window));
        for (const QLabel* label : fx->findChildren<QLabel*>())
            QCOMPARE(label->palette().color(QPalette::WindowText), desktop.color(QPalette::WindowText));
        QCOMPARE(fx->CmdOK->palette().color(QPalette::ButtonText), desktop.color(QPalette::ButtonText));
    }
};

KVX_TEST_MAIN(TestPalette)
#include "tst_palette.moc"
