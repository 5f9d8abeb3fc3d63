/*
 * Applies script steps to the window's own widgets and sends key strokes as Qt test events. Steps
 * run strictly in order, so a later one finds the window as the earlier ones left it. A step that
 * cannot be split or matched to a widget ends the program through qFatal instead of reporting
 * back.
 */
#include "GridScript.h"

#include "grid/TextBox.h"
#include "shell/frmKVX.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>

namespace kvx::test {
namespace {
const char* const Cities[] = {"LON", "FRA", "PAR", "MAD", "ROM", "ATH", "IST", "CAI", "DXB", "BKK", "SIN"};

// The type counts as well as the name: a check box asked for as a TextBox is not found.
template <typename W> W* named(frmKVX& form, const QString& name)
{
    auto* widget = form.findChild<W*>(name);
    if (!widget)
        qFatal("no %s named %s", W::staticMetaObject.className(), qPrintable(name));
    return widget;
}
} // namespace

void applyScript(frmKVX& form, const QString& script)
{
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step.startsWith(QLatin1Char('+'))) {
            named<QWidget>(form, step.mid(1))->setEnabled(true);
            continue;
        }
        // Only the first '=' splits: "txtDest(0)=LON" has it at 10, giving "txtDest(0)" and "LON".
        const qsizetype eq = step.indexOf(QLatin1Char('='));
        if (eq < 0)
            qFatal("script step without '=': %s", qPrintable(step));
        const QString name = step.left(eq);
        const QString value = step.mid(eq + 1);
        if (name == QLatin1String("chain")) {
            form.txtOrigin->setText(QStringLiteral("OSL"));
            // N must not exceed 11, the length of Cities; text that is not a number counts as 0
            // and fills the origin alone.
            for (int k = 0; k < value.toInt(); ++k)
                form.txtDest[k]->setText(QLatin1String(Cities[k]));
        } else if (auto* check = form.findChild<QCheckBox*>(name)) {
            check->setChecked(value == QLatin1String("1"));
        } else {
            named<TextBox>(form, name)->setText(value);
        }
    }
}

void strike(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyPress(QApplication::focusWidget(), key, modifiers);
    // A press that closed the window (Enter on OK) leaves nothing to take the release.
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyRelease(focused, key, modifiers);
}

} // namespace kvx::test
