#pragma once
// Shared by the widget tests: one QApplication per test program and helpers
// to make distinguishable pictures.

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace tvtest {

// Creates the application object on first use (offscreen platform from CTest).
void ensureApplication();

// As the first member of a fixture, makes the application exist before any
// widget member is built.
struct ApplicationFirst
{
    ApplicationFirst() { ensureApplication(); }
};

// A folder of solid-colour PNG pictures, so a test can tell by colour which
// picture a widget shows.
class ColourPictures
{
public:
    ColourPictures();
    // Writes a width x height picture of one colour and returns its file name.
    QString make(const QString &name, const QColor &colour, int width = 20, int height = 10);

private:
    QTemporaryDir dir_;
};

// The colour at the centre of an image, or invalid for a null image.
QColor centreColour(const QImage &image);

} // namespace tvtest
