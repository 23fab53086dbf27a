#pragma once

#include "InterfaceLanguage.h"

// The window's interface language, and whether the entry loop is to build the
// application again in another one once the window has closed.
//
// GUI thread only.
class LanguageRestart {
public:
    explicit LanguageRestart(InterfaceLanguage::Language language)
        : language_(language)
    {
    }

    InterfaceLanguage::Language language() const { return language_; }
    bool isRequested() const { return requested_; }

    // The application comes back in language after the window closes.
    void request(InterfaceLanguage::Language language)
    {
        language_ = language;
        requested_ = true;
    }
    // Takes a request back: the window stays, in language.
    void withdraw(InterfaceLanguage::Language language)
    {
        language_ = language;
        requested_ = false;
    }

private:
    InterfaceLanguage::Language language_;
    bool requested_ = false;
};
