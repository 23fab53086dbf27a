// The widget tests' application object, made once per test binary after the
// private home is in place (offscreen: tv_add_gtest's GUI option).
#include "PrivateHome.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        PrivateHome::setUp();
        static int argc = 1;
        static char name[] = "tv-settings-gui-test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace
