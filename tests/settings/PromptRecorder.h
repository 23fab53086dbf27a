/*
 * Acts as the UserPrompt handler for as long as the object lives, storing each request and
 * returning the current answer as the button pressed.
 */
#pragma once

#include "UserPrompt.h"

#include <QStringList>

#include <vector>

// Answers every message box in place of the user and keeps what was shown.
class PromptRecorder {
public:
    explicit PromptRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer_(answer)
    {
        // The handler holds this object's address, hence the deleted copy operations. It reads
        // answer_ when called, so answerWith() affects later prompts.
        UserPrompt::setHandler([this](const UserPrompt::Request& r) {
            shown.push_back(r);
            return answer_;
        });
    }
    ~PromptRecorder() { UserPrompt::setHandler({}); }
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    void answerWith(QMessageBox::StandardButton answer) { answer_ = answer; }

    QStringList texts() const
    {
        QStringList list;
        for (const auto& r : shown)
            list << r.text;
        return list;
    }

    std::vector<UserPrompt::Request> shown;

private:
    QMessageBox::StandardButton answer_;
};
