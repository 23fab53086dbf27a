#pragma once

#include "AudioInterface.h"
#include "DeviceBrowser.h"
#include "RoundTripPanel.h"

#include <QDialog>

#include <memory>

class AppSettings;
class AudioEngine;
class CompensationOptions;
class ImageExpand;
class QComboBox;
class QTreeWidgetItem;

namespace Ui {
class AppOptions;
}

// The options dialog: audio interface and devices, sample rate, buffer size
// and number of buffers, the maximum recording time and two start-up
// options. It works on a private copy of the stored values, checks the
// chosen pair with the engine's device test when the user confirms, and only
// then writes the choice into the settings store and the engine. Writing the
// store to disk is the main window's business; optionsConfirmed() tells it.
//
// GUI thread only. The dialog opens only while the engine is stopped, and
// the engine lets its RtAudio object go before the devices are listed, so
// the dialog and the audio callback never use the audio library together.
class AppOptions : public QDialog {
    Q_OBJECT

public:
    // The main window is the parent. The engine and the store are not owned.
    // The factory opens the audio interfaces (a test may feed its own).
    AppOptions(QWidget* mainWindow, AudioEngine* engine, AppSettings* settings,
               AudioInterfaceFactory interfaces = openRtAudioInterface);
    ~AppOptions() override;

    // Runs the dialog modally; true when new devices were confirmed and
    // accepted by the engine. currentFileSet: the main window has a file.
    bool execOptions(bool currentFileSet);

    // The device lists' state (tests and the dialog's own slots).
    DeviceBrowser& devices() { return *devices_; }

public slots:
    void cancelOptions();
    void confirmOptions();
    void showAdvancedOptions(int show);
    void chooseSampleRate(int index);
    void chooseBufferCount(int index);
    void chooseBufferSize(int index);
    void chooseInputDevice(QTreeWidgetItem* row);
    void chooseOutputDevice(QTreeWidgetItem* row);
    void chooseMinutes(int index);
    void chooseSeconds(int index);
    void setAutoStart(bool on);
    void setAutoSave(bool on);
    // Lists the devices again, keeping the working choice where it is still
    // listed: a device plugged in, or a sound server started, after the
    // dialog opened.
    void refreshDevices();

    void reject() override;

    // Both lists show at least one device; without, Confirm is refused and
    // the dialog says why.
    bool devicesListed() const { return devicesListed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Confirm stored the dialog's choices in the settings store (whether or
    // not the devices were accepted): time to write them to disk.
    void optionsConfirmed();

private:
    void buildHeader();
    void offerLongRecordings();
    void offerMinutes(int minutes);
    void connectForm();
    void loadWorkingCopy();
    void setTexts();
    void selectEntry(QComboBox* box, int value);
    void applyRecordingTimeRules();
    bool mergeApis(int* apiNumber);
    bool lowRateFileAccepted(int apiNumber);
    bool apply(int apiNumber);
    void storeChoice(int apiNumber);
    void storeOptions();
    void enableConfirm(bool on);
    void listDevices();
    void showDeviceAvailability();
    void buildRoundTripPanel();
    RoundTripPanel::Choice roundTripChoice();
    bool pairApi(int* apiNumber) const;
    void roundTripFiguresChanged();
    void showDelayMinimums();

    std::unique_ptr<Ui::AppOptions> ui_;
    QWidget* mainWindow_;
    AudioEngine* engine_;
    AppSettings* settings_;
    ImageExpand* header_ = nullptr;  // owned through the form
    CompensationOptions* compensation_ = nullptr;  // owned through the form
    std::unique_ptr<DeviceBrowser> devices_;
    RoundTripPanel* roundTrip_ = nullptr; // owned through the dialog

    // The working copy (the sample rate lives with the device lists).
    int bufferSize_ = 0;
    int numberOfBuffers_ = 0;
    int apiNumber_ = 0;
    bool advancedExpanded_ = false;
    bool currentFileSet_ = false;
    int minutes_ = 0;
    int seconds_ = 0;
    bool mustConfirm_ = false;    // a fresh or broken configuration
    bool devicesListed_ = false;  // both lists hold a device
};
