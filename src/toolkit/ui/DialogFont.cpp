#include "toolkit/ui/DialogFont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace kvx {
namespace {

// Only an installed family is named: matching a missing one makes the font database work
// out its fallbacks, which cost the start-up more than building all the controls.
const QStringList& families()
{
    static const QStringList chosen = [] {
        const QStringList wanted{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                                 QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")};
        const QStringList installed = QFontDatabase::families();
        for (const QString& family : wanted) {
            if (installed.contains(family, Qt::CaseInsensitive))
                return QStringList{family};
        }
        return wanted;
    }();
    return chosen;
}

} // namespace

QFont dialogFont(bool bold)
{
    QFont font;
    font.setFamilies(families());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

DialogFontWhileBuilding::DialogFontWhileBuilding() : m_before(QApplication::font())
{
    QApplication::setFont(dialogFont(false));
}

DialogFontWhileBuilding::~DialogFontWhileBuilding() { QApplication::setFont(m_before); }

} // namespace kvx
