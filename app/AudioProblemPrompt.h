#pragma once

#include "AudioProblem.h"

#include <functional>

class HelpLauncher;
class QWidget;

// Shows an audio problem with its buttons and carries out the one chosen:
// the options dialog, another try, or the manual's troubleshooting page.
// The chosen action runs from the event loop once the box has closed, so it
// never nests inside the engine call that reported the problem.
//
// GUI thread only.
class AudioProblemPrompt {
public:
    struct Handlers {
        std::function<void()> openOptions;
        std::function<void()> retry;
    };
    // Which button Enter presses: the first action, or "Fechar".
    enum class Default { FirstAction, Close };

    // The boxes open over window; the chosen action runs only while it
    // lives. When the manual cannot be shown, helpUnavailable says so.
    AudioProblemPrompt(QWidget& window, HelpLauncher& help, std::function<void()> helpUnavailable);

    // Shows the problem (nothing for an empty text).
    void show(const AudioProblem& problem, Default byDefault, const Handlers& handlers);

private:
    void carryOut(AudioProblem::Action action, const QString& helpPage, const Handlers& handlers);
    void openTroubleshooting(const QString& helpPage);

    QWidget& window_;
    HelpLauncher& help_;
    std::function<void()> helpUnavailable_;
};
