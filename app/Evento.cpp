/*
 * Numbers events per type so that older ones can be dropped: after the first three posts of one
 * type, only the event numbered 3 is not superseded.
 */
#include "Evento.h"

#include <QCoreApplication>
#include <array>

namespace {

constexpr int kSequenceModulus = 10000;

std::array<int, WindowEvent::Last - WindowEvent::First + 1>& counters()
{
    static std::array<int, WindowEvent::Last - WindowEvent::First + 1> table{};
    return table;
}

} // namespace

Evento::Evento(int type)
    : QEvent(QEvent::Type(type))
{
    if (!inRange(type))
        return;
    int& counter = counters()[size_t(type - WindowEvent::First)];
    // Wraps from 9999 to 0, which works because events are compared for equality with the latest
    // number, not for order.
    counter = (counter + 1) % kSequenceModulus;
    sequence_ = counter;
}

int Evento::latestSequence(int type)
{
    return inRange(type) ? counters()[size_t(type - WindowEvent::First)] : 0;
}

bool Evento::isSuperseded(const QEvent* event)
{
    const int type = int(event->type());
    if (!inRange(type))
        return false;
    // Another QEvent that happens to carry a number in our range is not ours to drop.
    const auto* evento = dynamic_cast<const Evento*>(event);
    return evento && evento->sequence() != latestSequence(type);
}

void Evento::post(QObject* receiver, int type)
{
    // The event queue takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(receiver, new Evento(type));
}
