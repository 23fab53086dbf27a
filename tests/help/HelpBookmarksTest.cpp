/*
 * Drives bookmarks through help windows and compares what the window lists, what the JSON file
 * holds and which prompts were shown. The fixture ships a manual, launch() opens a window on it,
 * and mark() visits a page and bookmarks it. Added marks are expected in the file while the window
 * is still open, so tests read it directly or launch a second window to check loading. The
 * damaged-file cases run on the same fixture with the file's content as parameter.
 */
#include "HelpBookmarks.h"
#include "HelpBrowser.h"
#include "HelpTestSupport.h"
#include "HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace helptest;

namespace {

// Both prefixes end in a slash so that a page name can be appended as it is. They differ in the
// namespace part, which is what sets the marks of one manual apart from those of the other.
const QString kManual = QStringLiteral("qthelp://com.quillonresearch.tonverapro.fixture/manual/");
const QString kOtherManual = QStringLiteral("qthelp://com.quillonresearch.tonverapro.pt/manual/");

// A file that cannot be opened reads as empty, so comparing it with expected content fails the
// test without a crash.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT_TRUE needs a void function and leaves only this helper: the calling test carries on
    // after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QStringList listed(const HelpWindow& window)
{
    QStringList titles;
    for (int i = 0; i < window.bookmarkList()->count(); ++i)
        titles << window.bookmarkList()->item(i)->text();
    return titles;
}

// The addresses stored in a bookmarks file, in order.
QStringList storedUrls(const QString& file)
{
    QStringList urls;
    // Qt's JSON calls give empty values for missing or malformed input, so a broken file yields an
    // empty list here.
    for (const QJsonValue& mark : QJsonDocument::fromJson(readAll(file)).object().value("bookmarks").toArray())
        urls << mark.toObject().value("url").toString();
    return urls;
}

class HelpBookmarksTest : public ::testing::Test {
protected:
    void SetUp() override { place.ship("first"); }

    // EXPECT_TRUE rather than ASSERT_TRUE, because the function returns a value. An empty path
    // leaves the choice of file to place.launch().
    std::unique_ptr<HelpLauncher> launch(const QString& bookmarksFile = {})
    {
        auto launcher = bookmarksFile.isEmpty() ? place.launch() : place.launch(bookmarksFile);
        EXPECT_TRUE(launcher->hasWindow());
        return launcher;
    }

    // The page must be opened first: addBookmark() takes no argument and marks what the window
    // shows.
    static void mark(HelpWindow& window, const QString& page)
    {
        window.openPage(QUrl(kManual + page));
        window.addBookmark();
    }

