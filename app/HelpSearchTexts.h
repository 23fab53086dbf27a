#pragma once

#include <QTranslator>

// The search panel Qt Help brings along writes its few texts in English
// ("Search", "1 - 10 of 10 Hits"), and Qt ships no European Portuguese for
// them. While installed, this translator gives them our own texts, written
// (and translated) like every other text of the help window, so the panel
// speaks the interface language. Everything else passes through untouched.
//
// GUI thread only (installed and removed by the help launcher).
class HelpSearchTexts : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
