/*
 * Gives the test process one temporary home folder and points HOME and the XDG variables at it.
 * The folder is owned by a static behind folder(), which setUp() fills and the registered
 * environment's TearDown() empties, deleting the folder from disk.
 */
#include "PrivateHome.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir>& folder()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

class PrivateHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { PrivateHome::setUp(); }
    void TearDown() override { folder().reset(); }
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new PrivateHomeEnvironment);

} // namespace

void PrivateHome::setUp()
{
    // A second call must keep the folder: replacing the pointer would delete the directory the
    // variables already name.
    if (folder())
        return;
    folder() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tv-settings-home-XXXXXX"));
    ASSERT_TRUE(folder()->isValid());
    const QString home = folder()->path();
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral(".local/share"));
    setenv("HOME", qPrintable(home), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home + QStringLiteral("/.config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home + QStringLiteral("/.local/share")), 1);
}

QString PrivateHome::path() { return folder() ? folder()->path() : QString(); }
QString PrivateHome::configFolder() { return path() + QStringLiteral("/.config"); }
