#include "FormFixture.h"

#include <QApplication>

namespace kvx::test {

FormFixture::FormFixture() : m_form(std::make_unique<frmKVX>()) {}

FormFixture::~FormFixture()
{
    if (!m_form->isUnloaded())
        m_form->Form_Unload();
}

bool FormFixture::load()
{
    if (!m_form->Form_Load())
        return false;
    return QTest::qWaitForWindowActive(m_form.get());
}

QWidget* FormFixture::focused() const { return QApplication::focusWidget(); }

QString FormFixture::focusedName() const
{
    QWidget* w = focused();
    if (w && w->objectName() == QLatin1String("cboDisc.edit"))
        return QStringLiteral("cboDisc");
    return w ? w->objectName() : QString();
}

void FormFixture::type(const QString& keys)
{
    // Each key goes where the focus is when it is pressed, as a reaction may move it.
    for (QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(focused(), QString(c));
        else   // the ASCII key table of QTest has no key for it
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
}

void FormFixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(focused(), key, modifiers); }

} // namespace kvx::test
