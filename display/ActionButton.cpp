/*
 * Keeps two things in step: state_, which decides how a click is answered, and m_shown, the
 * picture that paintEvent() draws. Mouse releases and press keys both go through click(), whose
 * clicked() signal leads to answerClick() and from there to the latching or the plain reaction.
 * Pictures have to be loaded before setEnable() or setDisable(), which leave the state alone when
 * theirs is missing. Hover and pressed are only pictures, not states.
 */
#include "ActionButton.h"

#include "Pictures.h"

#include "FocusFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ActionButton::ActionButton(QWidget *parent)
    : QAbstractButton(parent)
{
    tv::initPictures();
    // Goes through setState() although state_ already starts as Enabled, because the focus policy
    // has to be set with it.
    setState(Enabled);
    connect(this, &QAbstractButton::clicked, this, &ActionButton::answerClick);
}

QSize ActionButton::sizeHint() const
{
    const QPixmap &enabled = pictures_[EnabledPicture];
    if (enabled.isNull())
        return QAbstractButton::sizeHint();
    // Converts device pixels to layout units: a picture 96 pixels wide with a ratio of 2 asks for
    // a width of 48.
    return (QSizeF(enabled.size()) / enabled.devicePixelRatio()).toSize();
}

void ActionButton::setImages(const QString &enabled, const QString &disabled,
                             const QString &hover, const QString &pressed,
                             const QString &active)
{
    const QString names[PictureCount] = {enabled, disabled, hover, pressed, active};
    for (int i = 0; i < PictureCount; ++i)
        pictures_[i] = tv::loadPicture(names[i]);
    showPicture(EnabledPicture);
}

void ActionButton::fitTo(int width, int height)
{
    const QSize size(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    for (QPixmap &picture : pictures_)
        picture = tv::fitPicture(picture, size);
    resize(size);
    showPicture(EnabledPicture);
}

void ActionButton::setEnable()
{
    if (!has(EnabledPicture))
        return;
    setState(Enabled);
    showPicture(EnabledPicture);
}

void ActionButton::setDisable()
{
    if (!has(DisabledPicture))
        return;
    setState(Disabled);
    showPicture(DisabledPicture);
}

void ActionButton::setActive()
{
    if (!activable_)
        return;
    showPicture(ActivePicture);
    setState(Active);
}

void ActionButton::enterEvent(QEvent *event)
{
    event->accept();
    if (state_ != Enabled) {
        unsetCursor();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    if (has(HoverPicture))
        showPicture(HoverPicture);
}

void ActionButton::leaveEvent(QEvent *event)
{
    event->accept();
    if (state_ == Enabled)
        showPicture(EnabledPicture);
}

void ActionButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A latched button shows no pressed picture, but its release still reaches answerClick(),
    // which may unlatch it.
    if (state_ == Disabled || (state_ == Active && activable_))
        return;
    if (has(PressedPicture))
        showPicture(PressedPicture);
}

void ActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The press handler bypasses QAbstractButton, so the base class never sees the button as down
    // and its own release handling would not click.
    click();
}

void ActionButton::answerClick()
{
    // click() looks at the widget's enabled flag, not at state_, so clicked() also arrives in the
    // Disabled state and has to be stopped here.
    if (state_ == Disabled)
        return;
    if (activable_)
        releaseActivable();
    else
        releasePlain();
}

void ActionButton::keyPressEvent(QKeyEvent *event)
{
    if (tv::isPressKey(event)) {
        event->accept();
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// The press acted on the key going down; the release has nothing left to do.
void ActionButton::keyReleaseEvent(QKeyEvent *event)
{
    if (tv::isPressKey(event)) {
        event->accept();
        return;
    }
    QAbstractButton::keyReleaseEvent(event);
}

bool ActionButton::event(QEvent *event)
{
    // Space and Enter press the button that has the focus, before any
    // window shortcut on the same key.
    if (event->type() == QEvent::ShortcutOverride && tv::isPressKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QAbstractButton::event(event);
}

void ActionButton::paintEvent(QPaintEvent *)
{
    {
        QPixmap picture = m_shown;
        // Inside a disabled panel the style greys the picture, whatever the button's own state.
        if (!isEnabled() && !picture.isNull()) {
            QStyleOption option;
            option.initFrom(this);
            picture = style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
        }
        // This painter must end before paintFocusFrame() opens its own on the same widget, which
        // is why the block closes first.
        QPainter painter(this);
        style()->drawItemPixmap(&painter, rect(), Qt::AlignLeft | Qt::AlignVCenter, picture);
    }
    if (hasFocus())
        tv::paintFocusFrame(this);
}

// Only a button that would answer a click is a stop for Tab.
void ActionButton::setState(State state)
{
    state_ = state;
    setFocusPolicy(state == Enabled ? Qt::TabFocus : Qt::NoFocus);
}

void ActionButton::releaseActivable()
{
    if (state_ == Enabled) {
        // State and picture change before the signal, and nothing follows it, so a slot that calls
        // setEnable() or setDisable() has the last word.
        setState(Active);
        // Without an active picture the latch is silent: there is nothing to
        // show that the command was taken.
        if (!has(ActivePicture))
            return;
        showPicture(ActivePicture);
        emit activated(identifier_);
        return;
    }
    // From here on the button was already latched. Keeping it active only redraws the picture and
    // emits nothing.
    if (keepActive_) {
        showPicture(ActivePicture);
        return;
    }
    setState(Enabled);
    showHoverOrEnabled();
    emit deactivated();
}

void ActionButton::releasePlain()
{
    emit activated(identifier_);
    // A slot connected to activated() may have disabled the button meanwhile.
    if (state_ == Disabled)
        showPicture(DisabledPicture);
    else
        showHoverOrEnabled();
}

void ActionButton::showHoverOrEnabled()
{
    showPicture(has(HoverPicture) ? HoverPicture : EnabledPicture);
}

void ActionButton::showPicture(Picture which)
{
    // m_shown is a pixmap of its own, not an index, so code that replaces pictures_ must call this
    // again or the old picture stays on screen.
    m_shown = pictures_[which];
    update();
}
