/*
 * Builds the main window, wires its helpers together and takes them down in a fixed order. Most
 * buttons do not act at once: their slot posts a WindowEvent, the application-wide event filter
 * catches it, and the dispatch table calls the helper that does the work. A run that ends comes
 * back the same way, from the engine's signal through an EngineStopped event and the run
 * controller to returnToIdle(). The helpers share the engine, the settings and the mode
 * controller, so construction order and the destructor's order both matter. Start-up questions and
 * the automatic run wait for a StartUp event posted at the end of the constructor.
 */
#include "MainWindow.h"

#include "ClientList.h"
#include "ClientPicker.h"
#include <QToolButton>
#include "ClientSession.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeRecorder.h"

#include "ActionButton.h"
#include "AppIdentity.h"
#include "AppOptions.h"
#include "AudioProblemPrompt.h"
#include "AudioEngine.h"
#include "BackgroundPicture.h"
#include "AutoStartNotice.h"
#include "CollapsiblePanels.h"
#include "LivePlots.h"
#include "EffectProcessor.h"
#include "WindowEvent.h"
#include "FeedbackControls.h"
#include "FilePanel.h"
#include "HelpLauncher.h"
#include "ImageExpand.h"
#include "KeyboardAccess.h"
#include "LanguageChoice.h"
#include "ModeController.h"
#include "Pictures.h"
#include "PlaybackBar.h"
#include "PlotTitles.h"
#include "RealDelayDisplay.h"
#include "RunController.h"
#include "SettingsSaver.h"
#include "StartupCheck.h"
#include "SystemTray.h"
#include "UserPrompt.h"
#include "WindowClosing.h"
#include "WindowFaces.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLocale>
#include <QTimer>

#include <utility>

namespace {

// The slider's keys, with the steps they take, under its own tool tip.
QString withSliderKeys(const QString& toolTip, const QSlider* slider, const QString& unit)
{
    // The numbers come from the slider, so the form must have set its range and steps first. With
    // a single step of 5 and the unit " ms" the first line reads "Setas: 5 ms a cada toque". The
    // unit's marker %2 appears four times and one arg() call fills them all.
    return toolTip + QLatin1Char('\n')
        + MainWindow::tr("Setas: %1%2 a cada toque\nPageUp/PageDown: %3%2\nHome/End: %4%2 / %5%2")
              .arg(slider->singleStep())
              .arg(unit)
              .arg(slider->pageStep())
              .arg(slider->minimum())
              .arg(slider->maximum());
}

// The value box takes a typed value; its tool tip says how.
QString withTypingHint(const QString& toolTip, const QSlider* slider, const QString& unit)
{
    // The limits are the slider's, not the box's own: a slider from 0 to 200 with " %" gives "de 0
    // a 200 %".
    return toolTip + QLatin1Char('\n')
        + MainWindow::tr("Escreva um valor inteiro de %1 a %2%3 e prima Enter.")
              .arg(slider->minimum())
              .arg(slider->maximum())
              .arg(unit);
}

} // namespace

