/*
 * Drives the help window as a reader would, with clicks and keys, and checks the page, the lists
 * and the Portuguese texts that result. The fixture ships the first edition, launches it, shows
 * the window and waits for index.html, so the tests start from a known page. Contents, index and
 * search are filled while the event loop runs, which is why tests wait for them before acting. The
 * window belongs to the launcher, and the fixture only borrows the pointer.
 */
#include "HelpBrowser.h"
#include "HelpTestSupport.h"
#include "HelpWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QHelpSearchResultWidget>
#include <QDesktopServices>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace helptest;

namespace {

// Ends in a slash, so a page name can be appended directly, as in kManual + "delay.html".
const QString kManual = QStringLiteral("qthelp://com.quillonresearch.tonverapro.fixture/manual/");

// Stands in for the desktop's web browser.
class WebLinks : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler by the name "open", so the method has to remain a slot of
    // that name taking a QUrl.
    WebLinks()
    {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    // The handlers are set for the whole process and would otherwise go on pointing at a destroyed
    // object in later tests.
    ~WebLinks() override
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        place.ship("first");
        launcher = place.launch();
        ASSERT_TRUE(launcher->hasWindow()) << launcher->failure().toStdString();
        window = launcher->window();
        launcher->showWindow();
        ASSERT_TRUE(waitFor([&] { return page() == "index.html"; }));
    }

    HelpBrowser* browser() const { return window->browser(); }
    // The file name alone, without folder or anchor, so tests can compare it with a plain
    // "index.html".
    QString page() const { return browser()->source().fileName(); }

    // Clicks on the link whose text is linkText in the page shown.
    void clickLink(const QString& linkText)
    {
        QTextCursor found = browser()->document()->find(linkText);
        ASSERT_FALSE(found.isNull()) << linkText.toStdString();
        QTextCursor inside(browser()->document());
        // One character past the start lies inside the link instead of on its edge. For a link
        // starting at position 40 the cursor stands at 41. cursorRect() answers in viewport
        // coordinates, so the click goes to the viewport.
        inside.setPosition(found.selectionStart() + 1);
        const QPoint at = browser()->cursorRect(inside).center();
        QTest::mouseClick(browser()->viewport(), Qt::LeftButton, {}, at);
    }

    HelpPlace place;
    std::unique_ptr<HelpLauncher> launcher;
    HelpWindow* window = nullptr;
};

TEST_F(HelpWindowTest, TheWindowSpeaksTheInterfaceLanguage)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tonvera Pro - Ajuda"));
    QStringList tabs;
    for (int i = 0; i < window->sideTabs()->count(); ++i)
        tabs << window->sideTabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Conteúdo"), QStringLiteral("Índice"), QStringLiteral("Pesquisa"),
                                 QStringLiteral("Marcadores")}));
    QStringList actions;
    for (QAction* action : window->findChild<QToolBar*>("helpNavigation")->actions()) {
        if (!action->isSeparator())
            actions << action->text();
    }
    EXPECT_EQ(actions, (QStringList{QStringLiteral("Anterior"), QStringLiteral("Seguinte"), QStringLiteral("Início"),
                                    QStringLiteral("Adicionar marcador")}));

    // Qt's own search panel too, in place of its English.
    QStringList buttons;
    // Text and tool tip go into one list, so a button that shows only an icon is found by its tip.
    for (QAbstractButton* button : window->searchQuery()->findChildren<QAbstractButton*>())
        buttons << button->text() << button->toolTip();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Pesquisar"))) << buttons.join('|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Pesquisa anterior")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Pesquisa seguinte")));
    QStringList labels;
    for (QLabel* label : window->searchResults()->findChildren<QLabel*>())
        labels << label->text();
    // No search has run yet, so the three numbers are all 0.
    EXPECT_TRUE(labels.contains(QStringLiteral("0 - 0 de 0 resultados"))) << labels.join('|').toStdString();
}

TEST_F(HelpWindowTest, TheContentsListThePagesAndAClickShowsOne)
{
    QHelpContentWidget* contents = window->contents();
    ASSERT_TRUE(waitFor([&] { return contents->model()->rowCount() > 0; }));
    const QModelIndex top = contents->model()->index(0, 0);
    EXPECT_EQ(top.data().toString(), QStringLiteral("Fixture start"));
    ASSERT_EQ(contents->model()->rowCount(top), 2);

    window->sideTabs()->setCurrentWidget(contents);
    // An entry under a collapsed parent has no visible rectangle, and the click below would have
    // no place to land.
    contents->expand(top);
    const QModelIndex headphones = contents->model()->index(0, 0, top);
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualRect(headphones).center());

    EXPECT_EQ(page(), QStringLiteral("headphones.html"));
    EXPECT_TRUE(browser()->toPlainText().contains("Closed headphones"));
    // The contents follow the page shown.
    EXPECT_EQ(contents->currentIndex(), headphones);
}

