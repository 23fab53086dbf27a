#pragma once
// Screen readers meet the picture buttons (ActionButton) and the panel
// arrows (ImageExpand) as buttons: with the accessible name their owner gives
// them, a "press" action, and "unavailable" while a picture button ignores
// clicks. Qt's own button interface would judge that by the widget's enabled
// flag, which a picture button leaves on (its state says whether it answers);
// the panel arrows would otherwise be announced as unnamed pictures.
// GUI thread only.

namespace tv {

// Registers the accessibility factory once per process; harmless to repeat.
void installPictureButtonAccess();

} // namespace tv
