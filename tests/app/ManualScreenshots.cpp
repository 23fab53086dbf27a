// Takes the pictures of the user manual from the real application on a real X
// server (run under xvfb-run; scripts/take-manual-screenshots does it for both
// languages): the window at rest, the options dialog, live feedback on a
// private JACK dummy server with a voiced test tone at the input and every
// panel open, the file panel during a recording and during a paused playback,
// the message shown when the server stops during a session, and the clients'
// menu, the clients dialog and a client's progress on a practice log made up
// for the pictures.
//
//   tv-manual-screenshots pt|en OUTPUT-FOLDER
//
// The interface language is loaded as the application's entry loop loads it,
// so the English pictures show the English catalogue as it stands.
#include "AppTestSupport.h"
#include "ApplicationLoop.h"
#include "AudioEngine.h"
#include "ClientList.h"
#include "ClientsDialog.h"
#include "LivePlots.h"
#include "FileDialogs.h"
#include "JackTestPlayer.h"
#include "JackTestServer.h"
#include "MainWindow.h"
#include "PlaybackBar.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "ProgressView.h"
#include "SignalAnalysis.h"
#include "UserPrompt.h"
#include "ui_guiApp.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <cstdio>
#include <initializer_list>
#include <memory>

namespace {

constexpr int kRate = 22050;
constexpr int kPeriod = 256;

int fail(const char* what)
{
    std::fprintf(stderr, "manual screenshots: %s\n", what);
    return 1;
}

// The user's folders, under a throw-away folder whose inner names look like a
// real home: the file panel shows the end of the recording's path.
class UserFolders {
public:
    explicit UserFolders(bool english)
    {
        const QString documents = english ? QStringLiteral("Documents") : QStringLiteral("Documentos");
        where_.iniFile = dir_.filePath(QStringLiteral("config/Quillon Research/Tonvera Pro/Config.ini"));
        where_.documentsFolder = dir_.filePath(QStringLiteral("home/user/") + documents);
        QDir().mkpath(where_.documentsFolder);
    }

    const AppSettings::Locations& locations() const { return where_; }

    // What the options dialog stores after the JACK server's "system" device
    // was confirmed, with the parameters the pictures show.
    void writeSettings() const
    {
        AppSettings s(where_);
        s.read();
        apptest::useJackSystemDevice(s, kRate, kPeriod);
        s.inputChannels = 2;
        s.numberOfBuffers = 2;
        s.autoStart = false;
        s.autoSave = true;
        s.advancedOptionsVisible = true;
        s.filePanelVisible = true;
        s.timePlotVisible = true;
        s.spectrumPlotVisible = true;
        s.delayValue = 120;
        s.pitchValue = -30;
        s.volumePercent = 70;
        s.algorithm = PitchAlgorithm::TimeDomain;
        s.recordingLimitSeconds = 30;
        s.write();
    }

private:
    QTemporaryDir dir_;
    AppSettings::Locations where_;
};

class PictureFolder {
public:
    explicit PictureFolder(const QString& path) : path_(path) { QDir().mkpath(path_); }

