#pragma once

#include <QStringList>

class QWidget;

// Whether the texts of a window fit the widgets that show them. The forms are
// laid out in fixed pixels, so a longer translation is cut off (or elided)
// instead of growing its widget.
namespace textfit {

// The widgets of root's window (root included, dialogs it owns left out)
// whose text does not fit, one line each: object name, class, text, the
// width needed and the width there is. Labels, buttons, check boxes, radio
// buttons, group box titles and the column titles of tree views are checked;
// widgets hidden on purpose and widgets placed outside their parent are not
// seen by the user and are left out.
QStringList cutTexts(QWidget* root);

// The widgets of root's window showing a label, button or group title whose
// text is drawn in a face outside `faces` (as QFontInfo resolves it), one line
// each: object name, class, the face found.
QStringList textsInOtherFaces(QWidget* root, const QStringList& faces);

// Every widget text the user can read in root's window: texts, titles, tool
// tips, window titles, column titles. Empty texts are left out.
QStringList shownTexts(QWidget* root);

} // namespace textfit
