#include "ImageExpand.h"

#include "Pictures.h"

#include <QMouseEvent>

ImageExpand::ImageExpand(QWidget *parent)
    : QLabel(parent)
{
    tv::initPictures();
    setCursor(Qt::PointingHandCursor);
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