// The order of these steps is a chain of needs: the form before the texts, the engine and settings
// before the options dialog, the helpers before the signals that name them, and the practice log
// before the first mode is set.
MainWindow::MainWindow(InterfaceLanguage::Language language, const AppSettings::Locations& locations)
    : form_(std::make_unique<Ui::guiAppClass>())
    , restart_(language)
{
    tv::initPictures();
    form_->setupUi(this);
    tv::applyWindowFaces(this);
    setWindowTitle(appName());

    help_ = std::make_unique<HelpLauncher>(HelpLauncher::defaultCollectionFile(language),
                                           HelpLauncher::defaultCacheFolder(language),
                                           HelpLauncher::bookmarksFileBeside(locations.iniFile));
    // Must come before the dialog below, which is given plain pointers to both objects.
    createEngineAndSettings(locations);

    options_ = new AppOptions(this, engine_.get(), settings_.get());

    processor_ = std::make_unique<EffectProcessor>();
    // The engine gets a plain pointer; the window keeps the processor, and the destructor frees it
    // after the engine.
    engine_->setEffectProcessor(processor_.get());

    AudioEngine* engine = engine_.get();
    // The plots ask for the running state and the rate through these two functions at the time of
    // need, so they don't hold copies that go stale when a run starts.
    plots_ = std::make_unique<LivePlots>(form_->timePlotBox, form_->specPlotBox,
                                         StreamFacts{[engine] { return engine->isRunning(); },
                                                     [engine] { return engine->runRate(); }});
    engine_->setSampleTap(plots_.get());

    // The handlers look up their helpers when an event arrives, so they can be registered before
    // the helpers exist.
    registerEventHandlers();
    // Installed on the application, the filter sees events for other objects too, and it is
    // already active while the helpers are being made. Code in eventFilter() must therefore allow
    // for helpers that are still null.
    qApp->installEventFilter(this);

    setUpWidgets();
    // Connected after setUpWidgets(), so controls moved while stored values are restored do not
    // reach the slots that report changed parameters to the settings saver.
    connectSignals();
    setUpPractice(locations.iniFile);
    plots_->updateScales();

    // The client session and the practice recorder are connected to modeChanged by now, so they
    // can follow the first mode as well.
    setMode(devicesUsable_ ? Idle : NoDevices);

    move(200, 200);
    show();
    // Posted, not called: dialogs opened by the start-up actions then run from the event loop,
    // with the window fully built and shown.
    postEvent(WindowEventKind::StartUp);
}

MainWindow::~MainWindow()
{
    // First of all, so that no event still under way is dispatched to a helper that has already
    // been destroyed.
    qApp->removeEventFilter(this);
    // Notes typed in an open clients dialog are stored while the database is there.
    delete clientPicker_;
    // Deleted here by hand, ahead of the window's other children, which QObject would delete after
    // this destructor's body.
    clientPicker_ = nullptr;
    // A run still going is logged while the engine can still be asked about it.
    practiceRecorder_.reset();
    // The recorder holds a pointer to the client session, so it has to be gone before this line.
    clientSession_.reset();
    // The dialog holds the engine and the store; it goes before them. The
    // engine goes next: it waits for a running callback to finish, which still
    // uses the effect processor and the plot worker.
    if (options_) {
        // Ends the dialog if it is still open before it is deleted.
        options_->done(0);
        delete options_;
        options_ = nullptr;
    }
    // The processor and the plots were handed to the engine as plain pointers, so they are freed
    // after it.
    engine_.reset();
    settings_.reset();
    processor_.reset();
    plots_.reset();
}

// Reads the settings and checks them against a new engine. The three results are kept because they
// are used later: devicesUsable_ picks the first mode, while the message and the failure wait for
// runStartupActions().
void MainWindow::createEngineAndSettings(const AppSettings::Locations& locations)
{
    engine_ = std::make_unique<AudioEngine>();
    settings_ = std::make_unique<AppSettings>(locations);
    const bool readOk = settings_->read();
    // The result of read() is passed on, so a failed read is judged together with the devices
    // instead of ending the start-up here.
    const StartupCheck check = checkStoredSettings(*settings_, readOk, *engine_);
    devicesUsable_ = check.devicesUsable;
    startupMessage_ = check.message;
    startupFailure_ = check.deviceFailure;
}

// Maps each posted event kind to the helper that carries it out. A new kind needs an entry here as
// well as a slot that posts it.
void MainWindow::registerEventHandlers()
{
    dispatch_.on(WindowEventKind::PlayFile, [this] { files_->playEvent(); });
    dispatch_.on(WindowEventKind::OpenFile, [this] { files_->openFileEvent(); });
    dispatch_.on(WindowEventKind::NewFile, [this] { files_->newFileEvent(); });
    dispatch_.on(WindowEventKind::Bypass, [this] { feedback_->applyBypass(); });
    // Goes through the window's own method, since an automatic start has a notice to show
    // afterwards.
    dispatch_.on(WindowEventKind::StartFeedback, [this] { startFeedbackEvent(); });
    dispatch_.on(WindowEventKind::StartRecording, [this] { files_->recordEvent(); });
    // endRun() leads to the controller's runEnded signal, which is connected to returnToIdle().
    dispatch_.on(WindowEventKind::EngineStopped, [this] { runs_->endRun(); });
    dispatch_.on(WindowEventKind::Tick, [this] { files_->tickEvent(); });
    dispatch_.on(WindowEventKind::Delay, [this] { feedback_->applyDelay(); });
    dispatch_.on(WindowEventKind::Pitch, [this] { feedback_->applyPitch(); });
    dispatch_.on(WindowEventKind::Volume, [this] { feedback_->applyVolume(); });
    dispatch_.on(WindowEventKind::StartUp, [this] { runStartupActions(); });
}

