#include "ActionButton.h"

#include "Pictures.h"

#include "FocusFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>

ActionButton::ActionButton(QWidget *parent)
    : QLabel(parent)
{
    tv::initPictures();
    setState(Enabled);
}

void ActionButton::setImages(const QString &enabled, const QString &disabled,
                             const QString &hover, const QString &pressed,
                             const QString &active)
{
    const QString names[PictureCount] = {enabled, disabled, hover, pressed, active};
    for (int i = 0; i < PictureCount; ++i)
        m_pictures[i] = tv::loadPicture(names[i]);
    showPicture(EnabledPicture);
}

void ActionButton::fitTo(int width, int height)
{
    const QSize size(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    for (QPixmap &picture : m_pictures)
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
    if (!m_activable)
        return;
    showPicture(ActivePicture);
    setState(Active);
}

void ActionButton::enterEvent(QEvent *event)
{
    event->accept();
    if (m_state != Enabled) {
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
    if (m_state == Enabled)
        showPicture(EnabledPicture);
}

void ActionButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_state == Disabled || (m_state == Active && m_activable))
        return;
    if (has(PressedPicture))
        showPicture(PressedPicture);
}

void ActionButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    click();
}

void ActionButton::click()
{
    if (m_state == Disabled)
        return;
    if (m_activable)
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
    QLabel::keyPressEvent(event);
}

bool ActionButton::event(QEvent *event)
{
    // Space and Enter press the button that has the focus, before any
    // window shortcut on the same key.
    if (event->type() == QEvent::ShortcutOverride && tv::isPressKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void ActionButton::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus())
        tv::paintFocusFrame(this);
}

// Only a button that would answer a click is a stop for Tab.
void ActionButton::setState(int state)
{
    m_state = state;
    setFocusPolicy(state == Enabled ? Qt::TabFocus : Qt::NoFocus);
}

void ActionButton::releaseActivable()
{
    if (m_state == Enabled) {
        setState(Active);
        // Without an active picture the latch is silent: there is nothing to
        // show that the command was taken.
        if (!has(ActivePicture))
            return;
        showPicture(ActivePicture);
        emit actived(m_identifier);
        return;
    }
    if (m_keepActive) {
        showPicture(ActivePicture);
        return;
    }
    setState(Enabled);
    showHoverOrEnabled();
    emit disactived();
}

void ActionButton::releasePlain()
{
    emit actived(m_identifier);
    // A slot connected to actived() may have disabled the button meanwhile.
    if (m_state == Disabled)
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
    setPixmap(m_pictures[which]);
}
