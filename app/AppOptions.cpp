#include "AppOptions.h"

#include "AppSettings.h"
#include "AudioEngine.h"
#include "ChainLatencyPlan.h"
#include "CompensationOptions.h"
#include "StreamSettings.h"
#include "ImageExpand.h"
#include "Pictures.h"
#include "RoundTripPanel.h"
#include "UserPrompt.h"
#include "WindowFaces.h"
#include "ui_appOptions.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPalette>

namespace {

const char* const kApplicationName = "Tonvera Pro";
const char* const kCollapsedPicture = ":/image/options/warningexpand.png";
const char* const kExpandedPicture = ":/image/options/warningcollapse.png";
const char* const kLogoPicture = ":/image/options/logo-som.png";
constexpr int kMaxFramesInFlight = 4096;  // buffer size x number of buffers
constexpr int kLowestAsioFileRate = 44100;
// The strip along the bottom that the no-devices message uses when there is
// nothing to measure.
const QRect kRoundTripStrip(12, 408, 400, 40);

} // namespace

AppOptions::AppOptions(QWidget* mainWindow, AudioEngine* engine, AppSettings* settings,
                       AudioInterfaceFactory interfaces)
    : QDialog(mainWindow), ui_(new Ui::AppOptions), mainWindow_(mainWindow), engine_(engine), settings_(settings)
{
    ui_->setupUi(this);
    tv::applyWindowFaces(this);
    setFixedSize(631, 450);

    DeviceBrowser::Widgets lists;
    lists.inputList = ui_->audioDeviceInpList;
    lists.outputList = ui_->audioDeviceOutList;
    lists.infoList = ui_->audioDeviceNfoList;
    lists.inputEdit = ui_->audioDeviceInpEdit;
    lists.outputEdit = ui_->audioDeviceOutEdit;
    lists.sampleRateBox = ui_->sampleRateBox;
    lists.messageParent = this;
    devices_ = std::make_unique<DeviceBrowser>(lists, std::move(interfaces));

    for (QTreeWidget* list : {ui_->audioDeviceInpList, ui_->audioDeviceOutList}) {
        list->setColumnCount(2);
        list->setColumnHidden(1, true);
    }
    ui_->audioDeviceNfoList->setColumnCount(1);

    QPalette advanced = ui_->advancedLabel->palette();
    advanced.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 70, 213));
    advanced.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 70, 213));
    advanced.setColor(QPalette::Disabled, QPalette::WindowText, QColor(112, 111, 113));
    ui_->advancedLabel->setPalette(advanced);
    ui_->label_11->setPixmap(tv::loadPicture(QLatin1String(kLogoPicture)));
    // The blue text opens and closes the advanced section as the arrow does.
    ui_->advancedLabel->setCursor(Qt::PointingHandCursor);
    ui_->advancedLabel->setFocusPolicy(Qt::TabFocus);
    ui_->advancedLabel->installEventFilter(this);
    QPalette reason = ui_->noDevicesLabel->palette();
    reason.setColor(QPalette::WindowText, QColor(170, 20, 20));
    ui_->noDevicesLabel->setPalette(reason);
    ui_->noDevicesLabel->hide();

    offerLongRecordings();
    buildHeader();
    buildRoundTripPanel();
    compensation_ = new CompensationOptions({ui_->otherGroupBox, ui_->autoStartCheck, ui_->autoSaveCheck,
                                             ui_->bufferSizeBox, ui_->nmrBuffersBox});
    connectForm();
}

// The form lists 0 to 10 minutes; a whole session needs more. Beyond ten
// minutes the list goes in fives up to the longest recording.
void AppOptions::offerLongRecordings()
{
    QComboBox* box = ui_->minComboBox;
    const int last = box->itemText(box->count() - 1).toInt();
    for (int minutes = (last / 5 + 1) * 5; minutes * 60 <= kLongestRecordingSeconds; minutes += 5)
        box->addItem(QString::number(minutes));
}

AppOptions::~AppOptions() = default;

