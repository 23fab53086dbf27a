// A desktop without a system tray (a bare X server): a minimised window must
// stay reachable, so it minimises as any other window does, and the next
// close is a real one that asks.
#include "AppTestSupport.h"
#include "MainWindow.h"
#include "SystemTray.h"
#include "TrayDisplay.h"
#include "WindowClosing.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

TEST(TrayAbsentTest, MinimisingLeavesTheWindowOnTheTaskBarAndClosingStillAsks)
{
    apptest::TrayDisplay::Options bare;
    bare.tray = false;
    apptest::TrayDisplay display(bare);
    std::string error;
    ASSERT_TRUE(display.start(&error)) << error;
    apptest::ensureApplication();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());

    apptest::WindowUnderTest ui;
    MainWindow& window = ui.open();
    ASSERT_TRUE(apptest::waitFor([&] { return window.isVisible(); }));
    window.showMinimized();
    apptest::waitFor([] { return false; }, 300);

    EXPECT_FALSE(window.isHidden());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(window.tray().inTray());
    EXPECT_FALSE(window.tray().icon().isVisible());
    EXPECT_TRUE(window.closing().confirmOnClose());

    std::vector<QString> asked;
    UserPrompt::setChoiceHandler([&](const UserPrompt::Request& r) {
        asked.push_back(r.text);
        return 1;  // "Não"
    });
    EXPECT_FALSE(window.close());
    UserPrompt::setChoiceHandler({});
    EXPECT_EQ(asked.size(), 1u) << "the next close is a real one and asks";
    EXPECT_FALSE(window.isHidden());
}

} // namespace
