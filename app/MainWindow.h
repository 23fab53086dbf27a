#pragma once

#include "AppSettings.h"
#include "EventDispatch.h"
#include "InterfaceLanguage.h"
#include "LanguageRestart.h"
#include "StreamFailure.h"
#include "WindowEvent.h"
#include "WindowMode.h"

#include <QMainWindow>
#include <QString>
#include <memory>

class AppOptions;
class AudioProblemPrompt;
class AudioEngine;
class AutoStartNotice;
class ClientList;
class ClientPicker;
class ClientSession;
class PracticeDatabase;
class PracticeLog;
class PracticeRecorder;
class CollapsiblePanels;
class LivePlots;
class EffectProcessor;
class FeedbackControls;
class FilePanel;
class HelpLauncher;
class KeyboardAccess;
class LanguageChoice;
class ModeController;
class PlaybackBar;
class PlotTitles;
class QTimer;
class RealDelayDisplay;
class RunController;
class SettingsSaver;
class SystemTray;
class WindowClosing;
class WindowWidgets;
namespace Ui { class guiAppClass; }

// The main window of one application instance. It owns, for its whole life,
// the settings store, the audio engine and its effect processor, the options
// dialog, the plot worker and every widget.
//
// Every user command is a slot that records what it needs and posts a WindowEvent
// to the window; the window's event filter (installed on the application) then
// carries out only the newest event of each type. The work itself is done by
// the helpers below: RunController (starting and stopping every run),
// FeedbackControls (live feedback), FilePanel (recording and playback files,
// the clock), CollapsiblePanels (panels and window size), SystemTray,
// WindowClosing, and ModeController (which controls are usable). Each helper
// is handed the parts it works on; the window wires their signals.
//
// GUI thread only. The engine's runStopped() may be emitted on the audio
// callback thread; it reaches postRunStopped() queued on the GUI thread.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Settings are read from the user's own INI file unless other locations are given.
    explicit MainWindow(InterfaceLanguage::Language language,
                        const AppSettings::Locations& locations = AppSettings::standardLocations());
    ~MainWindow() override;

    // Read by the entry loop once the event loop has ended.
    InterfaceLanguage::Language language() const { return restart_.language(); }
    bool restartRequested() const { return restart_.isRequested(); }

    WindowMode mode() const;
    void setMode(WindowMode mode);

    // Posts a new WindowEvent of that type to this window.
    void postEvent(WindowEventKind::Type type);
    // The message prepared during construction for the start-up event; empty
    // when there is nothing to say.
    const QString& startupMessage() const { return startupMessage_; }

    // The parts the window's helpers (and tests) work with.
    Ui::guiAppClass& form() { return *form_; }
    WindowWidgets& widgets() { return *widgets_; }
    AudioEngine& engine() { return *engine_; }
    AppSettings& settings() { return *settings_; }
    AppOptions& options() { return *options_; }
    EffectProcessor& processor() { return *processor_; }
    LivePlots& plots() { return *plots_; }
    QTimer& tickTimer() { return *tickTimer_; }
    HelpLauncher& help() { return *help_; }
    ModeController& modes() { return *modes_; }
    RunController& runs() { return *runs_; }
    FeedbackControls& feedback() { return *feedback_; }
    FilePanel& files() { return *files_; }
    CollapsiblePanels& panels() { return *panels_; }
    SystemTray& tray() { return *tray_; }
    WindowClosing& closing() { return *closing_; }
    RealDelayDisplay& realDelay() { return *realDelay_; }
    LanguageChoice& languageChoice() { return *languageChoice_; }
    SettingsSaver& settingsSaver() { return *settingsSaver_; }
    KeyboardAccess& keyboard() { return *keyboard_; }
    PlaybackBar& playbackBar() { return *playbackBar_; }
    PlotTitles& plotTitles() { return *plotTitles_; }
    AutoStartNotice& autoStartNotice() { return *autoStartNotice_; }
    // The clients and the practice log, in the database beside the settings file.
    PracticeDatabase& practiceDatabase() { return *practiceDatabase_; }
    ClientList& clients() { return *clients_; }
    PracticeLog& practiceLog() { return *practiceLog_; }
    ClientSession& clientSession() { return *clientSession_; }
    PracticeRecorder& practiceRecorder() { return *practiceRecorder_; }
    ClientPicker& clientPicker() { return *clientPicker_; }

    // Which handler carries out each command event; the file panel, the tray
    // and the closing path register theirs here.
    EventDispatch& dispatch() { return dispatch_; }

    // Tells the plot worker which plot panels are open.
    void refreshPlotPanels();

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Live feedback.
    void followDelaySlider(int value);
    void commitDelay();
    void followPitchSlider(int value);
    void followVolumeSlider(int value);
    void takeAlgorithmChoice();
    void requestBypass(bool state);
    void startFeedback();
    void stopRun();
    void openOptions();

    // The engine's reports.
    void postRunStopped();
    void showEngineError();

    // The file panel.
    void openFile();
    void chooseNewFile();
    void startPlayback();
    void startRecording();
    void tickClock();

    // Panels, tray, help and language.
    void toggleFilePanel();
    void toggleTimePlot();
    void toggleSpectrumPlot();
    void openHelp();
    void chooseEnglish();
    void choosePortuguese();

