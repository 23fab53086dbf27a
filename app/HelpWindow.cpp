#include "HelpWindow.h"

#include "AppIdentity.h"
#include "HelpBrowser.h"
#include "UserPrompt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kUrlRole = Qt::UserRole;

} // namespace

HelpWindow::HelpWindow(QHelpEngine* engine, const QString& bookmarksFile, QWidget* parent)
    : QMainWindow(parent)
    , engine_(engine)
    , bookmarks_(bookmarksFile)
{
    setWindowTitle(tr("%1 - Ajuda").arg(appName()));
    // The application ends with its main window; a manual left open beside it
    // must not keep it running (nor hold up the restart in another language).
    setAttribute(Qt::WA_QuitOnClose, false);

    browser_ = new HelpBrowser(engine_, this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(makeContentsTab(), tr("Conteúdo"));
    tabs_->addTab(makeIndexTab(), tr("Índice"));
    tabs_->addTab(makeSearchTab(), tr("Pesquisa"));
    tabs_->addTab(makeBookmarksTab(), tr("Marcadores"));

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // Wide enough for the four tab names side by side.
    splitter->setSizes({360, 740});
    setCentralWidget(splitter);
    makeToolBar();

    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::followPage);
    // Escape puts the manual away, as it closes a dialog; it stays ready for
    // the next F1 or "Ajuda".
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    bookmarks_.load();
    refreshBookmarkList();
}

// The engine's widgets live in this window's layout and go with it; the
// engine (and its models) outlive them.
HelpWindow::~HelpWindow() = default;

QWidget* HelpWindow::makeContentsTab()
{
    contents_ = engine_->contentWidget();
    // One click opens a page, as in any document viewer; the widget itself
    // only follows activation (a double click on most styles).
    connect(contents_, &QHelpContentWidget::linkActivated, this, &HelpWindow::openPage);
    connect(contents_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (QHelpContentItem* item = engine_->contentModel()->contentItemAt(index))
            openPage(item->url());
    });
    // The contents fill in the background; a window already on screen with
    // no page yet gets the first one as soon as they are there.
    // The manual is one book: its chapters are shown open from the start.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, [this] {
        contents_->expandToDepth(0);
        if (isVisible() && browser_->source().isEmpty())
            goHome();
    });
    return contents_;
}

QWidget* HelpWindow::makeIndexTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    indexFilter_ = new QLineEdit(tab);
    indexFilter_->setClearButtonEnabled(true);
    index_ = engine_->indexWidget();
    layout->addWidget(new QLabel(tr("Procurar:"), tab));
    layout->addWidget(indexFilter_);
    layout->addWidget(index_);

    connect(indexFilter_, &QLineEdit::textChanged, this, [this](const QString& text) { index_->filterIndices(text); });
    connect(indexFilter_, &QLineEdit::returnPressed, index_, &QHelpIndexWidget::activateCurrentItem);
    connect(index_, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { openPage(document.url); });
    // A keyword on several pages opens the first; the others stay one search away.
    connect(index_, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    openPage(documents.first().url);
            });
    return tab;
}

QWidget* HelpWindow::makeSearchTab()
{
    QHelpSearchEngine* search = engine_->searchEngine();
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    searchQuery_ = search->queryWidget();
    searchResults_ = search->resultWidget();
    layout->addWidget(searchQuery_);
    layout->addWidget(searchResults_, 1);

    connect(searchQuery_, &QHelpSearchQueryWidget::search, this, &HelpWindow::runSearch);
    connect(searchResults_, &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::openPage);
    connect(search, &QHelpSearchEngine::indexingFinished, this, &HelpWindow::indexingDone);
    connect(search, &QHelpSearchEngine::searchingFinished, this, &HelpWindow::searchFinished);
    return tab;
}

QWidget* HelpWindow::makeBookmarksTab()
{
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    bookmarkList_ = new QListWidget(tab);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(tr("Adicionar marcador"), tab);
    auto* remove = new QPushButton(tr("Remover"), tab);
    add->setObjectName(QStringLiteral("addBookmarkButton"));
    remove->setObjectName(QStringLiteral("removeBookmarkButton"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    layout->addWidget(bookmarkList_);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, &HelpWindow::addBookmark);
    connect(remove, &QPushButton::clicked, this, &HelpWindow::removeBookmark);
    connect(bookmarkList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openPage(item->data(kUrlRole).toUrl()); });
    connect(bookmarkList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { openPage(item->data(kUrlRole).toUrl()); });
    return tab;
}

