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

int forLocale(const QLocale& locale)
{
    return locale.language() == QLocale::Portuguese ? Portuguese : English;
}

int atStart(int stored, const QLocale& system)
{
    if (stored == English || stored == Portuguese)
        return stored;
    return forLocale(system);
}

} // namespace InterfaceLanguage
