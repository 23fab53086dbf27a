#pragma once
// A picture button: it draws one of five pictures (enabled, disabled, hover,
// pressed, active) and reports clicks. An "activable" button latches in its
// active state after a click, like a toggle, until its owner releases it.
// While it can be clicked it can also be reached with Tab and pressed with
// Space or Enter; it then shows a focus frame. Screen readers meet it as a
// button with its accessible name (see PictureButtonAccess).
//
// Its own states replace the widget's enabled flag: a disabled or latched
// button keeps its tool tip and its picture and still sees the mouse.
// GUI thread only.

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

class ActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum State { Enabled = 0, Disabled = 1, Active = 2 };

    explicit ActionButton(QWidget *parent = nullptr);

    // Resource names of the five pictures; an empty name leaves that picture
    // out. Shows the enabled picture.
    void setImages(const QString &enabled, const QString &disabled, const QString &hover,
                   const QString &pressed, const QString &active);

    // Scales every picture to width x height (aspect ratio ignored) and takes
    // that size; 0 or less keeps the widget's current width or height.
    // Shows the enabled picture.
    void fitTo(int width, int height);

    State state() const { return m_state; }
    // The picture drawn now.
    const QPixmap &shownPicture() const { return m_shown; }

    QSize sizeHint() const override;

    // A click latches the button in its active state.
    void setActivable(bool activable) { m_activable = activable; }
    bool isActivable() const { return m_activable; }

    // An active, activable button ignores further clicks instead of
    // returning to enabled.
    void setKeepActive(bool keepActive) { m_keepActive = keepActive; }
    bool keepsActive() const { return m_keepActive; }

    // Carried by actived(int); 0 unless set.
    void setIdentifier(int identifier) { m_identifier = identifier; }
    int identifier() const { return m_identifier; }

signals:
    // Declared with a default argument so that actived() exists too; both
    // fire together on every click that activates the button.
    void actived(int identifier = 0);
    // An activable button without keepActive was clicked again.
    void disactived();

public slots:
    // Back to enabled; does nothing for a button without an enabled picture.
    void setEnable();
    // Greyed and deaf to clicks; does nothing for a button without a disabled
    // picture (the stop buttons are parked in their active state instead).
    void setDisable();
    // Latches an activable button without emitting anything.
    void setActive();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    enum Picture { EnabledPicture, DisabledPicture, HoverPicture, PressedPicture, ActivePicture,
                   PictureCount };

    bool has(Picture which) const { return !m_pictures[which].isNull(); }
    // Every click (mouse, key, shortcut, screen reader) arrives here through
    // clicked(): nothing while disabled, otherwise the button's reaction.
    void answerClick();
    void showPicture(Picture which);
    // The hover picture, or the enabled one for a button without hover picture.
    void showHoverOrEnabled();
    void releaseActivable();
    void releasePlain();
    void setState(State state);

    QPixmap m_pictures[PictureCount];
    QPixmap m_shown;
    State m_state = Enabled;
    bool m_activable = false;
    bool m_keepActive = false;
    int m_identifier = 0;
};
