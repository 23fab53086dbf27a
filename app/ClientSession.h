#pragma once

#include "Client.h"
#include "WindowMode.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AppSettings;
class ClientList;
class FeedbackControls;
class FilePanel;
class ModeController;
class QTimer;
class QWidget;
class RunController;
namespace Ui { class guiAppClass; }

// The client the window works for. With none chosen the window behaves as it
// always did: the parameters come from and go to the INI file. With one
// chosen, choosing loads their delay, pitch, volume, algorithm and
// compensated-delay choice into the window, the user's changes are kept in
// their row, and their recordings go to a folder of theirs under the
// recordings folder. The choice survives a restart ([GUI] practiceClient).
//
// GUI thread only.
class ClientSession : public QObject {
    Q_OBJECT

public:
    // Asked when a client is chosen during a run: true to stop the run and
    // switch. The window's default asks with a message box; tests answer.
    using SwitchQuestion = std::function<bool(const QString& clientName)>;

    // The window's parts a client's choice reads and moves.
    struct Parts {
        QWidget& dialogParent;  // the switch question opens over it
        Ui::guiAppClass& form;  // the parameters' sliders and algorithm buttons
        FeedbackControls& feedback;
        FilePanel& files;       // takes the client's recordings folder
        AppSettings& settings;
        const ModeController& modes;  // whether a run goes on
        RunController& runs;          // stopped before a switch
    };

    ClientSession(const Parts& parts, ClientList& clients, QObject* parent = nullptr);
    ~ClientSession() override;

    std::optional<Client> current() const { return current_; }
    // Switches to that client (none: back to the INI's parameters). While a
    // run goes on, asks first and, on yes, stops the run and switches once
    // the window is idle; false when the user said no, or the client does
    // not exist.
    bool choose(std::optional<qint64> id);
    // A switch waits for the running run to stop.
    bool isSwitchPending() const { return pending_.has_value(); }
    // Reads the client remembered in the settings and chooses them quietly
    // (a client removed since is forgotten).
    void restoreRemembered();
    // The window's parameters changed (slider, algorithm, options): a chosen
    // client keeps them once they have rested for kQuietPeriodMs (a drag of a
    // slider is one write, not one per pixel), and at once on a switch.
    void keepParameters();
    static constexpr int kQuietPeriodMs = 1000;
    bool hasUnsavedParameters() const;
    // Where this client's recordings go: "<recordings>/<name>" (the name made
    // safe for a folder); the recordings folder itself with no client.
    QString recordingsFolder() const;

    void setSwitchQuestion(SwitchQuestion question) { switchQuestion_ = std::move(question); }

    // Answers every mode change of the window: once the run is over, the
    // switch that waited for it is made.
    void finishPendingSwitch(WindowMode mode);

signals:
    void clientChanged();

private:
    void storeParameters();
    void apply(std::optional<Client> client);
    ClientParameters windowParameters() const;
    void loadIntoWindow(const ClientParameters& parameters);
    void remember();

    Parts parts_;
    ClientList& clients_;
    std::optional<Client> current_;
    // What the window held before a client was chosen, to go back to on "none".
    std::optional<ClientParameters> withoutClient_;
    SwitchQuestion switchQuestion_;
    // The choice waiting for the run to stop (an empty inner value: none).
    std::optional<std::optional<Client>> pending_;
    QTimer* saveTimer_;
    bool loading_ = false;  // the window's controls move because a client was loaded
};
