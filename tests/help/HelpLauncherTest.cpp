/*
 * Checks how HelpLauncher chooses its folders, turns away collections it cannot open, shows the
 * manual and keeps a writable copy of it. Apart from the path tests, the cases build a HelpPlace,
 * mostly ship an edition into it and start a launcher, whose hasWindow() tells whether the rest
 * can be tried. What a launcher writes stays in the cache folder of its HelpPlace, so a second
 * launch there meets the first one's copy. Tests that compare files on disk therefore end the
 * first launcher before they look.
 */
#include "HelpTestSupport.h"
#include "HelpWindow.h"
#include "HelpBrowser.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEngineCore>
#include <QLocale>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace helptest;

namespace {

struct LanguageCase {
    int language;  // as a settings file may hold it
    const char* folder;
};

class HelpPathsTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    // applicationDirPath() needs a living application object, and the expected path is built from
    // it.
    void SetUp() override { ensureApplication(); }
};

TEST_P(HelpPathsTest, TheManualOfTheLanguageIsFoundFromTheProgramsOwnFolder)
{
    const LanguageCase& c = GetParam();
    const QString folder = QString::fromLatin1(c.folder);
    const auto language = InterfaceLanguage::Language(c.language);
    EXPECT_EQ(HelpLauncher::languageFolder(language), folder);
    // cleanPath() folds the "..": for a program in /opt/t/bin the English file is
    // /opt/t/share/tonvera-pro/help/en/tonvera-pro.qhc.
    EXPECT_EQ(HelpLauncher::defaultCollectionFile(language),
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tonvera-pro/help/" + folder
                              + "/tonvera-pro.qhc"));
    EXPECT_TRUE(HelpLauncher::defaultCacheFolder(language)
                    .endsWith("/Quillon Research/Tonvera Pro/help/" + folder));
}

// English has a folder of its own; French and 0 have none and fall back to "pt".
INSTANTIATE_TEST_SUITE_P(Languages, HelpPathsTest,
                         ::testing::Values(LanguageCase{QLocale::English, "en"},
                                           LanguageCase{QLocale::Portuguese, "pt"},
                                           LanguageCase{QLocale::French, "pt"}, LanguageCase{0, "pt"}));

TEST(HelpBookmarksPlace, TheBookmarksLiveBesideTheSettingsFile)
{
    EXPECT_EQ(HelpLauncher::bookmarksFileBeside("/home/u/.config/Quillon Research/Tonvera Pro/Config.ini"),
              QStringLiteral("/home/u/.config/Quillon Research/Tonvera Pro/HelpBookmarks.json"));
}

// --- Collections that cannot be used ---

struct UnusableCase {
    // Becomes the last part of the test's name, where gtest accepts only letters, digits and
    // underscores.
    const char* name;
    std::function<void(HelpPlace&)> make;
};

// ASSERT_TRUE leaves this helper alone, so the calling test carries on after a failed open. The
// folder is made first because HelpPlace only names its paths; the file is flushed and closed when
// f goes out of scope.
void writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class UnusableCollectionTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableCollectionTest, GivesNoWindow)
{
    HelpPlace place;
    GetParam().make(place);
    const auto launcher = place.launch();
    EXPECT_FALSE(launcher->hasWindow());
    EXPECT_EQ(launcher->window(), nullptr);
    EXPECT_FALSE(launcher->failure().isEmpty());
    launcher->showWindow();  // harmless without a window
}

