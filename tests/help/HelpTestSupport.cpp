/*
 * Gives the help tests a shared QApplication, a recorder for message boxes and temporary folders
 * in which a HelpLauncher can run. A HelpPlace first makes sure of the application, ship() fills
 * its shipped folder and launch() hands its paths to a new launcher. Those folders are deleted
 * with the HelpPlace, so it has to outlive its launchers.
 */
#include "HelpTestSupport.h"

#include "HelpBookmarks.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace helptest {

void ensureApplication()
{
    if (QApplication::instance())
        return;
    // QApplication keeps referring to argc and argv for as long as it lives, hence the statics.
    static int argc = 1;
    static char name[] = "help_viewer_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

QString fixtureFolder(const QString& edition)
{
    return QStringLiteral(TV_HELP_FIXTURES "/") + edition;
}

PromptRecorder::PromptRecorder()
{
    UserPrompt::setHandler([this](const UserPrompt::Request& request) {
        shown.push_back(request);
        return QMessageBox::Ok;
    });
}

PromptRecorder::~PromptRecorder()
{
    // The handler captures this, so it must not stay set after the recorder is gone.
    UserPrompt::setHandler({});
}

HelpPlace::HelpPlace()
{
    ensureApplication();
}

void HelpPlace::ship(const QString& edition)
{
    QDir().mkpath(shippedFolder());
    for (const char* name : {"tonvera-pro.qhc", "tonvera-pro.qch"}) {
        const QString target = shippedFolder() + QLatin1Char('/') + QLatin1String(name);
        // QFile::copy does not overwrite, so an earlier edition has to go first.
        QFile::remove(target);
        QFile::copy(fixtureFolder(edition) + QLatin1Char('/') + QLatin1String(name), target);
    }
}

QString HelpPlace::bookmarksFile() const
{
    return HelpBookmarks::fileNameIn(settingsFolder());
}

std::unique_ptr<HelpLauncher> HelpPlace::launch() const
{
    return launch(bookmarksFile());
}

std::unique_ptr<HelpLauncher> HelpPlace::launch(const QString& bookmarksFile) const
{
    return std::make_unique<HelpLauncher>(shippedCollection(), cacheFolder(), bookmarksFile);
}

QStringList listing(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries.append(QStringLiteral("%1 %2").arg(QDir(folder).relativeFilePath(it.filePath())).arg(it.fileInfo().size()));
    }
    // QDirIterator promises no order; sorting makes two listings comparable.
    entries.sort();
    return entries;
}

} // namespace helptest
