#pragma once
// The faces the window's text is drawn in. GUI thread only.
//
// The main window and the options dialog are laid out in fixed pixels, for
// Tahoma (body text) and Verdana (bold panel titles, scale labels). Neither
// face is free, and what a machine would put in their place varies with the
// fonts it happens to have, so a label that fits on one desktop is cut on
// another. The application therefore carries its own two faces in the
// resource bundle and draws with them everywhere:
//   Tahoma  -> Liberation Sans (metric-compatible with Arial, whatever its version)
//   Verdana -> DejaVu Sans (Verdana's open descendant)

#include <QString>

class QWidget;

namespace tv {

// Registers the bundled faces with Qt's font database. Safe to call any number
// of times; needs a QGuiApplication.
void loadWindowFaces();

// The bundled face that draws a family the forms name; other families unchanged.
QString windowFaceFor(const QString& family);

// Gives `root` and every widget under it that sets its own font the bundled
// face in place of the family its form names, keeping size and weight.
// Call after setupUi, before the widget is shown.
void applyWindowFaces(QWidget* root);

} // namespace tv
