/*
 * Drives the pricing form with key presses, clicks and focus changes, and checks what its options
 * area does in return. Text typed into the point of sale opens the point of ticketing, and a third
 * letter passes the focus on, from sales to ticketing and from ticketing to the discount. Results
 * are read in two places: the widgets themselves and fx.request(), which shows what has reached
 * the pricing input. The remaining tests follow the focus alone, which decides the hint, whether
 * Encode is enabled and which box txtCurrentField points to.
 */
#include "FormFixture.h"
#include "TestEnvironment.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

using namespace kvx;
using kvx::test::FormFixture;

namespace {
// Clears the box by keyboard rather than with setText, so the form sees a real key press.
// Backspace removes the whole selection, so one press is enough whatever the length of the text.
void emptyBox(FormFixture& fx, TextBox* box)
{
    box->setFocus();
    box->selectAll();
    fx.key(Qt::Key_Backspace);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Each test function builds its own FormFixture, so no test depends on what another one
// typed.
class TestPricingOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingThePointOfSaleOpensTicketing()
    {
        FormFixture fx;
        // QVERIFY returns from the test function on failure, so nothing below touches a form that
        // did not load.
        QVERIFY(fx.load());
        emptyBox(fx, fx->options.txtSales);
        fx->options.txtTicket->setBold(false);
        // The watched texts are those after each key, so the capitals must appear letter by letter
        // and not only once the code is complete.
        QCOMPARE(fx.typeAndWatch("fra", "txtSales"), (QStringList{"F", "FR", "FRA"}));
        QCOMPARE(fx->options.txtSales->text(), QStringLiteral("FRA"));
        QVERIFY(fx->options.txtSales->isBold());
        QVERIFY(fx->options.txtTicket->isEnabled());
        QCOMPARE(fx->options.txtTicket->background(), White);
        QCOMPARE(fx.focusedName(), QStringLiteral("txtTicket"));
        QCOMPARE(fx->options.txtTicket->cursorPosition(), 0);
    }

    // Ticketing stays open while any point of sale is there, and closes, greys and
    // empties once it is gone.
    void emptyingThePointOfSaleClosesTicketing()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        QCOMPARE(fx->options.txtSales->text(), QStringLiteral("OSL"));
        fx.typeInto(fx->options.txtTicket, "cph");
        QCOMPARE(fx.request().ticket, QStringLiteral("CPH"));
        // Any key let go in a complete point of sale moves on to ticketing, so the caret
        // is put at the end as a click would.
        fx->options.txtSales->setFocus();
        fx->options.txtSales->setCursorPosition(3);
        // Takes the L off OSL. The remaining OS is no complete code but still counts as a point of
        // sale, so ticketing keeps its CPH.
        fx.key(Qt::Key_Backspace);
        QVERIFY(fx->options.txtTicket->isEnabled());
        QCOMPARE(fx->options.txtTicket->text(), QStringLiteral("CPH"));
        // Two more presses go from OS through O to empty, and only then does ticketing close.
        fx.key(Qt::Key_Backspace);
        fx.key(Qt::Key_Backspace);
        QCOMPARE(fx.request().sales, QString());
        QVERIFY(!fx->options.txtTicket->isEnabled());
        QCOMPARE(fx->options.txtTicket->background(), LightGrey);
        QCOMPARE(fx->options.txtTicket->text(), QString());
        QCOMPARE(fx.request().ticket, QString());
        QCOMPARE(fx.focusedName(), QStringLiteral("txtSales"));
    }

