#include "FormFixture.h"
#include "TestEnvironment.h"
#include "toolkit/ui/TextBox.h"
#include "shell/frmKVX.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace kvx;

namespace {
// Every control a person can reach: takes focus by Tab and lives in the window itself (not
// a popup). The discount's edit area is part of its combo box and shares its name.
QList<QWidget*> inputControls(frmKVX& form)
{
    QList<QWidget*> controls;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        const bool comboEdit = qobject_cast<QComboBox*>(w->parentWidget());
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == &form && !comboEdit)
            controls.append(w);
    }
    return controls;
}
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyInputControlHasItsOwnName()
    {
        frmKVX form;
        const QList<QWidget*> controls = inputControls(form);
        QVERIFY(controls.contains(form.grid.txtOrigin) && controls.contains(form.CmdCancel));
        QSet<QString> names;
        for (QWidget* w : controls) {
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            QVERIFY2(!names.contains(w->accessibleName()), qPrintable(w->accessibleName()));
            names.insert(w->accessibleName());
        }
    }

    void nameFollowsLabelAndColumn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("origin") << "txtOrigin" << "Origin";
        QTest::newRow("first destination") << "txtDest(0)" << "Destination 1";
        QTest::newRow("last indicator") << "txtInd(10)" << "Indicator of destination 11";
        QTest::newRow("date") << "txtDate(1)" << "Date of segment 2";
        QTest::newRow("airline") << "txtAir(2)" << "Airline of segment 3";
        QTest::newRow("class") << "txtClass(0)" << "Class of segment 1";
        QTest::newRow("global routing") << "txtGlobalRouting(5)" << "Global routing of segment 6";
        QTest::newRow("point of ticketing") << "txtTicket" << "Point of ticketing";
        QTest::newRow("keep image, trailing blank dropped") << "chkRedisplay" << "Keep Image";
        QTest::newRow("button, access key marker dropped") << "CmdEncDec" << "Encode";
        QTest::newRow("OK, access key marker dropped") << "CmdOK" << "OK";
        QTest::newRow("mirror return, access key marker dropped") << "chkMirrrorImage" << "Mirror Return";
        QTest::newRow("global routing, access key marker dropped") << "chkGlobalRouting" << "Global Routing";
    }
    void nameFollowsLabelAndColumn()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        frmKVX form;
        auto* w = test::controlNamed(form, control);
        QVERIFY(w);
        QCOMPARE(w->accessibleName(), name);
    }

    // The description and tooltip of every box are the hint the status bar shows when the
    // box gets the focus, so the three never tell different stories.
    void descriptionIsTheHintShownOnFocus()
    {
        frmKVX form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QList<QWidget*> boxes{form.grid.txtOrigin, form.options.txtSales, form.options.txtTicket, form.options.cboDisc};
        for (layout::Row row : layout::AllRows)
            for (TextBox* box : test::boxesOf(form.grid.row(row)))
                boxes.append(box);
        for (QWidget* box : boxes) {
            box->setEnabled(true);
            box->show();
            box->setFocus();
            QVERIFY2(!form.hint().isEmpty(), qPrintable(box->objectName()));
            QCOMPARE(box->accessibleDescription(), form.hint());
            QCOMPARE(box->toolTip(), form.hint());
        }
        for (QCheckBox* check : {form.options.chkRedisplay, form.options.chkMirrrorImage}) {
            check->click();
            QCOMPARE(check->accessibleDescription(), form.hint());
            QCOMPARE(check->toolTip(), form.hint());
        }
        form.Form_Unload();
    }
};

KVX_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
