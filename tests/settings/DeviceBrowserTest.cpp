/*
 * Runs DeviceBrowser against made-up device tables and checks what it puts into real Qt widgets,
 * what it holds as the choice for each side and which prompts it raises. Most tests go through
 * open() or openFresh(), which build the browser, hand it the stored choice with load() and then
 * call fillDeviceLists(). The test then plays the user, pressing rows through showDeviceInfo() and
 * building the rate box with fillSampleRates(). A device's number is its position in its
 * interface's table, so the order of table entries matters. The free functions for common rates
 * and descriptions are tested directly, without the fixture.
 */
#include "DeviceBrowser.h"
#include "FakeInterfaces.h"
#include "PromptRecorder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Tests pick an interface by its position in platformInterfaces() and read apiNumber and label
// from the slot, so expectations don't spell out platform-specific values.
const InterfaceSlot& general() { return platformInterfaces()[0]; }     // DirectSound's role
const InterfaceSlot& lowLatency() { return platformInterfaces()[1]; }  // ASIO's role

// The dialog's widgets, bare.
class Browsing : public ::testing::Test {
protected:
    Browsing()
    {
        // Column 0 holds the device name and column 1 its number. The number is data as well as
        // display: UnusableRowsAreRefused changes column 1 and the browser then asks for that
        // other device.
        for (QTreeWidget* list : {&inputList, &outputList})
            list->setColumnCount(2);
        widgets.inputList = &inputList;
        widgets.outputList = &outputList;
        widgets.infoList = &infoList;
        widgets.inputEdit = &inputEdit;
        widgets.outputEdit = &outputEdit;
        widgets.sampleRateBox = &rateBox;
        widgets.messageParent = &window;
    }

    // Lists the tables with a stored choice (usable) or for a fresh start.
    DeviceBrowser& open(fake::Tables tables, AudioDeviceRef in, AudioDeviceRef out, int storedApi, int rate,
                        bool storedChoiceUsable)
    {
        // The order matters: load() supplies the choice that fillDeviceLists() tries to match with
        // a row.
        browser = std::make_unique<DeviceBrowser>(widgets, fake::factory(std::move(tables)));
        browser->load(in, out, storedApi, rate, storedChoiceUsable);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A test that expects this call to fail has to build its own browser, as
        // NoInterfaceAtAllIsReported does.
        EXPECT_TRUE(browser->fillDeviceLists());
        return *browser;
    }

    // The false flag at the end marks the placeholder choices as unusable, which lets the browser
    // propose system defaults instead. The rate is still handed to load() and later steers which
    // sample rate gets selected.
    DeviceBrowser& openFresh(fake::Tables tables, int rate = 22050)
    {
        return open(std::move(tables), {0, 0, "Não definido", 1}, {0, 0, "Não definido", 2},
                    general().apiNumber, rate, false);
    }

    // Joins name and number, so "Headset#1" checks in one comparison that the row shows the right
    // name and carries the right device number.
    static QStringList rowNames(QTreeWidgetItem* interfaceRow)
    {
        QStringList names;
        for (int i = 0; i < interfaceRow->childCount(); ++i)
            names << interfaceRow->child(i)->text(0) + "#" + interfaceRow->child(i)->text(1);
        return names;
    }

    // Top rows are interfaces, so comparing the whole list also proves that an interface without
    // devices got no row.
    static QStringList topLabels(const QTreeWidget& list)
    {
        QStringList labels;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            labels << list.topLevelItem(i)->text(0);
        return labels;
    }

    // Keeps the order of the box, so comparisons check the order of the rates as well as their
    // presence.
    QStringList rateItems() const
    {
        QStringList items;
        for (int i = 0; i < rateBox.count(); ++i)
            items << rateBox.itemText(i);
        return items;
    }

    // The information list as "top: child | child" lines.
    QStringList infoLines() const
    {
        QStringList lines;
        for (int i = 0; i < infoList.topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = infoList.topLevelItem(i);
            QStringList children;
            for (int c = 0; c < top->childCount(); ++c)
                children << top->child(c)->text(0);
            // The separator keeps the number of child rows visible: three children read "Entrada:
            // 2 | Saída: 2 | Duplex: 2", while a single child follows its heading without a bar.
            lines << (children.isEmpty() ? top->text(0) : top->text(0) + " " + children.join(" | "));
        }
        return lines;
    }

