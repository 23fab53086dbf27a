#pragma once

#include "InterfaceLanguage.h"

#include <QObject>

class LanguageRestart;
class QAction;
class QToolButton;
class QWidget;

// The language button in the window's footer: it shows the interface's
// language ("PT" or "EN") and opens a menu with both languages, each named in
// its own language so that a user who can't read the current one still finds
// theirs. Choosing one is reported by languageChosen(); the window asks and
// then restarts the application.
//
// GUI thread only.
class LanguageChoice : public QObject {
    Q_OBJECT
public:
    // Places the button in footer at geometry and shows the language that
    // restart holds. parent keeps the object.
    LanguageChoice(QObject* parent, const LanguageRestart& restart, QWidget* footer, const QRect& geometry);

    QToolButton* button() const { return button_; }
    QAction* portugueseAction() const { return portuguese_; }
    QAction* englishAction() const { return english_; }

signals:
    void languageChosen(InterfaceLanguage::Language language);

private:
    QAction* addLanguage(const QString& name, InterfaceLanguage::Language language);
    void showCurrentLanguage();

    const LanguageRestart& restart_;
    QToolButton* button_;
    QAction* portuguese_;
    QAction* english_;
};
