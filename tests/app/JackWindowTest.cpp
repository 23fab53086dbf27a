/*
 * Runs window tests against one JACK server that is started for the suite and shared through a
 * static pointer. The server and the settings file get the same rate and period, so the window
 * finds the devices as named. Settings are written before the window opens on them, and feedback
 * is stopped after each test.
 */
#include "JackWindowTest.h"

#include "AudioEngine.h"
#include "JackTestServer.h"
#include "MainWindow.h"

namespace apptest {

tvtest::JackTestServer* JackWindowTest::server = nullptr;

void JackWindowTest::SetUpTestSuite()
{
    ensureApplication();
    tvtest::JackTestServer::Options options;
    options.rate = kRate;
    options.period = kPeriod;
    server = new tvtest::JackTestServer(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
}

void JackWindowTest::TearDownTestSuite()
{
    delete server;
    server = nullptr;
}

void JackWindowTest::SetUp()
{
    ASSERT_TRUE(server && server->running());
}

void JackWindowTest::TearDown()
{
    stopFeedback();
}

void JackWindowTest::stopFeedback()
{
    // A test may end without having opened a window.
    if (ui.window && ui.window->engine().isRunning()) {
        ui.window->stopRun();
        waitFor([&] { return !ui.window->engine().isRunning(); });
    }
}

MainWindow& JackWindowTest::openWithJack(std::function<void(AppSettings&)> tweak)
{
    ui.folder.writeJackDevices(kRate, kPeriod, std::move(tweak));
    return ui.open();
}

} // namespace apptest