    // Only passed as the parent for messages; the lists and edits are plain members, not its
    // children, so Qt's parent ownership never deletes them.
    QWidget window;
    QTreeWidget inputList, outputList, infoList;
    QLineEdit inputEdit, outputEdit;
    QComboBox rateBox;
    DeviceBrowser::Widgets widgets;
    // Declared after the widgets it holds pointers to, so it is destroyed before them.
    std::unique_ptr<DeviceBrowser> browser;
    // Part of the fixture, so it exists before any browser is opened and prompts raised during the
    // listing are recorded too.
    PromptRecorder prompts;
};

TEST_F(Browsing, ListsEachDeviceUnderItsInterfaceInTheDirectionsItHas)
{
    // The numbers after a name are input, output and duplex channels. One input channel is enough
    // for the input list, but the output list needs two. Headset keeps number 1 in the input list
    // although Speakers, device 0, is skipped there: numbers count all devices, not just listed
    // rows.
    openFresh({{general().apiNumber,
                {fake::device("Speakers", 0, 2, 0), fake::device("Headset", 1, 2, 0), fake::device("Mono out", 0, 1, 0),
                 fake::unprobed("Ghost")}},
               {lowLatency().apiNumber, {}}});

    EXPECT_EQ(topLabels(inputList), QStringList{general().label});
    EXPECT_EQ(topLabels(outputList), QStringList{general().label});
    EXPECT_EQ(rowNames(inputList.topLevelItem(0)), QStringList{"Headset#1"});
    EXPECT_EQ(rowNames(outputList.topLevelItem(0)), (QStringList{"Speakers#0", "Headset#1"}))
        << "a one-channel output and an unprobed device are not offered";

    QTreeWidgetItem* interfaceRow = inputList.topLevelItem(0);
    // Enabled but not selectable: an interface row is a heading and can't become the choice.
    EXPECT_EQ(interfaceRow->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(interfaceRow->font(0).pointSize(), 9);
    EXPECT_TRUE(interfaceRow->isExpanded());
    EXPECT_TRUE(outputList.topLevelItem(0)->isExpanded());
    EXPECT_EQ(interfaceRow->child(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Browsing, FreshStartProposesTheFirstSystemDefaults)
{
    // The defaults sit on the other interface than the stored one (a fresh
    // store names the general interface), so only the proposal can pick them.
    openFresh({{general().apiNumber, {fake::device("Plain", 2, 2, 0)}},
        {lowLatency().apiNumber,
            {fake::device("Line out", 0, 2, 0, {44100}, false, true), fake::device("Mic", 1, 0, 0, {44100}, true),
                fake::device("Other mic", 2, 0, 0, {44100}, true),
                fake::device("Phones", 0, 2, 1, {44100}, false, true)}}});

    // Two devices are flagged as default input and two as default output, and the lowest number
    // wins on each side: Mic (1) over "Other mic" (2), and "Line out" (0) over Phones (3).
    const SideChoice& in = browser->choice(Side::Input);
    const SideChoice& out = browser->choice(Side::Output);
    EXPECT_EQ(in.device.deviceNumber, 1);
    EXPECT_EQ(in.device.name, "Mic");
    EXPECT_EQ(in.device.channels, 1);
    EXPECT_EQ(in.device.apiNumber, lowLatency().apiNumber);
    EXPECT_FALSE(in.duplex);
    EXPECT_TRUE(in.defined);
    // Fatal on purpose, since the next lines dereference the row.
    ASSERT_NE(in.row, nullptr);
    EXPECT_TRUE(in.row->isSelected());
    EXPECT_EQ(in.row->treeWidget(), &inputList);
    EXPECT_EQ(inputEdit.text(), "Mic");

    EXPECT_EQ(out.device.deviceNumber, 0);
    EXPECT_EQ(out.device.name, "Line out");
    EXPECT_EQ(out.device.channels, 2);
    EXPECT_EQ(out.device.apiNumber, lowLatency().apiNumber);
    ASSERT_NE(out.row, nullptr);
    EXPECT_TRUE(out.row->isSelected());
    EXPECT_EQ(outputEdit.text(), "Line out");
}

TEST_F(Browsing, UsableStoredChoiceIsFoundByNumberAndInterfaceNotName)
{
    // Both interfaces have a device 0, and the general one is also flagged as default in both
    // directions. Matching by number alone, or falling back to the defaults, would therefore pick
    // the wrong row.
    const fake::Tables tables = {
        {general().apiNumber, {fake::device("General 0", 2, 2, 0, {44100}, true, true)}},
        {lowLatency().apiNumber, {fake::device("Renamed card", 2, 2, 2), fake::device("Second", 2, 2, 0)}}};
    open(tables, {0, 0, "Old name", 2}, {0, 1, "Old out", 2}, lowLatency().apiNumber, 44100, true);

    const SideChoice& in = browser->choice(Side::Input);
    const SideChoice& out = browser->choice(Side::Output);
    EXPECT_TRUE(in.found);
    // The duplex flag comes from the device that was found: "Renamed card" has two duplex
    // channels, "Second" has none.
    EXPECT_TRUE(in.duplex);
    EXPECT_EQ(in.row->parent()->text(0), lowLatency().label) << "not the general interface's device 0";
    EXPECT_EQ(in.row->text(0), "Renamed card");
    EXPECT_EQ(inputEdit.text(), "Old name") << "the stored name is shown until a row is pressed";
    EXPECT_FALSE(inputList.topLevelItem(0)->child(0)->isSelected());
    EXPECT_TRUE(out.found);
    EXPECT_FALSE(out.duplex);
    EXPECT_EQ(out.row->text(0), "Second");
    EXPECT_EQ(out.device.deviceNumber, 1);
    EXPECT_EQ(in.device.deviceNumber, 0) << "system defaults never replace a usable stored choice";
}

TEST_F(Browsing, StoredDeviceThatIsGoneLeavesNoRowSelected)
{
    // Number 4 is stored for the input but the table holds only device 0. The stored number and
    // name survive while the row stays null, so code that uses a choice's row has to allow for
    // null.
    open({{general().apiNumber, {fake::device("Only", 2, 2, 0)}}}, {0, 4, "Unplugged", 1}, {0, 0, "Only", 2},
         general().apiNumber, 22050, true);
    const SideChoice& in = browser->choice(Side::Input);
    EXPECT_FALSE(in.found);
    EXPECT_EQ(in.row, nullptr);
    EXPECT_EQ(in.device.deviceNumber, 4);
    EXPECT_EQ(inputEdit.text(), "Unplugged");
    EXPECT_TRUE(inputList.selectedItems().isEmpty());
}

TEST_F(Browsing, FailingDeviceKeepsTheRowsListedSoFar)
{
    // The error at "Broken" ends the listing of this interface, so "Never" is missing although it
    // is a good device. openFresh() still expects fillDeviceLists() to return true: a partial list
    // counts as success.
    openFresh({{general().apiNumber,
        {fake::device("First", 2, 2, 0), fake::failing("Broken"), fake::device("Never", 2, 2, 0)}}});
    EXPECT_EQ(rowNames(inputList.topLevelItem(0)), QStringList{"First#0"});
    EXPECT_EQ(rowNames(outputList.topLevelItem(0)), QStringList{"First#0"});
    EXPECT_TRUE(inputList.topLevelItem(0)->isExpanded());
    // Fatal, because the next lines index the first prompt.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(prompts.shown[0].title, QString::fromUtf8("Tonvera Pro - Opções"));
    EXPECT_EQ(prompts.shown[0].text,
              QString::fromUtf8("Não foi possível obter informação do dispositivo: error probing device Broken"));
}

TEST_F(Browsing, NoInterfaceAtAllIsReported)
{
    // Built by hand because open() expects the listing to succeed. With no interface available
    // fillDeviceLists() returns false, even though the stored choice is marked usable.
    browser = std::make_unique<DeviceBrowser>(widgets, fake::factory({}));
    browser->load({}, {}, general().apiNumber, 22050, true);
    EXPECT_FALSE(browser->fillDeviceLists());
    EXPECT_EQ(prompts.texts(), QStringList {QString::fromUtf8("Não existem dispositivos de àudio válidos instalados")});
    EXPECT_EQ(prompts.shown[0].kind, UserPrompt::Kind::Information);
}

TEST_F(Browsing, PressedDeviceIsDescribedAndBecomesTheChoice)
{
    // The card isn't flagged as a system default, so the choice checked below comes from pressing
    // the row. The format mask 0x12 combines 0x02 (16-bit signed) and 0x10 (32-bit float).
    openFresh({{general().apiNumber,
                {fake::device("Card", 2, 2, 2, {8000, 11025, 44100}, false, false, 0x12)}}});
    QTreeWidgetItem* row = outputList.topLevelItem(0)->child(0);
    ASSERT_TRUE(browser->showDeviceInfo(row, Side::Output));
    EXPECT_EQ(infoLines(),
        (QStringList {QString::fromUtf8("Nome do dispositivo de áudio: Card"),
            QString::fromUtf8("Número de canais de entrada\\saída: Entrada: 2 | Saída: 2 | Duplex: 2"),
            QString::fromUtf8("Tipos de dados suportados: 16-bit signed, 32-bit float"),
            QString::fromUtf8("Frequências de amostragem (nativas): 8000Hz, 11025Hz, 44100Hz")}));
    // 75 is bold on the 0 to 99 font weight scale.
    EXPECT_EQ(infoList.topLevelItem(0)->child(0)->font(0).weight(), 75);
    for (int i = 0; i < infoList.topLevelItemCount(); ++i)
        EXPECT_TRUE(infoList.topLevelItem(i)->isExpanded());

    const SideChoice& out = browser->choice(Side::Output);
    EXPECT_EQ(out.row, row);
    EXPECT_TRUE(out.duplex);
    EXPECT_EQ(out.device.apiNumber, general().apiNumber);
    EXPECT_EQ(out.device.name, "Card");
    EXPECT_EQ(outputEdit.text(), "Card");
}

TEST_F(Browsing, UnusableRowsAreRefused)
{
    openFresh({{general().apiNumber, {fake::device("Card", 2, 2, 0), fake::device("Flaky", 2, 2, 0)}}});

    // Refused silently, so the CoreAudio message below is the first prompt recorded.
    EXPECT_FALSE(browser->showDeviceInfo(inputList.topLevelItem(0), Side::Input)) << "an interface row";
    EXPECT_TRUE(prompts.shown.empty());

    // The browser finds the interface through the text of the row's parent, so an unknown label is
    // enough to be refused. The parent item lives on the stack and deletes its child, which is why
    // foreign needs no delete.
    QTreeWidgetItem foreignParent(QStringList{"CoreAudio"});
    auto* foreign = new QTreeWidgetItem(&foreignParent, QStringList{"Device", "0"});
    EXPECT_FALSE(browser->showDeviceInfo(foreign, Side::Input));
    EXPECT_EQ(prompts.texts().value(0), QString::fromUtf8("A interface de àudio CoreAudio não é suportada."));

    // The table holds devices 0 and 1, so 9 is out of range. The press asks the interface again
    // with the number in column 1 instead of relying on what the listing saw.
    QTreeWidgetItem* gone = inputList.topLevelItem(0)->child(1);
    gone->setText(1, "9");  // the device vanished since the listing
    EXPECT_FALSE(browser->showDeviceInfo(gone, Side::Input));
    EXPECT_EQ(prompts.texts().value(1),
        QString::fromUtf8("Ocorreu um erro durante a aquisição de informação do dispositivo: device ID is invalid!"));
    // None of the three refusals leaves anything in the information list.
    EXPECT_EQ(infoList.topLevelItemCount(), 0);
}

TEST_F(Browsing, UnprobedDeviceShowsItsNameOnly)
{
    // Probed while listing, not any more when pressed: a flaky driver.
    struct Flaky : AudioInterface {
        // Counts queries per object: the first deviceInfo() call reports the device as probed, so
        // it gets listed, and later calls don't. A new Flaky would start again with a probed
        // answer.
        int calls = 0;
        unsigned int deviceCount() override { return 1; }
        RtAudio::DeviceInfo deviceInfo(unsigned int) override
        {
            RtAudio::DeviceInfo info = fake::device("Flaky", 2, 2, 0).info;
            info.probed = ++calls == 1;
            return info;
        }
    };
    // Throwing stands for an interface that can't be opened; the browser has to skip it and still
    // list the other one.
    browser = std::make_unique<DeviceBrowser>(widgets, [](int api) -> std::unique_ptr<AudioInterface> {
        if (api != general().apiNumber)
            throw RtAudioError("no", RtAudioError::INVALID_USE);
        return std::make_unique<Flaky>();
    });
    browser->load({}, {}, general().apiNumber, 22050, true);
    ASSERT_TRUE(browser->fillDeviceLists());
    QTreeWidgetItem* row = inputList.topLevelItem(0)->child(0);
    // Unlike the refusals in UnusableRowsAreRefused, this one does fill the information list, with
    // the name and a notice, yet still returns false.
    EXPECT_FALSE(browser->showDeviceInfo(row, Side::Input));
    EXPECT_EQ(infoLines(),
        (QStringList {QString::fromUtf8("Nome do dispositivo de áudio: Flaky"),
            QString::fromUtf8("Não existe informação acerca do dispositivo seleccionado...")}));
}

// The sample rates of a pair: output device rates x input device rates.
struct RateCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    // The order counts: offered rates follow the output device's order, not the input's.
    std::vector<unsigned int> outputRates;
    std::vector<unsigned int> inputRates;
    // The rate given to load(), which the selection tries not to exceed.
    int workingRate;
    QStringList items;
    // 0 when no rate is offered.
    int chosenRate;
};

class RateList : public Browsing, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateList, OffersTheCommonAcceptedRatesAndKeepsTheClosestBelow)
{
    const RateCase& c = GetParam();
    // Each device is flagged as default for its direction, so the fresh start selects both and
    // fillSampleRates() has a pair to compare.
    openFresh({{general().apiNumber,
                  {fake::device("Out", 0, 2, 0, c.outputRates, false, true),
                      fake::device("In", 2, 0, 0, c.inputRates, true)}}},
        c.workingRate);
    browser->fillSampleRates();
    EXPECT_EQ(rateItems(), c.items);
    EXPECT_EQ(browser->sampleRate(), c.chosenRate);
    // An empty box returns an invalid variant, which toInt() turns into 0.
    EXPECT_EQ(rateBox.currentData().toInt(), c.items.isEmpty() ? 0 : c.chosenRate);
    // Ready means the list was built, not that it has entries: this holds for the empty cases too.
    EXPECT_TRUE(browser->rateListReady());
    // No rate at all is explained, naming what each side runs at.
    if (c.items.isEmpty()) {
        const QString reason = browser->noCommonRateReason();
        EXPECT_TRUE(reason.contains(describeRates(c.inputRates))) << reason.toStdString();
        EXPECT_TRUE(reason.contains(describeRates(c.outputRates))) << reason.toStdString();
        // No device in the empty cases runs at 48000, so this text can only come from the
        // application's own rates.
        EXPECT_TRUE(reason.contains(QStringLiteral("48000Hz"))) << "what the application runs at";
    } else {
        EXPECT_TRUE(browser->noCommonRateReason().isEmpty());
    }
}

// A rate is offered if both devices and the application run at it; 16000 and 96000 fail the last
// test. The selection is the last offered rate not above the working rate, or the first one if
// none fits. With 22050, 44100, 48000 offered, working at 32000 gives 22050, and working at 8000
// also gives 22050, as the first. With 44100, 32000, 11025 it gives 11025 for 32000, because the
// last fit wins, not the nearest.
INSTANTIATE_TEST_SUITE_P(
    DeviceDiscovery, RateList,
    ::testing::Values(
        RateCase{"working_32000", {8000, 11025, 22050, 44100, 48000}, {22050, 44100, 48000}, 32000,
                 {"22050 Hz", "44100 Hz", "48000 Hz"}, 22050},
        RateCase{"working_8000_takes_the_first", {8000, 11025, 22050, 44100, 48000}, {22050, 44100, 48000}, 8000,
                 {"22050 Hz", "44100 Hz", "48000 Hz"}, 22050},
        RateCase{"working_44100", {8000, 11025, 22050, 44100, 48000}, {22050, 44100, 48000}, 44100,
                 {"22050 Hz", "44100 Hz", "48000 Hz"}, 44100},
        RateCase{"output_order_is_kept_and_the_last_fit_wins", {44100, 32000, 11025}, {11025, 32000, 44100}, 32000,
                 {"44100 Hz", "32000 Hz", "11025 Hz"}, 11025},
        RateCase{"nothing_in_common", {44100}, {22050}, 22050, {}, 0},
        RateCase{"rates_the_application_does_not_run", {16000, 96000}, {16000, 96000}, 22050, {}, 0},
        RateCase{"a_jack_server_at_48000", {48000}, {48000}, 22050, {"48000 Hz"}, 48000},
        RateCase{"a_jack_server_at_22050", {22050}, {22050}, 44100, {"22050 Hz"}, 22050}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.what); });

