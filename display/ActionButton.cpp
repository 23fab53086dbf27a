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
    setState(Enabled);
    connect(this, &QAbstractButton::clicked, this, &ActionButton::answerClick);
}

QSize ActionButton::sizeHint() const
{
    const QPixmap &enabled = m_pictures[EnabledPicture];
    if (enabled.isNull())
        return QAbstractButton::sizeHint();
    return (QSizeF(enabled.size()) / enabled.devicePixelRatio()).toSize();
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

void ActionButton::answerClick()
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
        QPainter painter(this);
        style()->drawItemPixmap(&painter, rect(), Qt::AlignLeft | Qt::AlignVCenter, picture);
    }
    if (hasFocus())
        tv::paintFocusFrame(this);
}

// Only a button that would answer a click is a stop for Tab.
void ActionButton::setState(State state)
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
    m_shown = m_pictures[which];
    update();
}
