/*
 * Keeps one current client, or none, and moves parameters between that client's row, the window's
 * controls and the settings. choose either applies a switch at once or, during a run, parks it in
 * pending_ and stops the run; finishPendingSwitch applies it when the window has left the run
 * modes. User changes restart a quiet timer whose end writes the row, and an active timer means a
 * write is still due. apply is the one place where current_ is replaced.
 */
#include "ClientSession.h"

#include "AppIdentity.h"
#include "AppSettings.h"
#include "ClientList.h"
#include "FeedbackControls.h"
#include "FilePanel.h"
#include "ModeController.h"
#include "RunController.h"
#include "UserPrompt.h"
#include "WindowMode.h"
#include "ui_guiApp.h"

#include <QDir>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

namespace {

// A name as a folder: the characters no file system takes become '_', and a
// name that would hide the folder or leave nothing falls back to the id.
QString folderNameFor(const Client& client)
{
    QString name = client.name.trimmed();
    for (QChar& c : name) {
        if (c < QChar(0x20) || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    // Leading dots are gone by now, so ".." is empty here and a client with id 7 gets the folder
    // "7", while "A/B" has become "A_B".
    if (name.isEmpty())
        name = QStringLiteral("%1").arg(client.id);
    return name;
}

bool isRunMode(WindowMode mode)
{
    return mode == Feedback || mode == Playing || mode == Recording;
}

}  // namespace

ClientSession::ClientSession(const Parts& parts, ClientList& clients, QObject* parent)
    : QObject(parent)
    , parts_(parts)
    , clients_(clients)
    , saveTimer_(new QTimer(this))
{
    saveTimer_->setSingleShot(true);
    saveTimer_->setInterval(kQuietPeriodMs);
    connect(saveTimer_, &QTimer::timeout, this, &ClientSession::storeParameters);
    switchQuestion_ = [this](const QString& name) {
        const QString text = tr("Está a decorrer uma sessão. Parar a sessão e passar para %1?").arg(name);
        return UserPrompt::question(&parts_.dialogParent, appName(), text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No)
            == QMessageBox::Yes;
    };

    Ui::guiAppClass& form = parts_.form;
    for (QSlider* slider : {form.delaySlider, form.pitchSlider, form.volumeSlider})
        connect(slider, &QSlider::valueChanged, this, &ClientSession::keepParameters);
    // Changing the algorithm toggles both buttons and so signals twice; the restarted timer still
    // makes it one write.
    for (QRadioButton* button : {form.tpitchBtn, form.fpitchBtn})
        connect(button, &QRadioButton::toggled, this, &ClientSession::keepParameters);
}

ClientSession::~ClientSession()
{
    // A change still waiting is written now. This reads the form's controls and writes to the
    // client list, so both must outlive this object.
    if (saveTimer_->isActive())
        storeParameters();
}

bool ClientSession::choose(std::optional<qint64> id)
{
    const std::optional<qint64> currentId = current_ ? std::optional<qint64>(current_->id) : std::nullopt;
    // With a switch pending, even the current client goes on past this point, so the user can
    // replace the waiting choice.
    if (id == currentId && !pending_)
        return true;
    std::optional<Client> client;
    if (id) {
        client = clients_.client(*id);
        if (!client)
            return false;
    }
    if (isRunMode(parts_.modes.mode())) {
        const QString name = client ? client->name : tr("sem cliente");
        if (!switchQuestion_ || !switchQuestion_(name))
            return false;
        // Set before the stop, so that a mode change reported from inside stop already finds the
        // switch waiting. Choosing no client stores an engaged outer value with an empty inner
        // one.
        pending_ = client;
        parts_.runs.stop();
        return true;
    }
    apply(client);
    return true;
}

void ClientSession::finishPendingSwitch(WindowMode mode)
{
    if (!pending_ || isRunMode(mode))
        return;
    // After every other answer to this mode change: the run that just ended
    // is logged with the parameters it was practised with.
    QMetaObject::invokeMethod(this, [this] {
        // Checked again because things may have moved on since the call was queued: an earlier
        // queued call may have made the switch, or a new run may have begun, in which case
        // pending_ stays for its end.
        if (!pending_ || isRunMode(parts_.modes.mode()))
            return;
        const std::optional<Client> client = *pending_;
        pending_.reset();
        // The row may have changed while the run went on.
        apply(client ? clients_.client(client->id) : std::nullopt);
    }, Qt::QueuedConnection);
}

void ClientSession::apply(std::optional<Client> client)
{
    // Must come before current_ changes, or the old client's last changes would be written to the
    // new client's row.
    if (saveTimer_->isActive())
        storeParameters();
    // Taken only when going from no client to one. With a delay of 100 in the window, choosing A,
    // then B, then none brings back 100, not A's value.
    if (!current_ && client)
        withoutClient_ = windowParameters();
    current_ = client;
    if (current_)
        loadIntoWindow(current_->parameters);
    else if (withoutClient_)
        loadIntoWindow(*withoutClient_);
    if (!current_)
        withoutClient_.reset();

    // Depends on current_, so it is worked out after the switch.
    const QString folder = recordingsFolder();
    QDir().mkpath(folder);
    parts_.files.setRecordingFolder(folder);
    remember();
    emit clientChanged();
}

void ClientSession::restoreRemembered()
{
    const qint64 id = parts_.settings.practiceClientId;
    if (id <= 0)
        return;
    const std::optional<Client> client = clients_.client(id);
    if (!client) {
        parts_.settings.practiceClientId = 0;
        return;
    }
    apply(client);
}

void ClientSession::keepParameters()
{
    // Loading a client moves the same controls as the user does; the flag keeps those signals from
    // scheduling a write.
    if (loading_ || !current_)
        return;
    saveTimer_->start();
}

bool ClientSession::hasUnsavedParameters() const
{
    return saveTimer_->isActive();
}

void ClientSession::storeParameters()
{
    saveTimer_->stop();
    if (!current_)
        return;
    const ClientParameters now = windowParameters();
    if (now == current_->parameters)
        return;
    // The copy in current_ follows only a successful write, so after a failed one the next store
    // still sees a difference and tries again.
    if (clients_.saveParameters(current_->id, now))
        current_->parameters = now;
}

QString ClientSession::recordingsFolder() const
{
    const QString base = QDir::fromNativeSeparators(parts_.settings.recordingsFolder());
    if (!current_)
        return base;
    return base + QLatin1Char('/') + folderNameFor(*current_);
}

ClientParameters ClientSession::windowParameters() const
{
    Ui::guiAppClass& form = parts_.form;
    ClientParameters parameters;
    parameters.delayMs = form.delaySlider->value();
    parameters.pitchPercent = form.pitchSlider->value();
    parameters.volumePercent = form.volumeSlider->value();
    // loadIntoWindow reads the same coding: 1 is fpitchBtn, anything else tpitchBtn.
    parameters.algorithm = form.fpitchBtn->isChecked() ? 1 : 0;
    parameters.compensatedDelay = parts_.settings.compensatedDelay;
    return parameters;
}

void ClientSession::loadIntoWindow(const ClientParameters& parameters)
{
    loading_ = true;
    Ui::guiAppClass& form = parts_.form;
    FeedbackControls& feedback = parts_.feedback;
    form.delaySlider->setValue(parameters.delayMs);
    form.pitchSlider->setValue(parameters.pitchPercent);
    form.volumeSlider->setValue(parameters.volumePercent);
    (parameters.algorithm == 1 ? form.fpitchBtn : form.tpitchBtn)->setChecked(true);
    // setChecked emits nothing when the button is already checked, so the algorithm is applied
    // explicitly.
    feedback.applyAlgorithm();
    parts_.settings.compensatedDelay = parameters.compensatedDelay;
    feedback.streamSettingsChanged();
    loading_ = false;
}

void ClientSession::remember()
{
    parts_.settings.practiceClientId = current_ ? current_->id : 0;
}
