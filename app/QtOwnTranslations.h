#pragma once

#include "InterfaceLanguage.h"

#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

// Qt's own texts (file dialogs, standard buttons, context menus of text
// fields) in the interface language, from the catalogues the system's Qt
// installation ships (Debian: qttranslations5-l10n). Where none is
// installed Qt's English texts stay; nothing else changes.
//
// GUI thread only; lives beside the application object it installs into.
class QtOwnTranslations {
public:
    // Installs the catalogues for the language (English needs none).
    explicit QtOwnTranslations(InterfaceLanguage::Language language);
    ~QtOwnTranslations();
    QtOwnTranslations(const QtOwnTranslations&) = delete;
    QtOwnTranslations& operator=(const QtOwnTranslations&) = delete;

    // How many catalogues were found and installed.
    int installed() const { return int(translators_.size()); }

    // Catalogue names for a language, the preferred first: European
    // Portuguese where Qt has it, Brazilian Portuguese for the rest.
    static QStringList cataloguesFor(InterfaceLanguage::Language language);

private:
    std::vector<std::unique_ptr<QTranslator>> translators_;
};