void MainWindow::setUpWidgets()
{
    // The tool tips must be in place before createHelpers(), where KeyboardAccess adds key names
    // to them. Calling setTexts() again later would lose the "(F1)" on the help button.
    setTexts();

    form_->vboxLayout->setContentsMargins(5, 0, 5, 0);
    form_->centralwidget->setContentsMargins(0, 0, 0, 0);
    tv::setBackgroundPicture(form_->copyright, QStringLiteral(":/image/quilloncopyright.png"));
    tv::setBackgroundPicture(form_->timePlotBox, QStringLiteral(":/image/timeplot.png"));
    tv::setBackgroundPicture(form_->specPlotBox, QStringLiteral(":/image/specplot.png"));

    widgets_ = std::make_unique<WindowWidgets>(*form_);
    panels_ = std::make_unique<CollapsiblePanels>(*this, *form_, *widgets_, [this] { refreshPlotPanels(); });
    // The full height is taken while every panel is still in place.
    panels_->rememberFullSize();
    // All panels start hidden; restore() below opens the chosen ones once the helpers exist.
    panels_->hideAll();

    createHelpers();

    // The stored panel visibility counts if automatic saving is on; otherwise the panels open as
    // the defaults say, whatever the file holds.
    const SettingsValues& panelsFrom = settings_->autoSave ? static_cast<const SettingsValues&>(*settings_)
                                                           : settings_->defaults();
    panels_->restore(panelsFrom.filePanelVisible, panelsFrom.timePlotVisible, panelsFrom.spectrumPlotVisible);

    // The helpers take over the stored values here, while the window's change slots are still
    // unconnected.
    feedback_->restoreParameters();
    files_->restoreAtStartup();

    // minimisedIntoTray() switches this off for the close event it posts itself.
    closing_->setConfirmOnClose(true);
}

// Each helper gets the parts it works on; those it hands work to are made first.
void MainWindow::createHelpers()
{
    runs_ = new RunController(*engine_, *processor_, *plots_, this);
    tickTimer_ = new QTimer(this);
    // These hooks use files_ and tray_, which are made further down. They are looked up at the
    // call, so no mode may be set until createHelpers() has finished.
    modes_ = std::make_unique<ModeController>(
        *form_, *widgets_,
        ModeController::Hooks{[this] { requestBypass(false); }, [this] { files_->clearCurrentFile(); },
                              [this] { files_->redisplayCurrentFile(); }, [this] { files_->resetTimeDisplay(); },
                              [this] { tray_->refreshMenu(); }, [this] { emit modeChanged(modes_->mode()); }});
    realDelay_ = std::make_unique<RealDelayDisplay>(form_->realDelayLabel);
    tray_ = std::make_unique<SystemTray>(*this, *modes_);
    // Needs the mode controller, the run controller and the delay display, and is itself passed on
    // to the file panel, the settings saver and later the practice parts.
    feedback_ = std::make_unique<FeedbackControls>(FeedbackControls::Parts{
        *form_, *widgets_, *settings_, *engine_, *processor_, *modes_, *runs_, *realDelay_, *this});
    playbackBar_ = new PlaybackBar(*engine_, form_->progressFrame, form_->fileFrame);
    // Makes the window the owner of the bar, so it is deleted with the window's other children.
    playbackBar_->setParent(this);
    plotTitles_ = std::make_unique<PlotTitles>(form_->timePlotLabelBox, form_->spectralLabel, widgets_->timeHeader,
                                               widgets_->spectralHeader);
    files_ = std::make_unique<FilePanel>(FilePanel::Parts{*this, language(), *form_, *widgets_, *settings_, *engine_,
                                                          *plots_, *modes_, *runs_, *feedback_, *playbackBar_,
                                                          *plotTitles_, *tickTimer_, *this});
    problems_ = std::make_unique<AudioProblemPrompt>(*this, *help_, [this] { openHelp(); });
    // Made after the feedback controls and the file panel, which it is given by reference, and
    // before the closing helper, which is given the saver.
    settingsSaver_ = new SettingsSaver(SettingsSaver::Parts{*this, *form_, *feedback_, *files_, restart_, *settings_});
    closing_ = std::make_unique<WindowClosing>(
        WindowClosing::Parts{*this, *tray_, *runs_, *modes_, *settingsSaver_, *settings_, restart_});
    // In the footer's gap between the exit button and the copyright panel.
    languageChoice_ = new LanguageChoice(this, restart_, form_->footerFrame, QRect(255, 5, 22, 24));
    // The language button ends the Tab chain, so it has to exist before the keyboard helper is
    // built.
    keyboard_ = new KeyboardAccess(KeyboardAccess::Parts{*this, *form_, *widgets_, languageChoice_->button(), *modes_,
                                                         *playbackBar_});
    // Comes after the keyboard helper, whose chain links these two buttons directly; placed
    // earlier, the bar's stop would be overwritten by that link.
    playbackBar_->placeInTabChain(widgets_->stopPlaybackButton, widgets_->newFileButton);
    autoStartNotice_ = new AutoStartNotice(form_->centralwidget, form_->paramsFrame, [this] { stopRun(); });
}

