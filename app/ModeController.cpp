/*
 * Turns a mode into the state of the window's controls by reading that mode's ModeTable row and
 * copying it onto sliders, meters, buttons and the file panel. setMode() is the single entry: it
 * stores the mode, runs the three apply steps, then calls the tray and notification hooks. Work
 * that belongs to other parts of the window goes out through hooks, called synchronously in
 * between.
 */
#include "ModeController.h"

#include "ActionButton.h"
#include "WindowWidgets.h"
#include "PitchVolumeBar.h"
#include "ui_guiApp.h"

namespace {

void setLook(ActionButton* button, ModeTable::Button look)
{
    switch (look) {
    case ModeTable::Button::Enabled: button->setEnable(); break;
    case ModeTable::Button::Disabled: button->setDisable(); break;
    case ModeTable::Button::Active: button->setActive(); break;
    }
}

void setColours(PitchVolumeBar* meter, bool active)
{
    if (active)
        meter->setActiveColours();
    else
        meter->setInactiveColours();
}

// Calling an empty std::function throws std::bad_function_call, so a hook left unset is skipped.
void call(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace

// Applies nothing yet: mode() reports NoDevices, but the controls keep their state until the first
// setMode(). The form and widgets are held by reference and must outlive this object.
ModeController::ModeController(Ui::guiAppClass& form, WindowWidgets& widgets, Hooks hooks)
    : form_(form)
    , widgets_(widgets)
    , hooks_(std::move(hooks))
{
}

void ModeController::setMode(WindowMode mode)
{
    // Stored before anything else because the releaseBypass hook can run inside applyParameters(),
    // and its handler reads row(), which must already describe the new mode. Setting the same mode
    // again repeats every step.
    mode_ = mode;
    applyParameters(mode_);
    applyButtons(mode_);
    applyFilePanel(mode_);
    form_.optButton->setEnabled(ModeTable::rowFor(mode_).options);
    call(hooks_.refreshTrayMenu);
    // Comes last, so whoever is told finds the controls already set.
    call(hooks_.modeApplied);
}

void ModeController::applyParameters(WindowMode mode)
{
    const ModeTable::Row& row = ModeTable::rowFor(mode);
    form_.paramGroupBox->setEnabled(row.parameterPanel);
    form_.delaySlider->setEnabled(row.delayAndPitch);
    form_.pitchSlider->setEnabled(row.delayAndPitch);
    setColours(widgets_.leftPitchMeter, row.pitchMetersActive);
    setColours(widgets_.rightPitchMeter, row.pitchMetersActive);
    setColours(widgets_.volumeMeter, row.volumeMeterActive);

    switch (row.bypass) {
    case ModeTable::BypassBox::OffAndReleased:
        form_.bypassCheckBox->setEnabled(false);
        call(hooks_.releaseBypass);
        break;
    case ModeTable::BypassBox::On:
        form_.bypassCheckBox->setEnabled(true);
        break;
    case ModeTable::BypassBox::OffAndUnchecked:
        form_.bypassCheckBox->setEnabled(false);
        form_.bypassCheckBox->setChecked(false);
        break;
    }

    form_.tpitchBtn->setEnabled(row.algorithmChoice);
    form_.fpitchBtn->setEnabled(row.algorithmChoice);
}

void ModeController::applyButtons(WindowMode mode)
{
    const ModeTable::Row& row = ModeTable::rowFor(mode);
    setLook(widgets_.startFeedbackButton, row.startFeedback);
    setLook(widgets_.stopFeedbackButton, row.stopFeedback);
    setLook(widgets_.recordButton, row.record);
    setLook(widgets_.playFileButton, row.playFile);
    setLook(widgets_.stopPlaybackButton, row.stopPlayback);
    setLook(widgets_.openFileButton, row.openFile);
    setLook(widgets_.newFileButton, row.newFile);
}

void ModeController::applyFilePanel(WindowMode mode)
{
    const ModeTable::Row& row = ModeTable::rowFor(mode);
    form_.fileGroupBox->setEnabled(row.filePanel);
    form_.fileEdit->setEnabled(row.filePanel);

    if (row.currentFile == ModeTable::CurrentFile::Cleared)
        call(hooks_.clearCurrentFile);
    else
        call(hooks_.showCurrentFile);

    // Only ResetAndOff zeroes the clock; any other value except On disables it with its digits
    // left standing.
    if (row.timeDisplay == ModeTable::TimeDisplay::ResetAndOff)
        call(hooks_.resetTimeDisplay);
    const bool clockOn = row.timeDisplay == ModeTable::TimeDisplay::On;
    form_.labelLCD->setEnabled(clockOn);
    form_.minutesLCD->setEnabled(clockOn);
    form_.secondsLCD->setEnabled(clockOn);
}
