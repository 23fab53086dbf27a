// The window in a real desktop tray: a private X server with trayer on it and
// a private JACK dummy server. Minimising hides the window behind a tray icon
// with a balloon; the icon's menu follows the window's mode and runs the
// feedback; the restore entry and a click on the icon bring the window back;
// quitting from the tray asks like any close.
#include "AppTestSupport.h"
#include "ActionButton.h"
#include "AudioEngine.h"
#include "LivePlots.h"
#include "JackTestServer.h"
#include "MainWindow.h"
#include "SystemTray.h"
#include "TrayDisplay.h"
#include "WindowClosing.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Used both for the JACK server and for the settings that openWithJack() writes, so the window
// asks for the rate and period the server runs at.
constexpr int kRate = 22050;
constexpr int kPeriod = 512;

using Entry = SystemTray::Entry;

// The balloon Qt draws itself where the desktop has no notification service.
QWidget* shownBalloon()
{
    // The class is private to Qt, so the balloon can only be known by its class name. The
    // visibility check passes over one that is hidden but not yet deleted; null means that no
    // balloon is up.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && QString::fromLatin1(w->metaObject()->className()) == QStringLiteral("QBalloonTip"))
            return w;
    }
    return nullptr;
}

// findChildren() searches the whole tree below the widget, so the balloon's title and its message
// are both found without knowing its layout.
QStringList labelTexts(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

// The display and the JACK server are shared by the whole suite, because the one QApplication
// stays bound to the display it was created on. The window, its settings folder and its dialogs
// belong to ui, which is new for each test.
class TrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        display = new apptest::TrayDisplay;
        std::string error;
        // start() sets DISPLAY and the Qt platform, so it has to come before ensureApplication().
        // The wait for the tray comes after both, since it needs the application's events.
        ASSERT_TRUE(display->start(&error)) << error;
        apptest::ensureApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(apptest::TrayDisplay::waitForTray(10000)) << "trayer gives the display a tray";

        tvtest::JackTestServer::Options options;
        options.rate = kRate;
        options.period = kPeriod;
        server = new tvtest::JackTestServer(options);
        ASSERT_TRUE(server->start(&error)) << error;
    }

    static void TearDownTestSuite()
    {
        // Taken down in the reverse order of creation; setting the pointers to null keeps a later
        // use from reaching deleted objects.
        delete server;
        server = nullptr;
        delete display;
        display = nullptr;
    }

    // server is still null if an assertion before its creation ended the suite's set-up. A fatal
    // failure here keeps the test body from running without it.
    void SetUp() override { ASSERT_TRUE(display && server); }

    void TearDown() override
    {
        // A test may end in the middle of a run, or before it opened a window. The engine does not
        // have to be stopped when stopRun() returns, so the wait keeps the window alive until it
        // is.
        if (ui.window && ui.window->engine().isRunning()) {
            ui.window->stopRun();
            apptest::waitFor([&] { return !ui.window->engine().isRunning(); });
        }
        // The handler is set through a static function and would outlast this test, along with
        // whatever its lambda refers to.
        UserPrompt::setChoiceHandler({});
    }

    MainWindow& openWithJack(std::function<void(AppSettings&)> tweak = {})
    {
        // The devices are written before the window opens, so that it starts with a usable set-up
        // and not as a first run. tweak lets a test change other settings at the same time.
        ui.folder.writeJackDevices(kRate, kPeriod, std::move(tweak));
        MainWindow& window = ui.open();
        apptest::waitFor([&] { return window.isVisible(); });
        return window;
    }

    void startFeedback(MainWindow& window)
    {
        // Goes through the real button, and the run begins through the event loop, so the mode is
        // awaited and not read straight after the click.
        QTest::mouseClick(window.widgets().startFeedbackButton, Qt::LeftButton);
        ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Feedback; }));
    }

    // What the user does with the title bar's minimise button.
    void minimise(MainWindow& window)
    {
        // The window goes to the tray some time after the minimise request, hence the wait;
        // settle() then lets the remaining events run before a test looks at the result.
        window.showMinimized();
        ASSERT_TRUE(apptest::waitFor([&] { return window.tray().inTray(); }));
        apptest::settle();
    }

    // Without a text only the two flags are compared, for checks where the wording does not
    // matter. The entry's number is added to the message because many calls share these lines.
    static void expectEntry(MainWindow& window, Entry entry, bool enabled, bool visible, const char* text = nullptr)
    {
        QAction* action = window.tray().action(entry);
        EXPECT_EQ(action->isEnabled(), enabled) << "entry " << int(entry);
        EXPECT_EQ(action->isVisible(), visible) << "entry " << int(entry);
        if (text)
            EXPECT_EQ(action->text(), QString::fromUtf8(text)) << "entry " << int(entry);
    }

    static apptest::TrayDisplay* display;
    static tvtest::JackTestServer* server;
    apptest::WindowUnderTest ui;
};

