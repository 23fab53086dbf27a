/*
 * Picks the start-up language: a stored 31 or 91 wins, while another number, say 0, hands the
 * choice to the locale passed in. With no preferred languages listed, the system locale itself
 * stands in.
 */
#include "InterfaceLanguage.h"

#include <QLocale>
#include <QStringList>

namespace InterfaceLanguage {

QLocale systemInterfaceLocale()
{
    const QLocale system = QLocale::system();
    const QStringList preferred = system.uiLanguages();
    return preferred.isEmpty() ? system : QLocale(preferred.first());
}

Language forLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Portuguese ? Portuguese : English;
}

Language atStart(int stored, const QLocale& system)
{
    if (stored == English || stored == Portuguese)
        return Language(stored);
    return forLocale(system);
}

} // namespace InterfaceLanguage
