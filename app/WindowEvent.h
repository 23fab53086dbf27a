#pragma once

#include <QEvent>

// The window's own event types. Every command of the main window is posted as
// one of these and carried out later by the window's event filter, which runs
// only the most recently posted event of each type.
namespace WindowEventKind {
enum Type : int {
    PlayFile = 2001,
    OpenFile = 2002,
    NewFile = 2003,
    Bypass = 2004,
    StartFeedback = 2005,
    StartRecording = 2006,
    EngineStopped = 2007,
    Tick = 2009,
    Delay = 2020,
    Pitch = 2021,
    Volume = 2022,
    StartUp = 2031,
};
constexpr int kFirst = 2001;
constexpr int kLast = 2199;
} // namespace WindowEventKind

// A command event with a per-type sequence number. Constructing one bumps the
// counter of its type (modulo 10000) and takes the new value, so an event whose
// number no longer matches its counter has been superseded by a newer one.
//
// GUI thread only: events are constructed and posted there, so the counters,
// shared by the whole process and kept across a language restart, need no lock.
class WindowEvent : public QEvent {
public:
    explicit WindowEvent(int type);

    // 0 for a type outside the window's range, which gets no number.
    int sequence() const { return sequence_; }

    // Whether the window's range holds this type.
    static bool inRange(int type) { return type >= WindowEventKind::kFirst && type <= WindowEventKind::kLast; }
    // The number the newest event of that type was given (0 before the first).
    static int latestSequence(int type);
    // True when event is a WindowEvent of the window's range and a newer event of
    // its type has been posted since it was made.
    static bool isSuperseded(const QEvent* event);
    // Posts a new event of that type to receiver (which takes ownership).
    static void post(QObject* receiver, int type);

private:
    int sequence_ = 0;
};
