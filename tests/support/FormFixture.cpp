/*
 * Drives one window the way a test needs it: it builds and loads the form, puts values in directly
 * or types them as an agent would, and reads back what the form and its request hold. The fill
 * methods set controls by name without key events, while the typing methods send each key to
 * whichever widget has the focus at that moment. Typing therefore needs a loaded, active window,
 * which load() waits for. The free functions turn the names used in test scripts into widgets and
 * request fields.
 */
#include "FormFixture.h"

#include "FieldStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>

namespace kvx::test {

// The store is emptied before the form is built, so nothing stored by an earlier test can reach
// it.
FormFixture::FormFixture(Store store)
{
    if (store == Store::Emptied)
        FieldStore::remove();
    m_form = std::make_unique<frmKVX>();
}

// A form that a test or a failed load has already unloaded is not unloaded a second time.
FormFixture::~FormFixture()
{
    if (!m_form->isUnloaded())
        m_form->Form_Unload();
}

bool FormFixture::load()
{
    if (!m_form->Form_Load())
        return false;
    // Without an active window there is no focus widget, and the keys sent by type() would have no
    // target.
    return QTest::qWaitForWindowActive(m_form.get());
}

// Splits at spaces, so a value that itself contains a space needs the list overload.
bool FormFixture::fill(const QString& script) { return fill(script.split(QLatin1Char(' '), Qt::SkipEmptyParts)); }

// Applies the steps in order and stops at the first bad one, leaving the earlier ones in effect.
// "+name" enables a control, "name=value" sets a box or a check box, and "name=" clears a box.
bool FormFixture::fill(const QStringList& steps)
{
    frmKVX& form = *m_form;
    for (const QString& step : steps) {
        const qsizetype eq = step.indexOf(QLatin1Char('='));
        const QString name = step.startsWith(QLatin1Char('+')) ? step.mid(1) : step.left(eq);
        const QString value = step.mid(eq + 1);
        auto* widget = controlNamed(form, name);
        auto* check = qobject_cast<QCheckBox*>(widget);
        TextBox* box = boxNamed(form, name);
        if (step.startsWith(QLatin1Char('+')) && widget) {
            widget->setEnabled(true);
        } else if (eq < 0) {
            qWarning("step without '=': '%s'", qPrintable(step));
            return false;
        } else if (name == QLatin1String("chain")) {
            // "chain=2" puts OSL in the origin and the first two destination codes in columns 0
            // and 1.
            form.grid.txtOrigin->setText(QStringLiteral("OSL"));
            for (int k = 0; k < value.toInt(); ++k)
                form.grid.txtDest[k]->setText(DestinationCodes[k]);
        } else if (check) {
            check->setChecked(value == QLatin1String("1"));
        } else if (box) {
            box->setText(value);
        } else {
            qWarning("no control for '%s'", qPrintable(step));
            return false;
        }
    }
    return true;
}

QWidget* FormFixture::focused() const { return QApplication::focusWidget(); }

QString FormFixture::focusedName() const
{
    QWidget* w = focused();
    // The focus lands on the edit inside the combo box; it is reported under the name that
    // boxNamed() accepts.
    if (w && w->objectName() == QLatin1String("cboDisc.edit"))
        return QStringLiteral("cboDisc");
    return w ? w->objectName() : QString();
}

void FormFixture::type(const QString& keys)
{
    // A reaction to the press may have moved the focus, or closed the window.
    for (QChar c : keys) {
        if (c.unicode() < 0x80) {
            QTest::keyPress(focused(), c.toLatin1());
            if (focused())
                QTest::keyRelease(focused(), c.toLatin1());
        } else {   // the ASCII key table of QTest has no key for it
            // The key code is the upper-case character's, while the text sent keeps the case
            // given: ø goes out as the key Ø with the text "ø".
            const auto key = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, focused(), key, QString(c), Qt::NoModifier);
            if (focused())
                QTest::sendKeyEvent(QTest::Release, focused(), key, QString(c), Qt::NoModifier);
        }
    }
}

void FormFixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyPress(focused(), key, modifiers);
    // A press that closed the window (Enter on OK) leaves nothing to take the release.
    if (focused())
        QTest::keyRelease(focused(), key, modifiers);
}

void FormFixture::typeInto(QWidget* box, const QString& keys)
{
    box->setFocus();
    type(keys);
}