apptest::TrayDisplay* TrayTest::display = nullptr;
tvtest::JackTestServer* TrayTest::server = nullptr;

TEST_F(TrayTest, MinimisingDuringFeedbackHidesTheWindowBehindATrayIcon)
{
    // The time plot starts open so that its later absence shows the effect of hiding the window; a
    // plot that was never open would prove nothing.
    MainWindow& window = openWithJack([](AppSettings& s) { s.timePlotVisible = true; });
    startFeedback(window);
    ASSERT_TRUE(window.plots().timeVisible());

    minimise(window);

    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.tray().icon().isVisible());
    EXPECT_TRUE(window.closing().confirmOnClose()) << "the next close is a real one";
    EXPECT_FALSE(window.plots().timeVisible()) << "nobody sees the plots now";
    EXPECT_FALSE(window.plots().spectrumVisible());
    EXPECT_TRUE(window.engine().isRunning()) << "the feedback goes on in the tray";
    EXPECT_EQ(window.mode(), Feedback);
    // The icon sits in trayer's strip at the top of the screen.
    EXPECT_TRUE(apptest::waitFor([&] {
        // trayer is started at the top edge with a height of 32, so an icon docked in it begins
        // above 40. The position is polled because docking takes the X server and trayer some
        // time.
        const QRect where = window.tray().icon().geometry();
        return where.isValid() && where.top() < 40;
    })) << "icon at (" << window.tray().icon().geometry().x() << ", " << window.tray().icon().geometry().y() << ")";

    // The balloon says what runs, and stays long enough to be read.
    QWidget* balloon = shownBalloon();
    // A fatal check, since the lines below read the labels through this pointer.
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(labelTexts(balloon).contains(QStringLiteral("Tonvera Pro")));
    EXPECT_TRUE(labelTexts(balloon).join(QString()).contains(QString::fromUtf8("Biofeedback de áudio activo.")))
        << labelTexts(balloon).join(QStringLiteral(" | ")).toStdString();
    // The condition is never true, so this just runs the event loop for the full second. The
    // balloon is then looked up again, because the earlier pointer may no longer be valid.
    apptest::waitFor([] { return false; }, 1000);
    EXPECT_NE(shownBalloon(), nullptr) << "still up after a second";

    // The menu offers bypass and stop, not start.
    expectEntry(window, SystemTray::Restore, true, true, "Restaurar o Tonvera Pro");
    // The first flag is enabled, the second visible: Start stays in the menu during feedback but
    // is greyed.
    expectEntry(window, SystemTray::Start, false, true, "Iniciar biofeedback");
    expectEntry(window, SystemTray::Bypass, true, true, "Activar bypass do áudio");
    expectEntry(window, SystemTray::Stop, true, true, "Parar biofeedback");
    expectEntry(window, SystemTray::Quit, true, true, "Sair do Tonvera Pro");
    EXPECT_EQ(window.tray().icon().contextMenu(), &window.tray().menu());
}

