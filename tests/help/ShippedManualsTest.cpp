#include "HelpBrowser.h"
#include "HelpLauncher.h"
#include "HelpTestSupport.h"
#include "HelpWindow.h"

#include <QFileInfo>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using namespace helptest;

namespace {

// The manuals the build compiles, as the program finds them beside bin/, each
// opened in its help window with its caches in a folder of the test's own.
class ShippedManualTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(collection()))
            GTEST_SKIP() << "the " << GetParam() << " manual is not part of this build";
        ensureApplication();
        launcher_ = std::make_unique<HelpLauncher>(collection(), cache_.filePath("help/" + language()),
                                                   cache_.filePath("config/HelpBookmarks.json"));
        ASSERT_TRUE(launcher_->hasWindow()) << launcher_->failure().toStdString();
    }

    QString language() const { return QString::fromLatin1(GetParam()); }
    QString collection() const { return QStringLiteral(TV_HELP_MANUALS "/") + language() + "/tonvera-pro.qhc"; }
    HelpLauncher& launcher() { return *launcher_; }
    HelpWindow* window() { return launcher_->window(); }

private:
    QTemporaryDir cache_;  // outlives the launcher that keeps its caches there
    std::unique_ptr<HelpLauncher> launcher_;
};

TEST_P(ShippedManualTest, LoadsWithContentsIndexAndReadablePages)
{
    HelpWindow* window = this->window();
    EXPECT_EQ(window->engine()->registeredDocumentations(),
              QStringList{"com.quillonresearch.tonverapro." + language()});

    launcher().showWindow();
    ASSERT_TRUE(waitFor([&] { return window->contents()->model()->rowCount() > 0; }));
    ASSERT_TRUE(waitFor([&] { return !window->browser()->toPlainText().trimmed().isEmpty(); }));
    EXPECT_EQ(window->browser()->source().scheme(), QStringLiteral("qthelp"));
    EXPECT_TRUE(waitFor([&] { return window->index()->model()->rowCount() > 0; }));

    // Every entry of the contents leads to a page with text.
    QAbstractItemModel* contents = window->contents()->model();
    QHelpContentModel* model = window->engine()->contentModel();
    std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < contents->rowCount(parent); ++row) {
            const QModelIndex entry = contents->index(row, 0, parent);
            const QUrl url = model->contentItemAt(entry)->url();
            EXPECT_FALSE(window->engine()->fileData(url).isEmpty()) << url.toString().toStdString();
            visit(entry);
        }
    };
    visit({});

    // One stylesheet serves both languages; the build packs it into each.
    const QByteArray style = window->engine()->fileData(launcher().pageUrl(QStringLiteral("style.css")));
    EXPECT_TRUE(style.contains("font-family")) << "style.css missing from the compiled manual";
}

// The window's audio messages open the troubleshooting page at the section
// about their cause; the sections carry the same anchors in every language.
TEST_P(ShippedManualTest, TroubleshootingSectionsOpenAtTheirAnchors)
{
    HelpLauncher& launcher = this->launcher();
    HelpWindow* window = this->window();
    const QByteArray page = window->engine()->fileData(launcher.pageUrl("troubleshooting.html"));
    for (const char* anchor : {"jack-server", "sample-rate", "audio-stopped", "audio-messages", "stored-devices"})
        EXPECT_TRUE(page.contains(QByteArray("name=\"") + anchor + "\"")) << anchor;

    launcher.showPage(QStringLiteral("troubleshooting.html#jack-server"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->browser()->source(), launcher.pageUrl(QStringLiteral("troubleshooting.html#jack-server")));
    EXPECT_TRUE(window->browser()->toPlainText().contains(QStringLiteral("JACK")));
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedManualTest, ::testing::Values("pt", "en"));

} // namespace