    void thirdTicketingLetterMovesToTheDiscount()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        // The discount is filled and its caret put at the end, because in an empty box the caret
        // would be at 0 anyway and the last check would prove nothing.
        fx->options.cboDisc->setEditText(QStringLiteral("CH"));
        fx->options.cboDiscEdit->setCursorPosition(2);
        fx->options.txtTicket->setFocus();
        QCOMPARE(fx.typeAndWatch("cph", "txtTicket"), (QStringList{"C", "CP", "CPH"}));
        QVERIFY(fx->options.txtTicket->isBold());
        QCOMPARE(fx.focusedName(), QStringLiteral("cboDisc"));
        QCOMPARE(fx->options.cboDiscEdit->cursorPosition(), 0);
    }

    void placeBoxesTakeLettersOnly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        // Two boxes times four keys give eight rows. The accented one shows that a letter outside
        // A to Z is refused just like a digit.
        for (const char* box : {"txtSales", "txtTicket"}) {
            QTest::addRow("%s, digit", box) << box << "4";
            QTest::addRow("%s, space", box) << box << " ";
            QTest::addRow("%s, hyphen", box) << box << "-";
            QTest::addRow("%s, accented", box) << box << "\u00f8";
        }
    }
    void placeBoxesTakeLettersOnly()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        FormFixture fx;
        QVERIFY(fx.load());
        auto* target = test::boxNamed(fx.form(), box);
        // Two letters leave room for a third, so the key is refused for what it is and not because
        // the code is full.
        target->setText(QStringLiteral("FR"));
        // Cleared so that the check below shows that even a refused key turns the text bold.
        target->setBold(false);
        // Taken after setText, so the comparison covers only what the refused key might change.
        const PricingRequest before = fx.request();
        fx.desktop.reset();
        fx.typeInto(target, key);
        QCOMPARE(fx.desktop.beeps, 1);
        QCOMPARE(target->text(), QStringLiteral("FR"));
        QVERIFY(target->isBold());
        QVERIFY(fx.request() == before);
    }

    void typedDiscountIsUpperCasedAndPassedAgainOnLeaving()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.cboDisc->setFocus();
        QCOMPARE(fx.typeAndWatch("ch*zz", "cboDisc"), (QStringList{"C", "CH", "CH*", "CH*Z", "CH*ZZ"}));
        QCOMPARE(fx->options.cboDisc->currentText(), QStringLiteral("CH*ZZ"));
        QVERIFY(fx->options.cboDiscEdit->isBold());
        // Blanks the discount behind the form's back. The typed text can then be in the request
        // again only if leaving the box passes it on a second time.
        fx->pricingInput().SetDiscount(QString());
        fx->options.chkRedisplay->setFocus();
        QCOMPARE(fx.request().discount, QStringLiteral("CH*ZZ"));
    }

    // A list item keeps its caption as it is, and reaches the pricing input whole.
    void chosenListItemIsPassedWhole()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.cboDisc->setFocus();
        fx->options.cboDisc->showPopup();
        QAbstractItemView* list = fx->options.cboDisc->view();
        QTRY_VERIFY(list->isVisible());
        // Row 2 is the third entry, as rows count from 0. visualRect answers in viewport
        // coordinates, which is why the click goes to the viewport and not to the list.
        const QRect item = list->visualRect(list->model()->index(2, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(fx->options.cboDisc->currentText(), QStringLiteral("CH - Child"));
        fx->options.chkRedisplay->setFocus();
        QCOMPARE(fx.request().discount, QStringLiteral("CH - Child"));
    }

    // Encode looks up a place: the two place boxes open it, the discount does not.
    void placeBoxesOpenEncode_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("encode");
        QTest::newRow("point of sale") << "txtSales" << true;
        QTest::newRow("point of ticketing") << "txtTicket" << true;
        QTest::newRow("discount") << "cboDisc" << false;
    }
    void placeBoxesOpenEncode()
    {
        QFETCH(QString, box);
        FormFixture fx;
        QVERIFY(fx.load());
        // Parks the focus elsewhere and disables the button, so that an enabled Encode can only
        // come from the box gaining the focus.
        fx->options.chkRedisplay->setFocus();
        fx->CmdEncDec->setEnabled(false);
        test::controlNamed(fx.form(), box)->setFocus();
        // QTEST compares with the current row's "encode" column, which therefore needs no QFETCH.
        QTEST(fx->CmdEncDec->isEnabled(), "encode");
    }

    // Leaving a place box for the Encode button names it as the box a code goes to;
    // leaving the discount names nothing.
    void leavingAPlaceBoxNamesItForEncode()
    {
        FormFixture fx;
        QVERIFY(fx.load());
        fx->options.txtTicket->setFocus();
        fx->CmdEncDec->setFocus();
        QCOMPARE(fx->txtCurrentField, fx->options.txtTicket);
        fx->options.txtSales->setFocus();
        fx->options.cboDisc->setFocus();
        // The field moves from txtTicket to txtSales although the focus went to the discount, so
        // leaving a place box is enough, whatever gets the focus next.
        QCOMPARE(fx->txtCurrentField, fx->options.txtSales);
        fx->CmdEncDec->setFocus();
        QCOMPARE(fx->txtCurrentField, fx->options.txtSales);
    }

    void focusShowsTheHint_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hint");
        QTest::newRow("point of sale") << "txtSales" << "Enter three letter code for place of sale. Ex FRA";
        QTest::newRow("point of ticketing") << "txtTicket" << "Enter three letter code for place of ticketing. Ex CPH";
        QTest::newRow("discount") << "cboDisc"
                                  << "Enter/choose discount code.  Multiple discounts seperated by *.  Ex CH*ZZ*IN";
    }
    void focusShowsTheHint()
    {
        QFETCH(QString, box);
        FormFixture fx;
        QVERIFY(fx.load());
        test::controlNamed(fx.form(), box)->setFocus();
        QTEST(fx->hint(), "hint");
        // Giving the check box the focus without a click brings no hint of its own, so the
        // previous one must be gone.
        fx->options.chkRedisplay->setFocus();
        QCOMPARE(fx->hint(), QString());
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp, and its
// meta-object code has to be compiled along with it.
KVX_TEST_MAIN(TestPricingOptions)
#include "tst_pricingoptions.moc"
