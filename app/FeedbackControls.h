#pragma once

#include "PitchAlgorithm.h"
#include "WindowEvent.h"

#include <memory>

class AppSettings;
class AudioEngine;
class DelayReachDisplay;
class EffectProcessor;
class ModeController;
class QObject;
class RealDelayDisplay;
class RunController;
class WindowWidgets;
namespace Ui { class guiAppClass; }

// The live-feedback side of the main window: the delay, pitch and volume
// sliders with their displays and meters, the algorithm choice, the bypass box
// and the start of a run.
//
// The window's slots record the user's value here and post an event to the
// window; the apply* methods, run when the event is handled, write the value
// into the effect processor and the engine. So a burst of slider moves costs
// one update.
//
// GUI thread only. The engine and effect processor fields written while a
// stream runs (gain, bypass, delay, pitch) are atomics read by the callback.
class FeedbackControls {
public:
    // What the controls work on; all of it outlives them.
    struct Parts {
        Ui::guiAppClass& form;
        WindowWidgets& widgets;
        AppSettings& settings;
        AudioEngine& engine;
        EffectProcessor& processor;
        ModeController& modes;
        RunController& runs;
        RealDelayDisplay& realDelay;
        QObject& eventTarget;  // receives the posted update events
    };

    explicit FeedbackControls(const Parts& parts);
    ~FeedbackControls();
    FeedbackControls(const FeedbackControls&) = delete;
    FeedbackControls& operator=(const FeedbackControls&) = delete;

    // Window set-up, before the sliders are connected: the stored values (or
    // the defaults when autoSave is off) on the sliders, the processor and the engine.
    void restoreParameters();

    // --- What the slots record ---
    void recordDelay(int value);    // every value change of the delay slider
    void recordDelayRelease();          // end of a drag
    void recordPitch(int value);
    void recordVolume(int value);
    void recordBypass(bool on);
    // Applied at once: the algorithm can only change while nothing runs.
    void applyAlgorithm();
    // The stored stream settings or the delay's meaning (compensated or not)
    // changed: the engine and the delay's reach follow.
    void streamSettingsChanged();
    // The delay's reach (the shortest delay at the ear, the unreachable
    // stretch of the scale) as the engine sees it now; also after a run.
    void showReach();
    DelayReachDisplay& reach() { return *reach_; }

    // --- Carried out from the window's events ---
    void applyDelay();
    void applyPitch();
    void applyVolume();
    void applyBypass();
    void startFeedback();

    int delay() const { return delay_; }
    int pitch() const { return pitch_; }
    int volume() const { return volume_; }
    PitchAlgorithm algorithm() const { return algorithm_; }
    bool bypass() const { return bypass_; }
    float pitchRatio() const { return pitchRatio_; }
    float volumeRatio() const { return volumeRatio_; }

    // Puts the delay the ear gets now under the delay display (while a run
    // is going).
    void showRealDelay();

private:
    void post(WindowEventKind::Type eventType);

    Parts parts_;
    std::unique_ptr<DelayReachDisplay> reach_;
    int delay_ = 40;       // ms
    int pitch_ = 0;        // -100 .. 100
    int volume_ = 50;      // 0 .. 100
    PitchAlgorithm algorithm_ = PitchAlgorithm::TimeDomain;
    bool bypass_ = false;  // as the user asked
    float pitchRatio_ = 0.0f;   // as last applied
    float volumeRatio_ = 0.0f;  // as last applied
};
