#pragma once
// The keyboard focus as the picture widgets show it: a frame in the palette's
// highlight colour drawn over the picture's edge, since a picture has no
// border of its own for the style to light up. GUI thread only.

class QKeyEvent;
class QWidget;

namespace tv {

// Draws the frame on the widget; call at the end of its paint event.
void paintFocusFrame(QWidget* widget);

// Space, Enter or Return without modifiers: the keys that press a button.
bool isPressKey(const QKeyEvent* event);

} // namespace tv