void MainWindow::setTexts()
{
    // The form sets these too; setting them again here puts every text in the
    // window's own translation context as well.
    const QString name = appName();
    Ui::guiAppClass& f = *form_;
    f.paramsBoxLabel->setText(tr("Parâmetros de biofeedback"));
    f.filePlotLabel->setText(tr("Gravar / Ouvir biofeedback"));
    f.timePlotLabelBox->setText(tr("Representação temporal do sinal de entrada"));
    f.spectralLabel->setText(tr("Representação espectral do sinal de entrada"));

    // The units begin with a space because the texts put the marker right behind the number:
    // "%1%2" gives "50 ms". A translation has to keep that space.
    const QString ms = tr(" ms");
    const QString percent = tr(" %");
    f.delayLabel->setText(tr("Atraso"));
    // Slider and value box take their limits from the same slider, so both tips name the same
    // range.
    f.delaySlider->setToolTip(withSliderKeys(tr("Ajustar atraso"), f.delaySlider, ms));
    f.delayValEdit->setToolTip(withTypingHint(tr("Atraso actual"), f.delaySlider, ms));
    f.pitchLabel->setText(tr("Pitch"));
    f.pitchSlider->setToolTip(withSliderKeys(tr("Modificar tonalidade"), f.pitchSlider, percent));
    f.pitchValEdit->setToolTip(withTypingHint(tr("Pitch actual"), f.pitchSlider, percent));
    f.volumeLabel->setText(tr("Volume"));
    f.volumeSlider->setToolTip(withSliderKeys(tr("Ajustar volume"), f.volumeSlider, percent));
    f.volumeValEdit->setToolTip(withTypingHint(tr("Volume actual"), f.volumeSlider, percent));
    f.bypassCheckBox->setText(tr("Bypass do áudio"));
    f.tpitchBtn->setText(tr("Processamento no tempo"));
    f.fpitchBtn->setText(tr("Processamento na frequência"));

    f.fileLabel->setText(tr("Ficheiro actual"));

    f.helpButton->setText(tr("Ajuda"));
    f.helpButton->setToolTip(tr("Ajuda do %1").arg(name));
    f.optButton->setText(tr("Opções"));
    f.optButton->setToolTip(tr("Opções do %1").arg(name));
    f.closeButton->setText(tr("Sair"));
    f.closeButton->setToolTip(tr("Sair do %1").arg(name));
}

