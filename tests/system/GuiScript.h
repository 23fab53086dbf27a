#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// Drives the application as a user at the screen would, from a thread of its
// own, while the application runs its event loop on the main thread (the
// same entry function the program's main() runs). Every look and every click
// is carried out on the GUI thread, between the application's own events, and
// also while one of its modal dialogs runs a loop of its own.
//
// The script thread calls everything here; installStartupHook() comes first,
// on the main thread, before the application object is made.
class GuiScript {
public:
    // Notes each application object as it is made, and when its event loop ends.
    static void installStartupHook();

    // Waits until the count-th application object of the process exists
    // (the entry loop makes a new one for every language) and its loop has
    // not ended.
    static bool waitForApplication(int timeoutMs, int count = 1);
    // How many application objects the process has made so far.
    static int applicationCount();
    // True once the application's event loop has ended.
    static bool ended();

    // Runs fn on the GUI thread and waits for its result; false when the GUI
    // thread did not get to it in time, or the application has ended.
    template <class R>
    static bool call(std::function<R()> fn, R* result, int timeoutMs = 10000)
    {
        auto state = std::make_shared<Pending<R>>();
        auto task = [state, fn] {
            R value = fn();
            std::lock_guard<std::mutex> lock(state->mutex);
            state->value = std::move(value);
            state->done = true;
            state->ready.notify_all();
        };
        if (!postToApplication(task))
            return false;
        std::unique_lock<std::mutex> lock(state->mutex);
        if (!state->ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return state->done; }))
            return false;
        *result = std::move(state->value);
        return true;
    }

    // Runs fn on the GUI thread and waits until it has run.
    static bool run(std::function<void()> fn, int timeoutMs = 10000);
    // Hands fn to the GUI thread without waiting: for the clicks that open a
    // modal dialog, which would not return before the dialog closes.
    static bool post(std::function<void()> fn);

    // Asks condition on the GUI thread every 20 ms until it holds.
    static bool waitUntil(std::function<bool()> condition, int timeoutMs);
    // Lets the application run on its own for a while.
    static void pause(int ms);

private:
    template <class R>
    struct Pending {
        std::mutex mutex;
        std::condition_variable ready;
        bool done = false;
        R value{};
    };

    static bool postToApplication(std::function<void()> task);
};