INSTANTIATE_TEST_SUITE_P(
    Collections, UnusableCollectionTest,
    ::testing::Values(
        UnusableCase{"Missing", [](HelpPlace&) {}},
        UnusableCase{"NotADatabase",
                     [](HelpPlace& p) { writeFile(p.shippedCollection(), QByteArray(4096, 'x')); }},
        UnusableCase{"EmptyFile", [](HelpPlace& p) { writeFile(p.shippedCollection(), {}); }},
        UnusableCase{"DocumentationFileMissing",
                     [](HelpPlace& p) {
                         // The edition is shipped whole first, so that the missing .qch is the
                         // single thing wrong with it.
                         p.ship("first");
                         QFile::remove(p.shippedFolder() + "/tonvera-pro.qch");
                     }}),
    [](const ::testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

TEST(HelpLauncherCache, ARelativeCacheFolderIsRefusedAndNothingIsWrittenWhereTheProcessRuns)
{
    HelpPlace place;
    place.ship("first");
    // An empty folder of its own to run in, so other processes writing
    // beside the test cannot disturb the check.
    QTemporaryDir runFolder;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(runFolder.path()));
    {
        // Built directly, because HelpPlace::launch() would pass its own absolute cache folder.
        // The inner block ends the launcher before the folder is listed, so files written on its
        // way out would be seen too.
        HelpLauncher launcher(place.shippedCollection(), "relative/cache", place.bookmarksFile());
        EXPECT_FALSE(launcher.hasWindow());
    }
    EXPECT_TRUE(listing(runFolder.path()).isEmpty());
    // The old folder has to be current again before runFolder deletes itself at the end of the
    // test.
    QDir::setCurrent(previous);
}

// --- A manual that loads ---

class LoadedManualTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        place.ship("first");
        launcher = place.launch();
        ASSERT_TRUE(launcher->hasWindow()) << launcher->failure().toStdString();
    }

    // Declared before the launcher and so destroyed after it: the launcher's files are still there
    // while it shuts down.
    HelpPlace place;
    std::unique_ptr<HelpLauncher> launcher;
};

TEST_F(LoadedManualTest, TheWindowStartsHiddenWithinTheDesktopAndCentredOnIt)
{
    HelpWindow* window = launcher->window();
    EXPECT_FALSE(window->isVisible());
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed = window->geometry();
    EXPECT_TRUE(desktop.contains(placed)) << placed.width() << "x" << placed.height();
    // Integer halving can move a centre by one pixel, so a difference of 1 is allowed.
    EXPECT_LE(qAbs(placed.center().x() - desktop.center().x()), 1);
    EXPECT_LE(qAbs(placed.center().y() - desktop.center().y()), 1);
    // As large as the desktop allows, up to the size the manual is written for.
    EXPECT_TRUE(placed.width() == 1100 || placed.width() > desktop.width() - 100);
    // On a desktop of 800 by 600 neither full size fits, so the window must be wider than 700 and
    // taller than 500.
    EXPECT_TRUE(placed.height() == 800 || placed.height() > desktop.height() - 100);
}

