/*
 * Carries work from a script thread to the GUI thread of whichever Qt application is alive. A
 * startup routine records each application object, and its aboutToQuit signal clears the record.
 * Tasks are posted as queued events, and the waiting functions poll against a deadline from the
 * script's side.
 */
#include "GuiScript.h"

#include <thread>

namespace {

// Guards the application pointer: the main thread clears it when the event
// loop ends, so the script never posts to an application that is going away.
std::mutex applicationMutex;
QCoreApplication* application = nullptr;
// Counts up only, so a caller can wait for the second application after the first has ended.
int applicationsMade = 0;
// Atomic because ended() reads it without taking the mutex.
std::atomic<bool> loopEnded{false};

void noteApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    {
        std::lock_guard<std::mutex> lock(applicationMutex);
        application = app;
        ++applicationsMade;
        loopEnded = false;
    }
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] {
        std::lock_guard<std::mutex> lock(applicationMutex);
        application = nullptr;
        loopEnded = true;
    });
}

} // namespace

void GuiScript::installStartupHook()
{
    // A static initialiser runs once, so repeated calls still register one routine; a second would
    // count every application twice.
    static const bool installed = (qAddPreRoutine(noteApplication), true);
    Q_UNUSED(installed);
}

bool GuiScript::waitForApplication(int timeoutMs, int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(applicationMutex);
            if (application && applicationsMade >= count)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int GuiScript::applicationCount()
{
    std::lock_guard<std::mutex> lock(applicationMutex);
    return applicationsMade;
}

bool GuiScript::ended()
{
    return loopEnded;
}

bool GuiScript::postToApplication(std::function<void()> task)
{
    std::lock_guard<std::mutex> lock(applicationMutex);
    if (!application)
        return false;
    // The lock is held while posting, so the quit handler cannot clear the pointer halfway. The
    // queued connection returns without running the task, which therefore runs outside this lock.
    return QMetaObject::invokeMethod(application, std::move(task), Qt::QueuedConnection);
}

bool GuiScript::run(std::function<void()> fn, int timeoutMs)
{
    bool ran = false;
    // call() writes ran on this thread, after the wait. A task that runs after the timeout touches
    // only the shared state and its own copy of fn, not this stack frame.
    return call<bool>(
               [fn] {
                   fn();
                   return true;
               },
               &ran, timeoutMs)
           && ran;
}

bool GuiScript::post(std::function<void()> fn)
{
    return postToApplication(std::move(fn));
}

bool GuiScript::waitUntil(std::function<bool()> condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool holds = false;
        // The condition is asked before the deadline is checked, so it gets at least one try. A
        // busy GUI thread can hold up each try for 5 seconds, past timeoutMs.
        if (call<bool>(condition, &holds, 5000) && holds)
            return true;
        if (ended() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void GuiScript::pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