signals:
    // The window entered a mode (every change through the mode controller,
    // whoever asked for it, also to the same mode).
    void modeChanged(WindowMode mode);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createEngineAndSettings(const AppSettings::Locations& locations);
    void registerEventHandlers();
    void setUpWidgets();
    void createHelpers();
    void setTexts();
    void connectSignals();
    bool minimisedIntoTray(QObject* watched, QEvent* event);
    void runStartupActions();
    void reportStoredDevices();
    void retryStoredDevices();
    void returnToIdle();
    void startFeedbackEvent();
    void setUpPractice(const QString& iniFile);

    std::unique_ptr<Ui::guiAppClass> form_;
    LanguageRestart restart_;
    QString startupMessage_;
    StreamFailure startupFailure_;
    bool devicesUsable_ = false;

    std::unique_ptr<HelpLauncher> help_;
    std::unique_ptr<AudioEngine> engine_;
    std::unique_ptr<AppSettings> settings_;
    AppOptions* options_ = nullptr;  // a child dialog, deleted explicitly first
    std::unique_ptr<EffectProcessor> processor_;
    std::unique_ptr<LivePlots> plots_;
    std::unique_ptr<WindowWidgets> widgets_;
    std::unique_ptr<ModeController> modes_;
    RunController* runs_ = nullptr;  // a child of the window
    std::unique_ptr<FeedbackControls> feedback_;
    std::unique_ptr<FilePanel> files_;
    std::unique_ptr<CollapsiblePanels> panels_;
    std::unique_ptr<SystemTray> tray_;
    std::unique_ptr<WindowClosing> closing_;
    std::unique_ptr<RealDelayDisplay> realDelay_;
    std::unique_ptr<AudioProblemPrompt> problems_;
    LanguageChoice* languageChoice_ = nullptr;  // a child of the window
    SettingsSaver* settingsSaver_ = nullptr;    // a child of the window
    KeyboardAccess* keyboard_ = nullptr;        // a child of the window
    PlaybackBar* playbackBar_ = nullptr;        // a child of the window
    AutoStartNotice* autoStartNotice_ = nullptr; // a child of the central widget
    std::unique_ptr<PlotTitles> plotTitles_;
    // The start-up has asked for the automatic start; its notice follows it.
    bool autoStartPending_ = false;
    QTimer* tickTimer_ = nullptr;
    EventDispatch dispatch_;
    std::unique_ptr<PracticeDatabase> practiceDatabase_;
    std::unique_ptr<ClientList> clients_;
    std::unique_ptr<PracticeLog> practiceLog_;
    std::unique_ptr<ClientSession> clientSession_;
    std::unique_ptr<PracticeRecorder> practiceRecorder_;
    ClientPicker* clientPicker_ = nullptr;  // a child of the window, deleted before the practice objects
    QString practiceMessage_;  // what the start-up says about the practice database
};
