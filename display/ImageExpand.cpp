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
    collapsedPicture_ = tv::loadPicture(collapsedPicture);
    expandedPicture_ = tv::loadPicture(expandedPicture);
    collapsed_ = false;
    showStatePicture();
}

void ImageExpand::fitTo(int width, int height)
{
    const QSize size(width > 0 ? width : this->width(), height > 0 ? height : this->height());
    collapsedPicture_ = tv::fitPicture(collapsedPicture_, size);
    expandedPicture_ = tv::fitPicture(expandedPicture_, size);
    resize(size);
    // Keep showing the same state, now at the fitted size.
    showStatePicture();
}

void ImageExpand::setCollapsed(bool collapsed)
{
    collapsed_ = collapsed;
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
    if (collapsed_) {
        if (!expandedPicture_.isNull()) {
            collapsed_ = false;
            showStatePicture();
        }
        emit visibilityRequested(1);
    } else {
        if (!collapsedPicture_.isNull()) {
            collapsed_ = true;
            showStatePicture();
        }
        emit visibilityRequested(0);
    }
}

void ImageExpand::showStatePicture()
{
    setPixmap(collapsed_ ? collapsedPicture_ : expandedPicture_);
}
