#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "HelpLauncher.h"
#include "UserPrompt.h"

namespace helptest {

// The QApplication all tests of the binary share (offscreen under ctest).
void ensureApplication();
// Runs the event loop until condition holds or timeoutMs passes; returns the condition.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

// A compiled test manual: "first" or "second" edition.
QString fixtureFolder(const QString& edition);

// Records every message box in place of the user while it lives.
class PromptRecorder {
public:
    PromptRecorder();
    ~PromptRecorder();
    std::vector<UserPrompt::Request> shown;
};

// A private world for one help launcher: a "shipped" folder holding a copy of
// a compiled manual, the cache folder and the settings folder.
class HelpPlace {
public:
    HelpPlace();

    // Puts an edition of the test manual in the shipped folder (replacing
    // what was there).
    void ship(const QString& edition);
    QString shippedFolder() const { return root_.filePath(QStringLiteral("share/help/en")); }
    QString shippedCollection() const { return shippedFolder() + QStringLiteral("/tonvera-pro.qhc"); }
    QString cacheFolder() const { return root_.filePath(QStringLiteral("cache/help/en")); }
    QString settingsFolder() const { return root_.filePath(QStringLiteral("config")); }
    QString bookmarksFile() const;

    std::unique_ptr<HelpLauncher> launch() const;
    std::unique_ptr<HelpLauncher> launch(const QString& bookmarksFile) const;

private:
    QTemporaryDir root_;
};

// Names and sizes of every entry below a folder, hidden ones included.
QStringList listing(const QString& folder);

} // namespace helptest
