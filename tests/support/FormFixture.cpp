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

void FormFixture::type(const QString& keys) { QTest::keyClicks(focused(), keys); }

void FormFixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(focused(), key, modifiers); }

} // namespace kvx::test
