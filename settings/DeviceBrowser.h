#pragma once

#include "AppSettings.h"
#include "AudioInterface.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

enum class Side { Input, Output };

// The options dialog's working choice for one side.
struct SideChoice {
    AudioDeviceRef device;          // apiNumber: the side's interface (0 before any)
    bool duplex = false;            // the device reported duplex channels
    bool defined = false;           // a choice exists that the system default must not replace
    bool found = false;             // the stored choice was matched to a row of this listing
    QTreeWidgetItem* row = nullptr; // the side's selected row; forgotten when the lists are rebuilt
};

// The sample rates the application runs at all.
const std::vector<unsigned int>& acceptedSampleRates();

// The rates offered for a pair: those of the output device, in its order,
// that are accepted, that the input device also has, and that are 44100 Hz
// or more when the input side's interface allows 44100 Hz alone.
std::vector<int> commonSampleRates(const RtAudio::DeviceInfo& output, const RtAudio::DeviceInfo& input,
                                   bool only44100);

// "16-bit signed, 32-bit float" for the formats' bits; a fixed remark for none.
QString describeFormats(RtAudioFormat formats);
// "8000Hz, 11025Hz, 44100Hz".
QString describeRates(const std::vector<unsigned int>& rates);
// The message for a pair of devices that share no rate the application runs at.
QString describeNoCommonRate(const RtAudio::DeviceInfo& input, const RtAudio::DeviceInfo& output);

// Lists the devices of the platform's two interfaces in the options dialog,
// finds the stored choice again, proposes the system's default devices when
// there is no usable stored choice, describes a pressed device and offers the
// sample rates the chosen pair has in common.
//
// GUI thread only, while the options dialog is open.
class DeviceBrowser {
public:
    struct Widgets {
        QTreeWidget* inputList = nullptr;
        QTreeWidget* outputList = nullptr;
        QTreeWidget* infoList = nullptr;
        QLineEdit* inputEdit = nullptr;
        QLineEdit* outputEdit = nullptr;
        QComboBox* sampleRateBox = nullptr;
        QWidget* messageParent = nullptr;
    };

    DeviceBrowser(const Widgets& widgets, AudioInterfaceFactory factory);
    ~DeviceBrowser();
    DeviceBrowser(const DeviceBrowser&) = delete;
    DeviceBrowser& operator=(const DeviceBrowser&) = delete;

    // Starts an opening from the stored choice. With storedChoiceUsable false
    // (first execution, or devices that failed) the system's defaults will be
    // proposed while listing.
    void load(const AudioDeviceRef& input, const AudioDeviceRef& output, int storedApi, int sampleRate,
              bool storedChoiceUsable);

    // Builds both device lists; false (after telling the user) when no
    // interface could be opened at all.
    bool fillDeviceLists();
    void addInterface(AudioInterface& audioInterface, const InterfaceSlot& slot);
    void addDevice(QTreeWidgetItem* parent, int apiNumber, const RtAudio::DeviceInfo& info, unsigned int number,
                   Side side);
    // Makes a pressed row the side's choice and describes the device; false
    // when the row cannot be used (Confirm must then be disabled).
    bool showDeviceInfo(QTreeWidgetItem* row, Side side);
    void fillSampleRates();
    // Lets the interfaces go (the dialog has closed); the rows stay on show.
    void releaseInterfaces();

    SideChoice& choice(Side side) { return side == Side::Input ? input_ : output_; }
    const SideChoice& choice(Side side) const { return side == Side::Input ? input_ : output_; }
    int sampleRate() const { return sampleRate_; }
    void setSampleRate(int rate) { sampleRate_ = rate; }
    bool rateListReady() const { return rateListReady_; }
    // Why no rate is offered for the chosen pair, naming the rates each side
    // runs at; empty while a rate is offered or before both sides are known.
    QString noCommonRateReason() const { return noCommonRateReason_; }

private:
    AudioInterface* interfaceFor(int apiNumber);
    QLineEdit* editOf(Side side) const;
    void proposeSystemDefault(QTreeWidgetItem* row, int apiNumber, const RtAudio::DeviceInfo& info, unsigned int number,
                              Side side);
    void matchStoredChoice(QTreeWidgetItem* row, int apiNumber, const RtAudio::DeviceInfo& info, unsigned int number,
                           Side side);
    bool describeDevice(const RtAudio::DeviceInfo& info);
    void selectSampleRate();

    Widgets w_;
    AudioInterfaceFactory factory_;
    std::map<int, std::unique_ptr<AudioInterface>> interfaces_;  // by API number
    SideChoice input_;
    SideChoice output_;
    int storedApi_ = 0;
    int sampleRate_ = 0;
    bool rateListReady_ = false;
    QString noCommonRateReason_;
};
