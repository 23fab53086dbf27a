#pragma once

#include "HelpBookmarks.h"

#include <QMainWindow>
#include <QUrl>

class HelpBrowser;
class QAction;
class QHelpContentWidget;
class QHelpEngine;
class QHelpIndexWidget;
class QHelpSearchQueryWidget;
class QHelpSearchResultWidget;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

// The manual's own window: contents, keyword index, full-text search and the
// user's bookmarks beside the page being read, with back, forward and home.
//
// The full-text index is built in the background the first time the window is
// shown (or a search is asked for before that), not when the window is made:
// the window is made with every main window, most of which never show it.
//
// GUI thread only. The engine must outlive the window.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    HelpWindow(QHelpEngine* engine, const QString& bookmarksFile, QWidget* parent = nullptr);
    ~HelpWindow() override;

    void openPage(const QUrl& url);
    // The manual's first page: the first entry of its contents.
    QUrl homeUrl() const;
    void goHome();
    // Starts (once) the background build of the full-text index.
    void startIndexing();
    bool searchIndexReady() const { return indexReady_; }

    QHelpEngine* engine() const { return engine_; }
    HelpBrowser* browser() const { return browser_; }
    QTabWidget* sideTabs() const { return tabs_; }
    QHelpContentWidget* contents() const { return contents_; }
    QHelpIndexWidget* index() const { return index_; }
    QLineEdit* indexFilter() const { return indexFilter_; }
    QHelpSearchQueryWidget* searchQuery() const { return searchQuery_; }
    QHelpSearchResultWidget* searchResults() const { return searchResults_; }
    QListWidget* bookmarkList() const { return bookmarkList_; }
    const HelpBookmarks& bookmarks() const { return bookmarks_; }

    // Marks the page shown; the list and the file follow at once.
    void addBookmark();
    // Removes the mark selected in the list.
    void removeBookmark();

signals:
    // The search ran (after the index was ready); hits found.
    void searchFinished(int hits);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeContentsTab();
    QWidget* makeIndexTab();
    QWidget* makeSearchTab();
    QWidget* makeBookmarksTab();
    void makeToolBar();
    void runSearch();
    void indexingDone();
    void followPage(const QUrl& url);
    void refreshBookmarkList();
    bool belongsHere(const QUrl& url) const;
    void saveBookmarks();

    QHelpEngine* engine_;
    HelpBookmarks bookmarks_;
    HelpBrowser* browser_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QHelpContentWidget* contents_ = nullptr;
    QHelpIndexWidget* index_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    QHelpSearchQueryWidget* searchQuery_ = nullptr;
    QHelpSearchResultWidget* searchResults_ = nullptr;
    QListWidget* bookmarkList_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* home_ = nullptr;
    QAction* addMark_ = nullptr;
    bool indexingStarted_ = false;
    bool indexReady_ = false;
    bool searchPending_ = false;
};
