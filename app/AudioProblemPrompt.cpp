/*
 * Shows an AudioProblem in a message box, maps the pressed button back to its action and queues
 * that action for the event loop.
 */
#include "AudioProblemPrompt.h"

#include "AppIdentity.h"
#include "HelpLauncher.h"
#include "UserPrompt.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

AudioProblemPrompt::AudioProblemPrompt(QWidget& window, HelpLauncher& help, std::function<void()> helpUnavailable)
    : window_(window)
    , help_(help)
    , helpUnavailable_(std::move(helpUnavailable))
{
}

void AudioProblemPrompt::show(const AudioProblem& problem, Default byDefault, const Handlers& handlers)
{
    if (problem.text.isEmpty())
        return;
    const QStringList buttons = AudioProblems::buttonTexts(problem);
    // Three actions make four buttons and a closeIndex of 3: pressing 1 runs actions[1], while 3
    // or a negative result does nothing.
    const int closeIndex = buttons.size() - 1;
    const int defaultIndex = byDefault == Default::FirstAction && !problem.actions.isEmpty() ? 0 : closeIndex;
    const int pressed
        = UserPrompt::offerActions(problem.icon, &window_, appName(), problem.text, buttons, defaultIndex, closeIndex);
    if (pressed < 0 || pressed >= problem.actions.size())
        return;
    carryOut(problem.actions[pressed], problem.helpPage, handlers);
}

void AudioProblemPrompt::carryOut(AudioProblem::Action action, const QString& helpPage, const Handlers& handlers)
{
    // work holds a copy of the handler, because handlers is only a reference and may be gone when
    // the queued call runs. A handler left unset makes its button just close the box.
    std::function<void()> work;
    switch (action) {
    case AudioProblem::Action::OpenOptions: work = handlers.openOptions; break;
    case AudioProblem::Action::Retry: work = handlers.retry; break;
    case AudioProblem::Action::Troubleshooting: work = [this, helpPage] { openTroubleshooting(helpPage); }; break;
    }
    if (!work)
        return;
    QPointer<QWidget> alive(&window_);
    QTimer::singleShot(0, &window_, [alive, work] {
        if (alive)
            work();
    });
}

void AudioProblemPrompt::openTroubleshooting(const QString& helpPage)
{
    if (help_.hasWindow())
        help_.showPage(helpPage);
    else if (helpUnavailable_)
        helpUnavailable_();
}