TEST_F(LoadedManualTest, ShowWindowShowsItActiveWithTheFirstPage)
{
    launcher->showWindow();
    HelpWindow* window = launcher->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    EXPECT_TRUE(waitFor([&] { return window->browser()->toPlainText().contains("First edition"); }));

    // Asking again while it is up (or minimized) brings it back, not a second one.
    window->showMinimized();
    launcher->showWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(LoadedManualTest, EscapePutsTheManualAwayAndItComesBackAsItWas)
{
    launcher->showWindow();
    HelpWindow* window = launcher->window();
    ASSERT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(launcher->window(), window) << "put away, not destroyed";
    launcher->showWindow();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LoadedManualTest, AManualLeftOpenDoesNotKeepTheApplicationRunning)
{
    QWidget mainWindow;
    int lastClosed = 0;
    QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &mainWindow, [&] { ++lastClosed; });
    mainWindow.show();
    launcher->showWindow();

    // Qt tells of the last window only from within the event loop.
    QTimer::singleShot(0, &mainWindow, [&] {
        // The manual is still open when the main window closes. The quit is queued for a later
        // turn of the loop, so that what the close sets off is handled first.
        mainWindow.close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QTimer::singleShot(5000, qApp, &QCoreApplication::quit);  // a hang fails below, not forever
    qApp->exec();

    // 1 means Qt took the main window for the last one although the manual was showing; 0 would
    // mean the manual counted as well.
    EXPECT_EQ(lastClosed, 1);
}

// --- The writable copy ---

class CacheCopyTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Let the temporary folder go, also for a user other than root.
        QFile::setPermissions(place.shippedFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void makeShippedReadOnly()
    {
        for (const char* name : {"/tonvera-pro.qhc", "/tonvera-pro.qch"})
            QFile::setPermissions(place.shippedFolder() + name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        // Without write permission on the folder nothing can be created in it, while the execute
        // permission still lets its files be opened.
        QFile::setPermissions(place.shippedFolder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                         | QFile::ExeOther);
    }

    // The result of waitFor() is not looked at: after a timeout the text is empty and the caller's
    // check for an edition fails.
    static QString pageText(HelpLauncher& launcher)
    {
        launcher.showWindow();
        waitFor([&] { return !launcher.window()->browser()->toPlainText().isEmpty(); });
        return launcher.window()->browser()->toPlainText();
    }

    HelpPlace place;
};

TEST_F(CacheCopyTest, TheEngineWorksOnACopyAndNeverWritesBesideTheShippedCollection)
{
    place.ship("first");
    makeShippedReadOnly();
    // Taken after the permissions are set and compared once the launcher is gone, so a file left
    // behind at shutdown would show as well.
    const QStringList shippedBefore = listing(place.shippedFolder());

    {
        const auto launcher = place.launch();
        ASSERT_TRUE(launcher->hasWindow()) << launcher->failure().toStdString();
        EXPECT_EQ(QFileInfo(launcher->collectionInUse()).absolutePath(), QFileInfo(place.cacheFolder()).absoluteFilePath());
        // Reading, indexing and searching are what write beside the collection.
        launcher->showWindow();
        HelpWindow* window = launcher->window();
        ASSERT_TRUE(waitFor([&] { return window->searchIndexReady(); }, 30000));
        // QFile::copy carries permissions along, so a plain copy of the read-only collection would
        // not pass this.
        EXPECT_TRUE(QFileInfo(place.cacheFolder() + "/tonvera-pro.qhc").isWritable());
    }

    EXPECT_EQ(listing(place.shippedFolder()), shippedBefore);
    // Root passes permission checks whatever the mode bits say, so this holds only for other
    // users.
    if (::geteuid() != 0)
        EXPECT_FALSE(QFileInfo(place.shippedCollection()).isWritable());
}

TEST_F(CacheCopyTest, AnUnchangedShippedCollectionKeepsTheCopyAndItsSearchIndex)
{
    place.ship("first");
    { const auto first = place.launch(); first->window()->startIndexing();
      ASSERT_TRUE(waitFor([&] { return first->window()->searchIndexReady(); }, 30000)); }
    const QFileInfo stamp(place.cacheFolder() + "/shipped.stamp");
    const QDateTime stamped = stamp.lastModified();
    const QStringList indexBefore = listing(place.cacheFolder() + "/.tonvera-pro");
    ASSERT_FALSE(indexBefore.isEmpty()) << "the search index is expected beside the copy";

    const auto second = place.launch();
    ASSERT_TRUE(second->hasWindow());
    // A new QFileInfo is needed because stamp caches what it read before the second launch.
    EXPECT_EQ(QFileInfo(stamp.filePath()).lastModified(), stamped);
    EXPECT_FALSE(listing(place.cacheFolder() + "/.tonvera-pro").isEmpty());
}

TEST_F(CacheCopyTest, ASpoiltCopyIsMadeAgainFromTheShippedFiles)
{
    place.ship("first");
    // The launcher is a temporary that dies at the end of this statement; what stays is the copy
    // it made.
    place.launch();
    QFile copy(place.cacheFolder() + "/tonvera-pro.qhc");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // These bytes hold no SQLite header. The rest of the cache folder is left alone, so only the
    // copy's own content gives it away.
    copy.write(QByteArray(8192, '\x5a'));
    copy.close();

    const auto launcher = place.launch();
    ASSERT_TRUE(launcher->hasWindow()) << launcher->failure().toStdString();
    EXPECT_TRUE(pageText(*launcher).contains("First edition"));
}

TEST_F(CacheCopyTest, AChangedShippedCollectionReplacesTheStaleCopy)
{
    place.ship("first");
    {
        const auto launcher = place.launch();
        ASSERT_TRUE(launcher->hasWindow());
        EXPECT_TRUE(pageText(*launcher).contains("First edition"));
    }

    place.ship("second");
    const auto launcher = place.launch();
    ASSERT_TRUE(launcher->hasWindow());
    EXPECT_TRUE(pageText(*launcher).contains("Second edition"));
    // Nothing of the first edition is left to show.
    auto* engine = launcher->window()->browser();
    // The headphones page belongs to the first edition, so data for it could come only from the
    // old copy.
    EXPECT_TRUE(engine->loadResource(QTextDocument::HtmlResource,
                                     QUrl("qthelp://com.quillonresearch.tonverapro.fixture/manual/headphones.html"))
                    .toByteArray()
                    .isEmpty());
}

} // namespace
