#include "HelpSearchTexts.h"

#include <QCoreApplication>
#include <cstring>

namespace {

struct Replacement {
    const char* context;
    const char* qtText;
    const char* ourText;  // in the context "HelpSearchTexts", through the catalogues
};

// Qt's texts of the compact search panel and its result list. The result
// line keeps Qt's %1 and %2 (first and last hit shown); %n is the count.
const Replacement kReplacements[] = {
    {"QHelpSearchQueryWidget", "Search for:", QT_TRANSLATE_NOOP("HelpSearchTexts", "Procurar:")},
    {"QHelpSearchQueryWidget", "Search", QT_TRANSLATE_NOOP("HelpSearchTexts", "Pesquisar")},
    {"QHelpSearchQueryWidget", "Previous search", QT_TRANSLATE_NOOP("HelpSearchTexts", "Pesquisa anterior")},
    {"QHelpSearchQueryWidget", "Next search", QT_TRANSLATE_NOOP("HelpSearchTexts", "Pesquisa seguinte")},
    {"QHelpSearchResultWidget", "0 - 0 of 0 Hits", QT_TRANSLATE_NOOP("HelpSearchTexts", "0 - 0 de 0 resultados")},
    {"QHelpSearchResultWidget", "%1 - %2 of %n Hits",
     QT_TRANSLATE_N_NOOP("HelpSearchTexts", "%1 - %2 de %n resultados")},
};

} // namespace

QString HelpSearchTexts::translate(const char* context, const char* sourceText, const char*, int n) const
{
    if (!context || !sourceText)
        return {};
    for (const Replacement& r : kReplacements) {
        if (std::strcmp(context, r.context) == 0 && std::strcmp(sourceText, r.qtText) == 0)
            return QCoreApplication::translate("HelpSearchTexts", r.ourText, nullptr, n);
    }
    return {};
}
