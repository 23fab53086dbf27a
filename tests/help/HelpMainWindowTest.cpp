#include "AppTestSupport.h"
#include "HelpLauncher.h"
#include "MainWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The tests run from bin/tests, where no manual sits at ../share: the window
// is built all the same and its help command says the manual is missing.
TEST(MainWindowHelp, WithoutTheManualTheHelpCommandShowsTheCriticalMessage)
{
    apptest::WindowUnderTest t;
    MainWindow& window = t.open();
    ASSERT_FALSE(QFileInfo::exists(HelpLauncher::defaultCollectionFile(InterfaceLanguage::Portuguese)));
    EXPECT_FALSE(window.help().hasWindow());
    t.prompts.shown.clear();

    window.openHelp();

    ASSERT_EQ(t.prompts.shown.size(), 1u);
    const UserPrompt::Request& shown = t.prompts.shown[0];
    EXPECT_EQ(shown.kind, UserPrompt::Kind::Critical);
    EXPECT_EQ(shown.parent, &window);
    EXPECT_EQ(shown.title, QStringLiteral("Tonvera Pro"));
    EXPECT_EQ(shown.text, QStringLiteral("Não foi possível carregar o ficheiro de ajuda do Tonvera Pro"));
}

} // namespace