TEST(DeviceDiscovery, AsioOffersOnly44100AndAbove)
{
    RtAudio::DeviceInfo out = fake::device("Out", 0, 2, 0, {8000, 11025, 22050, 44100, 48000}).info;
    RtAudio::DeviceInfo in = fake::device("In", 2, 0, 0, {22050, 44100, 48000}).info;
    // The input lacks 8000 and 11025, which leaves 22050, 44100 and 48000; the true flag then
    // drops 22050.
    EXPECT_EQ(commonSampleRates(out, in, true), (std::vector<int>{44100, 48000}));
    EXPECT_EQ(commonSampleRates(out, in, false), (std::vector<int>{22050, 44100, 48000}));
}

TEST_F(Browsing, PressingARowRebuildsTheRatesForTheNewPair)
{
    openFresh({{general().apiNumber,
                  {fake::device("Out", 0, 2, 0, {22050, 44100}, false, true),
                      fake::device("In", 2, 0, 0, {22050, 44100}, true), fake::device("Narrow in", 1, 0, 0, {44100})}}},
        22050);
    browser->fillSampleRates();
    EXPECT_EQ(rateItems(), (QStringList{"22050 Hz", "44100 Hz"}));
    // Child 1 is "Narrow in", as "Out" has no input channels and gets no row here. The press
    // rebuilds the box without another fillSampleRates() call. Only 44100 remains, which is above
    // the working 22050, so the first entry is taken.
    ASSERT_TRUE(browser->showDeviceInfo(inputList.topLevelItem(0)->child(1), Side::Input));
    EXPECT_EQ(rateItems(), QStringList{"44100 Hz"});
    EXPECT_EQ(browser->sampleRate(), 44100);
}

