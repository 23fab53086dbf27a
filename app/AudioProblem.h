#pragma once

#include "StreamFailure.h"
#include "UserPrompt.h"

#include <QList>
#include <QString>

// A message about something in the audio that failed, in the user's words:
// what went wrong, what to do, and the buttons that do it.
struct AudioProblem {
    enum class Action { OpenOptions, Retry, Troubleshooting };

    UserPrompt::Kind icon = UserPrompt::Kind::Warning;
    QString text;               // empty: nothing to say
    QList<Action> actions;      // the buttons before "Fechar", left to right
    QString helpPage;           // the manual's page (and anchor) the troubleshooting button opens
};

// The texts of the messages. They use the window's translation context.
// Stateless; GUI thread (translations).
namespace AudioProblems {

// What the window says for an engine error code and what the engine found
// out about the failure (only codes 4 and 5 carry one). Codes without a
// message give an empty text.
AudioProblem forEngineError(int code, const StreamFailure& failure);

// What the window says at start-up when the stored devices do not open.
// storedSettingsText: the general message, for causes the engine could not tell.
AudioProblem forStoredDevices(const StreamFailure& failure, const QString& storedSettingsText);

// The button texts for a problem's actions, then "Fechar".
QStringList buttonTexts(const AudioProblem& problem);

} // namespace AudioProblems