void AppOptions::buildHeader()
{
    header_ = new ImageExpand(ui_->advancedWidget);
    header_->setImages(QLatin1String(kCollapsedPicture), QLatin1String(kExpandedPicture));
    header_->fitTo(ui_->advancedWidget->width(), ui_->advancedWidget->height());
}

void AppOptions::buildRoundTripPanel()
{
    roundTrip_ = new RoundTripPanel(this, kRoundTripStrip, &settings_->measuredRoundTrips,
                                    [this] { return roundTripChoice(); });
    connect(roundTrip_, &RoundTripPanel::storedFiguresChanged, this, &AppOptions::roundTripFiguresChanged);
}

// The devices, rate and buffers chosen in the dialog right now, as the
// loopback measurement opens them and files its figure: with the frames per
// cycle the engine's stream would run for them and the stored algorithm.
RoundTripPanel::Choice AppOptions::roundTripChoice()
{
    RoundTripPanel::Choice choice;
    int apiNumber = 0;
    const SideChoice& in = devices_->choice(Side::Input);
    const SideChoice& out = devices_->choice(Side::Output);
    if (!pairApi(&apiNumber) || devices_->sampleRate() <= 0 || in.device.channels <= 0)
        return choice;
    // The pair as Confirm merges it: a duplex device serves both sides.
    AudioDeviceRef input = in.device;
    AudioDeviceRef output = out.device;
    if (in.duplex)
        output = in.device;
    else if (out.duplex)
        input = out.device;
    const int rate = devices_->sampleRate();
    choice.usable = true;
    const int inputChannels = qMin(in.device.channels, 2);
    ChainLatencyPlan plan;
    plan.sampleRate = rate;
    plan.bufferSize = bufferSize_;
    plan.algorithm = settings_->algorithm;
    const int streamFrames = plan.streamFrames();
    choice.request = {apiNumber, output.deviceNumber, 2, input.deviceNumber, inputChannels,
                      rate, unsigned(streamFrames), numberOfBuffers_};
    choice.setup = {AppSettings::apiNameFor(apiNumber), input.name, output.name, rate, streamFrames, numberOfBuffers_};
    return choice;
}

// The engine runs the stored devices: it follows their figure at once, even
// if the dialog is then cancelled.
void AppOptions::roundTripFiguresChanged()
{
    engine_->config.measuredRoundTripFrames = settings_->measuredRoundTrips.frames(roundTripSetupFrom(*settings_));
}

// The interface both sides would run on, as mergeApis decides it, without
// changing the choice or asking anything.
bool AppOptions::pairApi(int* apiNumber) const
{
    const SideChoice& in = devices_->choice(Side::Input);
    const SideChoice& out = devices_->choice(Side::Output);
    if (in.duplex)
        *apiNumber = in.device.apiNumber;
    else if (out.duplex)
        *apiNumber = out.device.apiNumber;
    else if (in.device.apiNumber == out.device.apiNumber)
        *apiNumber = in.device.apiNumber;
    else
        return false;
    return *apiNumber != 0;
}

void AppOptions::connectForm()
{
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(ui_->cancelBtn, &QPushButton::clicked, this, &AppOptions::cancelOptions);
    connect(ui_->okBtn, &QPushButton::clicked, this, &AppOptions::confirmOptions);
    connect(header_, &ImageExpand::visibilityRequested, this, &AppOptions::showAdvancedOptions);
    connect(ui_->sampleRateBox, indexChanged, this, &AppOptions::chooseSampleRate);
    connect(ui_->nmrBuffersBox, indexChanged, this, &AppOptions::chooseBufferCount);
    connect(ui_->bufferSizeBox, indexChanged, this, &AppOptions::chooseBufferSize);
    connect(ui_->audioDeviceInpList, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* row, int) { chooseInputDevice(row); });
    connect(ui_->audioDeviceOutList, &QTreeWidget::itemPressed, this,
            [this](QTreeWidgetItem* row, int) { chooseOutputDevice(row); });
    connect(ui_->minComboBox, indexChanged, this, &AppOptions::chooseMinutes);
    connect(ui_->secComboBox, indexChanged, this, &AppOptions::chooseSeconds);
    connect(ui_->autoStartCheck, &QCheckBox::clicked, this, &AppOptions::setAutoStart);
    connect(ui_->autoSaveCheck, &QCheckBox::clicked, this, &AppOptions::setAutoSave);
    connect(ui_->refreshBtn, &QPushButton::clicked, this, &AppOptions::refreshDevices);
    connect(compensation_->checkBox(), &QCheckBox::clicked, this, [this] { enableConfirm(true); });
}

