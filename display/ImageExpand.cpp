#include "ImageExpand.h"

#include "Pictures.h"

#include "FocusFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>

ImageExpand::ImageExpand(QWidget *parent)
    : QLabel(parent)
{
    tv::initPictures();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void ImageExpand::setImages(const QString &collapsedPicture, const QString &expandedPicture)
{
    m_collapsedPicture = tv::loadPicture(collapsedPicture);
    m_expandedPicture = tv::loadPicture(expandedPicture);
    m_collapsed = false;
    showStatePicture();
}

void ImageExpand::fitTo(int width, int height)
{
    const QSize size(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    m_collapsedPicture = tv::fitPicture(m_collapsedPicture, size);
    m_expandedPicture = tv::fitPicture(m_expandedPicture, size);
    resize(size);
    // Keep showing the same state, now at the fitted size.
    showStatePicture();
}

void ImageExpand::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    showStatePicture();
}

void ImageExpand::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    toggle();
}

void ImageExpand::keyPressEvent(QKeyEvent *event)
{
    if (tv::isPressKey(event)) {
        event->accept();
        toggle();
        return;
    }
    QLabel::keyPressEvent(event);
}

bool ImageExpand::event(QEvent *event)
{
    // Space and Enter toggle the header that has the focus, before any
    // window shortcut on the same key.
    if (event->type() == QEvent::ShortcutOverride && tv::isPressKey(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return QLabel::event(event);
}

void ImageExpand::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (hasFocus())
        tv::paintFocusFrame(this);
}

void ImageExpand::toggle()
{
    // The request goes out even when the picture for the new state is missing,
    // so the section still follows the click; only the picture stays as it was.
    if (m_collapsed) {
        if (!m_expandedPicture.isNull()) {
            m_collapsed = false;
            showStatePicture();
        }
        emit shownew(1);
    } else {
        if (!m_collapsedPicture.isNull()) {
            m_collapsed = true;
            showStatePicture();
        }
        emit shownew(0);
    }
}

void ImageExpand::showStatePicture()
{
    setPixmap(m_collapsed ? m_collapsedPicture : m_expandedPicture);
}
