#include "FeedbackControls.h"

#include "AppSettings.h"
#include "AudioEngine.h"
#include "DelayReachDisplay.h"
#include "EffectProcessor.h"
#include "WindowEvent.h"
#include "ModeController.h"
#include "RealDelayDisplay.h"
#include "RunController.h"
#include "StreamSettings.h"
#include "WindowWidgets.h"
#include "PitchVolumeBar.h"
#include "ui_guiApp.h"

#include <QCoreApplication>

namespace {

QString withUnit(int value, const char* unit)
{
    return QString::number(value) + QCoreApplication::translate("MainWindow", unit);
}

void setMeterColours(PitchVolumeBar* meter, bool active)
{
    if (active)
        meter->setActiveColours();
    else
        meter->setInactiveColours();
}

} // namespace

FeedbackControls::FeedbackControls(const Parts& parts)
    : parts_(parts)
    , reach_(std::make_unique<DelayReachDisplay>(parts.form.delaySlider, parts.form.realDelayLabel))
{
}

FeedbackControls::~FeedbackControls() = default;

void FeedbackControls::post(WindowEventKind::Type eventType)
{
    WindowEvent::post(&parts_.eventTarget, eventType);
}

void FeedbackControls::restoreParameters()
{
    const AppSettings& settings = parts_.settings;
    const SettingsValues& stored = settings.autoSave ? static_cast<const SettingsValues&>(settings)
                                                     : settings.defaults();
    Ui::guiAppClass& form = parts_.form;

    delay_ = stored.delayValue;
    form.delaySlider->setSliderPosition(delay_);
    form.delayValEdit->setText(withUnit(delay_, QT_TRANSLATE_NOOP("MainWindow", " ms")));
    parts_.processor.setDelayRange(float(form.delaySlider->minimum()), float(form.delaySlider->maximum()));
    parts_.processor.setDelay(float(delay_));

    form.pitchSlider->setSliderPosition(stored.pitchValue);
    recordPitch(stored.pitchValue);

    form.volumeSlider->setSliderPosition(stored.volumePercent);
    recordVolume(stored.volumePercent);

    if (stored.algorithm == PitchAlgorithm::FrequencyDomain)
        form.fpitchBtn->setChecked(true);
    else
        form.tpitchBtn->setChecked(true);
    applyAlgorithm();
    streamSettingsChanged();
}

void FeedbackControls::recordDelay(int value)
{
    delay_ = value;
    // While the slider is dragged only the display follows; the delay is
    // applied once, on release, so the ring does not jump with every pixel.
    if (!parts_.form.delaySlider->isSliderDown())
        post(WindowEventKind::Delay);
    parts_.form.delayValEdit->setText(withUnit(value, QT_TRANSLATE_NOOP("MainWindow", " ms")));
}

void FeedbackControls::recordDelayRelease()
{
    post(WindowEventKind::Delay);
}

void FeedbackControls::recordPitch(int value)
{
    pitch_ = value;
    post(WindowEventKind::Pitch);
}

void FeedbackControls::recordVolume(int value)
{
    volume_ = value;
    post(WindowEventKind::Volume);
}

void FeedbackControls::recordBypass(bool on)
{
    bypass_ = on;
    post(WindowEventKind::Bypass);
}

void FeedbackControls::applyAlgorithm()
{
    Ui::guiAppClass& form = parts_.form;
    if (form.tpitchBtn->isChecked())
        algorithm_ = PitchAlgorithm::TimeDomain;
    if (form.fpitchBtn->isChecked())
        algorithm_ = PitchAlgorithm::FrequencyDomain;

    EffectProcessor& processor = parts_.processor;
    processor.setRequestedBlockSize(parts_.settings.bufferSize);
    processor.setSampleRate(parts_.settings.sampleRate);
    processor.setAlgorithm(algorithm_);
    processor.setPitch(pitch_);
    // The algorithm decides the stream's cycle, and a measured round trip
    // holds only for the cycle it was measured with.
    AppSettings& settings = parts_.settings;
    parts_.engine.config.measuredRoundTripFrames =
        settings.measuredRoundTrips.frames(roundTripSetupFrom(settings, algorithm_));
    showReach();
}

void FeedbackControls::streamSettingsChanged()
{
    parts_.engine.setDelayCompensation(parts_.settings.compensatedDelay);
    showReach();
}

void FeedbackControls::showReach()
{
    const AudioEngine& engine = parts_.engine;
    DelayReachDisplay::State state;
    state.compensated = engine.delayCompensation();
    state.minimumMs = engine.reachableMinimumMs();
    state.settingMs = delay_;
    state.running = engine.isRunning();
    state.measured = engine.roundTripMeasured();
    reach_->show(state);
}

void FeedbackControls::applyDelay()
{
    parts_.processor.setDelay(float(delay_));
    showRealDelay();
    showReach();
}

void FeedbackControls::applyPitch()
{
    pitchRatio_ = float(pitch_) / 100.0f;
    parts_.processor.setPitch(pitch_);
    parts_.form.pitchValEdit->setText(withUnit(pitch_, QT_TRANSLATE_NOOP("MainWindow", " %")));
    // Two bars back to back: the left one grows toward lower pitch, the right
    // one toward higher pitch.
    parts_.widgets.leftPitchMeter->setLevel(pitchRatio_ < 0.0f ? -pitchRatio_ : 0.0f);
    parts_.widgets.rightPitchMeter->setLevel(pitchRatio_ > 0.0f ? pitchRatio_ : 0.0f);
}

void FeedbackControls::applyVolume()
{
    volumeRatio_ = float(volume_) / 100.0f;
    parts_.engine.setTargetGain(volumeRatio_);
    parts_.form.volumeValEdit->setText(withUnit(volume_, QT_TRANSLATE_NOOP("MainWindow", " %")));
    parts_.widgets.volumeMeter->setLevel(volumeRatio_ > 0.0f ? volumeRatio_ : 0.0f);
}

void FeedbackControls::applyBypass()
{
    Ui::guiAppClass& form = parts_.form;
    // When this changes the box, its toggled() comes back here through the
    // window's slot with the same value, which ends there.
    form.bypassCheckBox->setChecked(bypass_);

    // Switching bypass off gives the pitch controls back only as far as the
    // window's mode allows: in a mode that keeps them asleep they stay so.
    const ModeTable::Row& row = parts_.modes.row();
    const bool pitchLive = !bypass_;
    form.pitchSlider->setEnabled(pitchLive && row.delayAndPitch);
    setMeterColours(parts_.widgets.leftPitchMeter, pitchLive && row.pitchMetersActive);
    setMeterColours(parts_.widgets.rightPitchMeter, pitchLive && row.pitchMetersActive);

    parts_.engine.setBypass(bypass_);
    // Bypass drops the shifter's own lag from what the ear gets.
    showRealDelay();
    showReach();
}

void FeedbackControls::startFeedback()
{
    switch (parts_.runs.startFeedback()) {
    case RunController::StartResult::Started:
        parts_.modes.setMode(Feedback);
        showRealDelay();
        showReach();
        break;
    case RunController::StartResult::Failed: parts_.modes.setMode(Idle); break;
    case RunController::StartResult::AlreadyRunning: break;
    }
}

void FeedbackControls::showRealDelay()
{
    AudioEngine& engine = parts_.engine;
    if (engine.isRunning())
        parts_.realDelay.showRunning(engine.totalLatencyMs());
}
