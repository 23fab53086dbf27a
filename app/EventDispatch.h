#pragma once

#include "WindowEvent.h"

#include <QHash>
#include <functional>

class QEvent;

// Which handler carries out each of the window's command events. The window's
// event filter first drops superseded events (WindowEvent), then asks this table.
//
// GUI thread only.
class EventDispatch {
public:
    using Handler = std::function<void()>;

    // Replaces any handler the type had.
    void on(WindowEventKind::Type type, Handler handler) { handlers_.insert(type, std::move(handler)); }
    bool handles(int type) const { return handlers_.contains(type); }

    // Runs the handler of the event's type; false when the type has none.
    bool dispatch(const QEvent* event) const;

private:
    QHash<int, Handler> handlers_;
};
