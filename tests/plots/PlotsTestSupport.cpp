/*
 * Runs a Qt event loop by hand so that timers, queued signals and painting proceed inside a plain
 * test body. The panels and both pumps first make sure an application object exists, since widgets
 * and event processing depend on it. The remaining helpers build input signals: a silent WAV file
 * and a repeating sine.
 */
#include "PlotsTestSupport.h"

#include <QApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cmath>

namespace plotstest {

void ensureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tv-plots-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    ensureApplication();
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // One more pass delivers events still queued when the condition came true.
    QApplication::processEvents();
    return true;
}

void pumpFor(int ms)
{
    pumpUntil([] { return false; }, ms);
}

PlotPanels::PlotPanels()
{
    ensureApplication();
    window = std::make_unique<QWidget>();
    window->resize(489, 270);
    time = new QFrame(window.get());
    time->setGeometry(0, 0, 489, 130);
    spectrum = new QFrame(window.get());
    spectrum->setGeometry(0, 136, 489, 130);
    window->show();
}

bool writeSilentWav(const QString& path, int rate, int frames)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(frames) * 2;
    out.writeRawData("RIFF", 4);
    // RIFF size excludes its own 8-byte header: 1000 frames give 2000 data bytes, so 2036.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < frames; ++i)
        out << qint16(0);
    return out.status() == QDataStream::Ok;
}

std::vector<float> loopableSine(int periodSamples, int periods, float amplitude)
{
    std::vector<float> signal(size_t(periodSamples) * size_t(periods));
    // Wrapping n makes every period bit-identical, so looping leaves no seam.
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = amplitude * float(std::sin(2.0 * M_PI * double(n % size_t(periodSamples)) / periodSamples));
    return signal;
}

} // namespace plotstest