// Only the origin is given the focus here. Each destination code goes wherever the form has moved
// the focus after the code before it.
void FormFixture::typeChain(int count)
{
    m_form->grid.txtOrigin->setFocus();
    type(QStringLiteral("osl"));
    for (int k = 0; k < count; ++k)
        type(DestinationCodes[k].toLower());
}

bool FormFixture::typeFields(const QList<TypingStep>& steps)
{
    frmKVX& form = *m_form;
    for (const auto& [name, keys] : steps) {
        // The routing boxes are typed into only with their check box on, so it is clicked first.
        // The click lands near the left edge because a check box reacts only on its indicator and
        // label, which the centre of a wide one can miss.
        if (name.startsWith(QLatin1String("txtGlobalRouting")) && !form.grid.chkGlobalRouting->isChecked())
            QTest::mouseClick(form.grid.chkGlobalRouting, Qt::LeftButton, {}, QPoint(5, form.grid.chkGlobalRouting->height() / 2));
        TextBox* box = boxNamed(form, name);
        if (!box || !box->isEnabled() || !box->isVisible()) {
            qWarning("cannot type into '%s'", qPrintable(name));
            return false;
        }
        QTest::mouseClick(box, Qt::LeftButton);
        type(keys);
    }
    return true;
}

// Gives one entry per key, the field's value in the request right after it, so "osl" yields three.
QStringList FormFixture::typeAndWatch(const QString& keys, const QString& name)
{
    QStringList seen;
    for (QChar key : keys) {
        type(QString(key));
        seen << requestField(request(), name);
    }
    return seen;
}

TextBox* boxNamed(frmKVX& form, const QString& name)
{
    if (name == QLatin1String("cboDisc"))
        return form.options.cboDiscEdit;
    return form.findChild<TextBox*>(name);
}

QWidget* controlNamed(frmKVX& form, const QString& name)
{
    // For cboDisc this returns the combo box itself rather than its edit, so that "+cboDisc"
    // enables the whole control.
    if (TextBox* box = boxNamed(form, name); box && name != QLatin1String("cboDisc"))
        return box;
    return form.findChild<QWidget*>(name);
}

std::array<TextBox*, ColumnCount> boxesOf(const Column& row)
{
    std::array<TextBox*, ColumnCount> boxes{};
    for (std::size_t k = 0; k < boxes.size(); ++k)
        boxes[k] = row[k];
    return boxes;
}

QList<TextBox*> allBoxes(frmKVX& form)
{
    return form.findChildren<TextBox*>();
}

// "txtDest(3)" is split into the row name and column 3, and the row's member pointer picks the
// field in that segment. Names without an index are looked up among the single boxes; an unknown
// name ends the test program.
QString requestField(const PricingRequest& request, const QString& name)
{
    static const QRegularExpression indexed(QStringLiteral(R"(^(\w+)\((\d+)\)$)"));
    if (const QRegularExpressionMatch m = indexed.match(name); m.hasMatch()) {
        for (const layout::RowSpec& row : layout::Rows)
            if (m.captured(1) == QLatin1String(row.name))
                return request.segments.at(m.captured(2).toUInt()).*row.field;
    }
    for (const layout::SingleBoxSpec& box : layout::SingleBoxes)
        if (name == QLatin1String(box.name))
            return request.*box.field;
    qFatal("requestField: no field for %s", qPrintable(name));
}

QStringList boxStates(frmKVX& form)
{
    QStringList states;
    for (const TextBox* box : allBoxes(form)) {
        // An enabled, shown, plain box reads like "txtSales 'FRA' #ffffff". isHidden() tells
        // whether the box itself was hidden, so the boxes of a window not yet shown do not count
        // as hidden.
        states.append(QStringLiteral("%1 '%2'%3%4 %5%6")
                          .arg(box->objectName(), box->text(), box->isEnabled() ? QString() : QStringLiteral(" disabled"),
                               box->isHidden() ? QStringLiteral(" hidden") : QString(), box->background().name(),
                               box->isBold() ? QStringLiteral(" bold") : QString()));
    }
    states.append(QStringLiteral("width %1").arg(form.windowWidthTwips()));
    states.append(QStringLiteral("global routing %1").arg(form.grid.chkGlobalRouting->isChecked()));
    return states;
}

} // namespace kvx::test
