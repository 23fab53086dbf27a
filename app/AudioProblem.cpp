/*
 * Turns audio failures into ready messages: an icon, a text, the actions that may help and the
 * manual section to open. The two public builders choose the text by the failure's cause and
 * mostly pass it to make, which fills the AudioProblem. forEngineError sorts by code first,
 * because only stream open and start failures are explained through the StreamFailure. buttonTexts
 * then turns the actions into labels in the same order. No state is kept between calls.
 */
#include "AudioProblem.h"

#include "AudioEngine.h"
#include "EngineErrors.h"

#include <QCoreApplication>

namespace {

using Action = AudioProblem::Action;
using Cause = StreamFailure::Cause;

// The manual's troubleshooting page, at the section a problem is about (the
// anchors are the same in every language's manual).
QString helpPage(const char* anchor)
{
    return QStringLiteral("troubleshooting.html#%1").arg(QLatin1String(anchor));
}

QString serverNotRunningText()
{
    return QCoreApplication::translate("MainWindow",
        "O servidor JACK não está a correr, por isso o áudio não pode começar.\n"
        "Inicie o servidor JACK (por exemplo no QjackCtl) e escolha \"Tentar de novo\", "
        "ou escolha outra interface de áudio nas Opções.");
}

QString serverStoppedText()
{
    return QCoreApplication::translate("MainWindow",
        "O servidor JACK parou durante a sessão e o áudio foi interrompido.\n"
        "Inicie de novo o servidor JACK e escolha \"Tentar de novo\". "
        "Uma gravação em curso ficou guardada até esse momento.");
}

QString streamStoppedText()
{
    return QCoreApplication::translate("MainWindow",
        "O áudio parou durante a sessão: o dispositivo deixou de responder "
        "(foi desligado, ou outro programa tomou conta dele).\n"
        "Verifique o dispositivo e escolha \"Tentar de novo\", ou escolha outro nas Opções. "
        "Uma gravação em curso ficou guardada até esse momento.");
}

QString liveRateText(const StreamFailure& f)
{
    // Here %1 is the rate the server runs at and %2 the one the settings ask for. With deviceRate
    // 48000 and requestedRate 44100 the text advises choosing 48000 Hz in the options or
    // restarting the server at 44100 Hz.
    if (f.jack && f.deviceRate > 0)
        return QCoreApplication::translate("MainWindow",
            "O servidor corre a %1 Hz; escolha %1 Hz nas Opções (as definições pedem %2 Hz), "
            "ou reinicie o servidor JACK a %2 Hz.")
            .arg(f.deviceRate)
            .arg(f.requestedRate);
    // The markers swap roles here: %1 is the requested rate, %2 the device's. A JACK failure
    // without a known rate fails this test too and gets the last text, which names only the
    // requested rate.
    if (f.deviceRate > 0)
        return QCoreApplication::translate("MainWindow",
            "O dispositivo de áudio não trabalha a %1 Hz (trabalha a %2 Hz); "
            "escolha outra frequência de amostragem nas Opções.")
            .arg(f.requestedRate)
            .arg(f.deviceRate);
    return QCoreApplication::translate(
        "MainWindow", "O dispositivo de áudio não trabalha a %1 Hz; escolha outra frequência de amostragem nas Opções.")
        .arg(f.requestedRate);
}

QString fileRateText(const StreamFailure& f)
{
    QString text = engineErrorText(AudioEngine::PlayRateUnsupported);
    if (f.deviceRate <= 0)
        return text;
    text += QLatin1Char('\n');
    // Both texts take the file's rate as %1 and the device's as %2: a 44100 Hz file on a server at
    // 48000 Hz gives the advice to restart it at 44100 Hz or convert the file to 48000 Hz.
    if (f.jack)
        text += QCoreApplication::translate("MainWindow",
            "O ficheiro está a %1 Hz e o servidor JACK corre a %2 Hz: para o ouvir, reinicie o servidor "
            "a %1 Hz ou converta o ficheiro para %2 Hz.")
                    .arg(f.requestedRate)
                    .arg(f.deviceRate);
    else
        text += QCoreApplication::translate("MainWindow",
            "O ficheiro está a %1 Hz e o dispositivo de áudio trabalha a %2 Hz: converta o ficheiro "
            "para %2 Hz ou escolha outro dispositivo nas Opções.")
                    .arg(f.requestedRate)
                    .arg(f.deviceRate);
    return text;
}

// The engine's own text, the library's answer when there is one, and what to try.
QString otherFailureText(int code, const StreamFailure& f)
{
    QString text = engineErrorText(code);
    if (!f.libraryText.empty())
        text += QLatin1Char('\n')
            + QCoreApplication::translate("MainWindow", "O sistema de áudio respondeu: %1")
                  .arg(QString::fromStdString(f.libraryText));
    text += QLatin1Char('\n')
        + QCoreApplication::translate("MainWindow",
            "Verifique se o dispositivo está ligado e livre, e escolha \"Tentar de novo\"; "
            "ou escolha outro dispositivo nas Opções.");
    return text;
}

AudioProblem make(UserPrompt::Kind icon, const QString& text, QList<Action> actions, const char* anchor)
{
    AudioProblem p;
    p.icon = icon;
    p.text = text;
    p.actions = std::move(actions);
    p.helpPage = helpPage(anchor);
    return p;
}

AudioProblem forStream(int code, const StreamFailure& f)
{
    const auto critical = UserPrompt::Kind::Critical;
    const auto warning = UserPrompt::Kind::Warning;
    switch (f.cause) {
    case Cause::ServerNotRunning:
        // One cause, two texts: duringRun separates a server that stopped in mid-session, when a
        // recording may have been cut short, from one that was not there at the start.
        return make(critical, f.duringRun ? serverStoppedText() : serverNotRunningText(),
            { Action::Retry, Action::OpenOptions, Action::Troubleshooting }, "jack-server");
    case Cause::StreamLost:
        return make(critical, streamStoppedText(), { Action::Retry, Action::OpenOptions, Action::Troubleshooting },
            "audio-stopped");
    case Cause::RateRefused:
        // In playback the refused rate is the file's own, so the text advises converting the file;
        // for live sound it comes from the settings, so the options button is offered first.
        if (f.playback)
            return make(warning, fileRateText(f), { Action::Troubleshooting }, "sample-rate");
        return make(warning, liveRateText(f), { Action::OpenOptions, Action::Troubleshooting }, "sample-rate");
    case Cause::None:
    case Cause::Other: break;
    }
    // None and Other end here, where the text rests on the code and on libraryText.
    return make(critical, otherFailureText(code, f), { Action::Retry, Action::OpenOptions, Action::Troubleshooting },
        "audio-messages");
}

} // namespace

