#pragma once

#include <QList>
#include <QObject>

class ModeController;
class PlaybackBar;
class QWidget;
class WindowWidgets;
namespace Ui { class guiAppClass; }

// Lets the keyboard run a session: a Tab order through every control, top to
// bottom and left to right; the window's shortcuts (Space starts or stops the
// feedback, R records, P plays, Esc stops, F1 opens the manual), each named
// in the tool tip of the control it stands for. A shortcut does exactly what
// a click on that control does, so it is refused where the click would be.
//
// The control that has the focus keeps Space and Enter for itself (a button
// is pressed, a value box takes the text), before the window's shortcuts.
//
// GUI thread only.
class KeyboardAccess : public QObject {
    Q_OBJECT

public:
    // What the keyboard reaches: the window (the shortcuts' scope and this
    // object's parent), its controls, and what the mode and the playback say.
    struct Parts {
        QWidget& window;
        Ui::guiAppClass& form;
        WindowWidgets& widgets;
        QWidget* languageButton;  // the last stop of the window's own chain
        const ModeController& modes;
        PlaybackBar& playbackBar;  // Space pauses and resumes a playback
    };

    // After the window's widgets and texts are in place.
    explicit KeyboardAccess(const Parts& parts);

    // Every control in Tab order (hidden or unusable ones are skipped by Tab).
    const QList<QWidget*>& tabChain() const { return chain_; }
    // A control made after the window's own (the client choice) joins the
    // end of the chain.
    void appendToTabChain(QWidget* widget);

    // The window's shortcuts.
    void toggleFeedback();
    void record();
    void play();
    void stop();
    void help();

signals:
    // F1: the window opens the manual (or says why it cannot).
    void helpRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTabChain();
    void addShortcuts();
    void nameShortcutsInToolTips();

    Parts parts_;
    QList<QWidget*> chain_;
};