TEST_F(HelpWindowTest, LinksBetweenPagesAreFollowedAndTheHistoryWalksBackAndForth)
{
    clickLink("headphones page");
    ASSERT_EQ(page(), QStringLiteral("headphones.html"));

    browser()->backward();
    EXPECT_EQ(page(), QStringLiteral("index.html"));
    browser()->forward();
    EXPECT_EQ(page(), QStringLiteral("headphones.html"));

    // Going home is tried from a third page, so that neither history step above can account for
    // the result.
    window->openPage(QUrl(kManual + "delay.html"));
    window->goHome();
    EXPECT_EQ(page(), QStringLiteral("index.html"));
    EXPECT_TRUE(browser()->toPlainText().contains("First edition"));
}

TEST_F(HelpWindowTest, AWebLinkGoesToTheDesktopBrowserAndThePageStays)
{
    // Has to exist before the click, or the link would go to the real desktop browser.
    WebLinks web;
    clickLink("on the web");
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl("https://example.org/fixture")});
    EXPECT_EQ(page(), QStringLiteral("index.html"));
    EXPECT_TRUE(browser()->toPlainText().contains("First edition"));
    // Had the browser opened the link and then stepped back, a forward entry would remain.
    EXPECT_FALSE(browser()->isForwardAvailable());
}

TEST_F(HelpWindowTest, PicturesAndStylesheetsComeOutOfTheManual)
{
    // The relative addresses below are resolved against the page shown, so images/dot.png is
    // looked up beside headphones.html.
    window->openPage(QUrl(kManual + "headphones.html"));
    const QByteArray picture =
        browser()->loadResource(QTextDocument::ImageResource, QUrl("images/dot.png")).toByteArray();
    // A PNG file begins with the byte 0x89 and the letters PNG; the hex escape ends at P, which is
    // no hex digit.
    EXPECT_TRUE(picture.startsWith("\x89PNG"));
    EXPECT_FALSE(browser()->loadResource(QTextDocument::StyleSheetResource, QUrl("style.css")).toByteArray().isEmpty());
}

TEST_F(HelpWindowTest, TheIndexFilterFindsAKeywordAndEnterOpensItsPage)
{
    QHelpIndexWidget* index = window->index();
    // Waits for all four keywords of the first edition, so the filter does not work on a
    // half-filled list.
    ASSERT_TRUE(waitFor([&] { return index->model()->rowCount() == 4; }));
    window->sideTabs()->setCurrentIndex(1);

    QTest::keyClicks(window->indexFilter(), "microph");
    EXPECT_EQ(index->currentIndex().data().toString(), QStringLiteral("microphone"));
    QTest::keyClick(window->indexFilter(), Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("headphones.html"));

    // Typed keys are added to the text already there; without this the filter would read
    // "microphmillis".
    window->indexFilter()->clear();
    QTest::keyClicks(window->indexFilter(), "millis");
    QTest::keyClick(window->indexFilter(), Qt::Key_Return);
    EXPECT_EQ(page(), QStringLiteral("delay.html"));
}

TEST_F(HelpWindowTest, TheFullTextSearchFindsAWordOnlyOnePageHas)
{
    window->sideTabs()->setCurrentIndex(2);
    QHelpSearchQueryWidget* query = window->searchQuery();
    query->setSearchInput("xylophone");
    // -1 stands for no answer yet. A search that finds nothing sets 0, which ends the wait at once
    // and fails the check for 1.
    int hits = -1;
    QObject::connect(window, &HelpWindow::searchFinished, [&](int n) { hits = n; });
    QLineEdit* input = query->findChild<QLineEdit*>();
    ASSERT_NE(input, nullptr);
    QTest::keyClick(input, Qt::Key_Return);

    // The long limit leaves room for building the search index as well as for the search.
    ASSERT_TRUE(waitFor([&] { return hits >= 0; }, 30000));
    ASSERT_EQ(hits, 1);
    const QVector<QHelpSearchResult> results = window->engine()->searchEngine()->searchResults(0, 1);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().url().fileName(), QStringLiteral("headphones.html"));
    QStringList labels;
    for (QLabel* label : window->searchResults()->findChildren<QLabel*>())
        labels << label->text();
    // The counts from the empty panel, "0 - 0 de 0", must have been rewritten for the one hit,
    // still in Portuguese.
    EXPECT_TRUE(labels.contains(QStringLiteral("1 - 1 de 1 resultados"))) << labels.join('|').toStdString();
}

} // namespace

#include "HelpWindowTest.moc"