void MainWindow::connectSignals()
{
    // The slot just posts an event, so the clean-up after a run happens later from the event loop
    // and not inside the engine's signal.
    connect(engine_.get(), &AudioEngine::runStopped, this, &MainWindow::postRunStopped);
    connect(runs_, &RunController::runEnded, this, &MainWindow::returnToIdle);
    connect(tickTimer_, &QTimer::timeout, this, &MainWindow::tickClock);
    connect(engine_.get(), &AudioEngine::errorRaised, this, &MainWindow::showEngineError);

    Ui::guiAppClass& f = *form_;
    // The delay has two signals: one for each new value and one for letting go of the handle.
    // Pitch and volume use the first alone.
    connect(f.delaySlider, &QSlider::valueChanged, this, &MainWindow::followDelaySlider);
    connect(f.delaySlider, &QSlider::sliderReleased, this, &MainWindow::commitDelay);
    connect(f.pitchSlider, &QSlider::valueChanged, this, &MainWindow::followPitchSlider);
    connect(f.volumeSlider, &QSlider::valueChanged, this, &MainWindow::followVolumeSlider);
    // clicked is not sent when code checks a radio button with setChecked(), so restoring the
    // stored algorithm does not count as a choice.
    connect(f.tpitchBtn, &QRadioButton::clicked, this, &MainWindow::takeAlgorithmChoice);
    connect(f.fpitchBtn, &QRadioButton::clicked, this, &MainWindow::takeAlgorithmChoice);
    // toggled also reports changes made by code, unlike clicked, so the tray follows the check box
    // however it was changed.
    connect(f.bypassCheckBox, &QCheckBox::toggled, this, &MainWindow::requestBypass);
    connect(f.helpButton, &QPushButton::clicked, this, &MainWindow::openHelp);
    connect(f.optButton, &QPushButton::clicked, this, &MainWindow::openOptions);
    connect(f.closeButton, &QPushButton::clicked, this, &MainWindow::close);
    // Slots run in the order they were connected: the confirmed options are saved first, then the
    // feedback controls learn that the stream settings changed.
    connect(options_, &AppOptions::optionsConfirmed, settingsSaver_, &SettingsSaver::saveNow);
    connect(options_, &AppOptions::optionsConfirmed, this, [this] { feedback_->streamSettingsChanged(); });

    WindowWidgets& w = *widgets_;
    const auto clicked = &ActionButton::activated;
    connect(w.startFeedbackButton, clicked, this, &MainWindow::startFeedback);
    connect(w.stopFeedbackButton, clicked, this, &MainWindow::stopRun);
    connect(w.recordButton, clicked, this, &MainWindow::startRecording);
    connect(w.playFileButton, clicked, this, &MainWindow::startPlayback);
    // Stopping a recording that joined the feedback leaves the feedback running.
    connect(w.stopPlaybackButton, clicked, this, [this] { files_->stopEvent(); });
    connect(w.openFileButton, clicked, this, &MainWindow::openFile);
    connect(w.newFileButton, clicked, this, &MainWindow::chooseNewFile);
    connect(w.fileHeader, &ImageExpand::visibilityRequested, this, &MainWindow::toggleFilePanel);
    connect(w.timeHeader, &ImageExpand::visibilityRequested, this, &MainWindow::toggleTimePlot);
    connect(w.spectralHeader, &ImageExpand::visibilityRequested, this, &MainWindow::toggleSpectrumPlot);

    SystemTray* tray = tray_.get();
    connect(tray, &SystemTray::startRequested, this, &MainWindow::startFeedback);
    // The tray sends no state of its own; the wanted one is the opposite of what the feedback
    // controls hold at that moment.
    connect(tray, &SystemTray::bypassToggleRequested, this, [this] { requestBypass(!feedback_->bypass()); });
    connect(tray, &SystemTray::stopRequested, this, &MainWindow::stopRun);
    connect(tray, &SystemTray::quitRequested, this, &MainWindow::close);
    // Nobody sees the plots in the tray: the worker stops drawing at its next tick.
    connect(tray, &SystemTray::windowHidden, this, [this] { plots_->setVisible(false, false); });
    // Reads the panels again instead of switching both plots on, so a plot whose panel is closed
    // stays off.
    connect(tray, &SystemTray::windowRestored, this, &MainWindow::refreshPlotPanels);
    connect(keyboard_, &KeyboardAccess::helpRequested, this, &MainWindow::openHelp);
    connect(languageChoice_, &LanguageChoice::languageChosen, this,
            [this](InterfaceLanguage::Language language) { closing_->chooseLanguage(language); });
}

WindowMode MainWindow::mode() const
{
    return modes_->mode();
}

void MainWindow::setMode(WindowMode mode)
{
    modes_->setMode(mode);
}

