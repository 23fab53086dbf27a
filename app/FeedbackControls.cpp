#include "FeedbackControls.h"

#include "AppSettings.h"
#include "AudioOperations.h"
#include "DelayReachDisplay.h"
#include "DrawPlots.h"
#include "EffectProcessor.h"
#include "Evento.h"
#include "MainWindow.h"
#include "ModeController.h"
#include "RealDelayDisplay.h"
#include "StreamSettings.h"
#include "SystemTray.h"
#include "WindowWidgets.h"
#include "nivelAudio.h"
#include "ui_guiApp.h"

#include <QCoreApplication>

namespace {

QString withUnit(int value, const char* unit)
{
    return QString::number(value) + QCoreApplication::translate("MainWindow", unit);
}

void setMeterColours(nivelAudio* meter, bool active)
{
    if (active)
        meter->setActiveColours();
    else
        meter->setInactiveColours();
}

} // namespace

FeedbackControls::FeedbackControls(MainWindow& window)
    : window_(window)
    , reach_(std::make_unique<DelayReachDisplay>(window.form().delaySlider, window.form().realDelayLabel))
{
}

FeedbackControls::~FeedbackControls() = default;

void FeedbackControls::restoreParameters()
{
    const AppSettings& settings = window_.settings();
    const SettingsValues& stored = settings.autoSave ? static_cast<const SettingsValues&>(settings)
                                                     : settings.defaults();
    Ui::guiAppClass& form = window_.form();

    delay_ = stored.delayValue;
    form.delaySlider->setSliderPosition(delay_);
    form.delayValEdit->setText(withUnit(delay_, QT_TRANSLATE_NOOP("MainWindow", " ms")));
    window_.processor().setDelayRange(float(form.delaySlider->minimum()), float(form.delaySlider->maximum()));
    window_.processor().setDelay(float(delay_));

    form.pitchSlider->setSliderPosition(stored.pitchValue);
    pitchChanged(stored.pitchValue);

    form.volumeSlider->setSliderPosition(stored.volumnValue);
    volumeChanged(stored.volumnValue);

    if (stored.algorithm == EffectProcessor::kFrequencyDomain)
        form.fpitchBtn->setChecked(true);
    else
        form.tpitchBtn->setChecked(true);
    algorithmChosen();
    streamSettingsChanged();
}

void FeedbackControls::delayMoved(int value)
{
    delay_ = value;
    // While the slider is dragged only the display follows; the delay is
    // applied once, on release, so the ring does not jump with every pixel.
    if (!window_.form().delaySlider->isSliderDown())
        window_.postEvent(WindowEvent::Delay);
    window_.form().delayValEdit->setText(withUnit(value, QT_TRANSLATE_NOOP("MainWindow", " ms")));
}

void FeedbackControls::delayReleased()
{
    window_.postEvent(WindowEvent::Delay);
}

void FeedbackControls::pitchChanged(int value)
{
    pitch_ = value;
    window_.postEvent(WindowEvent::Pitch);
}

void FeedbackControls::volumeChanged(int value)
{
    volume_ = value;
    window_.postEvent(WindowEvent::Volume);
}

void FeedbackControls::bypassRequested(bool on)
{
    bypass_ = on;
    window_.tray().showBypassState(on);
    window_.postEvent(WindowEvent::Bypass);
}

void FeedbackControls::algorithmChosen()
{
    Ui::guiAppClass& form = window_.form();
    if (form.tpitchBtn->isChecked())
        algorithm_ = EffectProcessor::kTimeDomain;
    if (form.fpitchBtn->isChecked())
        algorithm_ = EffectProcessor::kFrequencyDomain;

    EffectProcessor& processor = window_.processor();
    processor.setRequestedBlockSize(window_.settings().bufferSize);
    processor.setSampleRate(window_.settings().sampleRate);
    processor.setAlgorithm(algorithm_);
    processor.setPitch(pitch_);
    // The algorithm decides the stream's cycle, and a measured round trip
    // holds only for the cycle it was measured with.
    AppSettings& settings = window_.settings();
    window_.engine().config.measuredRoundTripFrames =
        settings.measuredRoundTrips.frames(roundTripSetupFrom(settings, algorithm_));
    showReach();
}

void FeedbackControls::streamSettingsChanged()
{
    window_.engine().setDelayCompensation(window_.settings().compensatedDelay);
    showReach();
}

void FeedbackControls::showReach()
{
    const AudioOperations& engine = window_.engine();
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
    window_.processor().setDelay(float(delay_));
    showRealDelay();
    showReach();
}

void FeedbackControls::applyPitch()
{
    pitchRatio_ = float(pitch_) / 100.0f;
    window_.processor().setPitch(pitch_);
    window_.form().pitchValEdit->setText(withUnit(pitch_, QT_TRANSLATE_NOOP("MainWindow", " %")));
    // Two bars back to back: the left one grows toward lower pitch, the right
    // one toward higher pitch.
    window_.widgets().leftPitchMeter->setLevel(pitchRatio_ < 0.0f ? -pitchRatio_ : 0.0f);
    window_.widgets().rightPitchMeter->setLevel(pitchRatio_ > 0.0f ? pitchRatio_ : 0.0f);
}

void FeedbackControls::applyVolume()
{
    volumeRatio_ = float(volume_) / 100.0f;
    window_.engine().setTargetGain(volumeRatio_);
    window_.form().volumeValEdit->setText(withUnit(volume_, QT_TRANSLATE_NOOP("MainWindow", " %")));
    window_.widgets().volumeMeter->setLevel(volumeRatio_ > 0.0f ? volumeRatio_ : 0.0f);
}

void FeedbackControls::applyBypass()
{
    Ui::guiAppClass& form = window_.form();
    // When this changes the box, its toggled() comes back here through the
    // window's slot with the same value, which ends there.
    form.bypassCheckBox->setChecked(bypass_);

    // Switching bypass off gives the pitch controls back only as far as the
    // window's mode allows: in a mode that keeps them asleep they stay so.
    const ModeTable::Row& row = window_.modes().row();
    const bool pitchLive = !bypass_;
    form.pitchSlider->setEnabled(pitchLive && row.delayAndPitch);
    setMeterColours(window_.widgets().leftPitchMeter, pitchLive && row.pitchMetersActive);
    setMeterColours(window_.widgets().rightPitchMeter, pitchLive && row.pitchMetersActive);

    window_.engine().setBypass(bypass_);
    // Bypass drops the shifter's own lag from what the ear gets.
    showRealDelay();
    showReach();
}

void FeedbackControls::startFeedback()
{
    AudioOperations& engine = window_.engine();
    engine.clearPlayFile();
    engine.clearRecordFile();
    window_.plots().updateScales();
    window_.processor().setPassThrough(false);
    if (engine.isRunning())
        return;

    engine.setBypass(false);
    if (engine.startAudio()) {
        window_.plots().startPlots();
        window_.setMode(Feedback);
        showRealDelay();
        showReach();
    } else {
        window_.setMode(Idle);
    }
}

void FeedbackControls::showRealDelay()
{
    AudioOperations& engine = window_.engine();
    if (engine.isRunning())
        window_.realDelay().showRunning(engine.totalLatencyMs());
}
