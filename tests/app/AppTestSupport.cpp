/*
 * Stands in for the user while app tests run. Callbacks installed in FileDialogs and UserPrompt
 * answer requests and record them, a timer deals with modal dialogs, and settings are written into
 * a temporary folder before a window is built on it. Timers and posted events get their turn only
 * while something pumps the event loop: waitFor, settle, or a modal dialog's own loop. The
 * installed callbacks point back at the objects that installed them, so they have to be taken out
 * before those objects go.
 */
#include "AppTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QSlider>
#include <QStyle>
#include <QThread>

#include "MainWindow.h"

namespace apptest {

void FileAnswers::installAnswers()
{
    FileDialogs::setHandler([this](const FileDialogs::Request& request) {
        dialogs.push_back(request);
        // A null string stands for a cancelled dialog. With answers {"a.wav", "="} the first
        // request gets a.wav, the second its own proposal, and a third is cancelled.
        if (answers.empty())
            return QString();
        const QString answer = answers.front();
        answers.pop_front();
        return answer == QStringLiteral("=") ? request.proposal : answer;
    });
    UserPrompt::setChoiceHandler([this](const UserPrompt::Request& request) {
        questions.push_back(request);
        return choice;
    });
}

void FileAnswers::removeAnswers()
{
    FileDialogs::setHandler({});
    UserPrompt::setChoiceHandler({});
}

void ensureApplication()
{
    if (QApplication::instance())
        return;
    // No test may start a sound server by accident; the audio tests start their own.
    qputenv("JACK_NO_START_SERVER", "1");
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so these are
    // static rather than locals.
    static int argc = 1;
    static char name[] = "tv_app_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

PromptRecorder::PromptRecorder()
{
    UserPrompt::setHandler([this](const UserPrompt::Request& request) {
        shown.push_back(request);
        return answer;
    });
}

PromptRecorder::~PromptRecorder()
{
    UserPrompt::setHandler({});
}

QStringList PromptRecorder::texts() const
{
    QStringList result;
    for (const auto& request : shown)
        result << request.text;
    return result;
}

ModalDialogs::ModalDialogs(Handler handler)
    : handler_(std::move(handler))
{
    // The timer also fires inside a dialog's blocking exec loop, which is how a dialog can be
    // closed from the thread that waits for it.
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    timer_.start();
}

ModalDialogs::~ModalDialogs()
{
    timer_.stop();
}

void ModalDialogs::poll()
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    // A handler that leaves the dialog open gets it again at the next tick, and the class name is
    // then added once more.
    seen << QString::fromLatin1(dialog->metaObject()->className());
    if (handler_)
        handler_(dialog);
    else
        dialog->reject();
}

SettingsFolder::SettingsFolder() = default;

AppSettings::Locations SettingsFolder::locations() const
{
    AppSettings::Locations where;
    where.iniFile = iniFile();
    where.documentsFolder = dir_.filePath(QStringLiteral("Documents"));
    return where;
}

QString SettingsFolder::iniFile() const
{
    return dir_.filePath(QStringLiteral("config/Config.ini"));
}

void SettingsFolder::write(std::function<void(AppSettings&)> tweak)
{
    AppSettings settings(locations());
    settings.read();
    if (tweak)
        tweak(settings);
    settings.write();
}

void useJackSystemDevice(AppSettings& s, int sampleRate, int bufferSize)
{
    s.setApiNumber(3);  // JACK
    s.inputDeviceId = 0;
    s.inputChannels = 1;
    s.inputDeviceName = QStringLiteral("system");
    s.outputDeviceId = 0;
    s.outputChannels = 2;
    s.outputDeviceName = QStringLiteral("system");
    s.sampleRate = sampleRate;
    s.bufferSize = bufferSize;
    s.numberOfBuffers = 3;
    s.firstExecution = false;
}

void SettingsFolder::writeJackDevices(int sampleRate, int bufferSize, std::function<void(AppSettings&)> tweak)
{
    write([&](AppSettings& s) {
        // The preset goes first, so tweak can override any of its values.
        useJackSystemDevice(s, sampleRate, bufferSize);
        if (tweak)
            tweak(s);
    });
}

WindowUnderTest::WindowUnderTest() = default;

WindowUnderTest::~WindowUnderTest()
{
    // Reset by hand so that the events left by the window's destruction run while the folder and
    // the prompt handler still exist.
    window.reset();
    settle();
}

MainWindow& WindowUnderTest::open()
{
    window = std::make_unique<MainWindow>(InterfaceLanguage::Portuguese, folder.locations());
    settle();
    return *window;
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QStyleOptionSlider styleOptionOf(const QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    // Either inversion flips the slider and both together cancel out: a plain slider is upside
    // down only in a right-to-left layout.
    option.upsideDown = slider->invertedAppearance() != (option.direction == Qt::RightToLeft);
    option.state |= QStyle::State_Horizontal;
    return option;
}

} // namespace apptest
