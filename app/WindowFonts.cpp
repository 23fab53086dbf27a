/*
 * Registers substitute families for Tahoma with Qt, doing the work once per process.
 */
#include "WindowFonts.h"

#include <QFont>
#include <QStringList>

void installFontSubstitutes()
{
    static const bool installed = [] {
        // Order is preference: Qt tries the earlier families first.
        QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                                    QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                                    QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    Q_UNUSED(installed);
}
