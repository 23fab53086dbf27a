#pragma once

#include "InterfaceLanguage.h"

#include <QString>
#include <QUrl>
#include <memory>

class HelpSearchTexts;
class HelpWindow;
class QHelpEngine;

// Opens the manual of the interface language in the help window, built once
// with the main window and kept hidden until the help command asks for it.
//
// The manual is a compiled Qt help collection shipped beside the program
// (bin/../share/tonvera-pro/help/<lang>/tonvera-pro.qhc). The engine opens a
// copy of it in the user's cache folder, because it writes its search index
// beside the collection and the installed one is read-only (HelpCollection).
// When the collection is missing, cannot be copied or opened, or holds no
// documentation, there is no help window and the help command says so.
//
// GUI thread only.
class HelpLauncher {
public:
    // collectionFile: the shipped .qhc. cacheFolder: where its writable copy
    // goes. bookmarksFile: the user's help bookmarks.
    HelpLauncher(const QString& collectionFile, const QString& cacheFolder, const QString& bookmarksFile);
    ~HelpLauncher();
    HelpLauncher(const HelpLauncher&) = delete;
    HelpLauncher& operator=(const HelpLauncher&) = delete;

    // "en" for English, "pt" for anything else.
    static QString languageFolder(InterfaceLanguage::Language language);
    // The collection shipped with the program for a language, found from the
    // program's own location only.
    static QString defaultCollectionFile(InterfaceLanguage::Language language);
    // "<cache>/Quillon Research/Tonvera Pro/help/<lang>".
    static QString defaultCacheFolder(InterfaceLanguage::Language language);
    // The bookmarks file in the folder of the settings file.
    static QString bookmarksFileBeside(const QString& iniFile);

    bool hasWindow() const { return window_ != nullptr; }
    // Shows the help window and makes it the active window.
    void showWindow();
    // Shows the help window at a page of the manual ("page.html#anchor").
    void showPage(const QString& page);
    // The manual's address of a page ("page.html#anchor"); empty without a window.
    QUrl pageUrl(const QString& page) const;

    // Null when there is no window.
    HelpWindow* window() const { return window_.get(); }
    // The collection the engine opened (the cache copy); empty when none.
    const QString& collectionInUse() const { return collectionInUse_; }
    // Why there is no window (empty when there is one).
    const QString& failure() const { return failure_; }

private:
    bool openEngine(const QString& collectionFile, const QString& cacheFolder);
    std::unique_ptr<QHelpEngine> openCollection(const QString& copy);
    void placeWindow();

    QString collectionInUse_;
    QString failure_;
    // Declared before the window: the window goes first, the engine after.
    std::unique_ptr<HelpSearchTexts> searchTexts_;
    std::unique_ptr<QHelpEngine> engine_;
    std::unique_ptr<HelpWindow> window_;
};