namespace AudioProblems {

AudioProblem forEngineError(int code, const StreamFailure& failure)
{
    // For any other code the failure argument is ignored, whatever it holds.
    if (code == AudioEngine::StreamOpenFailed || code == AudioEngine::StreamStartFailed)
        return forStream(code, failure);
    AudioProblem p;
    p.text = engineErrorText(code);
    // The empty text alone means there is nothing to say; the other fields keep their defaults,
    // with no actions and no help page.
    if (p.text.isEmpty())
        return p;
    p.icon = UserPrompt::Kind::Warning;
    p.helpPage = helpPage("audio-messages");
    if (code == AudioEngine::EffectBlockInvalid)
        p.actions = { Action::OpenOptions, Action::Troubleshooting };
    else
        p.actions = { Action::Troubleshooting };
    return p;
}

AudioProblem forStoredDevices(const StreamFailure& failure, const QString& storedSettingsText)
{
    const auto warning = UserPrompt::Kind::Warning;
    switch (failure.cause) {
    case Cause::ServerNotRunning:
        return make(warning, serverNotRunningText(), { Action::OpenOptions, Action::Retry, Action::Troubleshooting },
            "jack-server");
    case Cause::RateRefused:
        return make(warning, liveRateText(failure), { Action::OpenOptions, Action::Troubleshooting }, "sample-rate");
    case Cause::None:
        // The file itself could not be read: nothing to try again.
        return make(warning, storedSettingsText, { Action::OpenOptions, Action::Troubleshooting }, "stored-devices");
    case Cause::StreamLost:
    case Cause::Other: break;
    }
    // StreamLost and Other differ from None only by the Retry button.
    return make(
        warning, storedSettingsText, { Action::OpenOptions, Action::Retry, Action::Troubleshooting }, "stored-devices");
}

QStringList buttonTexts(const AudioProblem& problem)
{
    QStringList texts;
    // One text per action keeps a button's index equal to its action's, which
    // AudioProblemPrompt::show relies on. A new Action without a case here would add no text and
    // shift the later buttons onto the wrong actions.
    for (Action a : problem.actions) {
        switch (a) {
        case Action::OpenOptions: texts << QCoreApplication::translate("MainWindow", "Opções"); break;
        case Action::Retry: texts << QCoreApplication::translate("MainWindow", "Tentar de novo"); break;
        case Action::Troubleshooting:
            texts << QCoreApplication::translate("MainWindow", "Resolução de problemas");
            break;
        }
    }
    // The closing button sits at index actions.size(): three actions give four texts, with
    // "Fechar" at 3.
    texts << QCoreApplication::translate("MainWindow", "Fechar");
    return texts;
}

} // namespace AudioProblems