TEST_F(TrayTest, TheBalloonSaysWhetherTheFeedbackRuns)
{
    // No feedback is started here, so the balloon must carry the inactive text, the opposite case
    // to the test above.
    MainWindow& window = openWithJack();
    minimise(window);
    QWidget* balloon = shownBalloon();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(labelTexts(balloon).join(QString()).contains(QString::fromUtf8("Biofeedback de áudio inactivo.")));

    // The text is a function of the mode alone, so all five modes can be checked without bringing
    // the window into them. Recording shares the text of Feedback, and NoDevices that of Idle; the
    // leading line break is part of the text.
    EXPECT_EQ(SystemTray::balloonText(Feedback), QString::fromUtf8("\nBiofeedback de áudio activo."));
    EXPECT_EQ(SystemTray::balloonText(Recording), QString::fromUtf8("\nBiofeedback de áudio activo."));
    EXPECT_EQ(SystemTray::balloonText(Playing), QString::fromUtf8("\nReprodução de àudio activa."));
    EXPECT_EQ(SystemTray::balloonText(Idle), QString::fromUtf8("\nBiofeedback de áudio inactivo."));
    EXPECT_EQ(SystemTray::balloonText(NoDevices), QString::fromUtf8("\nBiofeedback de áudio inactivo."));
}

TEST_F(TrayTest, TheMenuRunsTheFeedbackWhileTheWindowIsHidden)
{
    MainWindow& window = openWithJack();
    startFeedback(window);
    minimise(window);

    // The same entry switches bypass both ways. After each trigger the engine and the entry's text
    // must agree, and the first time the check box in the hidden window is compared as well.
    window.tray().action(SystemTray::Bypass)->trigger();
    apptest::settle();
    EXPECT_TRUE(window.engine().bypass());
    EXPECT_TRUE(window.form().bypassCheckBox->isChecked());
    expectEntry(window, SystemTray::Bypass, true, true, "Desactivar bypass do áudio");
    window.tray().action(SystemTray::Bypass)->trigger();
    apptest::settle();
    EXPECT_FALSE(window.engine().bypass());
    expectEntry(window, SystemTray::Bypass, true, true, "Activar bypass do áudio");

    window.tray().action(SystemTray::Stop)->trigger();
    // Stopping ends in Idle only after a while, and the menu follows the mode, so the entries are
    // compared after the wait.
    ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Idle; }));
    EXPECT_FALSE(window.engine().isRunning());
    expectEntry(window, SystemTray::Start, true, true);
    expectEntry(window, SystemTray::Bypass, false, true);
    expectEntry(window, SystemTray::Stop, false, true);

    // Starting from the tray must not bring the window or its plots back, although the same mode
    // is reached as with the window's button.
    window.tray().action(SystemTray::Start)->trigger();
    ASSERT_TRUE(apptest::waitFor([&] { return window.mode() == Feedback; }));
    EXPECT_TRUE(window.engine().isRunning());
    expectEntry(window, SystemTray::Start, false, true);
    EXPECT_FALSE(window.isVisible()) << "all of it without the window";
    EXPECT_FALSE(window.plots().timeVisible()) << "nor its plots";
}

// One row of the table: the mode, the expected state of each of the five entries, and the text of
// Stop, which changes when playback is what would be stopped.
struct ModeMenu {
    WindowMode mode;
    SystemTray::EntryState restore, start, bypass, stop, quit;
    const char* stopText;
};

