/*
 * Lets a test program without a running Qt event loop receive the engine's signals, by pumping
 * events by hand and logging what arrives. A test acts on the engine and then pumps until a
 * condition holds or time runs out. Signals queued from another thread reach the log only during
 * that pumping, so a count read earlier can be out of date.
 */
#include "EngineEvents.h"

#include "AudioEngine.h"

#include <QElapsedTimer>

QCoreApplication* testApplication()
{
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so these must
    // outlast the call.
    static int argc = 1;
    static char name[] = "tv-engine-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                 : new QCoreApplication(argc, argv);
    return app;
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    testApplication();
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // One more pass delivers events queued behind the one that satisfied done(), such as an error
    // following a stop.
    QCoreApplication::processEvents();
    return true;
}

void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

EngineEvents::EngineEvents(AudioEngine* engine)
{
    testApplication();
    QObject::connect(engine, &AudioEngine::runStopped, this, [this] {
        ++stops;
        order.push_back("stop");
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            everyStopOnGuiThread = false;
    });
    QObject::connect(engine, &AudioEngine::errorRaised, this, [this, engine] {
        ++errors;
        errorCodes.push_back(engine->errorCode());
        order.push_back("error");
    });
    QObject::connect(engine, &AudioEngine::playProgressChanged, this,
                     [this](float f) { percentages.push_back(f); });
}

void EngineEvents::clear()
{
    stops = errors = 0;
    errorCodes.clear();
    order.clear();
    percentages.clear();
    everyStopOnGuiThread = true;
}
