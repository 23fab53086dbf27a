/*
 * Drives the options dialog as a user would and checks what it leaves behind. A test puts the
 * settings into a starting state, builds the dialog on real or fake device lists, and hands run()
 * a function that clicks and types while the dialog's event loop is running. Afterwards it looks
 * at the settings, at the engine's configuration and at the prompts that were recorded. Settings
 * must be prepared before run(), since the dialog loads them when it opens. Tests on real devices
 * start a private JACK server, while the others take their interfaces from fake tables.
 */
#include "AppOptions.h"
#include "CompensationOptions.h"
#include "AppSettings.h"
#include "AudioEngine.h"
#include "StreamSettings.h"
#include "EffectProcessor.h"
#include "FakeInterfaces.h"
#include "ImageExpand.h"
#include "JackLoopback.h"
#include "JackTestRecorder.h"
#include "JackTestServer.h"
#include "PromptRecorder.h"
#include "StreamSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Title of the dialog and of the warnings it raises on Confirm; the refusal while the engine runs
// carries the bare program name instead.
const QString kTitle = QString::fromUtf8("Tonvera Pro - Opções");

// The order of the members matters. The settings take their paths from dir, so dir comes first,
// and the dialog holds pointers to mainWindow, engine and settings, so it is declared after them
// and destroyed before them.
class OptionsDialog : public ::testing::Test {
protected:
    OptionsDialog()
        : settings(AppSettings::Locations{dir.path() + "/Config.ini", dir.path() + "/Documents"})
    {
        // The folder is new and holds no Config.ini, so the tests start from the values used when
        // nothing is stored. Some rely on them without setting them, such as a buffer size of 512
        // or the 30 seconds of recording time.
        settings.read();
    }

    // This body runs before any member is destroyed, so the audio is released while the effects
    // and the server object still exist.
    ~OptionsDialog() override { engine.releaseAudio(); }

    bool startServer(tvtest::JackTestServer::Options options = {})
    {
        server = std::make_unique<tvtest::JackTestServer>(options);
        std::string error;
        const bool started = server->start(&error);
        // ASSERT cannot be used in a function that returns a value. The EXPECT records the
        // server's own error text, and the returned bool lets the test stop with ASSERT_TRUE.
        EXPECT_TRUE(started) << error;
        return started;
    }

    void makeDialog(AudioInterfaceFactory interfaces = openRtAudioInterface)
    {
        // Replaces an earlier dialog. By default the machine's real interfaces are listed; a fake
        // factory makes the devices and their rates fixed.
        dialog = std::make_unique<AppOptions>(&mainWindow, &engine, &settings, std::move(interfaces));
    }

    // What the main window leaves in the store at a first execution.
    void freshStart()
    {
        // The reset comes first so that it cannot undo the two flags set after it.
        settings.resetToDefaults();
        settings.firstExecution = true;
        settings.settingsInvalid = true;
    }

    // A confirmed, working JACK set-up: the server's "system" device both ways.
    void storedJackChoice()
    {
        settings.firstExecution = false;
        settings.settingsInvalid = false;
        settings.setApiNumber(AudioApi::kJack);
        settings.inputDeviceId = 0;
        settings.inputDeviceName = "system";
        settings.inputChannels = 2;
        settings.outputDeviceId = 0;
        settings.outputDeviceName = "system";
        settings.outputChannels = 2;
        // Start the server before calling this, so that the stored rate is the one it runs at;
        // without a server 22050 is stored.
        settings.sampleRate = server ? server->rate() : 22050;
    }

    // Runs the dialog; whileOpen acts on it from inside its event loop. A
    // dialog still open afterwards is closed as rejected.
    bool run(const std::function<void()>& whileOpen, bool currentFileSet = false)
    {
        // The zero-delay timer can fire only once an event loop runs, so whileOpen is called from
        // inside execOptions. If execOptions refuses and returns without a loop, the timer is
        // stopped unfired and opened stays false.
        opened = false;
        QTimer act;
        act.setSingleShot(true);
        QObject::connect(&act, &QTimer::timeout, [&] {
            opened = true;
            whileOpen();
            // A failed ASSERT in whileOpen returns from that function only. Closing the dialog
            // here keeps such a test from hanging in the event loop, and also serves tests that
            // have no need to close it themselves.
            if (dialog->isVisible())
                dialog->reject();
        });
        act.start(0);
        const bool accepted = dialog->execOptions(currentFileSet);
        act.stop();
        return accepted;
    }

    template <class T>
    T* widget(const char* name) const
    {
        // Both name and type must match, so asking for a QLabel does not find a button of that
        // name. Asking for QWidget finds a control of whatever kind, as the tooltip check does.
        T* w = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    QTreeWidget* inputList() const { return widget<QTreeWidget>("audioDeviceInpList"); }
    QTreeWidget* outputList() const { return widget<QTreeWidget>("audioDeviceOutList"); }
    QPushButton* okButton() const { return widget<QPushButton>("okBtn"); }
    QPushButton* cancelButton() const { return widget<QPushButton>("cancelBtn"); }

    static QTreeWidgetItem* row(QTreeWidget* list, const QString& interfaceLabel, const QString& device)
    {
        // Interfaces are the top rows and their devices the children, both with their text in
        // column 0. The result is null when either is not found, which tests also use to show that
        // a device is not listed.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* top = list->topLevelItem(i);
            if (top->text(0) != interfaceLabel)
                continue;
            for (int c = 0; c < top->childCount(); ++c)
                if (top->child(c)->text(0) == device)
                    return top->child(c);
        }
        return nullptr;
    }

