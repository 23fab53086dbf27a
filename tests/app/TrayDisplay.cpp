/*
 * Runs Xvfb and, if the options ask for it, trayer as child processes, and points this process at
 * the new display. start() makes the log folder first, because the server hands over its display
 * number through its log there: startServer() polls readDisplayNumber() and turns the number into
 * displayName_. The environment is set between the two launches, since trayer's command line names
 * no display. When start() fails, the folder stays until stop() or the destructor removes it.
 */
#include "TrayDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSystemTrayIcon>
#include <QThread>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace apptest {

namespace {

using Clock = std::chrono::steady_clock;

std::string makeFolder()
{
    // mkdtemp() writes the final name over the X's, so the pattern has to be a writable array. The
    // result is copied into a string because it points into this local array.
    char pattern[] = "/tmp/tv-display-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string tail(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // Keeps an error message short: of a 1000-character log the last 600 are returned, and a file
    // that cannot be opened gives an empty text.
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

} // namespace

TrayDisplay::TrayDisplay()
    : TrayDisplay(Options())
{
}

TrayDisplay::TrayDisplay(Options options)
    : options_(options)
{
}

TrayDisplay::~TrayDisplay()
{
    stop();
}

bool TrayDisplay::start(std::string* error)
{
    folder_ = makeFolder();
    if (folder_.empty()) {
        if (error)
            *error = "cannot make a folder for the X server's logs";
        return false;
    }
    if (!startServer(error))
        return false;
    setenv("DISPLAY", displayName_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    return !options_.tray || startTray(error);
}

bool TrayDisplay::startServer(std::string* error)
{
    const std::string log = folder_ + "/xvfb.log";
    const std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    // -displayfd 1: the server takes the first free display and writes its
    // number to standard output, which ChildProcess sends to the log.
    if (!xvfb_.start({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, log,
                     error))
        return false;

    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.startTimeoutMs);
    while (Clock::now() < deadline) {
        // A server that has ended will never write its number, so this is checked on each round
        // and reported at once instead of after the whole timeout.
        if (!xvfb_.running()) {
            if (error)
                *error = "Xvfb ended at start: " + tail(log);
            return false;
        }
        const std::string number = readDisplayNumber();
        // The number alone is not enough: the server's socket must exist too before anything
        // connects. A log line "7" is accepted once /tmp/.X11-unix/X7 is there, and gives the
        // display name ":7".
        if (!number.empty() && exists("/tmp/.X11-unix/X" + number)) {
            displayName_ = ":" + number;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (error)
        *error = "Xvfb did not come up: " + tail(log);
    // On a timeout the server may still be running, so it is ended here and not left to the
    // caller.
    xvfb_.terminate(2000);
    return false;
}

std::string TrayDisplay::readDisplayNumber() const
{
    // The number is a line of digits of its own among the server's messages.
    std::ifstream in(folder_ + "/xvfb.log");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
            return line;
    }
    return std::string();
}

bool TrayDisplay::startTray(std::string* error)
{
    const std::string log = folder_ + "/trayer.log";
    if (!trayer_.start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                        "--transparent", "false", "--expand", "true"},
                       log, error))
        return false;
    // trayer takes the tray selection within a few tens of milliseconds; give
    // it a moment to fail on its own (a display it cannot open).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!trayer_.running()) {
        if (error)
            *error = "trayer ended at start: " + tail(log);
        return false;
    }
    return true;
}

void TrayDisplay::stop()
{
    trayer_.terminate(2000);
    xvfb_.terminate(3000);
    if (!folder_.empty()) {
        // rmdir() removes only an empty folder, so both logs go first. Clearing folder_ lets a
        // second stop(), such as the destructor's after an explicit one, skip the removal.
        unlink((folder_ + "/xvfb.log").c_str());
        unlink((folder_ + "/trayer.log").c_str());
        rmdir(folder_.c_str());
        folder_.clear();
    }
}

bool TrayDisplay::running()
{
    return xvfb_.running();
}

bool TrayDisplay::waitForTray(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (deadline.hasExpired())
            return false;
        // Handling events between checks lets Qt take in what the X server reports about the tray
        // while this loop holds the thread.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}

} // namespace apptest
