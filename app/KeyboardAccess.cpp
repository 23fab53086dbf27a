/*
 * Builds the window's Tab order and its shortcuts once, in the constructor, then turns each
 * shortcut into a click on the button it stands for. The clicks go through the buttons so that
 * their state decides what happens, and the commands shared by two or more buttons test that state
 * first. An event filter on the chain's buttons holds back shortcuts for the keys that press a
 * focused button. The tool tips must be set before this object is made, because the key names are
 * added to the texts found then.
 */
#include "KeyboardAccess.h"

#include "ActionButton.h"
#include "FocusFrame.h"
#include "ImageExpand.h"
#include "ModeController.h"
#include "PlaybackBar.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// The keys' names are texts of the window's translation context.
void appendKeys(QWidget* widget, const QString& keys)
{
    // Both values go into one arg() call, so a "%1" inside the tool tip itself is not filled in. A
    // tip "Gravar" with the key R becomes "Gravar (R)"; a second call would add the key again.
    widget->setToolTip(QCoreApplication::translate("MainWindow", "%1 (%2)").arg(widget->toolTip(), keys));
}

bool usable(const ActionButton* button)
{
    return button->state() == ActionButton::Enabled;
}

} // namespace

KeyboardAccess::KeyboardAccess(const Parts& parts)
    : QObject(&parts.window)
    , parts_(parts)
{
    buildTabChain();
    addShortcuts();
    nameShortcutsInToolTips();
}

void KeyboardAccess::appendToTabChain(QWidget* widget)
{
    // An empty chain has no last widget to link from, so the first one is just stored.
    if (!chain_.isEmpty())
        QWidget::setTabOrder(chain_.last(), widget);
    chain_ << widget;
}

void KeyboardAccess::buildTabChain()
{
    Ui::guiAppClass& f = parts_.form;
    WindowWidgets& w = parts_.widgets;
    chain_ = {f.delaySlider,           f.delayValEdit,          f.pitchSlider,      f.pitchValEdit,
              f.volumeSlider,          f.volumeValEdit,         w.startFeedbackButton, w.stopFeedbackButton,
              f.bypassCheckBox,        f.tpitchBtn,             f.fpitchBtn,        w.fileHeader,
              f.fileEdit,              w.openFileButton,        w.recordButton,     w.playFileButton,
              w.stopPlaybackButton,    w.newFileButton,         w.timeHeader,       w.spectralHeader,
              f.helpButton,            f.optButton,             f.closeButton,      parts_.languageButton};
    // The links are made front to back, as setTabOrder() needs: first to second, then second to
    // third. Reversed, later calls would break earlier links.
    for (int i = 0; i + 1 < chain_.size(); ++i)
        QWidget::setTabOrder(chain_[i], chain_[i + 1]);

    // Buttons of the form keep Space to themselves while they have the focus.
    for (QWidget* widget : chain_) {
        // Sliders and value boxes get no filter here.
        if (qobject_cast<QAbstractButton*>(widget))
            widget->installEventFilter(this);
    }
    // The unused button outside the visible area is no stop for Tab.
    f.fileBrowseBtn_->setFocusPolicy(Qt::NoFocus);
}

void KeyboardAccess::addShortcuts()
{
    const struct {
        int key;
        void (KeyboardAccess::*command)();
    } shortcuts[] = {
        {Qt::Key_Space, &KeyboardAccess::toggleFeedback},
        {Qt::Key_R, &KeyboardAccess::record},
        {Qt::Key_P, &KeyboardAccess::play},
        {Qt::Key_Escape, &KeyboardAccess::stop},
        {Qt::Key_F1, &KeyboardAccess::help},
    };
    // The table order has no effect, since no two entries share a key.
    for (const auto& s : shortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(s.key), &parts_.window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, s.command);
    }
}

void KeyboardAccess::nameShortcutsInToolTips()
{
    WindowWidgets& w = parts_.widgets;
    const QString space = QCoreApplication::translate("MainWindow", "Espaço");
    const QString escape = QStringLiteral("Esc");
    appendKeys(w.startFeedbackButton, space);
    // Two keys stop the feedback, so the tip ends in "(Espaço ou Esc)".
    appendKeys(w.stopFeedbackButton, QCoreApplication::translate("MainWindow", "%1 ou %2").arg(space, escape));
    appendKeys(w.recordButton, QStringLiteral("R"));
    appendKeys(w.playFileButton, QStringLiteral("P"));
    appendKeys(w.stopPlaybackButton, escape);
    appendKeys(parts_.form.helpButton, QStringLiteral("F1"));
}

void KeyboardAccess::toggleFeedback()
{
    // At most one branch runs: start is tried before stop, and pausing is left for a playback when
    // neither feedback button is enabled.
    WindowWidgets& w = parts_.widgets;
    if (usable(w.startFeedbackButton))
        w.startFeedbackButton->click();
    else if (usable(w.stopFeedbackButton))
        w.stopFeedbackButton->click();
    else if (parts_.modes.mode() == Playing)
        parts_.playbackBar.togglePause();
}

void KeyboardAccess::record()
{
    parts_.widgets.recordButton->click();
}

void KeyboardAccess::play()
{
    parts_.widgets.playFileButton->click();
}

void KeyboardAccess::stop()
{
    WindowWidgets& w = parts_.widgets;
    // When both stop buttons are enabled, the feedback's is the one clicked.
    if (usable(w.stopFeedbackButton))
        w.stopFeedbackButton->click();
    else if (usable(w.stopPlaybackButton))
        w.stopPlaybackButton->click();
}

void KeyboardAccess::help()
{
    emit helpRequested();
}

bool KeyboardAccess::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting a ShortcutOverride tells Qt not to run the shortcut; the key then arrives as an
    // ordinary press at the focused button.
    if (event->type() == QEvent::ShortcutOverride && tv::isPressKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
