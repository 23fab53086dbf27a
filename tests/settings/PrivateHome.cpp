#include "PrivateHome.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class PrivateHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tv-settings-home-XXXXXX"));
        ASSERT_TRUE(dir_->isValid());
        QDir(dir_->path()).mkpath(QStringLiteral(".config"));
        QDir(dir_->path()).mkpath(QStringLiteral(".local/share"));
        setenv("HOME", qPrintable(dir_->path()), 1);
        setenv("XDG_CONFIG_HOME", qPrintable(dir_->path() + QStringLiteral("/.config")), 1);
        setenv("XDG_DATA_HOME", qPrintable(dir_->path() + QStringLiteral("/.local/share")), 1);
        home = dir_->path();
    }
    void TearDown() override { dir_.reset(); }

    static QString home;

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

QString PrivateHomeEnvironment::home;

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateHomeEnvironment);

} // namespace

QString PrivateHome::path() { return PrivateHomeEnvironment::home; }
QString PrivateHome::configFolder() { return PrivateHomeEnvironment::home + QStringLiteral("/.config"); }
