/*
 * Fills the input and output device lists from the available audio interfaces, keeps one working
 * choice per side and offers the sample rates both chosen devices share. load() sets the stored
 * pair first, because fillDeviceLists() compares every row it adds with that pair and may propose
 * system defaults instead. A pressed row goes through showDeviceInfo(), which describes the
 * device, updates the side's choice and rebuilds the rate box. All of them share the opened
 * interfaces in interfaces_, so device queries work only between fillDeviceLists() and
 * releaseInterfaces().
 */
#include "DeviceBrowser.h"

#include "AudioApi.h"
#include "UserPrompt.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

namespace {

QString dialogTitle()
{
    // The texts here are looked up in the "AppOptions" translation context, and the name is put in
    // after translation; renaming the context would lose the existing translations.
    return QCoreApplication::translate("AppOptions", "%1 - Opções").arg(QStringLiteral("Tonvera Pro"));
}

QString deviceName(const RtAudio::DeviceInfo& info) { return QString::fromStdString(info.name); }

bool contains(const std::vector<unsigned int>& rates, unsigned int rate)
{
    return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

// The parent given to the constructor appends the row and owns it, so the returned pointer is
// valid only until the list is cleared.
QTreeWidgetItem* addInfoRow(QTreeWidget* list, const QString& text)
{
    return new QTreeWidgetItem(list, QStringList(text));
}

QTreeWidgetItem* addInfoChild(QTreeWidgetItem* parent, const QString& text)
{
    return new QTreeWidgetItem(parent, QStringList(text));
}

} // namespace

const std::vector<unsigned int>& acceptedSampleRates()
{
    return AudioApi::supportedRates();
}

// Walks the output's rates and keeps those that the application accepts and the input also has, so
// the result follows the output's order. If all rates are accepted, an output with 22050, 44100
// and 48000 and an input with 44100 and 48000 give 44100 and 48000. The result is empty when
// nothing is shared.
std::vector<int> commonSampleRates(const RtAudio::DeviceInfo& output, const RtAudio::DeviceInfo& input,
                                   bool only44100)
{
    std::vector<int> offered;
    for (unsigned int rate : output.sampleRates) {
        if (!contains(acceptedSampleRates(), rate))
            continue;
        if (only44100 && rate < 44100)
            continue;
        if (!contains(input.sampleRates, rate))
            continue;
        offered.push_back(static_cast<int>(rate));
    }
    return offered;
}

// Tests each known bit in table order and joins the names: RTAUDIO_SINT16 | RTAUDIO_FLOAT32
// becomes "16-bit signed, 32-bit float". Each text must end in a comma and a space, since exactly
// two characters are cut off at the end.
QString describeFormats(RtAudioFormat formats)
{
    if (formats == 0)
        return QCoreApplication::translate("AppOptions", "Não existe suporte de tipos nativos..?!");
    static const struct {
        RtAudioFormat bit;
        const char* text;
    } names[] = {
        {RTAUDIO_SINT8, "8-bit signed, "},   {RTAUDIO_SINT16, "16-bit signed, "}, {RTAUDIO_SINT24, "24-bit signed, "},
        {RTAUDIO_SINT32, "32-bit signed, "}, {RTAUDIO_FLOAT32, "32-bit float, "}, {RTAUDIO_FLOAT64, "64-bit float, "},
    };
    QString text;
    for (const auto& name : names)
        if (formats & name.bit)
            text += QLatin1String(name.text);
    text.chop(2);  // drop the last ", " (an unknown bit alone leaves nothing to drop)
    return text;
}

// {44100, 48000} becomes "44100Hz, 48000Hz". An empty list gives an empty string, which is why
// describeNoCommonRate() puts in its own word for none.
QString describeRates(const std::vector<unsigned int>& rates)
{
    QStringList parts;
    for (unsigned int rate : rates)
        parts << QString::number(rate) + QStringLiteral("Hz");
    return parts.join(QStringLiteral(", "));
}

// Names what each side runs at and what the application runs at, so the user
// can see which device to change (a 48000 Hz-only headset against a card
// without 48000 Hz, say).
QString describeNoCommonRate(const RtAudio::DeviceInfo& input, const RtAudio::DeviceInfo& output)
{
    const QString none = QCoreApplication::translate("AppOptions", "nenhuma");
    const QString inputRates = input.sampleRates.empty() ? none : describeRates(input.sampleRates);
    const QString outputRates = output.sampleRates.empty() ? none : describeRates(output.sampleRates);
    // The four strings go into one arg() call, which fills both %1 places and does not search the
    // inserted text for further markers.
    return QCoreApplication::translate("AppOptions",
               "Os dispositivos escolhidos não têm nenhuma frequência de amostragem em comum que o %1 suporte.\n\n"
               "Entrada: %2\nSaída: %3\n%1: %4\n\n"
               "Escolha outro dispositivo de entrada ou de saída.")
        .arg(QStringLiteral("Tonvera Pro"), inputRates, outputRates, describeRates(acceptedSampleRates()));
}

DeviceBrowser::DeviceBrowser(const Widgets& widgets, AudioInterfaceFactory factory)
    : w_(widgets), factory_(std::move(factory))
{
}

DeviceBrowser::~DeviceBrowser() = default;

void DeviceBrowser::load(const AudioDeviceRef& input, const AudioDeviceRef& output, int storedApi, int sampleRate,
                         bool storedChoiceUsable)
{
    // The stored pair is the working choice, on the stored interface, until a
    // row is matched or pressed: a stored device that is not listed keeps
    // its number and interface rather than a meaningless "no interface".
    for (Side side : {Side::Input, Side::Output}) {
        SideChoice& c = choice(side);
        c.device = side == Side::Input ? input : output;
        c.device.apiNumber = storedApi;
        c.duplex = false;
        c.found = false;
        // A usable stored choice counts as defined from the start, which keeps
        // proposeSystemDefault() from replacing it. When it is false, the first default device
        // found may take the side.
        c.defined = storedChoiceUsable;
        c.row = nullptr;
        editOf(side)->setText(c.device.name);
    }
    storedApi_ = storedApi;
    sampleRate_ = sampleRate;
}

// Can run again: interfaces already open are reused and the factory is called only for those not
// in the map, so one that failed before is tried again. Returns false, after telling the user,
// when no interface could be opened.
bool DeviceBrowser::fillDeviceLists()
{
    w_.inputList->clear();
    w_.outputList->clear();
    w_.infoList->clear();
    // clear() deletes the tree items, so the remembered row pointers would dangle if they were
    // kept.
    input_.row = nullptr;
    output_.row = nullptr;

    for (const InterfaceSlot& slot : platformInterfaces()) {
        // operator[] adds an empty entry for an interface not opened yet. It has to be erased
        // again on failure, or the empty() test after the loop would count it as an open
        // interface.
        std::unique_ptr<AudioInterface>& audioInterface = interfaces_[slot.apiNumber];
        if (!audioInterface) {
            try {
                audioInterface = factory_(slot.apiNumber);
            } catch (const RtAudioError&) {
                // An interface this machine lacks is simply not offered.
            }
        }
        if (!audioInterface) {
            interfaces_.erase(slot.apiNumber);
            // The reference died with the erased entry, so nothing may use it after this point.
            continue;
        }
        addInterface(*audioInterface, slot);
    }

    if (interfaces_.empty()) {
        UserPrompt::information(w_.messageParent, dialogTitle(),
            QCoreApplication::translate("AppOptions", "Não existem dispositivos de àudio válidos instalados"));
        return false;
    }
    return true;
}

void DeviceBrowser::addInterface(AudioInterface& audioInterface, const InterfaceSlot& slot)
{
    unsigned int count = 0;
    try {
        count = audioInterface.deviceCount();
    } catch (const RtAudioError&) {
        // An interface that cannot count its devices is treated as having none, and gets no
        // heading in either list.
        count = 0;
    }
    if (count == 0)
        return;

    // Index 0 is the input side and 1 the output side, in both arrays.
    QTreeWidgetItem* rows[2];
    QTreeWidget* lists[2] = {w_.inputList, w_.outputList};
    for (int i = 0; i < 2; ++i) {
        // The heading's text is also data: showDeviceInfo() finds the interface of a pressed
        // device by looking up this label, so it must stay the slot's label, untranslated.
        rows[i] = new QTreeWidgetItem(lists[i], QStringList(QLatin1String(slot.label)));
        // Enabled but not selectable: a heading can be opened and closed, but not chosen as a
        // device.
        rows[i]->setFlags(Qt::ItemIsEnabled);
        QFont font = rows[i]->font(0);
        font.setPointSize(9);
        rows[i]->setFont(0, font);
    }

    // The try block surrounds the whole loop, so the first error ends the scan of this interface
    // with one warning, and the rows added before it stay.
    try {
        for (unsigned int number = 0; number < count; ++number) {
            const RtAudio::DeviceInfo info = audioInterface.deviceInfo(number);
            if (info.inputChannels != 0)
                addDevice(rows[0], slot.apiNumber, info, number, Side::Input);
            // Outputs need at least two channels, while one is enough for an input. A headset with
            // one input and two output channels appears in both lists; a mono output is left out.
            if (info.outputChannels > 1)
                addDevice(rows[1], slot.apiNumber, info, number, Side::Output);
        }
    } catch (const RtAudioError& e) {
        UserPrompt::warning(w_.messageParent, dialogTitle(),
            QCoreApplication::translate("AppOptions", "Não foi possível obter informação do dispositivo: %1")
                .arg(QString::fromStdString(e.getMessage())));
    }
    rows[0]->setExpanded(true);
    rows[1]->setExpanded(true);
}

void DeviceBrowser::addDevice(QTreeWidgetItem* parent, int apiNumber, const RtAudio::DeviceInfo& info,
                              unsigned int number, Side side)
{
    // RtAudio could not query this device, so its other fields say nothing useful and it gets no
    // row.
    if (!info.probed)
        return;
    // Column 1 holds the device number as text, and showDeviceInfo() reads it back from there to
    // query the device.
    auto* row = new QTreeWidgetItem(parent, QStringList{deviceName(info), QString::number(number)});
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    row->setTextAlignment(1, Qt::AlignCenter);

    // The proposal comes first because it rewrites the side's device number. On the stored
    // interface the same row can then be matched at once, which marks the side as found.
    proposeSystemDefault(row, apiNumber, info, number, side);
    matchStoredChoice(row, apiNumber, info, number, side);
}

// Only for a fresh or unusable configuration: the first device the system
// flags as its default for the side wins.
void DeviceBrowser::proposeSystemDefault(QTreeWidgetItem* row, int apiNumber, const RtAudio::DeviceInfo& info,
                                         unsigned int number, Side side)
{
    SideChoice& c = choice(side);
    const bool isDefault = side == Side::Input ? info.isDefaultInput : info.isDefaultOutput;
    if (!isDefault || c.defined)
        return;
    // The proposal carries its interface and duplex ability, so Confirm can
    // merge it even when it is not on the stored interface.
    row->setSelected(true);
    c.device.apiNumber = apiNumber;
    c.duplex = info.duplexChannels > 0;
    c.device.deviceNumber = static_cast<int>(number);
    c.device.name = deviceName(info);
    c.device.channels = static_cast<int>(side == Side::Input ? info.inputChannels : info.outputChannels);
    c.row = row;
    // Closes the side to later defaults, including those of the next interface.
    c.defined = true;
    editOf(side)->setText(c.device.name);
}

// Devices are found again by number and interface only: names are shown,
// never compared, since several devices may share one.
void DeviceBrowser::matchStoredChoice(QTreeWidgetItem* row, int apiNumber, const RtAudio::DeviceInfo& info,
                                      unsigned int number, Side side)
{
    SideChoice& c = choice(side);
    // The first match wins. The number alone is not enough, because each interface numbers its
    // devices from 0.
    if (c.found || apiNumber != storedApi_ || c.device.deviceNumber != static_cast<int>(number))
        return;
    row->setSelected(true);
    c.device.apiNumber = apiNumber;
    c.row = row;
    c.found = true;
    c.duplex = info.duplexChannels > 0;
    // For a stored device this is the stored name, not the one the interface reports now; the
    // stored channel count is kept as well.
    editOf(side)->setText(c.device.name);
}

// Returns true only when the device could be described and has become the side's choice. Headings,
// closed interfaces, failed queries and unprobed devices return false.
bool DeviceBrowser::showDeviceInfo(QTreeWidgetItem* row, Side side)
{
    w_.infoList->clear();
    // Only device rows have a parent, so this turns away both an empty press and a press on an
    // interface heading.
    if (!row || !row->parent() || interfaceByLabel(row->text(0)))
        return false;

    const QString label = row->parent()->text(0);
    const InterfaceSlot* slot = interfaceByLabel(label);
    AudioInterface* audioInterface = slot ? interfaceFor(slot->apiNumber) : nullptr;
    if (!audioInterface) {
        UserPrompt::warning(w_.messageParent, dialogTitle(),
            QCoreApplication::translate("AppOptions", "A interface de àudio %1 não é suportada.").arg(label));
        return false;
    }
    SideChoice& c = choice(side);
    c.device.apiNumber = slot->apiNumber;

    const unsigned int number = row->text(1).toUInt();
    RtAudio::DeviceInfo info;
    try {
        info = audioInterface->deviceInfo(number);
    } catch (const RtAudioError& e) {
        UserPrompt::warning(w_.messageParent, dialogTitle(),
            QCoreApplication::translate(
                "AppOptions", "Ocorreu um erro durante a aquisição de informação do dispositivo: %1")
                .arg(QString::fromStdString(e.getMessage())));
        w_.infoList->clear();
        return false;
    }
    if (!describeDevice(info))
        return false;

    // Number, name, channels and row are taken only after the device has been described, so a
    // failed query leaves them as they were.
    c.duplex = info.duplexChannels > 0;
    c.device.deviceNumber = static_cast<int>(number);
    c.device.name = deviceName(info);
    c.device.channels = static_cast<int>(side == Side::Input ? info.inputChannels : info.outputChannels);
    c.row = row;
    editOf(side)->setText(c.device.name);

    // Rebuilt on every usable press: the list must follow the pair even when
    // it could not be built at the opening (a side without a listed device).
    fillSampleRates();
    return true;
}

// Fills the info panel from the given data without querying the device again. The caller clears
// the panel first, as rows are only appended here.
bool DeviceBrowser::describeDevice(const RtAudio::DeviceInfo& info)
{
    QTreeWidgetItem* nameRow
        = addInfoRow(w_.infoList, QCoreApplication::translate("AppOptions", "Nome do dispositivo de áudio:"));
    QTreeWidgetItem* name = addInfoChild(nameRow, deviceName(info));
    QFont bold = name->font(0);
    bold.setWeight(75);
    name->setFont(0, bold);
    nameRow->setExpanded(true);

    // The name is already shown at this point, so the user can see which device gave no
    // information.
    if (!info.probed) {
        addInfoRow(w_.infoList,
            QCoreApplication::translate("AppOptions", "Não existe informação acerca do dispositivo seleccionado..."));
        return false;
    }

    QTreeWidgetItem* channels
        = addInfoRow(w_.infoList, QCoreApplication::translate("AppOptions", "Número de canais de entrada\\saída:"));
    addInfoChild(
        channels, QCoreApplication::translate("AppOptions", "Entrada: ") + QString::number(info.inputChannels));
    addInfoChild(channels, QCoreApplication::translate("AppOptions", "Saída: ") + QString::number(info.outputChannels));
    addInfoChild(
        channels, QCoreApplication::translate("AppOptions", "Duplex: ") + QString::number(info.duplexChannels));
    channels->setExpanded(true);

    QTreeWidgetItem* formats
        = addInfoRow(w_.infoList, QCoreApplication::translate("AppOptions", "Tipos de dados suportados:"));
    addInfoChild(formats, describeFormats(info.nativeFormats));
    formats->setExpanded(true);

    QTreeWidgetItem* rates
        = addInfoRow(w_.infoList, QCoreApplication::translate("AppOptions", "Frequências de amostragem (nativas):"));
    // These are all the rates the device reports, not just those the rate box offers for the pair.
    addInfoChild(rates, describeRates(info.sampleRates));
    rates->setExpanded(true);
    return true;
}

// Rebuilds the rate box for the current pair. Both devices are queried before the box is touched,
// so an early return leaves the previous list and working rate in place, with only the reason text
// cleared.
void DeviceBrowser::fillSampleRates()
{
    noCommonRateReason_.clear();
    AudioInterface* outputInterface = interfaceFor(output_.device.apiNumber);
    AudioInterface* inputInterface = interfaceFor(input_.device.apiNumber);
    // A negative number must stop here, since the casts to unsigned below would turn it into a
    // huge device number.
    if (!outputInterface || !inputInterface || output_.device.deviceNumber < 0 || input_.device.deviceNumber < 0)
        return;
    RtAudio::DeviceInfo outputInfo;
    RtAudio::DeviceInfo inputInfo;
    try {
        outputInfo = outputInterface->deviceInfo(static_cast<unsigned int>(output_.device.deviceNumber));
        inputInfo = inputInterface->deviceInfo(static_cast<unsigned int>(input_.device.deviceNumber));
    } catch (const RtAudioError&) {
        return;  // a stored device that is gone: the user picks another row
    }

    // Clearing, adding and selecting all make the combo box emit index changes. The flag stays
    // false until the list is complete, so these can be told apart from a choice by the user.
    rateListReady_ = false;
    w_.sampleRateBox->clear();
    // Cannot be null here: interfaceFor() returns an interface only for numbers that
    // interfaceByApi() knows.
    const bool only44100 = interfaceByApi(input_.device.apiNumber)->only44100;
    const std::vector<int> common = commonSampleRates(outputInfo, inputInfo, only44100);
    // The rate is stored as item data too, so selectSampleRate() need not parse the translated
    // text.
    for (int rate : common)
        w_.sampleRateBox->addItem(QString::number(rate) + QCoreApplication::translate("AppOptions", " Hz"), rate);
    noCommonRateReason_ = common.empty() ? describeNoCommonRate(inputInfo, outputInfo) : QString();
    selectSampleRate();
    rateListReady_ = true;
}

// The last offered rate not above the working one, else the first offered.
// RtAudio lists rates in ascending order, so this is the closest one below.
void DeviceBrowser::selectSampleRate()
{
    QComboBox* box = w_.sampleRateBox;
    int taken = 0;
    for (int i = 0; i < box->count(); ++i) {
        const int rate = box->itemData(i).toInt();
        if (rate <= sampleRate_) {
            taken = rate;
            box->setCurrentIndex(i);
        }
    }
    if (taken == 0 && box->count() > 0) {
        taken = box->itemData(0).toInt();
        box->setCurrentIndex(0);
    }
    // The selected rate becomes the working one, so the next rebuild starts from it and not from
    // the stored rate. With an empty box it becomes 0.
    sampleRate_ = taken;
}

// Destroys the open interfaces, and with them every pointer interfaceFor() has returned. Device
// queries find no interface afterwards until fillDeviceLists() opens them again.
void DeviceBrowser::releaseInterfaces() { interfaces_.clear(); }

// Only looks up what fillDeviceLists() opened and never opens anything itself. The map keeps
// ownership; nullptr means that the number is not one of this platform's slots or that its
// interface is not open.
AudioInterface* DeviceBrowser::interfaceFor(int apiNumber)
{
    if (!interfaceByApi(apiNumber))
        return nullptr;
    const auto it = interfaces_.find(apiNumber);
    return it == interfaces_.end() ? nullptr : it->second.get();
}

QLineEdit* DeviceBrowser::editOf(Side side) const { return side == Side::Input ? w_.inputEdit : w_.outputEdit; }
