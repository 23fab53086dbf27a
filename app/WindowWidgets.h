#pragma once

#include <QString>

class ActionButton;
class ImageExpand;
class SliderScale;
class SliderValueBox;
class PitchVolumeBar;
class QWidget;
namespace Ui { class guiAppClass; }

// The window's own widgets placed into the form's placeholder frames: the
// seven image buttons, the three level meters and the three panel headers;
// and what the form's sliders get besides: scales whose labels stand under
// the handle at their value, and value boxes that take a typed value.
// The form's widgets own them (Qt parents); this class only builds and names them.
//
// GUI thread only.
class WindowWidgets {
public:
    // Builds meters, buttons and headers in that order, which is also the
    // order the window's set-up expects.
    explicit WindowWidgets(Ui::guiAppClass& form);
    WindowWidgets(const WindowWidgets&) = delete;
    WindowWidgets& operator=(const WindowWidgets&) = delete;

    // Under the pitch slider: two bars back to back, the left one growing
    // toward lower pitch, the right one toward higher pitch.
    PitchVolumeBar* leftPitchMeter = nullptr;
    PitchVolumeBar* rightPitchMeter = nullptr;
    PitchVolumeBar* volumeMeter = nullptr;

    ActionButton* startFeedbackButton = nullptr;
    ActionButton* stopFeedbackButton = nullptr;
    ActionButton* recordButton = nullptr;
    ActionButton* playFileButton = nullptr;
    ActionButton* stopPlaybackButton = nullptr;
    ActionButton* openFileButton = nullptr;
    ActionButton* newFileButton = nullptr;

    ImageExpand* fileHeader = nullptr;
    ImageExpand* timeHeader = nullptr;
    ImageExpand* spectralHeader = nullptr;

    SliderScale* delayScale = nullptr;
    SliderScale* pitchScale = nullptr;
    SliderScale* volumeScale = nullptr;
    SliderValueBox* delayBox = nullptr;
    SliderValueBox* pitchBox = nullptr;
    SliderValueBox* volumeBox = nullptr;

    // Collapsed and expanded pictures of the panel headers.
    static const char* const kCollapsedPicture;
    static const char* const kExpandedPicture;

private:
    void buildMeters(Ui::guiAppClass& form);
    void buildButtons(Ui::guiAppClass& form);
    void buildHeaders(Ui::guiAppClass& form);
    void buildScales(Ui::guiAppClass& form);
    void buildValueBoxes(Ui::guiAppClass& form);
};