TEST_F(Browsing, RatesAppearOnceBothSidesHaveADeviceEvenIfTheOpeningCouldNotBuildThem)
{
    // Stored devices on an interface this machine lacks: nothing to offer at
    // the opening; the list must still follow the rows the user presses.
    open({{general().apiNumber, {fake::device("Duplex", 2, 2, 2, {22050})}}}, {0, 0, "Old", 1}, {0, 0, "Old", 2}, 7,
         22050, true);
    // Neither side has a matched device yet, so the box stays empty. This early attempt must not
    // stop the presses below from building the list.
    browser->fillSampleRates();
    EXPECT_EQ(rateBox.count(), 0);
    ASSERT_TRUE(browser->showDeviceInfo(inputList.topLevelItem(0)->child(0), Side::Input));
    // The second press completes the pair, and the rates appear without calling fillSampleRates()
    // again.
    ASSERT_TRUE(browser->showDeviceInfo(outputList.topLevelItem(0)->child(0), Side::Output));
    EXPECT_EQ(rateItems(), QStringList{"22050 Hz"});
}

TEST(DeviceDiscovery, FormatAndRateDescriptions)
{
    EXPECT_EQ(describeFormats(0x12), "16-bit signed, 32-bit float");
    // 0x3F sets all six format bits, and the names come out from the lowest bit to the highest.
    EXPECT_EQ(
        describeFormats(0x3F), "8-bit signed, 16-bit signed, 24-bit signed, 32-bit signed, 32-bit float, 64-bit float");
    EXPECT_EQ(describeFormats(RTAUDIO_FLOAT64), "64-bit float");
    // An empty mask gives a full sentence, whereas an empty rate list below gives an empty string.
    EXPECT_EQ(describeFormats(0), QString::fromUtf8("Não existe suporte de tipos nativos..?!"));
    EXPECT_EQ(describeRates({8000, 11025, 44100}), "8000Hz, 11025Hz, 44100Hz");
    EXPECT_EQ(describeRates({48000}), "48000Hz");
    EXPECT_EQ(describeRates({}), "");
}

} // namespace