bool AppOptions::execOptions(bool currentFileSet)
{
    currentFileSet_ = currentFileSet;
    if (engine_->isRunning()) {
        UserPrompt::information(mainWindow_, QLatin1String(kApplicationName),
                                tr("Não é possível modificar opções durante o processamento"));
        return false;
    }
    engine_->releaseAudio();
    loadWorkingCopy();
    if (!devices_->fillDeviceLists()) {
        devices_->releaseInterfaces();
        return false;
    }
    listDevices();
    ui_->sampleRateBox->setEnabled(true);

    const int result = exec();
    roundTrip_->cancel();
    devices_->releaseInterfaces();
    return result == QDialog::Accepted;
}

// After the lists are filled: the rates of the chosen pair, the stored input
// described as if it had been pressed (leaving the buttons as they were: an
// unchanged configuration keeps Confirm disabled), and what the lists hold.
void AppOptions::listDevices()
{
    devices_->fillSampleRates();
    if (QTreeWidgetItem* inputRow = devices_->choice(Side::Input).row)
        devices_->showDeviceInfo(inputRow, Side::Input);
    showDeviceAvailability();
    roundTrip_->refresh();
}

void AppOptions::refreshDevices()
{
    roundTrip_->cancel();
    const SideChoice input = devices_->choice(Side::Input);
    const SideChoice output = devices_->choice(Side::Output);
    const int api = input.device.apiNumber != 0 ? input.device.apiNumber : apiNumber_;
    // New interface objects see devices and servers that appeared since.
    devices_->releaseInterfaces();
    devices_->load(input.device, output.device, api, devices_->sampleRate(), input.defined && output.defined);
    if (!devices_->fillDeviceLists()) {
        showDeviceAvailability();
        return;
    }
    listDevices();
    // A new listing is a change the user may want to confirm.
    enableConfirm(true);
}

void AppOptions::showDeviceAvailability()
{
    int inputs = 0;
    int outputs = 0;
    for (int i = 0; i < ui_->audioDeviceInpList->topLevelItemCount(); ++i)
        inputs += ui_->audioDeviceInpList->topLevelItem(i)->childCount();
    for (int i = 0; i < ui_->audioDeviceOutList->topLevelItemCount(); ++i)
        outputs += ui_->audioDeviceOutList->topLevelItem(i)->childCount();
    devicesListed_ = inputs > 0 && outputs > 0;
    ui_->noDevicesLabel->setVisible(!devicesListed_);
    roundTrip_->setVisible(devicesListed_);
    if (!devicesListed_)
        ui_->okBtn->setEnabled(false);
    else if (mustConfirm_)
        ui_->okBtn->setEnabled(true);
    // With nothing to confirm, Cancel is the way out even on a first run.
    ui_->cancelBtn->setEnabled(!mustConfirm_ || !devicesListed_);
}

