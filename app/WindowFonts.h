#pragma once

// The window's text is laid out for Tahoma, a narrow face: labels, check box and
// radio buttons sit in fixed places. Where Tahoma is missing, narrow faces of
// the platform stand in for it, so no text is cut off by a wide fallback.
// Safe to call any number of times; GUI thread.
void installFontSubstitutes();