    // A real mouse press on the row, as the user makes it.
    static void press(QTreeWidget* list, QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        // The row's rectangle is in viewport coordinates, so a row scrolled out of sight would put
        // the click outside the visible list.
        list->scrollToItem(item);
        const QPoint at = list->visualItemRect(item).center();
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    static void choose(QComboBox* box, const QString& text)
    {
        // findText matches the whole text, so "5" does not find "15" or "50". Choosing the entry
        // already shown changes no index and sends no change signal, so a test that expects a
        // reaction has to pick another one.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
    }

    static QStringList items(QComboBox* box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }

    QTemporaryDir dir;
    AppSettings settings;
    EffectProcessor effects; // outlives the engine, whose callback may still be using it
    AudioEngine engine;
    QWidget mainWindow;
    // Null until startServer() is called; storedJackChoice() relies on that.
    std::unique_ptr<tvtest::JackTestServer> server;
    std::unique_ptr<AppOptions> dialog;
    // Records the messages the dialog raises, in order, in place of a box that would wait for a
    // user; answerWith() sets the reply to a question.
    PromptRecorder prompts;
    // Tells a dialog that refused to open from one that was cancelled, as run() returns false for
    // both.
    bool opened = false;
};

// --- The form ---------------------------------------------------------------

TEST_F(OptionsDialog, FormShowsItsTextsAndTooltips)
{
    // One interface with an empty device list is enough for the dialog to open. With no interface
    // at all it would refuse, as NoInterfaceAtAllClosesWithAMessage shows.
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    run([&] {
        EXPECT_EQ(dialog->windowTitle(), kTitle);
        EXPECT_EQ(dialog->size(), QSize(631, 450));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        struct Text {
            const char* object;
            const char* text;
        };
        const Text labels[] = {{"titleLabel", "Opções de configuração"},
                               {"inpSelectedDevice", "Selecção"},
                               {"outSelectedDevice", "Selecção:"},
                               {"sampleRateLabel", "Frequência de amostragem"},
                               {"advancedLabel", "Definições avançadas"},
                               {"bufferSizeLabel", "Tamanho do buffer"},
                               {"nmrBuffersLabel", "Número de buffers"},
                               {"minLabel", "min:"},
                               {"segLabel", "seg:"},
                               {"label", "Optimiza a latência da placa de áudio"}};
        for (const Text& t : labels)
            EXPECT_EQ(widget<QLabel>(t.object)->text(), QString::fromUtf8(t.text)) << t.object;
        const Text titles[] = {{"audioDeviceBox", "  Dispositivos de áudio  "},
                               {"infoDeviceBox", "  Informação de dispositivo  "},
                               {"timeGroupBox", "  Tempo de gravação  "},
                               {"otherGroupBox", "  Outras opções  "}};
        for (const Text& t : titles)
            EXPECT_EQ(widget<QGroupBox>(t.object)->title(), QString::fromUtf8(t.text)) << t.object;
        const Text tips[] = {{"audioDeviceInpEdit", "Dispositivo de entrada actualmente seleccionado"},
                             {"audioDeviceOutEdit", "Dispositivo de saída actualmente seleccionado"},
                             {"sampleRateBox", "Frequência de amostragem do áudio"},
                             {"bufferSizeBox", "Tamanho do buffer para processamento do áudio"},
                             {"nmrBuffersBox", "Número de buffers para processamento do áudio"},
                             {"minComboBox", "Tempo de gravação: minutos"},
                             {"secComboBox", "Tempo de gravação: segundos"},
                             {"autoStartCheck", "Iniciar aplicação no arranque"},
                             {"autoSaveCheck", "Guardar modificações automaticamente"}};
        for (const Text& t : tips)
            EXPECT_EQ(widget<QWidget>(t.object)->toolTip(), QString::fromUtf8(t.text)) << t.object;
        EXPECT_EQ(widget<QCheckBox>("autoStartCheck")->text(), "Auto Start");
        EXPECT_EQ(widget<QCheckBox>("autoSaveCheck")->text(), "Auto Save");
        EXPECT_EQ(cancelButton()->text(), "Cancelar");
        EXPECT_EQ(okButton()->text(), "Confirmar");
        EXPECT_TRUE(widget<QLineEdit>("audioDeviceInpEdit")->isReadOnly());
        EXPECT_TRUE(widget<QLineEdit>("audioDeviceOutEdit")->isReadOnly());

        EXPECT_EQ(items(widget<QComboBox>("bufferSizeBox")), (QStringList{"128", "256", "512", "1024"}));
        // Single minutes up to 10, then steps of five from 15 to 120: 11 + 22 = 33 entries.
        QStringList minutes{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        for (int m = 15; m <= 120; m += 5)
            minutes << QString::number(m);
        EXPECT_EQ(items(widget<QComboBox>("minComboBox")), minutes) << "up to two hours";
        EXPECT_EQ(items(widget<QComboBox>("secComboBox")),
                  (QStringList{"0", "5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}));
        for (QTreeWidget* list : {inputList(), outputList()}) {
            EXPECT_EQ(list->columnCount(), 2);
            // The second column is hidden but still has its header text, which is checked below
            // for the input list.
            EXPECT_TRUE(list->isColumnHidden(1));
        }
        EXPECT_EQ(inputList()->headerItem()->text(0), QString::fromUtf8("Dispositivos de gravação"));
        EXPECT_EQ(inputList()->headerItem()->text(1), QString::fromUtf8("Número"));
        EXPECT_EQ(outputList()->headerItem()->text(0), QString::fromUtf8("Dispositivos de reprodução"));
        EXPECT_EQ(widget<QTreeWidget>("audioDeviceNfoList")->columnCount(), 1);
        QLabel* advanced = widget<QLabel>("advancedLabel");
        // The colour is read for each palette group, because the label is drawn from another group
        // when it is disabled.
        EXPECT_EQ(advanced->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 70, 213));
        EXPECT_EQ(advanced->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(112, 111, 113));
    });
    // The checks above sit in a function that runs only if the dialog opens; without this line a
    // refusal would skip them and the test would still pass.
    EXPECT_TRUE(opened);
}

// --- Opening ----------------------------------------------------------------

TEST_F(OptionsDialog, RefusedWhileTheEngineRuns)
{
    ASSERT_TRUE(startServer());
    storedJackChoice();
    settings.inputChannels = 1;
    engine.setEffectProcessor(&effects);
    // The engine is really started here, from the same stored choice the dialog would show,
    // because the refusal depends on a running stream.
    engine.config = streamConfigFrom(settings);
    engine.setTargetGain(0.5f);
    ASSERT_TRUE(engine.startAudio());
    makeDialog();

    EXPECT_FALSE(run([] {}));
    EXPECT_FALSE(opened);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, UserPrompt::Kind::Information);
    EXPECT_EQ(prompts.shown[0].title, "Tonvera Pro");
    // The message belongs to the main window, since the dialog itself is never shown in this case.
    EXPECT_EQ(prompts.shown[0].parent, &mainWindow);
    EXPECT_EQ(prompts.shown[0].text, QString::fromUtf8("Não é possível modificar opções durante o processamento"));
    EXPECT_TRUE(engine.isRunning()) << "the run is left alone";
}

TEST_F(OptionsDialog, NoInterfaceAtAllClosesWithAMessage)
{
    makeDialog(fake::factory({}));
    EXPECT_FALSE(run([] {}));
    EXPECT_FALSE(opened);
    EXPECT_EQ(prompts.texts(), QStringList {QString::fromUtf8("Não existem dispositivos de àudio válidos instalados")});
}

TEST_F(OptionsDialog, ListsTheDevicesOfARealJackServer)
{
    ASSERT_TRUE(startServer());
    // The client must be open before the dialog lists devices. Its row is looked up by
    // clientName() and not by this text, as a JACK server can give a client another name when the
    // wanted one is taken.
    tvtest::JackTestRecorder recorder(2, 1024, "tv-listener");
    ASSERT_TRUE(recorder.open());
    freshStart();
    makeDialog();
    run([&] {
        const QString jack = QLatin1String(platformInterfaces()[1].label);
        QTreeWidgetItem* systemIn = row(inputList(), jack, "system");
        QTreeWidgetItem* systemOut = row(outputList(), jack, "system");
        ASSERT_NE(systemIn, nullptr);
        ASSERT_NE(systemOut, nullptr);
        EXPECT_NE(row(outputList(), jack, QString::fromStdString(recorder.clientName())), nullptr)
            << "another JACK client is a device too";
        EXPECT_EQ(row(inputList(), jack, QString::fromStdString(recorder.clientName())), nullptr)
            << "it has no ports to capture from";
        EXPECT_TRUE(systemIn->isSelected()) << "the server's system ports are its default devices";
        EXPECT_TRUE(systemOut->isSelected());
        EXPECT_EQ(widget<QLineEdit>("audioDeviceInpEdit")->text(), "system");
        EXPECT_EQ(widget<QLineEdit>("audioDeviceOutEdit")->text(), "system");
        // A JACK server runs at one rate for all its clients, so a single entry is offered.
        EXPECT_EQ(items(widget<QComboBox>("sampleRateBox")), QStringList{"22050 Hz"});
        EXPECT_TRUE(widget<QComboBox>("sampleRateBox")->isEnabled());
        QTreeWidget* info = widget<QTreeWidget>("audioDeviceNfoList");
        ASSERT_GE(info->topLevelItemCount(), 4) << "the stored input is described at the opening";
        EXPECT_EQ(info->topLevelItem(0)->child(0)->text(0), "system");
        // The information tree writes the rate without a space, "22050Hz", unlike the rate box
        // with "22050 Hz". Row 0 holds the device name and row 3 the rates, hence the demand for
        // at least four rows above.
        EXPECT_EQ(info->topLevelItem(3)->child(0)->text(0), "22050Hz");
    });
    EXPECT_TRUE(opened);
}

TEST(DeviceDiscoveryOnThisSystem, InterfacesThePlatformLacksAreRefused)
{
#ifndef Q_OS_WIN
    EXPECT_THROW(openRtAudioInterface(AudioApi::kAsio), RtAudioError);
    EXPECT_THROW(openRtAudioInterface(AudioApi::kDirectSound), RtAudioError);
    EXPECT_NO_THROW(openRtAudioInterface(AudioApi::kAlsa));
#endif
    // No platform has an interface of this number, so this check stands outside the #ifndef and
    // runs on Windows as well.
    EXPECT_THROW(openRtAudioInterface(42), RtAudioError);
}

TEST_F(OptionsDialog, NoJackServerMeansNoJackRows)
{
    freshStart();
    makeDialog();
    run([&] {
        // Looks at the top rows: without a server the interface itself must be absent, not just
        // listed with no devices under it.
        for (QTreeWidget* list : {inputList(), outputList()})
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                EXPECT_NE(list->topLevelItem(i)->text(0), QLatin1String(platformInterfaces()[1].label));
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(prompts.shown.empty());
}

// --- Empty lists and refreshing them ---------------------------------------

TEST_F(OptionsDialog, EmptyListsCannotBeConfirmedAndSayWhy)
{
    struct Case {
        const char* name;
        bool firstRun;
    };
    // The first run is the case to watch. Cancel is disabled there as long as devices can be
    // confirmed, so with empty lists it has to be enabled or the user could not leave the dialog.
    for (const Case& c : {Case{"first run", true}, Case{"stored devices", false}}) {
        if (c.firstRun)
            freshStart();
        else
            storedJackChoice();
        makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}, {platformInterfaces()[1].apiNumber, {}}}));
        run([&] {
            QLabel* reason = widget<QLabel>("noDevicesLabel");
            EXPECT_TRUE(reason->isVisible()) << c.name;
            EXPECT_TRUE(reason->text().contains(QString::fromUtf8("Actualizar"))) << c.name;
            EXPECT_FALSE(okButton()->isEnabled()) << c.name;
            EXPECT_TRUE(cancelButton()->isEnabled()) << c.name << ": the way out";
            // No change makes it confirmable.
            choose(widget<QComboBox>("bufferSizeBox"), "256");
            QTest::mouseClick(widget<QCheckBox>("autoStartCheck"), Qt::LeftButton);
            EXPECT_FALSE(okButton()->isEnabled()) << c.name;
            // The keyboard must not get past the disabled button either: had Space pressed it, the
            // dialog could have closed.
            QTest::keyClick(okButton(), Qt::Key_Space);
            EXPECT_TRUE(dialog->isVisible()) << c.name;
            cancelButton()->click();
        });
        EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().join("; ").toStdString();
        // The box was changed to 256 before Cancel, so 512 shows that the change was dropped.
        EXPECT_EQ(settings.bufferSize, 512) << c.name << ": nothing stored";
    }
}

TEST_F(OptionsDialog, RefreshListsDevicesThatAppearedAfterOpening)
{
    // A sound card plugged in while the dialog is open: the next listing has it.
    auto tables = std::make_shared<fake::Tables>(
        fake::Tables{{platformInterfaces()[0].apiNumber, {}}, {platformInterfaces()[1].apiNumber, {}}});
    // Builds the fake interface anew from the shared tables on each call. A table changed while
    // the dialog is open is therefore seen by the next listing, which is what the refresh button
    // is expected to cause.
    const AudioInterfaceFactory base = [tables](int api) { return fake::factory(*tables)(api); };
    freshStart();
    makeDialog(base);
    const bool accepted = run([&] {
        EXPECT_FALSE(okButton()->isEnabled());
        (*tables)[platformInterfaces()[0].apiNumber] = {fake::device("USB headset", 1, 2, 0, {22050, 44100}, true, true)};
        QTest::mouseClick(widget<QPushButton>("refreshBtn"), Qt::LeftButton);
        const QString label = QLatin1String(platformInterfaces()[0].label);
        QTreeWidgetItem* in = row(inputList(), label, "USB headset");
        ASSERT_NE(in, nullptr);
        EXPECT_NE(row(outputList(), label, "USB headset"), nullptr);
        EXPECT_TRUE(in->isSelected()) << "the new default device is proposed";
        EXPECT_FALSE(widget<QLabel>("noDevicesLabel")->isVisible());
        EXPECT_TRUE(okButton()->isEnabled());
        // Cancel was enabled only while there was nothing to confirm. Once a device is listed, the
        // rule of the first run applies again.
        EXPECT_FALSE(cancelButton()->isEnabled()) << "a first run is confirmed again";
        // The refresh renews the rate box along with the two trees; before it there was no device
        // to take rates from.
        EXPECT_EQ(items(widget<QComboBox>("sampleRateBox")), (QStringList{"22050 Hz", "44100 Hz"}));
        EXPECT_EQ(widget<QLineEdit>("audioDeviceInpEdit")->text(), "USB headset");
    });
    EXPECT_TRUE(opened);
    // The function never clicks Confirm or Cancel, so run() closes the dialog and the result says
    // nothing about the refresh.
    Q_UNUSED(accepted);
}

TEST_F(OptionsDialog, RefreshFindsAJackServerStartedAfterOpening)
{
    freshStart();
    makeDialog();
    const QString jack = QLatin1String(platformInterfaces()[1].label);
    const bool accepted = run([&] {
        EXPECT_EQ(row(inputList(), jack, "system"), nullptr) << "no server yet";
        // The server starts from inside the dialog's event loop, after the first listing was made,
        // so only the refresh below can bring its rows in.
        ASSERT_TRUE(startServer());
        QTest::mouseClick(widget<QPushButton>("refreshBtn"), Qt::LeftButton);
        QTreeWidgetItem* in = row(inputList(), jack, "system");
        ASSERT_NE(in, nullptr);
        ASSERT_NE(row(outputList(), jack, "system"), nullptr);
        EXPECT_FALSE(widget<QLabel>("noDevicesLabel")->isVisible());
        // Chosen by hand, in case another interface's default was proposed first.
        press(inputList(), in);
        press(outputList(), row(outputList(), jack, "system"));
        ASSERT_TRUE(okButton()->isEnabled());
        okButton()->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(settings.apiNumber, AudioApi::kJack);
    EXPECT_EQ(settings.inputDeviceName, "system");
}

TEST_F(OptionsDialog, TheAdvancedTextOpensAndClosesItsSectionAsTheArrowDoes)
{
    settings.advancedOptionsVisible = false;
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    run([&] {
        QLabel* text = widget<QLabel>("advancedLabel");
        QGroupBox* section = widget<QGroupBox>("advancedGroupBox");
        // Found by type alone, without an object name, as other tests here do too.
        ImageExpand* arrow = dialog->findChild<ImageExpand*>();
        EXPECT_FALSE(section->isVisible());
        QTest::mouseClick(text, Qt::LeftButton);
        EXPECT_TRUE(section->isVisible());
        EXPECT_FALSE(arrow->isCollapsed()) << "the arrow follows";
        QTest::mouseClick(text, Qt::LeftButton);
        EXPECT_FALSE(section->isVisible());
        EXPECT_TRUE(arrow->isCollapsed());
        // Only a widget in the active window can hold the keyboard focus, so without this setFocus
        // would not take effect and the underline check would fail.
        QApplication::setActiveWindow(dialog.get());
        text->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(text->font().underline()) << "the keyboard's place shows";
        QTest::keyClick(text, Qt::Key_Space);
        EXPECT_TRUE(section->isVisible()) << "and from the keyboard";
        EXPECT_EQ(text->cursor().shape(), Qt::PointingHandCursor);
        // click() does nothing on a disabled button, so Cancel is enabled by hand whatever state
        // the dialog gave it.
        cancelButton()->setEnabled(true);
        cancelButton()->click();
    });
    // The section was opened, closed and opened again, the last time with Space. Its state is kept
    // although the dialog was cancelled, unlike the device and stream values.
    EXPECT_TRUE(settings.advancedOptionsVisible);
}

// --- Buttons, buffers and recording time ------------------------------------

TEST_F(OptionsDialog, UsableSettingsOpenWithCancelAndAnyChangeEnablesConfirm)
{
    ASSERT_TRUE(startServer());
    storedJackChoice();
    makeDialog();
    run([&] {
        // With a usable stored choice there is nothing to confirm until something changes, and the
        // dialog can be left. On a first run with devices the two buttons are the other way round.
        EXPECT_FALSE(okButton()->isEnabled());
        EXPECT_TRUE(cancelButton()->isEnabled());
        QTreeWidgetItem* stored = row(inputList(), QLatin1String(platformInterfaces()[1].label), "system");
        ASSERT_NE(stored, nullptr);
        EXPECT_TRUE(stored->isSelected());
        choose(widget<QComboBox>("bufferSizeBox"), "256");
        EXPECT_TRUE(okButton()->isEnabled());
        cancelButton()->click();
    });
    EXPECT_EQ(settings.bufferSize, 512) << "Cancel stores no device or stream value";
}

TEST_F(OptionsDialog, EachControlEnablesConfirm)
{
    storedJackChoice();
    makeDialog(
        fake::factory({{platformInterfaces()[1].apiNumber, {fake::device("system", 2, 2, 2, {22050}, true, true)}}}));
    // These functions run later, inside the open dialog, and look up their widgets and rows at
    // that moment. Each value differs from the one shown, since choosing the same entry would send
    // no signal. The input row is the only one in its list, so pressing a device counts as a
    // change even if it was already selected.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"number of buffers", [&] { choose(widget<QComboBox>("nmrBuffersBox"), "5"); }},
        {"minutes", [&] { choose(widget<QComboBox>("minComboBox"), "3"); }},
        {"seconds", [&] { choose(widget<QComboBox>("secComboBox"), "45"); }},
        {"auto start", [&] { QTest::mouseClick(widget<QCheckBox>("autoStartCheck"), Qt::LeftButton); }},
        {"auto save", [&] { QTest::mouseClick(widget<QCheckBox>("autoSaveCheck"), Qt::LeftButton); }},
        {"compensated delay",
         [&] { QTest::mouseClick(widget<QCheckBox>("compensatedDelayCheck"), Qt::LeftButton); }},
        {"input row", [&] { press(inputList(), row(inputList(), platformInterfaces()[1].label, "system")); }},
    };
    for (const auto& change : changes) {
        run([&] {
            // The same dialog is run once for each change. This also shows that Cancel left
            // nothing behind: had the previous change survived, Confirm would be enabled on
            // opening.
            ASSERT_FALSE(okButton()->isEnabled()) << change.first;
            change.second();
            EXPECT_TRUE(okButton()->isEnabled()) << change.first;
            cancelButton()->click();
        });
    }
}

TEST_F(OptionsDialog, FirstExecutionCanOnlyBeConfirmedAndStoresTheProposedDevices)
{
    ASSERT_TRUE(startServer());
    freshStart();
    makeDialog();
    const bool accepted = run([&] {
        EXPECT_TRUE(okButton()->isEnabled());
        EXPECT_FALSE(cancelButton()->isEnabled());
        okButton()->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().join("; ").toStdString();
    EXPECT_EQ(settings.apiNumber, AudioApi::kJack);
    // The interface is stored both by number and by name, and the two have to agree.
    EXPECT_EQ(settings.apiName, "UNIX_JACK");
    EXPECT_EQ(settings.inputDeviceName, "system");
    EXPECT_EQ(settings.outputDeviceName, "system");
    EXPECT_EQ(settings.inputDeviceId, 0);
    EXPECT_EQ(settings.outputDeviceId, 0);
    EXPECT_EQ(settings.inputChannels, 2);
    EXPECT_EQ(settings.outputChannels, 2);
    EXPECT_EQ(settings.sampleRate, 22050);
    EXPECT_FALSE(settings.firstExecution);
    EXPECT_FALSE(settings.settingsInvalid);
    // Confirm passes the choice on to the engine as well as to the settings, so the next start of
    // the audio uses it without reading the file again.
    EXPECT_EQ(engine.config.apiNumber, AudioApi::kJack);
    EXPECT_EQ(engine.config.sampleRate, 22050);
    EXPECT_EQ(engine.config.inputDeviceId, 0);
    EXPECT_EQ(engine.config.outputChannels, 2);
}

TEST_F(OptionsDialog, DevicesWithManyChannelsAreStoredWithTwo)
{
    // Four channels each way, more than the two that are stored. The proposed devices are
    // confirmed untouched, so the limit has to come from the dialog.
    tvtest::JackTestServer::Options fourWay;
    fourWay.captureChannels = 4;
    fourWay.playbackChannels = 4;
    ASSERT_TRUE(startServer(fourWay));
    freshStart();
    makeDialog();
    EXPECT_TRUE(run([&] { okButton()->click(); }));
    EXPECT_EQ(settings.inputChannels, 2);
    EXPECT_EQ(settings.outputChannels, 2);
    ASSERT_TRUE(settings.write());
    // A second store on the fixture's paths reads the file just written, as the program would when
    // it is next started.
    AppSettings again(AppSettings::Locations{dir.path() + "/Config.ini", dir.path() + "/Documents"});
    EXPECT_TRUE(again.read()) << "the stored choice passes the store's checks at the next start";
}

TEST_F(OptionsDialog, BufferSizeLimitsTheNumberOfBuffers)
{
    ASSERT_TRUE(startServer());
    storedJackChoice();
    settings.bufferSize = 256;
    settings.numberOfBuffers = 6;
    makeDialog();
    const bool accepted = run([&] {
        QComboBox* buffers = widget<QComboBox>("nmrBuffersBox");
        EXPECT_EQ(buffers->currentText(), "6");
        // With 1024 the list ends at 4, so the 6 shown before is lowered to 4. Going on to 128
        // extends the list to 8, but the choice stays at 4 and does not return to 6.
        choose(widget<QComboBox>("bufferSizeBox"), "1024");
        EXPECT_EQ(items(buffers), (QStringList{"2", "3", "4"}));
        EXPECT_EQ(buffers->currentText(), "4");
        choose(widget<QComboBox>("bufferSizeBox"), "128");
        EXPECT_EQ(items(buffers), (QStringList{"2", "3", "4", "5", "6", "7", "8"}));
        EXPECT_EQ(buffers->currentText(), "4") << "a number still offered stays";
        choose(widget<QComboBox>("bufferSizeBox"), "1024");
        okButton()->click();
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(settings.bufferSize, 1024);
    EXPECT_EQ(settings.numberOfBuffers, 4);
    EXPECT_EQ(engine.config.bufferSize, 1024);
    EXPECT_EQ(engine.config.numberOfBuffers, 4);
}

// The delay's meaning is stored with the other options; each buffer choice
// shows the shortest delay at the ear it gives at the chosen rate (here the
// frequency-domain shifter on JACK: devices of buffer x number, one more
// cycle, the shifter's frame), while the boxes keep their bare numbers.
TEST_F(OptionsDialog, CompensationIsStoredAndEachBufferChoiceShowsItsMinimum)
{
    storedJackChoice();
    settings.compensatedDelay = false;
    settings.algorithm = PitchAlgorithm::FrequencyDomain;
    settings.bufferSize = 512;
    settings.numberOfBuffers = 3;
    makeDialog(fake::factory(
        {{platformInterfaces()[1].apiNumber, {fake::device("system", 2, 2, 2, {22050, 48000}, true, true)}}}));
    // The minimum is read from the entry's data under kMinimumRole and not from its text, which
    // stays a bare number for findText and for the checks on items().
    const auto minimums = [](QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemData(i, CompensationOptions::kMinimumRole).toString();
        return list;
    };
    run([&] {
        QCheckBox* check = widget<QCheckBox>("compensatedDelayCheck");
        EXPECT_EQ(check->text(), "Atraso compensado");
        EXPECT_FALSE(check->isChecked());
        // geometry() is given in the parent's coordinates, so the rectangle to compare with starts
        // at (0, 0) and has the parent's size.
        EXPECT_TRUE(QRect(QPoint(), check->parentWidget()->size()).contains(check->geometry()))
            << "inside the other options' box";
        QComboBox* sizes = widget<QComboBox>("bufferSizeBox");
        QComboBox* numbers = widget<QComboBox>("nmrBuffersBox");
        EXPECT_EQ(items(sizes), (QStringList{"128", "256", "512", "1024"}));
        // With 3 buffers at 22050 Hz the figures fit size x (3 + 1) + 1024 frames, rounded up to
        // whole milliseconds. For 512 that is 3072 frames, 139.3 ms, shown as 140; for 1024 it is
        // 5120 frames, 232.2 ms, shown as 233. 128 gives the same as 256, as it is counted as 256:
        // 2048 frames, 92.9 ms, shown as 93.
        EXPECT_EQ(minimums(sizes), (QStringList{QString::fromUtf8("mínimo ≈ 93 ms"), QString::fromUtf8("mínimo ≈ 93 ms"),
                                                QString::fromUtf8("mínimo ≈ 140 ms"),
                                                QString::fromUtf8("mínimo ≈ 233 ms")}));
        // Now the size stays at 512 and the number varies. Two buffers give 512 x 3 + 1024 = 2560
        // frames, 116.1 ms, shown as 117; four give 3584 frames, 162.5 ms, shown as 163.
        EXPECT_EQ(minimums(numbers).mid(0, 3),
                  (QStringList{QString::fromUtf8("mínimo ≈ 117 ms"), QString::fromUtf8("mínimo ≈ 140 ms"),
                               QString::fromUtf8("mínimo ≈ 163 ms")}));
        EXPECT_GT(sizes->view()->minimumWidth(), sizes->width()) << "the list is wide enough for the minimums";

        QComboBox* rates = widget<QComboBox>("sampleRateBox");
        // The rate is found by the number kept as the entry's data, so the test does not depend on
        // how the text is written. Changing it has to renew the minimums of both boxes.
        rates->setCurrentIndex(rates->findData(48000));
        // At 48000 Hz the figures fit a shifter frame of 2048 instead of 1024. For 512 with 3
        // buffers that is 2048 + 2048 = 4096 frames, 85.3 ms, shown as 86; for 256 it is 3072
        // frames, exactly 64 ms.
        EXPECT_EQ(minimums(sizes).mid(0, 3),
                  (QStringList{QString::fromUtf8("mínimo ≈ 64 ms"), QString::fromUtf8("mínimo ≈ 64 ms"),
                               QString::fromUtf8("mínimo ≈ 86 ms")}));
        choose(sizes, "128");
        // The first entry is 2 buffers: 256 x 3 + 2048 = 2816 frames, 58.7 ms, shown as 59.
        EXPECT_EQ(minimums(numbers).front(), QString::fromUtf8("mínimo ≈ 59 ms")) << "two buffers of 256";
        QTest::mouseClick(check, Qt::LeftButton);
        okButton()->click();
    });
    // Stored like the other options, whether or not the (here absent) devices pass their test.
    EXPECT_TRUE(settings.compensatedDelay);
}

TEST_F(OptionsDialog, RecordingTimeRunsFrom5SecondsToTwoHours)
{
    settings.recordingLimitSeconds = 30;
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    run([&] {
        QComboBox* minutes = widget<QComboBox>("minComboBox");
        QComboBox* seconds = widget<QComboBox>("secComboBox");
        // The order of the choices matters, as each starts from what the last one left. 10:30 is
        // allowed; 120 minutes sets the seconds to 0 and locks them; going back to 9 unlocks them
        // but leaves 0. With 0 minutes that would be no time at all, so the seconds move to 5, and
        // picking 0 by hand ends at 5 again.
        choose(seconds, "30");
        choose(minutes, "10");
        EXPECT_TRUE(seconds->isEnabled()) << "ten minutes is no longer the end";
        choose(minutes, "120");
        EXPECT_EQ(seconds->currentText(), "0");
        EXPECT_FALSE(seconds->isEnabled()) << "two hours is the longest";
        choose(minutes, "9");
        EXPECT_TRUE(seconds->isEnabled());
        EXPECT_EQ(seconds->currentText(), "0");
        choose(minutes, "0");
        EXPECT_EQ(seconds->currentText(), "5") << "5 seconds is the shortest";
        choose(seconds, "0");
        EXPECT_EQ(seconds->currentText(), "5");
    });
}

// One stored recording time in seconds, what the two boxes should show for it, whether the seconds
// can be changed, and the time expected after Confirm.
struct StoredTime {
    int stored;
    const char* minutes;
    const char* seconds;
    bool secondsEnabled;
    // Differs from stored only when the seconds box has no entry for the value: 33 is shown as 30,
    // so 30 is what Confirm writes back.
    int storedAgain;
};

// gtest finds this by argument type and uses it in its messages; without it the struct would be
// printed as raw bytes.
void PrintTo(const StoredTime& time, std::ostream* os) { *os << time.stored << " s stored"; }

// Joins the dialog fixture with gtest's parameter support, which TEST_P needs to offer GetParam().
class RecordingTime : public OptionsDialog, public ::testing::WithParamInterface<StoredTime> {};

TEST_P(RecordingTime, IsShownAndStoredAgainOnConfirm)
{
    const StoredTime& t = GetParam();
    settings.recordingLimitSeconds = t.stored;
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    run([&] {
        EXPECT_EQ(widget<QComboBox>("minComboBox")->currentText(), t.minutes);
        EXPECT_EQ(widget<QComboBox>("secComboBox")->currentText(), t.seconds);
        EXPECT_EQ(widget<QComboBox>("secComboBox")->isEnabled(), t.secondsEnabled);
        // With no devices listed the dialog keeps Confirm disabled, and click() would then do
        // nothing.
        okButton()->setEnabled(true);
        okButton()->click();  // no device to apply: closes rejected, the time is kept
    });
    EXPECT_EQ(settings.recordingLimitSeconds, t.storedAgain);
}

// The cases cover both ends, 5 and 7200 seconds, and values between the usual entries. 13 * 60 +
// 20 is 800 seconds: the standard minutes go from 10 to 15, yet 13 has to be shown and stored
// unchanged.
INSTANTIATE_TEST_SUITE_P(OptionsDialog, RecordingTime,
                         ::testing::Values(StoredTime{55, "0", "55", true, 55}, StoredTime{125, "2", "5", true, 125},
                                           StoredTime{600, "10", "0", true, 600}, StoredTime{5, "0", "5", true, 5},
                                           StoredTime{7200, "120", "0", false, 7200},
                                           StoredTime{13 * 60 + 20, "13", "20", true, 13 * 60 + 20},
                                           StoredTime{33, "0", "30", true, 30}),
                         [](const ::testing::TestParamInfo<StoredTime>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // not repeat, so each case needs its own stored value.
                             return "stored_" + std::to_string(info.param.stored);
                         });

// --- Confirm ------------------------------------------------------------------

TEST_F(OptionsDialog, DuplexInputTakesTheOutputAlong)
{
    ASSERT_TRUE(startServer());
    tvtest::JackTestRecorder recorder(2, 1024, "tv-listener");
    ASSERT_TRUE(recorder.open());
    storedJackChoice();
    // A name that no listed device has, so that finding "system" at the end proves Confirm wrote
    // the output anew.
    settings.outputDeviceName = "whatever";
    const QString jack = QLatin1String(platformInterfaces()[1].label);
    const QString listener = QString::fromStdString(recorder.clientName());
    makeDialog();
    const bool accepted = run([&] {
        press(inputList(), row(inputList(), jack, "system"));
        press(outputList(), row(outputList(), jack, listener));
        EXPECT_EQ(widget<QLineEdit>("audioDeviceOutEdit")->text(), listener);
        okButton()->click();
    });
    EXPECT_TRUE(accepted) << prompts.texts().join("; ").toStdString();
    // The listener was chosen and shown as output, but the input device can run both ways, so on
    // Confirm it is taken for the output too.
    EXPECT_EQ(settings.outputDeviceName, "system");
    EXPECT_EQ(settings.outputDeviceId, settings.inputDeviceId);
    EXPECT_EQ(settings.apiNumber, AudioApi::kJack);
}

// A JACK server at 48000 Hz, as PipeWire desktops and USB headsets run:
// the rate is offered, confirmed, written and read back unchanged.
TEST_F(OptionsDialog, AJackServerAt48000IsOfferedAndItsRateKept)
{
    ASSERT_TRUE(startServer({48000, 512, 2, 2}));
    freshStart();
    makeDialog();
    const bool accepted = run([&] {
        EXPECT_EQ(items(widget<QComboBox>("sampleRateBox")), QStringList{"48000 Hz"});
        okButton()->click();
    });
    EXPECT_TRUE(accepted) << prompts.texts().join("; ").toStdString();
    EXPECT_EQ(settings.sampleRate, 48000);
    ASSERT_TRUE(settings.write());
    // The fixture's own settings already hold 48000 in memory, so only a fresh store shows what
    // reached the file.
    AppSettings reread(AppSettings::Locations{dir.path() + "/Config.ini", dir.path() + "/Documents"});
    EXPECT_TRUE(reread.read());
    EXPECT_FALSE(reread.settingsInvalid);
    EXPECT_EQ(reread.sampleRate, 48000);
}

// Two devices with no rate in common: Confirm says which rates each runs at
// and leaves the dialog open for another choice, storing nothing.
TEST_F(OptionsDialog, DevicesWithNoCommonRateAreExplainedAndTheDialogStaysOpen)
{
    const int general = platformInterfaces()[0].apiNumber;
    storedJackChoice();
    makeDialog(fake::factory({{general,
        {fake::device("Headset", 1, 0, 0, {48000}), fake::device("Old card", 0, 2, 0, {22050, 44100})}}}));
    bool stillOpen = false;
    const bool accepted = run([&] {
        press(inputList(), row(inputList(), platformInterfaces()[0].label, "Headset"));
        press(outputList(), row(outputList(), platformInterfaces()[0].label, "Old card"));
        // One device offers just 48000 and the other 22050 and 44100, so nothing is left to put in
        // the rate box.
        EXPECT_EQ(widget<QComboBox>("sampleRateBox")->count(), 0);
        okButton()->click();
        // This has to be noted in here, because run() closes a dialog that is still open as soon
        // as the function returns.
        stillOpen = dialog->isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(accepted);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, UserPrompt::Kind::Warning);
    EXPECT_EQ(prompts.shown[0].title, kTitle);
    const QString text = prompts.shown[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("Entrada: 48000Hz"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Saída: 22050Hz, 44100Hz"))) << text.toStdString();
    EXPECT_EQ(settings.inputDeviceName, "system") << "nothing stored";
}

TEST_F(OptionsDialog, DevicesOnDifferentInterfacesNeedADuplexOne)
{
    const int general = platformInterfaces()[0].apiNumber;
    const int lowLatency = platformInterfaces()[1].apiNumber;
    storedJackChoice();
    // Both options start opposite to what the clicks below make of them, so the checks at the end
    // cannot pass on the old values.
    settings.autoStart = false;
    settings.advancedOptionsVisible = true;
    makeDialog(
        fake::factory({{general, {fake::device("Mic", 1, 0, 0)}}, {lowLatency, {fake::device("Phones", 0, 2, 0)}}}));
    const bool accepted = run([&] {
        // The input is on the first interface and the output on the second, and neither device
        // does both. One stream cannot join them, so Confirm has to refuse the pair.
        press(inputList(), row(inputList(), platformInterfaces()[0].label, "Mic"));
        press(outputList(), row(outputList(), platformInterfaces()[1].label, "Phones"));
        QTest::mouseClick(widget<QCheckBox>("autoStartCheck"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<ImageExpand*>(), Qt::LeftButton);
        choose(widget<QComboBox>("minComboBox"), "4");
        okButton()->click();
    });
    EXPECT_FALSE(accepted);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].title, kTitle);
    EXPECT_EQ(prompts.shown[0].text,
              QString::fromUtf8("Dispositivos que não suportem o modo \"full duplex\" têm de pertencer à mesma API "
                                "áudio\n(Ex. Direct Sound)"));
    EXPECT_EQ(settings.inputDeviceName, "system") << "the stored devices are unchanged";
    EXPECT_EQ(settings.apiNumber, AudioApi::kJack);
    // Confirm keeps the general options apart from the devices: a refused pair leaves the stored
    // devices alone, but the check boxes, the section's state and the recording time are written.
    EXPECT_TRUE(settings.autoStart) << "the options are stored all the same";
    EXPECT_FALSE(settings.advancedOptionsVisible);
    // Only the minutes were changed, to 4; the 30 seconds were already there, which makes 270.
    EXPECT_EQ(settings.recordingLimitSeconds, 4 * 60 + 30);
}

TEST_F(OptionsDialog, FailedDeviceTestStillStoresTheOptions)
{
    ASSERT_TRUE(startServer());
    storedJackChoice();
    settings.autoSave = true;
    makeDialog();
    const bool accepted = run([&] {
        // The lists still show the server's devices from the opening, so Confirm is possible and
        // the failure comes only when the device is tried.
        server->stop();  // the server goes away while the dialog is open
        QTest::mouseClick(widget<QCheckBox>("autoSaveCheck"), Qt::LeftButton);
        choose(widget<QComboBox>("secComboBox"), "50");
        okButton()->click();
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(prompts.texts(),
        QStringList {QString::fromUtf8("Não foi possível carregar as novas configurações para o àudio")});
    EXPECT_FALSE(settings.autoSave);
    EXPECT_EQ(settings.recordingLimitSeconds, 50);
    // The stored devices were usable before and stay as they were, so a failed trial must not mark
    // them invalid.
    EXPECT_FALSE(settings.settingsInvalid);
    EXPECT_EQ(settings.inputDeviceName, "system");
}

TEST_F(OptionsDialog, AsioWithALowRateFileAsksFirst)
{
    // Stored ASIO devices this machine cannot list: both sides stay on ASIO.
    settings.firstExecution = false;
    settings.settingsInvalid = false;
    settings.setApiNumber(AudioApi::kAsio);
    settings.sampleRate = 22050;
    engine.config.sampleRate = 22050;
    // The only interface listed is another one and has no devices, so there are no ASIO rows to
    // select and the stored choice stands.
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    const QString question = QString::fromUtf8(
        "O dispositivo de áudio especificado não suporta a reprodução do ficheiro actual.\nDeseja prosseguir?");

    // The same dialog is run three times: with a file and the answer No, with a file and the
    // answer Yes, and without a file.
    prompts.answerWith(QMessageBox::No);
    bool stayedOpen = false;
    run(
        [&] {
            okButton()->setEnabled(true);
            okButton()->click();
            stayedOpen = dialog->isVisible();
        },
        true);
    // No returns to the dialog for another choice, and the device is not tried: the question is
    // the only prompt recorded.
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompts.texts(), QStringList{question});
    EXPECT_EQ(prompts.shown[0].kind, UserPrompt::Kind::Question);
    EXPECT_EQ(prompts.shown[0].buttonTexts,
              (QStringList{QStringLiteral("Sim"),
                           QString::fromUtf8("Não, especificar um novo dispositivo")}));

    // The recorder keeps earlier prompts, so it is emptied before each further run to make the
    // counts and positions refer to that run alone.
    prompts.shown.clear();
    prompts.answerWith(QMessageBox::Yes);
    EXPECT_FALSE(run([&] { okButton()->setEnabled(true); okButton()->click(); }, true));
    ASSERT_EQ(prompts.shown.size(), 2u) << "then the device test runs (and ASIO is not here)";
    EXPECT_EQ(prompts.shown[0].text, question);

    prompts.shown.clear();
    // The last argument says whether a file is loaded. Without one the question is left out,
    // though the device trial may still raise its own message, so only the question's absence is
    // checked.
    run([&] { okButton()->setEnabled(true); okButton()->click(); }, false);
    EXPECT_FALSE(prompts.texts().contains(question)) << "no current file, no question";
}

// --- The advanced section -------------------------------------------------------

TEST_F(OptionsDialog, CollapsedAdvancedSectionSurvivesCancelAndTheNextStart)
{
    settings.advancedOptionsVisible = true;
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    run([&] {
        QGroupBox* advanced = widget<QGroupBox>("advancedGroupBox");
        EXPECT_TRUE(advanced->isVisible());
        ImageExpand* header = dialog->findChild<ImageExpand*>();
        ASSERT_NE(header, nullptr);
        EXPECT_FALSE(header->isCollapsed());
        QTest::mouseClick(header, Qt::LeftButton);
        EXPECT_FALSE(advanced->isVisible());
        // Enabled by hand because click() has no effect on a disabled button.
        cancelButton()->setEnabled(true);
        cancelButton()->click();
    });
    EXPECT_FALSE(settings.advancedOptionsVisible);

    // A second run of the same dialog has to take the collapsed state from the settings, for the
    // section and for the arrow alike.
    run([&] {
        EXPECT_FALSE(widget<QGroupBox>("advancedGroupBox")->isVisible());
        EXPECT_TRUE(dialog->findChild<ImageExpand*>()->isCollapsed());
    });
    ASSERT_TRUE(settings.write());
    // Reads the file directly, past AppSettings, so that a change to the key or to the way the
    // value is written shows up here.
    QSettings file(dir.path() + "/Config.ini", QSettings::IniFormat);
    EXPECT_EQ(file.value("GUI/advnVis").toString(), "false");
}

TEST_F(OptionsDialog, EscapeKeepsTheAdvancedSectionStateLikeCancel)
{
    settings.advancedOptionsVisible = false;
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    const bool accepted = run([&] {
        QTest::mouseClick(dialog->findChild<ImageExpand*>(), Qt::LeftButton);
        // Escape reaches the dialog as a key and not as a click on Cancel, so keeping the
        // section's state must not depend on that button.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(settings.advancedOptionsVisible);
}

TEST_F(OptionsDialog, HeaderSignalsOtherThanShowOrHideAreIgnored)
{
    settings.advancedOptionsVisible = true;
    makeDialog(fake::factory({{platformInterfaces()[0].apiNumber, {}}}));
    run([&] {
        // The section starts open, so a 7 taken for "hide" would show. 0 closes it and 1 opens it;
        // the method is called directly to pass a value of the test's choosing.
        dialog->showAdvancedOptions(7);
        EXPECT_TRUE(widget<QGroupBox>("advancedGroupBox")->isVisible());
        dialog->showAdvancedOptions(0);
        EXPECT_FALSE(widget<QGroupBox>("advancedGroupBox")->isVisible());
        dialog->showAdvancedOptions(1);
        EXPECT_TRUE(widget<QGroupBox>("advancedGroupBox")->isVisible());
    });
}

} // namespace

// --- Measuring the delay ----------------------------------------------------

// With a loop in place (a JACK client feeding the program's output back to
// its input 37 frames later), "Medir o atraso" measures the chosen devices
// while the dialog keeps answering, shows the figure, stores it for the
// chosen devices and settings (the engine follows at once, as it runs
// them), and "Esquecer" takes it back.
TEST_F(OptionsDialog, MeasuringTheDelayShowsStoresAndForgetsTheFigure)
{
    ASSERT_TRUE(startServer());
    tvtest::JackLoopback loop({37, 1.0f, 0.0f});
    std::string error;
    ASSERT_TRUE(loop.open(&error)) << error;
    storedJackChoice();
    engine.config = streamConfigFrom(settings);
    // -1 stands for no measurement under the present settings; the same value has to come back
    // after "Esquecer".
    ASSERT_EQ(engine.config.measuredRoundTripFrames, -1);
    makeDialog();
    // Two periods of the loop besides its own delay (see the engine's
    // round-trip test): 37 + 2 x 512 frames at 22050 Hz.
    const long expected = 37 + 2 * 512;
    run([&] {
        QPushButton* measure = widget<QPushButton>("measureDelayBtn");
        QPushButton* forget = widget<QPushButton>("forgetDelayBtn");
        QLabel* message = widget<QLabel>("roundTripLabel");
        ASSERT_TRUE(measure->isVisible());
        EXPECT_EQ(measure->text(), QStringLiteral("Medir o atraso"));
        EXPECT_TRUE(message->text().contains(QStringLiteral("auscultadores"))) << message->text().toStdString();
        EXPECT_FALSE(forget->isEnabled());

        // These are the ports of the stream that the measurement opens, so the link is asked for
        // before the click, and bridged() confirms further down that it was made.
        loop.bridge("RtApiJack:outport 0", {"RtApiJack:inport 0"});
        int ticks = 0;
        QTimer heartbeat;
        // Counts how often the dialog's event loop gets to run. At one tick in 20 ms a measurement
        // of about 3 s leaves room for some 150, so the 50 asked for below allows for a slow
        // machine but not for a blocked dialog.
        QObject::connect(&heartbeat, &QTimer::timeout, [&] { ++ticks; });
        heartbeat.start(20);
        QTest::mouseClick(measure, Qt::LeftButton);
        EXPECT_FALSE(measure->isEnabled()) << "one measurement at a time";
        // qWaitFor goes on handling events while it waits, so the dialog, the heartbeat and the
        // measurement all proceed. It gives up after 15 s, well over the usual length.
        const bool shown = QTest::qWaitFor(
            [&] { return message->text().contains(QStringLiteral("Atraso medido")); }, 15000);
        heartbeat.stop();
        ASSERT_TRUE(shown) << message->text().toStdString();
        EXPECT_TRUE(loop.bridged());
        EXPECT_GE(ticks, 50) << "the dialog kept answering during the ~3 s measurement";

        // 37 + 1024 = 1061 frames, about 48 ms at 22050 Hz. The exact number is checked, not a
        // range, since the loop's delay is fixed.
        EXPECT_TRUE(message->text().contains(QStringLiteral("(%1 amostras)").arg(expected)))
            << message->text().toStdString();
        // The figure is looked up by the present devices and stream settings. It is already stored
        // although Confirm was never pressed, and "Esquecer" likewise acts at once.
        EXPECT_EQ(settings.measuredRoundTrips.frames(roundTripSetupFrom(settings)), expected);
        EXPECT_EQ(engine.config.measuredRoundTripFrames, expected);
        EXPECT_TRUE(measure->isEnabled());
        ASSERT_TRUE(forget->isEnabled());

        QTest::mouseClick(forget, Qt::LeftButton);
        EXPECT_EQ(settings.measuredRoundTrips.frames(roundTripSetupFrom(settings)), -1);
        EXPECT_EQ(engine.config.measuredRoundTripFrames, -1);
        EXPECT_FALSE(forget->isEnabled());
        EXPECT_TRUE(message->text().contains(QStringLiteral("auscultadores")));
    });
    EXPECT_TRUE(opened);
}
