#pragma once

#include <QObject>

class MainWindow;
class QAction;
class QToolButton;
class QWidget;

// The language button in the window's footer: it shows the interface's
// language ("PT" or "EN") and opens a menu with both languages, each named in
// its own language so that a user who can't read the current one still finds
// theirs. Choosing the other one goes through the window's language slots,
// which ask and then restart the application.
//
// GUI thread only.
class LanguageChoice : public QObject {
    Q_OBJECT
public:
    // Places the button in footer at geometry; the window keeps the object.
    LanguageChoice(MainWindow& window, QWidget* footer, const QRect& geometry);

    QToolButton* button() const { return button_; }
    QAction* portugueseAction() const { return portuguese_; }
    QAction* englishAction() const { return english_; }

private:
    QAction* addLanguage(const QString& name, int language);
    void showCurrentLanguage();

    MainWindow& window_;
    QToolButton* button_;
    QAction* portuguese_;
    QAction* english_;
};