    HelpPlace place;
    PromptRecorder prompts;
};

// The inner scope destroys the first launcher before the second is made, so the second list has to
// come from the file.
TEST_F(HelpBookmarksTest, MarksSurviveIntoTheNextWindowAndOpenTheirPage)
{
    {
        const auto first = launch();
        mark(*first->window(), "headphones.html");
        mark(*first->window(), "delay.html");
        mark(*first->window(), "delay.html");  // marked once only
        EXPECT_EQ(listed(*first->window()), (QStringList{"Headphones", "Delay"}));
    }

    const auto second = launch();
    HelpWindow& window = *second->window();
    ASSERT_EQ(listed(window), (QStringList{"Headphones", "Delay"}));
    window.bookmarkList()->setCurrentRow(0);
    // Selecting a row does not emit itemActivated, so the signal is sent by hand in place of the
    // user's double click or Enter.
    emit window.bookmarkList()->itemActivated(window.bookmarkList()->item(0));
    EXPECT_EQ(window.browser()->source(), QUrl(kManual + "headphones.html"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(HelpBookmarksTest, ARemovedMarkIsGoneFromTheFile)
{
    {
        const auto first = launch();
        mark(*first->window(), "headphones.html");
        mark(*first->window(), "delay.html");
        // removeBookmark() acts on the current row; row 0 is Headphones, so Delay must be what
        // remains.
        first->window()->bookmarkList()->setCurrentRow(0);
        first->window()->removeBookmark();
        EXPECT_EQ(listed(*first->window()), QStringList{"Delay"});
    }
    EXPECT_EQ(storedUrls(place.bookmarksFile()), QStringList{kManual + "delay.html"});
    const auto second = launch();
    EXPECT_EQ(listed(*second->window()), QStringList{"Delay"});
}

TEST_F(HelpBookmarksTest, MarksOfTheOtherManualAreKeptButNotListed)
{
    HelpBookmarks other(place.bookmarksFile());
    other.add({"Início", QUrl(kOtherManual + "index.html")});
    ASSERT_TRUE(other.save());

    const auto launcher = launch();
    EXPECT_TRUE(listed(*launcher->window()).isEmpty());
    mark(*launcher->window(), "delay.html");
    // The window's save has to write back the mark it does not list, and in its old place: the
    // earlier mark first, the new one after it.
    EXPECT_EQ(storedUrls(place.bookmarksFile()), (QStringList{kOtherManual + "index.html", kManual + "delay.html"}));
}

struct DamagedCase {
    const char* name;
    QByteArray content;
};

// The base fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedBookmarksTest : public HelpBookmarksTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedBookmarksTest, LoadsEmptyAndTheOldFileIsKeptAsideByTheNextSave)
{
    const QByteArray damaged = GetParam().content;
    writeAll(place.bookmarksFile(), damaged);

    const auto launcher = launch();
    EXPECT_TRUE(listed(*launcher->window()).isEmpty());
    EXPECT_TRUE(launcher->window()->bookmarks().damaged());
    // Merely opening the window leaves the file alone.
    EXPECT_EQ(readAll(place.bookmarksFile()), damaged);

    // This first save puts the damaged bytes aside as .bak and starts a new file that holds only
    // the new mark.
    mark(*launcher->window(), "delay.html");
    EXPECT_EQ(readAll(place.bookmarksFile() + ".bak"), damaged);
    EXPECT_EQ(storedUrls(place.bookmarksFile()), QStringList{kManual + "delay.html"});
    EXPECT_TRUE(prompts.shown.empty());

    // A second damaged file later does not replace the first one kept aside.
    launcher->window()->bookmarkList()->setCurrentRow(0);
    writeAll(place.bookmarksFile(), damaged);
    const auto again = launch();
    mark(*again->window(), "headphones.html");
    EXPECT_EQ(readAll(place.bookmarksFile() + ".bak"), damaged);
    // Both damaged files have the same bytes, so the comparison above cannot tell them apart. The
    // count of two shows that the second was kept under a name of its own.
    EXPECT_EQ(QDir(place.settingsFolder()).entryList({"*.bak"}, QDir::Files).size(), 2);
}

// The first two contents fail as JSON. The other three parse but break the expected structure: no
// "bookmarks" list, an entry without "url", and an address that is not a qthelp one. The names
// become part of the test names, where GoogleTest accepts only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedBookmarksTest,
    ::testing::Values(DamagedCase{"NotJson", "<bookmarks>this is not JSON"},
                      DamagedCase{"TruncatedJson", R"({"version": 1, "bookmarks": [{"title": "Delay", "url": )"},
                      DamagedCase{"NoList", R"({"version": 1, "marks": []})"},
                      DamagedCase{"EntryWithoutAddress", R"({"bookmarks": [{"title": "Delay"}]})"},
                      DamagedCase{"AddressOutsideTheManual",
                                  R"({"bookmarks": [{"title": "x", "url": "file:///etc/passwd"}]})"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(HelpBookmarksTest, AFolderThatCannotBeWrittenIsToldAndTheMarkStaysInTheWindow)
{
    // A file standing where the settings folder should be stops every user,
    // root included.
    const QString blocked = place.settingsFolder() + "-blocked";
    writeAll(blocked, "a file, not a folder");
    const auto launcher = launch(blocked + "/HelpBookmarks.json");

    mark(*launcher->window(), "delay.html");

    // ASSERT here, because the next lines index shown[0].
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].kind, UserPrompt::Kind::Warning);
    EXPECT_TRUE(prompts.shown[0].text.startsWith(QStringLiteral("Não foi possível guardar os marcadores da ajuda")));
    EXPECT_EQ(listed(*launcher->window()), QStringList{"Delay"});
    EXPECT_EQ(readAll(blocked), QByteArray("a file, not a folder"));
}

TEST_F(HelpBookmarksTest, AReadOnlySettingsFolderKeepsTheSavedFileWhole)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root from writing";
    {
        const auto first = launch();
        mark(*first->window(), "headphones.html");
    }
    const QByteArray saved = readAll(place.bookmarksFile());
    // Without write permission on the folder no file can be created in it or renamed into it,
    // while reading still works. The bookmarks file keeps its own permissions, so a save that
    // overwrote it in place could still alter it; the unchanged bytes below rule that out.
    QFile::setPermissions(place.settingsFolder(), QFile::ReadOwner | QFile::ExeOwner);

    const auto second = launch();
    mark(*second->window(), "delay.html");
    // Restored before the checks, since removing the folder's entries later needs write permission
    // on it.
    QFile::setPermissions(place.settingsFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(readAll(place.bookmarksFile()), saved);
    EXPECT_EQ(listed(*second->window()), (QStringList{"Headphones", "Delay"}));
}

} // namespace
