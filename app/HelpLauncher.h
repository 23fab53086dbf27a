#pragma once

#include <QString>

// Starts the help viewer on the manual of the interface language and brings
// its window forward on request.
//
// No viewer is bundled yet, so there is never a help window; the window's help
// command then tells the user that the manual could not be loaded.
//
// GUI thread only.
class HelpLauncher {
public:
    // profilePath: "help/pt/helpIndex.adp" or "help/en/helpIndex.adp".
    explicit HelpLauncher(QString profilePath)
        : profilePath_(std::move(profilePath))
    {
    }

    const QString& profilePath() const { return profilePath_; }
    bool hasWindow() const { return false; }
    // Shows the help window and makes it the active window.
    void showWindow() {}

private:
    QString profilePath_;
};
