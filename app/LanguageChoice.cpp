/*
 * Shows the current language on a small button and offers both in its menu. A choice is emitted
 * first and the display is then read back from the shared LanguageRestart, so it follows what the
 * receiver decided and not what was clicked.
 */
#include "LanguageChoice.h"

#include "AppIdentity.h"
#include "InterfaceLanguage.h"
#include "LanguageRestart.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QToolButton>

LanguageChoice::LanguageChoice(QObject* parent, const LanguageRestart& restart, QWidget* footer,
                               const QRect& geometry)
    : QObject(parent)
    , restart_(restart)
    , button_(new QToolButton(footer))
{
    button_->setObjectName(QStringLiteral("languageButton"));
    button_->setGeometry(geometry);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setPopupMode(QToolButton::InstantPopup);
    // The button is too narrow for the menu arrow; the menu is its only use.
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    button_->setToolTip(QCoreApplication::translate("MainWindow", "Idioma do %1").arg(appName()));

    // The menu must be attached before addLanguage() runs, which reaches it through the button.
    auto* menu = new QMenu(button_);
    button_->setMenu(menu);
    // An action group is exclusive by default, so checking one language unchecks the other.
    auto* group = new QActionGroup(menu);
    portuguese_ = addLanguage(QStringLiteral("Português"), InterfaceLanguage::Portuguese);
    english_ = addLanguage(QStringLiteral("English"), InterfaceLanguage::English);
    group->addAction(portuguese_);
    group->addAction(english_);
    showCurrentLanguage();
}

QAction* LanguageChoice::addLanguage(const QString& name, InterfaceLanguage::Language language)
{
    QAction* action = button_->menu()->addAction(name);
    action->setCheckable(true);
    // The signal is handled before showCurrentLanguage() runs, so a request or withdrawal made by
    // the receiver is already in restart_.
    connect(action, &QAction::triggered, this, [this, language] {
        emit languageChosen(language);
        // A declined change leaves the window in its own language.
        showCurrentLanguage();
    });
    return action;
}

void LanguageChoice::showCurrentLanguage()
{
    // A language other than English shows as PT.
    const bool english = restart_.language() == InterfaceLanguage::English;
    button_->setText(english ? QStringLiteral("EN") : QStringLiteral("PT"));
    english_->setChecked(english);
    portuguese_->setChecked(!english);
}