bool AppOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->advancedLabel && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The text has no frame of its own: underlined, it shows it has the keyboard.
        QFont font = ui_->advancedLabel->font();
        font.setUnderline(event->type() == QEvent::FocusIn);
        ui_->advancedLabel->setFont(font);
    }
    if (watched == ui_->advancedLabel && ui_->advancedLabel->isEnabled()) {
        const bool clicked = event->type() == QEvent::MouseButtonRelease;
        const bool pressed = event->type() == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (clicked || pressed) {
            header_->toggle();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AppOptions::setTexts()
{
    ui_->retranslateUi(this);
    compensation_->setTexts();
    setWindowTitle(tr("%1 - Opções").arg(QLatin1String(kApplicationName)));
    roundTrip_->retranslate();
}

void AppOptions::loadWorkingCopy()
{
    setTexts();
    const AppSettings& s = *settings_;
    devices_->load(s.inputDevice(), s.outputDevice(), s.apiNumber, s.sampleRate, !s.settingsInvalid);
    bufferSize_ = s.bufferSize;
    numberOfBuffers_ = s.numberOfBuffers;
    apiNumber_ = s.apiNumber;

    // From the store, not the members: the boxes' handlers rewrite those.
    selectEntry(ui_->bufferSizeBox, s.bufferSize);
    selectEntry(ui_->nmrBuffersBox, s.numberOfBuffers);

    advancedExpanded_ = s.advancedOptionsVisible;
    header_->setCollapsed(!advancedExpanded_);
    ui_->advancedGroupBox->setVisible(advancedExpanded_);

    // The seconds box offers steps of 5; an odd stored time is shown (and
    // stored again on confirm) rounded down to one. The boxes' handlers keep
    // minutes_ and seconds_ in step with what they show.
    const int minutes = s.recordingLimitSeconds / 60;
    const int seconds = s.recordingLimitSeconds % 60 / 5 * 5;
    minutes_ = minutes;
    seconds_ = seconds;
    offerMinutes(minutes);
    selectEntry(ui_->minComboBox, minutes);
    selectEntry(ui_->secComboBox, seconds);
    applyRecordingTimeRules();

    ui_->autoSaveCheck->setChecked(s.autoSave);
    ui_->autoStartCheck->setChecked(s.autoStart);
    compensation_->load(s.compensatedDelay);
    showDelayMinimums();

    // Last, whatever the handlers above did: a usable configuration can be
    // left unchanged with Cancel, a fresh or broken one can only be confirmed.
    mustConfirm_ = s.firstExecution || s.settingsInvalid;
    devicesListed_ = true;  // until the lists say otherwise
    ui_->okBtn->setEnabled(mustConfirm_);
    ui_->cancelBtn->setEnabled(!mustConfirm_);
}

// Makes current the entry whose text is the value; the box's handler runs
// when the entry changes. A value the box does not offer changes nothing.
void AppOptions::selectEntry(QComboBox* box, int value)
{
    const int index = box->findText(QString::number(value));
    if (index >= 0)
        box->setCurrentIndex(index);
}

// A stored time between the listed ones gets its own entry, in order.
void AppOptions::offerMinutes(int minutes)
{
    QComboBox* box = ui_->minComboBox;
    if (box->findText(QString::number(minutes)) >= 0)
        return;
    int at = 0;
    while (at < box->count() && box->itemText(at).toInt() < minutes)
        ++at;
    box->insertItem(at, QString::number(minutes));
}

void AppOptions::cancelOptions()
{
    settings_->advancedOptionsVisible = advancedExpanded_;
    reject();
}

// Escape and the window's close button reject too; they keep the advanced
// section's state as Cancel does.
void AppOptions::reject()
{
    roundTrip_->cancel();
    settings_->advancedOptionsVisible = advancedExpanded_;
    QDialog::reject();
}

void AppOptions::confirmOptions()
{
    roundTrip_->cancel();
    if (!devices_->noCommonRateReason().isEmpty()) {
        // Stay open, nothing stored: the user has to pick another device.
        UserPrompt::warning(this, windowTitle(), devices_->noCommonRateReason());
        return;
    }
    int apiNumber = apiNumber_;
    const bool merged = mergeApis(&apiNumber);
    if (merged && !lowRateFileAccepted(apiNumber))
        return;  // the user wants to pick another device: stay open, store nothing
    const bool applied = merged && apply(apiNumber);
    if (applied)
        storeChoice(apiNumber);
    storeOptions();
    emit optionsConfirmed();
    if (applied)
        accept();
    else
        reject();
}

// One API for both sides: a duplex device on either side takes the other
// side along; otherwise both sides must already share their interface.
bool AppOptions::mergeApis(int* apiNumber)
{
    SideChoice& in = devices_->choice(Side::Input);
    SideChoice& out = devices_->choice(Side::Output);
    if (in.duplex) {
        out.device.deviceNumber = in.device.deviceNumber;
        out.device.name = in.device.name;
        *apiNumber = in.device.apiNumber;
        return true;
    }
    if (out.duplex) {
        in.device.deviceNumber = out.device.deviceNumber;
        in.device.name = out.device.name;
        *apiNumber = out.device.apiNumber;
        return true;
    }
    if (in.device.apiNumber == out.device.apiNumber) {
        *apiNumber = in.device.apiNumber;
        return true;
    }
    UserPrompt::information(this, windowTitle(),
                            tr("Dispositivos que não suportem o modo \"full duplex\" têm de pertencer à mesma API "
                               "áudio\n(Ex. Direct Sound)"));
    return false;
}

// ASIO runs 44100 Hz alone: a current file of a lower rate could not be
// played any more, so the user is asked first.
bool AppOptions::lowRateFileAccepted(int apiNumber)
{
    if (!currentFileSet_ || apiNumber != AudioApi::kAsio)
        return true;
    const int rate =
        AudioEngine::isWavName(engine_->playFileName()) ? engine_->activeRate() : engine_->config.sampleRate;
    if (rate >= kLowestAsioFileRate)
        return true;
    const int answer = UserPrompt::choose(
        this, windowTitle(),
        tr("O dispositivo de áudio especificado não suporta a reprodução do ficheiro actual.\nDeseja prosseguir?"),
        {tr("Sim"), tr("Não, especificar um novo dispositivo")});
    return answer == 0;
}

bool AppOptions::apply(int apiNumber)
{
    if (devices_->sampleRate() <= 0)
        return false;
    AudioDeviceRef& in = devices_->choice(Side::Input).device;
    AudioDeviceRef& out = devices_->choice(Side::Output).device;
    if (apiNumber == AudioApi::kAsio) {
        in.channels = 2;
        out.channels = 2;
    }
    // The engine opens at most two input channels (it uses the first) and
    // exactly two output channels; the store refuses larger counts, so a
    // device with more (ALSA's "default" reports dozens) is used with two.
    in.channels = qMin(in.channels, 2);
    if (out.channels > 2)
        out.channels = 2;
    if (in.channels <= 0 || out.channels != 2)
        return false;
    if (engine_->testAudioConfig(out.deviceNumber, 2, in.deviceNumber, in.channels, devices_->sampleRate(),
                                 bufferSize_, numberOfBuffers_, apiNumber))
        return true;
    UserPrompt::information(this, windowTitle(), tr("Não foi possível carregar as novas configurações para o àudio"));
    return false;
}

void AppOptions::storeChoice(int apiNumber)
{
    const AudioDeviceRef& in = devices_->choice(Side::Input).device;
    const AudioDeviceRef& out = devices_->choice(Side::Output).device;
    AppSettings& s = *settings_;
    s.setInputDeviceName(in.name);
    s.inputDeviceId = in.deviceNumber;
    s.inputChannels = in.channels;
    s.setOutputDeviceName(out.name);
    s.outputDeviceId = out.deviceNumber;
    s.outputChannels = out.channels;
    s.sampleRate = devices_->sampleRate();
    s.bufferSize = bufferSize_;
    s.numberOfBuffers = numberOfBuffers_;
    s.setApiNumber(apiNumber);
    apiNumber_ = apiNumber;
    engine_->config = streamConfigFrom(s);
    s.firstExecution = false;
    s.settingsInvalid = false;
}

// Kept whether or not the devices were applied.
void AppOptions::storeOptions()
{
    settings_->advancedOptionsVisible = advancedExpanded_;
    settings_->autoStart = ui_->autoStartCheck->isChecked();
    settings_->autoSave = ui_->autoSaveCheck->isChecked();
    settings_->recordingLimitSeconds = minutes_ * 60 + seconds_;
    settings_->compensatedDelay = compensation_->compensated();
}

// The shortest delay at the ear each buffer choice gives, at the chosen
// rate, on the chosen interface, with the stored algorithm.
void AppOptions::showDelayMinimums()
{
    ChainLatencyPlan plan;
    plan.sampleRate = devices_->sampleRate() > 0 ? devices_->sampleRate() : settings_->sampleRate;
    plan.bufferSize = bufferSize_;
    plan.numberOfBuffers = numberOfBuffers_;
    const int api = devices_->choice(Side::Input).device.apiNumber;
    plan.apiNumber = api != 0 ? api : apiNumber_;
    plan.algorithm = settings_->algorithm;
    compensation_->showMinimums(plan);
}

void AppOptions::showAdvancedOptions(int show)
{
    if (show != 0 && show != 1)
        return;
    advancedExpanded_ = show == 1;
    ui_->advancedGroupBox->setVisible(advancedExpanded_);
}

void AppOptions::chooseSampleRate(int index)
{
    if (!devices_->rateListReady() || index < 0)
        return;
    devices_->setSampleRate(ui_->sampleRateBox->itemData(index).toInt());
    showDelayMinimums();
    enableConfirm(true);
}

void AppOptions::chooseBufferCount(int index)
{
    if (index < 0)
        return;
    numberOfBuffers_ = ui_->nmrBuffersBox->itemText(index).toInt();
    showDelayMinimums();
    enableConfirm(true);
}

// The number of buffers is limited so that no more than 4096 frames are in
// flight: 128 to 512 frames offer 2 to 8 buffers, 1024 frames 2 to 4.
void AppOptions::chooseBufferSize(int index)
{
    if (index < 0)
        return;
    bufferSize_ = ui_->bufferSizeBox->itemText(index).toInt();
    QComboBox* buffers = ui_->nmrBuffersBox;
    const bool wasBlocked = buffers->blockSignals(true);
    const int remembered = buffers->currentText().toInt();
    buffers->clear();
    for (int n = 2; n <= 8 && n * bufferSize_ <= kMaxFramesInFlight; ++n)
        buffers->addItem(QString::number(n));
    const int kept = buffers->findText(QString::number(remembered));
    buffers->setCurrentIndex(kept >= 0 ? kept : buffers->count() - 1);
    chooseBufferCount(buffers->currentIndex());
    buffers->blockSignals(wasBlocked);
    showDelayMinimums();
    enableConfirm(true);
}

void AppOptions::chooseInputDevice(QTreeWidgetItem* row)
{
    enableConfirm(devices_->showDeviceInfo(row, Side::Input));
}

void AppOptions::chooseOutputDevice(QTreeWidgetItem* row)
{
    enableConfirm(devices_->showDeviceInfo(row, Side::Output));
}

void AppOptions::chooseMinutes(int index)
{
    if (index < 0)
        return;
    minutes_ = ui_->minComboBox->itemText(index).toInt();
    seconds_ = ui_->secComboBox->currentText().toInt();
    applyRecordingTimeRules();
    enableConfirm(true);
}

void AppOptions::chooseSeconds(int index)
{
    if (index < 0)
        return;
    minutes_ = ui_->minComboBox->currentText().toInt();
    seconds_ = ui_->secComboBox->itemText(index).toInt();
    applyRecordingTimeRules();
    enableConfirm(true);
}

// The longest recording has no seconds beyond its minutes, 5 seconds is the
// shortest. Moving the seconds box runs chooseSeconds again, which updates
// seconds_.
void AppOptions::applyRecordingTimeRules()
{
    if (minutes_ * 60 < kLongestRecordingSeconds) {
        ui_->secComboBox->setEnabled(true);
    } else {
        ui_->secComboBox->setCurrentIndex(0);
        ui_->secComboBox->setEnabled(false);
    }
    if (minutes_ == 0 && seconds_ == 0)
        ui_->secComboBox->setCurrentIndex(1);
}

void AppOptions::setAutoStart(bool) { enableConfirm(true); }

void AppOptions::setAutoSave(bool) { enableConfirm(true); }

// Nothing can be confirmed while a list is empty. Every change of the
// choice passes here, so the measured figure shown follows it.
void AppOptions::enableConfirm(bool on)
{
    ui_->okBtn->setEnabled(on && devicesListed_);
    roundTrip_->refresh();
}
