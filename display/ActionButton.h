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

    State state() const { return state_; }
    // The picture drawn now.
    const QPixmap &shownPicture() const { return m_shown; }

    QSize sizeHint() const override;

    // A click latches the button in its active state.
    void setActivable(bool activable) { activable_ = activable; }
    bool isActivable() const { return activable_; }

    // An active, activable button ignores further clicks instead of
    // returning to enabled.
    void setKeepActive(bool keepActive) { keepActive_ = keepActive; }
    bool keepsActive() const { return keepActive_; }

    // Carried by activated(int); 0 unless set.
    void setIdentifier(int identifier) { identifier_ = identifier; }
    int identifier() const { return identifier_; }

signals:
    // Declared with a default argument so that activated() exists too; both
    // fire together on every click that activates the button.
    void activated(int identifier = 0);
    // An activable button without keepActive was clicked again.
    void deactivated();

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

    bool has(Picture which) const { return !pictures_[which].isNull(); }
    // Every click (mouse, key, shortcut, screen reader) arrives here through
    // clicked(): nothing while disabled, otherwise the button's reaction.
    void answerClick();
    void showPicture(Picture which);
    // The hover picture, or the enabled one for a button without hover picture.
    void showHoverOrEnabled();
    void releaseActivable();
    void releasePlain();
    void setState(State state);

    QPixmap pictures_[PictureCount];
    QPixmap m_shown;
    State state_ = Enabled;
    bool activable_ = false;
    bool keepActive_ = false;
    int identifier_ = 0;
};
