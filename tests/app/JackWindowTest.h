#pragma once

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

class AppSettings;
class MainWindow;

namespace tvtest {
class JackTestServer;
}

namespace apptest {

// Window tests that drive the real engine: one private JACK dummy server for
// the whole suite, and a settings file naming its "system" device. A test
// that ends during feedback stops it, so the next one starts from Idle.
class JackWindowTest : public ::testing::Test {
protected:
    static constexpr int kRate = 22050;
    static constexpr int kPeriod = 512;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;

    // Stops a running engine and waits until it has stopped.
    void stopFeedback();

    // Writes settings naming the server's devices (after tweak) and opens the window on them.
    MainWindow& openWithJack(std::function<void(AppSettings&)> tweak = {});

    static tvtest::JackTestServer* server;
    WindowUnderTest ui;
};

} // namespace apptest