    bool save(const QPixmap& picture, const char* name) const
    {
        const QString file = QDir(path_).filePath(QString::fromLatin1(name));
        if (picture.isNull() || !picture.save(file, "PNG")) {
            std::fprintf(stderr, "manual screenshots: could not save %s\n", qPrintable(file));
            return false;
        }
        std::printf("saved %s (%dx%d)\n", qPrintable(file), picture.width(), picture.height());
        return true;
    }

private:
    QString path_;
};

// The part of the window covered by the given widgets, with a small margin.
QPixmap grabPanels(QWidget& window, std::initializer_list<QWidget*> widgets)
{
    QRect area;
    for (QWidget* widget : widgets) {
        if (widget->isHidden())
            continue;
        area |= QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    }
    return window.grab(area.adjusted(-3, -3, 3, 3).intersected(window.rect()));
}

void pause(int ms)
{
    apptest::waitFor([] { return false; }, ms);
}

// A steady voice-like tone from a JACK client of its own into the window's
// input port, so the plots have something to show.
bool feedVoice(tvtest::JackTestPlayer& voice, std::string* error)
{
    if (!voice.open(error))
        return false;
    int connected = 0;
    for (const std::string& port : voice.findPorts(".*", JackPortIsInput)) {
        if (port.find("inport") != std::string::npos && voice.connect(voice.outputPortNames().front(), port))
            ++connected;
    }
    if (connected == 0) {
        *error = "the window's input port was not found";
        return false;
    }
    voice.play();
    return true;
}

// The server stops during live feedback: the message box exactly as the
// window would show it, photographed and closed.
bool takeServerStoppedMessage(MainWindow& window, tvtest::JackTestServer& server, const PictureFolder& out)
{
    window.startFeedback();
    if (!apptest::waitFor([&] { return window.mode() == Feedback; })) {
        fail("feedback did not start again");
        return false;
    }
    bool taken = false;
    bool saved = false;
    UserPrompt::setActionHandler([&](const UserPrompt::Request& request) {
        const int close = int(request.buttonTexts.size()) - 1;
        std::unique_ptr<QMessageBox> box = UserPrompt::actionBox(request, close);
        box->show();
        pause(300);
        saved = out.save(box->grab(), "message-server-stopped.png");
        taken = true;
        return close;
    });
    server.kill();
    apptest::waitFor([&] { return taken; }, 15000);
    UserPrompt::setActionHandler({});
    if (!taken) {
        fail("no message after the server stopped");
        return false;
    }
    return saved;
}

// Three clients and eight weeks of the first one's practice, in the database
// the window opens beside its settings file: most days 10 to 25 minutes, the
// delay brought down and the pitch shift eased week by week, a recording at
// the end of each week.
bool seedPractice(const QString& iniFile, bool english)
{
    PracticeDatabase database;
    if (!database.open(PracticeDatabase::pathBeside(iniFile)))
        return false;
    ClientList clients(database);
    PracticeLog log(database);
    ClientParameters parameters;
    parameters.delayMs = 90;
    parameters.pitchPercent = -20;
    parameters.volumePercent = 70;
    const QString notes = english ? QStringLiteral("Goal: reading aloud for 20 minutes a day.\nWeek 6: fewer blocks on the phone.")
                                  : QStringLiteral("Objectivo: ler em voz alta 20 minutos por dia.\nSemana 6: menos bloqueios ao telefone.");
    const qint64 ana = clients.add(QStringLiteral("Ana Ribeiro"), notes, parameters);
    clients.add(QStringLiteral("João Matos"), QString(), ClientParameters());
    clients.add(QStringLiteral("Marta Sousa"), QString(), ClientParameters());
    if (ana == 0)
        return false;
    const QDate today = QDate::currentDate();
    const int minutes[] = {20, 15, 0, 25, 18, 12, 0};
    for (int day = 55; day >= 0; --day) {
        const int week = (55 - day) / 7;
        const int practised = minutes[(day * 5) % 7] + (week % 3) * 2;
        if (practised == 0)
            continue;
        PracticeRun run;
        run.clientId = ana;
        run.startedUtc = QDateTime(today.addDays(-day), QTime(18, 0).addSecs((day % 4) * 1500)).toUTC();
        run.durationS = practised * 60.0;
        run.mode = day % 7 == 0 ? PracticeRun::Mode::Recording : PracticeRun::Mode::Feedback;
        run.delayMs = 130 - week * 5;
        run.earDelayMs = run.delayMs;
        run.pitchPercent = -40 + week * 4;
        run.volumePercent = 70;
        run.device = QStringLiteral("system → system");
        run.sampleRateHz = kRate;
        if (run.mode == PracticeRun::Mode::Recording)
            run.recordingFile = QStringLiteral("%1_001.wav").arg(today.addDays(-day).toString(QStringLiteral("yyyy-MM-dd")));
        if (!log.finish(run))
            return false;
    }
    return true;
}

// The clients' menu open under its button in the window (a screen grab, since
// the menu is a window of its own), with the made-up client chosen from it;
// then the clients dialog and that client's progress, on the same file.
bool takeClientPictures(MainWindow& window, const QString& iniFile, const PictureFolder& out)
{
    bool ok = true;
    auto* button = window.findChild<QToolButton*>(QStringLiteral("clientButton"));
    if (button && button->menu()) {
        QMenu* menu = button->menu();
        // The menu is filled as it opens; the made-up client is then chosen from it.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("Ana Ribeiro"))
                action->trigger();
        }
        pause(200);
        menu->popup(button->mapToGlobal(QPoint(button->width() - menu->sizeHint().width(), button->height())));
        pause(400);
        QWidget* header = window.form().paramsFrame;
        const QRect area = QRect(header->mapToGlobal(QPoint(0, 0)), header->size()).united(menu->geometry())
                               .adjusted(-3, -3, 3, 3);
        ok &= out.save(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
                       "clients-menu.png");
        menu->hide();
        // The later pictures show the settings' own parameters.
        emit menu->aboutToShow();
        if (!menu->actions().isEmpty())
            menu->actions().front()->trigger();
    } else {
        std::fprintf(stderr, "manual screenshots: the window has no clients button; clients-menu.png not taken\n");
    }

    PracticeDatabase database;
    if (!database.open(PracticeDatabase::pathBeside(iniFile))) {
        fail("the practice file for the pictures could not be opened");
        return false;
    }
    ClientList clients(database);
    PracticeLog log(database);
    qint64 ana = 0;
    for (const Client& client : clients.clients()) {
        if (client.name == QStringLiteral("Ana Ribeiro"))
            ana = client.id;
    }
    ClientsDialog dialog(clients, {}, &window);
    dialog.show();
    dialog.chooseClient(ana);
    pause(400);
    ok &= out.save(dialog.grab(), "clients-dialog.png");
    dialog.reject();

