/*
 * Loads the Qt catalogues of one language from the folder the Qt installation reports and keeps
 * them installed for as long as the object lives. The constructor installs what loads, and the
 * destructor removes it.
 */
#include "QtOwnTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <algorithm>

QtOwnTranslations::QtOwnTranslations(InterfaceLanguage::Language language)
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    QStringList names = cataloguesFor(language);
    // Qt asks the most recently installed translator first, so the preferred
    // catalogue goes in last.
    std::reverse(names.begin(), names.end());
    for (const QString& name : names) {
        auto translator = std::make_unique<QTranslator>();
        // A catalogue that does not load is skipped and its translator destroyed at once, so
        // translators_ holds installed ones only.
        if (!translator->load(name, folder))
            continue;
        QCoreApplication::installTranslator(translator.get());
        translators_.push_back(std::move(translator));
    }
}

QtOwnTranslations::~QtOwnTranslations()
{
    // Deregistered here, while the translators still exist; the vector destroys them afterwards.
    for (const auto& translator : translators_)
        QCoreApplication::removeTranslator(translator.get());
}

QStringList QtOwnTranslations::cataloguesFor(InterfaceLanguage::Language language)
{
    if (language == InterfaceLanguage::English)
        return {};
    return {QStringLiteral("qt_pt_PT"), QStringLiteral("qtbase_pt_BR")};
}