TEST_F(TrayTest, EveryModeHasItsOwnMenu)
{
    // Each pair is enabled, then visible. off is a greyed entry that keeps its place; hidden is
    // one taken out of the menu, as Start and Bypass are during playback.
    constexpr SystemTray::EntryState on{true, true}, off{false, true}, hidden{false, false};
    const ModeMenu table[] = {
        {NoDevices, off, off, off, off, on, "Parar biofeedback"},
        {Idle, on, on, off, off, on, "Parar biofeedback"},
        {Feedback, on, off, on, on, on, "Parar biofeedback"},
        {Playing, on, hidden, hidden, on, on, "Parar reprodução"},
        {Recording, on, off, on, on, on, "Parar biofeedback"},
    };
    MainWindow& window = openWithJack();
    minimise(window);
    for (const ModeMenu& row : table) {
        SCOPED_TRACE(row.mode);
        // The mode is set directly, without any run behind it, so only the mapping from mode to
        // menu is tested and Playing and Recording need no audio file.
        window.setMode(row.mode);
        expectEntry(window, SystemTray::Restore, row.restore.enabled, row.restore.visible);
        expectEntry(window, SystemTray::Start, row.start.enabled, row.start.visible);
        expectEntry(window, SystemTray::Bypass, row.bypass.enabled, row.bypass.visible);
        expectEntry(window, SystemTray::Stop, row.stop.enabled, row.stop.visible, row.stopText);
        expectEntry(window, SystemTray::Quit, row.quit.enabled, row.quit.visible);
    }
}

TEST_F(TrayTest, TheRestoreEntryAndAClickOnTheIconBringTheWindowBack)
{
    struct Way {
        const char* name;
        std::function<void(MainWindow&)> act;
        bool restores;
    };
    // The signal is emitted by hand in place of a real mouse click on trayer's strip. The last two
    // ways are the counter-cases: a context or middle click must leave the window hidden.
    const Way ways[] = {
        {"restore entry", [](MainWindow& w) { w.tray().action(SystemTray::Restore)->trigger(); }, true},
        {"click", [](MainWindow& w) { emit w.tray().icon().activated(QSystemTrayIcon::Trigger); }, true},
        {"double click", [](MainWindow& w) { emit w.tray().icon().activated(QSystemTrayIcon::DoubleClick); }, true},
        {"context click", [](MainWindow& w) { emit w.tray().icon().activated(QSystemTrayIcon::Context); }, false},
        {"middle click", [](MainWindow& w) { emit w.tray().icon().activated(QSystemTrayIcon::MiddleClick); }, false},
    };
    // Both plots are open, so each way back can be checked to restore the two of them and not just
    // the window.
    MainWindow& window = openWithJack([](AppSettings& s) {
        s.timePlotVisible = true;
        s.spectrumPlotVisible = true;
    });
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each round needs a window that is on screen to begin with, which the end of the previous
        // round provides.
        minimise(window);
        ASSERT_FALSE(window.isVisible());
        way.act(window);
        apptest::settle();
        EXPECT_EQ(window.isVisible(), way.restores);
        EXPECT_EQ(window.tray().inTray(), !way.restores);
        EXPECT_EQ(window.tray().icon().isVisible(), !way.restores);
        EXPECT_EQ(window.plots().timeVisible(), way.restores) << "the open plots draw again";
        EXPECT_EQ(window.plots().spectrumVisible(), way.restores);
        // After a way that restores nothing, the window is brought back directly so that the next
        // round can minimise it again.
        if (way.restores)
            EXPECT_FALSE(window.isMinimized());
        else
            window.tray().restoreWindow();
        apptest::settle();
    }
}

TEST_F(TrayTest, WithoutDevicesOnlyQuitIsOfferedButAClickStillRestores)
{
    // A first run: no devices until the options are confirmed (cancelled here).
    MainWindow& window = ui.open();
    // Nothing was written to the settings folder, so the window has no devices, unlike the tests
    // that go through openWithJack().
    ASSERT_EQ(window.mode(), NoDevices);
    minimise(window);
    for (Entry entry : {SystemTray::Restore, SystemTray::Start, SystemTray::Bypass, SystemTray::Stop})
        expectEntry(window, entry, false, true);
    expectEntry(window, SystemTray::Quit, true, true);
    // The click has to work although the Restore entry is greyed; otherwise a window minimised
    // without devices could not be reached from its icon.
    emit window.tray().icon().activated(QSystemTrayIcon::Trigger);
    apptest::settle();
    EXPECT_TRUE(window.isVisible());
}

