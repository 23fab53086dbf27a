#include "EventDispatch.h"

#include <QEvent>

bool EventDispatch::dispatch(const QEvent* event) const
{
    const auto found = handlers_.constFind(int(event->type()));
    if (found == handlers_.constEnd())
        return false;
    // A copy: a handler may run a nested event loop (a message box) in which
    // the table could be changed.
    const Handler handler = found.value();
    if (handler)
        handler();
    return true;
}
