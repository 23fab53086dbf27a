/*
 * Numbers events separately for each type, so a receiver can tell when a newer one of the same
 * type has been created. The constructor advances the type's counter and keeps the value, which
 * isSuperseded() compares with the latest.
 */
#include "WindowEvent.h"

#include <QCoreApplication>
#include <array>

namespace {

constexpr int kSequenceModulus = 10000;

std::array<int, WindowEventKind::kLast - WindowEventKind::kFirst + 1>& counters()
{
    static std::array<int, WindowEventKind::kLast - WindowEventKind::kFirst + 1> table{};
    return table;
}

} // namespace

WindowEvent::WindowEvent(int type)
    : QEvent(QEvent::Type(type))
{
    if (!inRange(type))
        return;
    int& counter = counters()[size_t(type - WindowEventKind::kFirst)];
    // After 9999 comes 0; the wrap is harmless to isSuperseded(), which tests for difference, not
    // order.
    counter = (counter + 1) % kSequenceModulus;
    sequence_ = counter;
}

int WindowEvent::latestSequence(int type)
{
    return inRange(type) ? counters()[size_t(type - WindowEventKind::kFirst)] : 0;
}

bool WindowEvent::isSuperseded(const QEvent* event)
{
    const int type = int(event->type());
    if (!inRange(type))
        return false;
    // Another QEvent that happens to carry a number in our range is not ours to drop.
    const auto* evento = dynamic_cast<const WindowEvent*>(event);
    return evento && evento->sequence() != latestSequence(type);
}

void WindowEvent::post(QObject* receiver, int type)
{
    // postEvent() takes ownership and deletes the event, so it must be on the heap.
    QCoreApplication::postEvent(receiver, new WindowEvent(type));
}
