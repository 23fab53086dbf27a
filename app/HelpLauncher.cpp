#include "HelpLauncher.h"

#include "HelpBookmarks.h"
#include "HelpCollection.h"
#include "HelpSearchTexts.h"
#include "HelpWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHelpEngine>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>

namespace {

// The page area the window asks for; the frame comes on top.
constexpr int kWidth = 1100;
constexpr int kHeight = 800;

} // namespace

HelpLauncher::HelpLauncher(const QString& collectionFile, const QString& cacheFolder, const QString& bookmarksFile)
{
    if (!openEngine(collectionFile, cacheFolder))
        return;
    // Before the window, so its search panel is made with our texts.
    searchTexts_ = std::make_unique<HelpSearchTexts>();
    QCoreApplication::installTranslator(searchTexts_.get());
    window_ = std::make_unique<HelpWindow>(engine_.get(), bookmarksFile);
    placeWindow();
}

HelpLauncher::~HelpLauncher()
{
    window_.reset();
    engine_.reset();
    if (searchTexts_)
        QCoreApplication::removeTranslator(searchTexts_.get());
}

QString HelpLauncher::languageFolder(InterfaceLanguage::Language language)
{
    return language == InterfaceLanguage::English ? QStringLiteral("en") : QStringLiteral("pt");
}

QString HelpLauncher::defaultCollectionFile(InterfaceLanguage::Language language)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tonvera-pro/help/")
                           + languageFolder(language) + QStringLiteral("/tonvera-pro.qhc"));
}

QString HelpLauncher::defaultCacheFolder(InterfaceLanguage::Language language)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Quillon Research/Tonvera Pro/help/") + languageFolder(language);
}

QString HelpLauncher::bookmarksFileBeside(const QString& iniFile)
{
    return HelpBookmarks::fileNameIn(QFileInfo(iniFile).absolutePath());
}

bool HelpLauncher::openEngine(const QString& collectionFile, const QString& cacheFolder)
{
    HelpCollection collection(collectionFile, cacheFolder);
    QString copy = collection.prepare();
    if (copy.isEmpty()) {
        failure_ = collection.error();
        return false;
    }
    engine_ = openCollection(copy);
    // A copy spoilt since it was made (a crash while the engine wrote to it,
    // a full disk) is made again from the shipped files once.
    if (!engine_ && !collection.copied()) {
        copy = collection.prepare(HelpCollection::Copy::Always);
        if (copy.isEmpty()) {
            failure_ = collection.error();
            return false;
        }
        engine_ = openCollection(copy);
    }
    if (!engine_)
        return false;
    collectionInUse_ = copy;
    failure_.clear();
    return true;
}

std::unique_ptr<QHelpEngine> HelpLauncher::openCollection(const QString& copy)
{
    auto engine = std::make_unique<QHelpEngine>(copy);
    if (!engine->setupData()) {
        failure_ = engine->error();
        return nullptr;
    }
    if (engine->registeredDocumentations().isEmpty()) {
        failure_ = QStringLiteral("%1 holds no documentation").arg(copy);
        return nullptr;
    }
    return engine;
}

QUrl HelpLauncher::pageUrl(const QString& page) const
{
    if (!engine_ || engine_->registeredDocumentations().isEmpty())
        return QUrl();
    // Every manual keeps its pages in the one virtual folder its project names.
    return QUrl(QStringLiteral("qthelp://%1/manual/%2").arg(engine_->registeredDocumentations().first(), page));
}

void HelpLauncher::showPage(const QString& page)
{
    if (!window_)
        return;
    // The page goes in first: a window shown without one opens at the home page.
    window_->openPage(pageUrl(page));
    showWindow();
}

void HelpLauncher::placeWindow()
{
    // The frame is not known before the window is first shown; the decoration
    // of a usual desktop is allowed for so the whole window fits.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window_->resize(kWidth, kHeight);
        return;
    }
    const QRect desktop = screen->availableGeometry();
    const QSize frame = window_->frameGeometry().size() - window_->geometry().size();
    const QSize decoration = frame.isEmpty() ? QSize(8, 32) : frame;
    const QSize size(qMin(kWidth, desktop.width() - decoration.width()),
                     qMin(kHeight, desktop.height() - decoration.height()));
    window_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, desktop));
}

void HelpLauncher::showWindow()
{
    if (!window_)
        return;
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}