// Opens the practice database beside the settings file and builds the parts that use it. It needs
// the feedback, file, mode and run helpers, so it runs after setUpWidgets().
void MainWindow::setUpPractice(const QString& iniFile)
{
    practiceDatabase_ = std::make_unique<PracticeDatabase>();
    practiceDatabase_->open(PracticeDatabase::pathBeside(iniFile));
    // Kept for runStartupActions(), because the window is not shown yet and a dialog would have
    // nothing behind it.
    practiceMessage_ = practiceDatabase_->takeMessage();
    clients_ = std::make_unique<ClientList>(*practiceDatabase_);
    practiceLog_ = std::make_unique<PracticeLog>(*practiceDatabase_);
    clientSession_ = std::make_unique<ClientSession>(
        ClientSession::Parts{*this, *form_, *feedback_, *files_, *settings_, *modes_, *runs_}, *clients_);
    // The recorder keeps a pointer to the client session, which is why the destructor removes the
    // recorder first.
    practiceRecorder_ = std::make_unique<PracticeRecorder>(PracticeRecorder::Parts{*engine_, *feedback_, *settings_},
                                                           *practiceLog_, clientSession_.get());
    // Both answer every mode change, whoever made it: the log begins and ends
    // its runs, and a client switch that waited for a run to end is made.
    connect(this, &MainWindow::modeChanged, clientSession_.get(), &ClientSession::finishPendingSwitch);
    connect(this, &MainWindow::modeChanged, practiceRecorder_.get(), &PracticeRecorder::followMode);
    // At the right end of the parameters header, clear of its title.
    clientPicker_ = new ClientPicker(form_->paramsFrame, QRect(384, 0, 100, 18), *clientSession_, *clients_,
                                     *practiceLog_, [this](const QString& path) { return files_->playRecording(path); },
                                     this);
    // The picker's button is made after the chain was built, so it is added behind the language
    // button.
    keyboard_->appendToTabChain(clientPicker_->button());
    // Last, when the picker and the recorder are there to work with the client that is brought
    // back.
    clientSession_->restoreRemembered();
}

void MainWindow::postEvent(WindowEventKind::Type type)
{
    WindowEvent::post(this, type);
}

void MainWindow::refreshPlotPanels()
{
    // isVisible() is false for an open panel too while the window itself is hidden. That is why
    // this is repeated at each start of a run and when the window returns from the tray.
    plots_->setVisible(form_->timePlotBox->isVisible(), form_->specPlotBox->isVisible());
}