// Quitting from the tray, answered on the real message box: "Não" keeps the
// application (its event loop) running; "Sim" ends it with the settings saved.
TEST_F(TrayTest, QuitFromTheTrayAsksAndOnlySimEndsTheApplication)
{
    MainWindow& window = openWithJack([](AppSettings& s) {
        s.timePlotVisible = true;
        s.filePanelVisible = true;
    });
    // A value changed in the window and not in the settings file, so that finding 110 on disk at
    // the end proves that quitting saved it.
    window.form().delaySlider->setValue(110);
    apptest::settle();
    minimise(window);

    // The real boxes this time, answered by clicking their buttons.
    UserPrompt::setHandler({});
    QString answer;
    QStringList asked;
    // The handler holds answer by reference, so this one lambda clicks "Não" in the first round
    // and "Sim" in the second. A dialog that is not a message box is rejected, so that it cannot
    // hold up the test.
    ui.dialogs.setHandler([&](QDialog* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box) {
            dialog->reject();
            return;
        }
        asked << box->text();
        for (QAbstractButton* button : box->buttons()) {
            // Buttons are matched by the text the user reads, so a changed label would leave the
            // box unanswered.
            if (button->text() == answer) {
                button->click();
                return;
            }
        }
    });
    // Installed before either exec(), since both rounds depend on the loop ending for a real close
    // only.
    WindowClosing::endLoopWhenClosed(*qApp, window, window.tray());
    // The main window is hidden, so closing the box counts as closing the last window. The first
    // round needs this signal to have come, to show that it does not end the loop by itself.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    // Ends the event loop with 42 unless something else ended it first.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(42); });

    answer = QString::fromUtf8("Não");
    // The entry is triggered from a zero timer because the box has to open inside the running
    // loop, and exec() blocks until that loop ends.
    QTimer::singleShot(0, &window, [&] { window.tray().action(SystemTray::Quit)->trigger(); });
    // Here 42 is the good result: the loop was still alive after 1.5 seconds. In the second round
    // the same code would mean that "Sim" had not ended it within 5 seconds.
    deadline.start(1500);
    EXPECT_EQ(qApp->exec(), 42) << "the application went on after Não";
    EXPECT_EQ(asked, QStringList{QStringLiteral("Escolheu terminar o Tonvera Pro. Tem a certeza?")});
    EXPECT_GE(lastWindowClosed.count(), 1) << "the box was the last window shown when it closed";
    EXPECT_TRUE(window.tray().inTray());
    EXPECT_TRUE(window.tray().icon().isVisible());

    answer = QStringLiteral("Sim");
    QTimer::singleShot(0, &window, [&] { window.tray().action(SystemTray::Quit)->trigger(); });
    deadline.start(5000);
    EXPECT_EQ(qApp->exec(), 0) << "Sim ends the event loop";
    // The timer may still be pending when the loop ends early, and it must not call exit() in a
    // later loop.
    deadline.stop();
    EXPECT_FALSE(window.tray().icon().isVisible()) << "no icon is left behind";

    // A fresh object reads the same folder, so the values come from disk and not from the window's
    // own settings. The spectrum plot was never opened, which shows that the panels are stored one
    // by one.
    AppSettings saved(ui.folder.locations());
    saved.read();
    EXPECT_EQ(saved.delayValue, 110);
    EXPECT_TRUE(saved.timePlotVisible) << "panels open behind the hidden window stay open";
    EXPECT_TRUE(saved.filePanelVisible);
    EXPECT_FALSE(saved.spectrumPlotVisible);
}

} // namespace
