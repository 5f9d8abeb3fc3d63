#include "FormFixture.h"

#include "FieldStore.h"

#include <QApplication>

namespace kvx::test {

FormFixture::FormFixture(Store store)
{
    if (store == Store::Emptied)
        FieldStore::remove();
    m_form = std::make_unique<frmKVX>();
}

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
    // A key is pressed where the focus is and let go where the focus is then: a reaction
    // to the press may have moved it, or closed the window.
    for (QChar c : keys) {
        if (c.unicode() < 0x80) {
            QTest::keyPress(focused(), c.toLatin1());
            if (focused())
                QTest::keyRelease(focused(), c.toLatin1());
        } else {   // the ASCII key table of QTest has no key for it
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
    if (focused())
        QTest::keyRelease(focused(), key, modifiers);
}

} // namespace kvx::test