void HelpWindow::makeToolBar()
{
    QToolBar* bar = addToolBar(tr("Navegação"));
    bar->setObjectName(QStringLiteral("helpNavigation"));
    bar->setMovable(false);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Anterior"), browser_,
                           &QTextBrowser::backward);
    forward_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Seguinte"), browser_,
                              &QTextBrowser::forward);
    home_ = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Início"), this, &HelpWindow::goHome);
    bar->addSeparator();
    addMark_ = bar->addAction(tr("Adicionar marcador"), this, &HelpWindow::addBookmark);
    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    startIndexing();
    if (browser_->source().isEmpty())
        goHome();
}

void HelpWindow::openPage(const QUrl& url)
{
    if (url.isValid())
        browser_->setSource(url);
}

QUrl HelpWindow::homeUrl() const
{
    QHelpContentModel* model = engine_->contentModel();
    if (model->isCreatingContents() || model->rowCount() == 0)
        return {};
    QHelpContentItem* first = model->contentItemAt(model->index(0, 0));
    return first ? first->url() : QUrl();
}

void HelpWindow::goHome()
{
    openPage(homeUrl());
}

void HelpWindow::followPage(const QUrl& url)
{
    // Keep the contents pointing at the page being read, however it was reached.
    const QModelIndex entry = contents_->indexOf(url);
    if (entry.isValid())
        contents_->setCurrentIndex(entry);
}

// --- Full-text search ---

void HelpWindow::startIndexing()
{
    if (indexingStarted_)
        return;
    indexingStarted_ = true;
    // Only what is not indexed yet: the index kept beside the collection
    // from an earlier run is reused.
    engine_->searchEngine()->scheduleIndexDocumentation();
}

void HelpWindow::indexingDone()
{
    indexReady_ = true;
    if (searchPending_) {
        searchPending_ = false;
        runSearch();
    }
}

void HelpWindow::runSearch()
{
    // A search before the index exists would find nothing and say so; it
    // waits for the index instead.
    if (!indexReady_) {
        searchPending_ = true;
        startIndexing();
        return;
    }
    engine_->searchEngine()->search(searchQuery_->searchInput());
}

// --- Bookmarks ---

bool HelpWindow::belongsHere(const QUrl& url) const
{
    return engine_->registeredDocumentations().contains(url.host());
}

void HelpWindow::refreshBookmarkList()
{
    bookmarkList_->clear();
    for (const HelpBookmarks::Bookmark& mark : bookmarks_.all()) {
        if (!belongsHere(mark.url))
            continue;
        auto* item = new QListWidgetItem(mark.title.isEmpty() ? mark.url.fileName() : mark.title, bookmarkList_);
        item->setData(kUrlRole, mark.url);
        item->setToolTip(mark.url.toString());
    }
}

void HelpWindow::addBookmark()
{
    const QUrl page = browser_->source();
    if (!page.isValid() || page.isEmpty())
        return;
    if (!bookmarks_.add({browser_->documentTitle(), page}))
        return;
    refreshBookmarkList();
    saveBookmarks();
}

void HelpWindow::removeBookmark()
{
    QListWidgetItem* item = bookmarkList_->currentItem();
    if (!item || !bookmarks_.remove(item->data(kUrlRole).toUrl()))
        return;
    refreshBookmarkList();
    saveBookmarks();
}

void HelpWindow::saveBookmarks()
{
    if (!bookmarks_.save()) {
        // The marks stay in this window; only the file is behind.
        UserPrompt::warning(this, windowTitle(),
                            tr("Não foi possível guardar os marcadores da ajuda em\n%1\n%2")
                                .arg(bookmarks_.file(), bookmarks_.error()));
        return;
    }
    if (!bookmarks_.keptAside().isEmpty())
        statusBar()->showMessage(
            tr("O ficheiro de marcadores anterior não era legível e foi guardado como %1").arg(bookmarks_.keptAside()));
}
