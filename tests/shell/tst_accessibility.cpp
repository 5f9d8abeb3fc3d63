#include "FormFixture.h"
#include "TestEnvironment.h"
#include "toolkit/ui/TextBox.h"
#include "shell/frmKVX.h"
#include "toolkit/ui/HintBar.h"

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
// The columns of `image` that hold ink (a pixel far darker than the bar), each with the
// rows its ink takes, from left to right.
struct InkColumn {
    int x, top, bottom;
};
QList<InkColumn> inkColumns(const QImage& image)
{
    const int paper = qGray(image.pixel(image.width() / 2, 1));
    QList<InkColumn> columns;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1, bottom = -1;
        for (int y = 2; y < image.height() - 2; ++y) {
            if (paper - qGray(image.pixel(x, y)) > 96) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
        if (top >= 0)
            columns.append({x, top, bottom});
    }
    return columns;
}

// Runs of neighbouring ink columns: the glyphs, or parts of them, as the eye sees them.
QList<InkColumn> inkRuns(const QList<InkColumn>& columns)
{
    QList<InkColumn> runs;   // x is the run's last column here
    for (const InkColumn& c : columns) {
        if (!runs.isEmpty() && runs.last().x == c.x - 1)
            runs.last() = {c.x, std::min(runs.last().top, c.top), std::max(runs.last().bottom, c.bottom)};
        else
            runs.append(c);
    }
    return runs;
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

    // A hint longer than the status bar has room for at the window's first width: the picture of the
    // bar shows its text ending in three dots on the baseline, well inside the bar, and the
    // whole hint is the bar's tooltip and its description for screen readers.
    void hintIsReadableWhole_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("airline") << "txtAir(0)";
        QTest::newRow("Keep Image") << "chkRedisplay";
    }
    void hintIsReadableWhole()
    {
        QFETCH(QString, control);
        test::FormFixture fx;
        QVERIFY(fx.load());
        QWidget* widget = test::controlNamed(fx.form(), control);
        widget->setEnabled(true);
        if (auto* check = qobject_cast<QCheckBox*>(widget))
            QTest::mouseClick(check, Qt::LeftButton);
        else
            widget->setFocus();
        const QString hint = fx->hint();
        HintBar& bar = *fx->StatusBar1;
        QVERIFY2(bar.fontMetrics().horizontalAdvance(hint) > bar.width() - 30, qPrintable(QStringLiteral("%1 in %2: %3").arg(bar.fontMetrics().horizontalAdvance(hint)).arg(bar.width()).arg(hint)));
        QCOMPARE(bar.toolTip(), hint);
        QCOMPARE(bar.accessibleDescription(), hint);

        const QList<InkColumn> runs = inkRuns(inkColumns(bar.grab().toImage()));
        QVERIFY(runs.size() > 10);
        QVERIFY2(runs.last().x < bar.width() - 10, "the text runs to the edge of the bar");
        // The last three marks are dots: no taller than wide, on one line, below the letters.
        const InkColumn letter = runs[runs.size() - 4];
        for (qsizetype i = runs.size() - 3; i < runs.size(); ++i) {
            QVERIFY2(runs[i].bottom - runs[i].top <= 3, "the text does not end in dots");
            QCOMPARE(runs[i].bottom, runs.last().bottom);
            QVERIFY(runs[i].top > letter.top + 2);
        }
        fx->Form_Unload();
    }
};

KVX_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
