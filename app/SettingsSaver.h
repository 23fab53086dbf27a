#pragma once

#include <QObject>
#include <QTimer>

class AppSettings;
class FeedbackControls;
class FilePanel;
class LanguageRestart;
class QWidget;
namespace Ui { class guiAppClass; }

// Keeps the settings file up to date during a session, not only at a clean
// exit: what the window shows is written when the options are confirmed and
// a few seconds after the feedback parameters or the panels stop changing,
// so a crash or a power cut loses at most those last seconds. As on closing,
// the parameters and panels count only when autoSave is set; the current file
// and the interface language always.
//
// The store writes atomically (a scratch file renamed over the old one), so
// an interrupted save leaves the previous file whole.
//
// GUI thread only.
class SettingsSaver : public QObject {
    Q_OBJECT

public:
    // How long the parameters must rest before they are written.
    static constexpr int kQuietPeriodMs = 3000;

    // What is saved comes from these; the store is the only one written.
    struct Parts {
        QWidget& window;  // this object's parent, and where a failure is told
        const Ui::guiAppClass& form;  // the panels' own state
        const FeedbackControls& feedback;
        const FilePanel& files;
        const LanguageRestart& restart;  // the interface language
        AppSettings& settings;
    };

    explicit SettingsSaver(const Parts& parts);

    // Copies what the window shows into the store (see above).
    void copyWindowIntoStore();

    // A parameter or a panel changed: written once they have rested, when
    // autoSave is set and they differ from the store.
    void parametersChanged();

    // Writes at once. A failure is told to the user once, until a save
    // succeeds again; false when the file could not be written.
    bool saveNow();

    bool savePending() const { return timer_.isActive(); }
    void setQuietPeriod(int ms) { timer_.setInterval(ms); }

private:
    bool storeHoldsWindow() const;

    Parts parts_;
    QTimer timer_;
    bool failureTold_ = false;
};
