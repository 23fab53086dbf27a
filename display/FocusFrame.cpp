/*
 * Gives picture widgets a shared focus frame and a shared test for the keys that press them.
 */
#include "FocusFrame.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QWidget>

namespace tv {

void paintFocusFrame(QWidget* widget)
{
    QPainter painter(widget);
    // Two pixels on pictures of 24 and more, one on the small panel arrows.
    const int width = widget->height() >= 20 ? 2 : 1;
    QPen pen(widget->palette().color(QPalette::Active, QPalette::Highlight), width);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its line, so half its width keeps the stroke inside the widget: 1 for two
    // pixels, 0.5 for one.
    const qreal inset = width / 2.0;
    painter.drawRect(QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset));
}

bool isPressKey(const QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which must not count as a modifier here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier)
        return false;
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace tv