    ProgressView view(clients, log, {}, &window);
    view.showClient(ana);
    view.show();
    for (int row = 0; row < view.runList()->topLevelItemCount(); ++row) {
        if (!view.runList()->topLevelItem(row)->text(7).isEmpty()) {
            view.runList()->setCurrentItem(view.runList()->topLevelItem(row));
            break;
        }
    }
    pause(400);
    ok &= out.save(view.grab(), "progress.png");
    view.reject();
    pause(100);
    return ok;
}

int takePictures(MainWindow& window, const QString& iniFile, tvtest::JackTestServer& server, const PictureFolder& out)
{
    Ui::guiAppClass& form = window.form();
    bool ok = true;

    // At rest, every panel closed: the window as it first looks.
    window.toggleFilePanel();
    window.toggleTimePlot();
    window.toggleSpectrumPlot();
    pause(300);
    ok &= out.save(window.grab(), "main-window.png");
    window.toggleFilePanel();
    window.toggleTimePlot();
    window.toggleSpectrumPlot();
    pause(200);

    // The options dialog with its advanced section open; the modal watcher
    // photographs it once it is up and closes it as Cancel would.
    bool dialogTaken = false;
    bool inHandler = false;
    apptest::ModalDialogs dialogs([&](QDialog* dialog) {
        if (inHandler || dialogTaken)
            return;
        inHandler = true;
        pause(300);
        ok &= out.save(dialog->grab(), "options.png");
        dialogTaken = true;
        dialog->reject();
        inHandler = false;
    });
    window.openOptions();
    if (!dialogTaken)
        return fail("the options dialog did not open");

    ok &= takeClientPictures(window, iniFile, out);

    // Live feedback with every panel open.
    window.startFeedback();
    if (!apptest::waitFor([&] { return window.mode() == Feedback; }))
        return fail("feedback did not start");
    tvtest::JackTestPlayer voice(tvtest::harmonicTone(kRate, 140.0, 2.0, 12, 0.5f), true, 1, "tv-voice");
    std::string error;
    if (!feedVoice(voice, &error))
        return fail(error.c_str());
    QSignalSpy redrawn(&window.plots(), &LivePlots::plotsRedrawn);
    apptest::waitFor([&] { return redrawn.count() >= 15 && !form.realDelayLabel->text().isEmpty(); }, 8000);
    pause(300);
    ok &= out.save(window.grab(), "main-feedback.png");
    ok &= out.save(grabPanels(window, {form.paramsFrame, form.paramGroupBox}), "parameters.png");
    ok &= out.save(grabPanels(window, {form.timeFrame, form.timePlotBox, form.spectralFrame, form.specPlotBox}),
                   "plots.png");

    // A recording joined to the feedback, into the name the program proposes.
    FileDialogs::setHandler([](const FileDialogs::Request& request) { return request.proposal; });
    window.startRecording();
    if (!apptest::waitFor([&] { return window.mode() == Recording; }))
        return fail("the recording did not start");
    pause(2600);
    ok &= out.save(grabPanels(window, {form.fileFrame, form.fileGroupBox}), "file-panel.png");
    FileDialogs::setHandler({});

    voice.close();
    window.stopRun();
    apptest::waitFor([&] { return window.mode() == Idle; });

    // The take just made, played back and paused: the playback's controls.
    window.startPlayback();
    if (!apptest::waitFor([&] { return window.mode() == Playing; }))
        return fail("the playback did not start");
    pause(1600);
    window.playbackBar().togglePause();
    pause(700);
    ok &= out.save(grabPanels(window, {form.fileFrame, form.fileGroupBox}), "file-panel-playback.png");
    window.stopRun();
    apptest::waitFor([&] { return !window.engine().isRunning(); });

    ok &= takeServerStoppedMessage(window, server, out);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (qstrcmp(argv[1], "pt") != 0 && qstrcmp(argv[1], "en") != 0)) {
        std::fprintf(stderr, "usage: %s pt|en OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const bool english = qstrcmp(argv[1], "en") == 0;
    const InterfaceLanguage::Language language = english ? InterfaceLanguage::English : InterfaceLanguage::Portuguese;
    const PictureFolder out(QString::fromLocal8Bit(argv[2]));

    registerTranslations();
    apptest::ensureApplication();
    QTranslator translator;
    translator.load(catalogueFor(language));
    qApp->installTranslator(&translator);
    applyApplicationStyle();

    tvtest::JackTestServer::Options options;
    options.rate = kRate;
    options.period = kPeriod;
    tvtest::JackTestServer server(options);
    std::string error;
    if (!server.start(&error))
        return fail(error.c_str());

    const UserFolders folders(english);
    folders.writeSettings();
    if (!seedPractice(folders.locations().iniFile, english))
        return fail("the practice log for the pictures could not be written");
    // Every message box is answered with Ok in place of the user.
    apptest::PromptRecorder prompts;
    int status = 0;
    {
        MainWindow window(language, folders.locations());
        apptest::settle();
        if (window.mode() != Idle)
            return fail("the stored JACK devices did not open");
        status = takePictures(window, folders.locations().iniFile, server, out);
    }
    apptest::settle();
    for (const QString& text : prompts.texts())
        std::printf("message shown: %s\n", qPrintable(text));
    return status;
}