// Returning true stops an event from reaching its receiver. The checks go from outdated events,
// through minimising, to the window's own posted events; what none of them takes is delivered as
// usual.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Tested before the dispatch, so an event that a newer one has replaced is dropped without
    // running its handler.
    if (WindowEvent::isSuperseded(event))
        return true;
    if (minimisedIntoTray(watched, event))
        return true;
    // Only this window's own events: another window of the process (there is
    // one per instance, but tests make several) handles its own.
    if (watched == this && dispatch_.dispatch(event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::minimisedIntoTray(QObject* watched, QEvent* event)
{
    // The state is compared for equality, so a window that is minimised and also marked maximised
    // does not match and minimises normally.
    if (watched != this || event->type() != QEvent::WindowStateChange || windowState() != Qt::WindowMinimized)
        return false;
    // Without a tray icon to bring it back, the window minimises as any other.
    if (!tray_ || !tray_->canTakeWindow())
        return false;
    // Going to the tray is not leaving the application, so the close below must not ask the user
    // to confirm.
    closing_->setConfirmOnClose(false);
    // Posted so that closeEvent() runs after the state change has been dealt with. The event queue
    // takes ownership of the new event.
    QCoreApplication::postEvent(this, new QCloseEvent);
    event->ignore();
    return true;
}

// Takes at most one of three ways: a first execution, stored settings that don't work, or an
// automatic start. It can run a second time, since retryStoredDevices() posts StartUp again.
void MainWindow::runStartupActions()
{
    // exchange() empties the message before the dialog opens, so a second StartUp does not show it
    // again.
    if (!practiceMessage_.isEmpty())
        UserPrompt::warning(this, appName(), std::exchange(practiceMessage_, QString()));
    if (settings_->firstExecution) {
        // The options open after the message has been read, as both are shown one after the other.
        UserPrompt::information(this, appName(), startupMessage_);
        openOptions();
    } else if (settings_->settingsInvalid) {
        reportStoredDevices();
    } else if (settings_->autoStart) {
        // The panels were restored before the window was first shown, when no
        // plot counted as visible; without telling the plots again they would
        // stay dark for the whole automatic run.
        refreshPlotPanels();
        // Set before the event is posted; startFeedbackEvent() uses it to tell this start from one
        // the user asked for.
        autoStartPending_ = true;
        postEvent(WindowEventKind::StartFeedback);
    }
}

void MainWindow::startFeedbackEvent()
{
    // Has to come first, since the test below asks the engine whether the run really began.
    feedback_->startFeedback();
    // exchange() comes first in the condition, so the flag is cleared even when the engine failed
    // to start. If an automatic start fails and the user then presses start, the flag is false and
    // no notice appears.
    if (!std::exchange(autoStartPending_, false) || !engine_->isRunning())
        return;
    Ui::guiAppClass& f = *form_;
    // One of the two buttons supplies the name shown in the notice; with the frequency button
    // unchecked it is the time button's text.
    const QRadioButton* algorithm = f.fpitchBtn->isChecked() ? f.fpitchBtn : f.tpitchBtn;
    autoStartNotice_->showRunning(
        {f.delaySlider->value(), f.pitchSlider->value(), f.volumeSlider->value(), algorithm->text()});
}

// The stored devices did not open: the cause, with the options (pressed by
// default, as the dialog used to open by itself), another try, and the manual.
void MainWindow::reportStoredDevices()
{
    // Uses the message and failure that the last check left behind, either at construction or in a
    // retry.
    const AudioProblem problem = AudioProblems::forStoredDevices(startupFailure_, startupMessage_);
    problems_->show(problem, AudioProblemPrompt::Default::FirstAction,
                    {[this] { openOptions(); }, [this] { retryStoredDevices(); }});
}

// Once the user has started the server: the stored devices are tried again,
// and the start-up goes on as if they had opened the first time.
void MainWindow::retryStoredDevices()
{
    // The retry may be pressed after things have moved on. With a run going, or with settings that
    // are valid by now, checking the devices again would serve no purpose.
    if (engine_->isRunning() || !settings_->settingsInvalid)
        return;
    // The settings are already in memory and are not read again, so true is passed for the read.
    const StartupCheck check = checkStoredSettings(*settings_, true, *engine_);
    devicesUsable_ = check.devicesUsable;
    startupMessage_ = check.message;
    startupFailure_ = check.deviceFailure;
    // If the devices still fail, the mode is left as it was.
    if (devicesUsable_)
        setMode(Idle);
    // Runs the start-up actions again on the new result: the problem is reported once more while
    // settingsInvalid is set, otherwise an automatic start can follow.
    postEvent(WindowEventKind::StartUp);
}

// Puts the window back after a run, whichever way the run ended, because it hangs on the
// controller's runEnded signal.
void MainWindow::returnToIdle()
{
    plots_->stopPlots();
    // The timer is stopped here so that no further Tick events are posted without a run.
    if (tickTimer_->isActive())
        tickTimer_->stop();
    realDelay_->showStopped();
    feedback_->showReach();
    autoStartNotice_->dismiss();
    playbackBar_->stop();
    plotTitles_->showPlayedSignal(false);
    files_->runEnded();
    // Last, because the mode change is passed on to the client session and the recorder, which
    // should find the panels and files already settled.
    setMode(Idle);
}

// --- Live feedback ---

void MainWindow::followDelaySlider(int value)
{
    // The value is recorded before the saver is told, so a save made at that point would hold the
    // new delay.
    feedback_->recordDelay(value);
    settingsSaver_->parametersChanged();
}

void MainWindow::commitDelay()
{
    // Reports the end of a drag; the value itself already came through followDelaySlider(), so the
    // saver is not told again.
    feedback_->recordDelayRelease();
}

void MainWindow::followPitchSlider(int value)
{
    feedback_->recordPitch(value);
    settingsSaver_->parametersChanged();
}

void MainWindow::followVolumeSlider(int value)
{
    feedback_->recordVolume(value);
    settingsSaver_->parametersChanged();
}

void MainWindow::takeAlgorithmChoice()
{
    // The choice is read from the radio buttons, not passed in, so this also serves openOptions(),
    // where no button was clicked.
    feedback_->applyAlgorithm();
    settingsSaver_->parametersChanged();
}

// The common way for the check box, the tray menu and the mode controller's hook, which uses it to
// turn the bypass off. The tray is told each time so that its menu agrees.
void MainWindow::requestBypass(bool state)
{
    feedback_->recordBypass(state);
    tray_->showBypassState(state);
}

void MainWindow::startFeedback()
{
    // Brings the plots up to date before the start is posted, so the run begins with the panels
    // that are open now.
    refreshPlotPanels();
    postEvent(WindowEventKind::StartFeedback);
}

void MainWindow::stopRun()
{
    // Just asks for the stop. The window returns to idle later, when the controller reports
    // runEnded.
    runs_->stop();
}

void MainWindow::openOptions()
{
    // The dialog is told whether a file is loaded. If it returns false, nothing below runs and the
    // mode and the play file stay as they were.
    if (!options_->execOptions(files_->hasCurrentFile()))
        return;
    takeAlgorithmChoice();
    engine_->clearPlayFile();
    plots_->updateScales();
    // Also the way out of the NoDevices mode once the options have been accepted.
    setMode(Idle);
}

// --- The engine's reports ---

void MainWindow::postRunStopped()
{
    postEvent(WindowEventKind::EngineStopped);
}

void MainWindow::showEngineError()
{
    const StreamFailure& failure = engine_->lastFailure();
    // Copied because failure refers to the engine's own record, which may have changed by the time
    // the user presses retry.
    const bool playback = failure.playback;
    // The dialog's default is to close, unlike the start-up report, where the first action is. The
    // retry repeats what failed: a playback is started again as a playback, anything else as
    // feedback.
    problems_->show(AudioProblems::forEngineError(engine_->errorCode(), failure),
                    AudioProblemPrompt::Default::Close,
                    {[this] { openOptions(); },
                     [this, playback] { playback ? startPlayback() : startFeedback(); }});
}

// --- The file panel ---

void MainWindow::openFile()
{
    postEvent(WindowEventKind::OpenFile);
}

void MainWindow::chooseNewFile()
{
    postEvent(WindowEventKind::NewFile);
}

void MainWindow::startPlayback()
{
    // The same step as in startFeedback(): the plots must know which panels are open before the
    // run starts.
    refreshPlotPanels();
    postEvent(WindowEventKind::PlayFile);
}

void MainWindow::startRecording()
{
    refreshPlotPanels();
    postEvent(WindowEventKind::StartRecording);
}

void MainWindow::tickClock()
{
    // Ticks take the same queue as the buttons' events, so files_->tickEvent() runs in turn with
    // them.
    postEvent(WindowEventKind::Tick);
}

// --- Panels, tray, help and language ---

void MainWindow::toggleFilePanel()
{
    // The panel changes first, so what the saver is told about is the new visibility. The same
    // order holds for the two plots below.
    panels_->toggleFile();
    settingsSaver_->parametersChanged();
}

void MainWindow::toggleTimePlot()
{
    panels_->toggleTime();
    settingsSaver_->parametersChanged();
}

void MainWindow::toggleSpectrumPlot()
{
    panels_->toggleSpectrum();
    settingsSaver_->parametersChanged();
}

void MainWindow::openHelp()
{
    // Without a help window the user gets an error message, so the help button, F1 and the problem
    // dialog's help share one answer.
    if (help_->hasWindow()) {
        help_->showWindow();
        return;
    }
    UserPrompt::critical(this, appName(), tr("Não foi possível carregar o ficheiro de ajuda do %1").arg(appName()));
}

void MainWindow::chooseEnglish()
{
    // Takes the same path as the footer's language menu, so the closing helper decides here too.
    closing_->chooseLanguage(InterfaceLanguage::English);
}

void MainWindow::choosePortuguese()
{
    closing_->chooseLanguage(InterfaceLanguage::Portuguese);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Ordinary closes and the one posted for the tray both arrive here; the confirm setting made
    // beforehand tells the helper whether to ask.
    closing_->handle(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // The window's size is fixed by the panel rule; nothing follows a resize.
    event->accept();
}
