/*
 * Builds the window's custom widgets on a form and keeps plain pointers to them in the public
 * fields. The constructor runs one build step per kind of widget: a constant table drives the
 * image buttons, while small helpers make the headers and the value boxes. The steps read frames,
 * sliders and line edits of the form, so its widgets must exist, with sizes and ranges set, before
 * construction. Texts are translated while building and not again here, so an instance keeps the
 * language it was built in.
 */
#include "WindowWidgets.h"

#include "ActionButton.h"
#include "ImageExpand.h"
#include "PictureButtonAccess.h"
#include "SliderScale.h"
#include "SliderValueBox.h"
#include "PitchVolumeBar.h"
#include "ui_guiApp.h"

#include <QCoreApplication>

const char* const WindowWidgets::kCollapsedPicture = ":/image/expand.png";
const char* const WindowWidgets::kExpandedPicture = ":/image/collapse.png";

namespace {

// One image button: where it goes, its five pictures (enabled, disabled,
// hover, pressed, active; empty where it has none), whether a click latches
// it, and its tool tip.
struct ButtonRecipe {
    // Pointers to members let one constant table name the field to fill and the placeholder frame
    // before any window or form exists.
    ActionButton* WindowWidgets::*slot;
    QFrame* Ui::guiAppClass::*frame;
    const char* pictures[5];
    bool activable;
    const char* toolTip;
};

// In this order: the buttons are built in it.
const ButtonRecipe kButtons[] = {
    {&WindowWidgets::startFeedbackButton, &Ui::guiAppClass::playBtnFrame,
     {":/image/play-enable.png", ":/image/play-disable.png", ":/image/play-over.png", ":/image/play-enable.png",
      ":/image/play-active.png"},
     true, QT_TRANSLATE_NOOP("MainWindow", "Iniciar feedback de áudio")},
    {&WindowWidgets::stopFeedbackButton, &Ui::guiAppClass::stopBtnFrame,
     {":/image/stop-enable.png", "", ":/image/stop-over.png", "", ":/image/stop-disable.png"},
     true, QT_TRANSLATE_NOOP("MainWindow", "Parar feedback de áudio")},
    {&WindowWidgets::recordButton, &Ui::guiAppClass::fileRecBtnFrame,
     {":/image/filerec-enable.png", ":/image/filerec-disable.png", ":/image/filerec-over.png",
      ":/image/filerec-enable.png", ":/image/filerec-active.png"},
     true, QT_TRANSLATE_NOOP("MainWindow", "Gravar áudio para o ficheiro")},
    {&WindowWidgets::playFileButton, &Ui::guiAppClass::filePlayBtnFrame,
     {":/image/fileplay-enable.png", ":/image/fileplay-disable.png", ":/image/fileplay-over.png",
      ":/image/fileplay-active.png", ":/image/fileplay-active.png"},
     true, QT_TRANSLATE_NOOP("MainWindow", "Reproduzir ficheiro")},
    {&WindowWidgets::stopPlaybackButton, &Ui::guiAppClass::fileStopBtnFrame,
     {":/image/filestop-enable.png", "", ":/image/filestop-over.png", "", ":/image/filestop-disable.png"},
     true, QT_TRANSLATE_NOOP("MainWindow", "Parar reprodução")},
    {&WindowWidgets::openFileButton, &Ui::guiAppClass::fileOpenBtnFrame,
     {":/image/fileopen-enable.png", ":/image/fileopen-disable.png", ":/image/fileopen-over.png",
      ":/image/fileopen-over.png", ":/image/fileopen-enable.png"},
     false, QT_TRANSLATE_NOOP("MainWindow", "Abrir ficheiro de áudio para reprodução")},
    {&WindowWidgets::newFileButton, &Ui::guiAppClass::fileNewBtnFrame,
     {":/image/filenew-enable.png", ":/image/filenew-disable.png", ":/image/filenew-over.png",
      ":/image/filenew-over.png", ":/image/filenew-enable.png"},
     false, QT_TRANSLATE_NOOP("MainWindow", "Novo ficheiro de gravação")},
};

// The context must equal the one in the QT_TRANSLATE_NOOP marks; under another, the lookup finds
// nothing and returns the source text.
QString windowText(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// Takes the unit as untranslated source text. The slider's limits are read once, here, so a range
// changed later would leave the old limits in the message.
SliderValueBox* makeValueBox(QLineEdit* box, QSlider* slider, const char* unit)
{
    const QString shownUnit = windowText(unit);
    // For a slider from 40 to 200 and the unit " ms" this reads "de 40 a 200 ms": the unit brings
    // its own leading space, so the pattern has none before %3.
    const QString refusal = windowText("Escreva um valor inteiro de %1 a %2%3 e prima Enter.")
                                .arg(slider->minimum())
                                .arg(slider->maximum())
                                .arg(shownUnit);
    return new SliderValueBox(box, slider, shownUnit, refusal);
}

// Expects the marked source text of the title, since translation happens inside.
ImageExpand* makeHeader(QWidget* frame, const char* panelTitle)
{
    auto* header = new ImageExpand(frame);
    // What a screen reader announces: the panel it opens and closes.
    header->setAccessibleName(windowText(panelTitle));
    header->setImages(QString::fromLatin1(WindowWidgets::kCollapsedPicture),
                      QString::fromLatin1(WindowWidgets::kExpandedPicture));
    // The frame's size is taken once; nothing here follows a later resize.
    header->fitTo(frame->width(), frame->height());
    return header;
}

} // namespace

WindowWidgets::WindowWidgets(Ui::guiAppClass& form)
{
    // Runs ahead of the build steps, before any image button or header exists.
    tv::installPictureButtonAccess();
    buildMeters(form);
    buildButtons(form);
    buildHeaders(form);
    buildScales(form);
    buildValueBoxes(form);
}

void WindowWidgets::buildMeters(Ui::guiAppClass& form)
{
    // The pitch meters get the same two numbers swapped, which sets their directions apart; the
    // volume meter uses the right one's pair.
    leftPitchMeter = new PitchVolumeBar(form.frameLeftScale, 1.0, 0.0);
    rightPitchMeter = new PitchVolumeBar(form.frameRightScale, 0.0, 1.0);
    volumeMeter = new PitchVolumeBar(form.frameVScale, 0.0, 1.0);
}

// Turns each row of kButtons into a button and stores it in the field the row names. A field
// without a row would stay null.
void WindowWidgets::buildButtons(Ui::guiAppClass& form)
{
    for (const ButtonRecipe& recipe : kButtons) {
        // Member access binds tighter than ".*", so this is form.*(recipe.frame); for the first
        // row it yields form.playBtnFrame.
        QFrame* frame = form.*recipe.frame;
        auto* button = new ActionButton(frame);
        button->setImages(QString::fromLatin1(recipe.pictures[0]), QString::fromLatin1(recipe.pictures[1]),
                          QString::fromLatin1(recipe.pictures[2]), QString::fromLatin1(recipe.pictures[3]),
                          QString::fromLatin1(recipe.pictures[4]));
        button->fitTo(frame->width(), frame->height());
        // The table holds only marked source text, because it is constant data; the translation is
        // looked up here, when the button is built.
        button->setToolTip(windowText(recipe.toolTip));
        // Pictures say nothing to a screen reader; the command's name does.
        button->setAccessibleName(windowText(recipe.toolTip));
        // False only for the open and new file buttons, which have no running state to show.
        button->setActivable(recipe.activable);
        button->setKeepActive(true);
        // Only the field is set here; the button itself belongs to its frame.
        this->*recipe.slot = button;
    }
}

// The titles are marked at the call, as literals, so that Qt's extraction tool finds them;
// makeHeader then translates them.
void WindowWidgets::buildHeaders(Ui::guiAppClass& form)
{
    fileHeader = makeHeader(form.fileExpandBtnFrame, QT_TRANSLATE_NOOP("MainWindow", "Gravar / Ouvir biofeedback"));
    timeHeader = makeHeader(form.timeExpandBtnFrame,
                            QT_TRANSLATE_NOOP("MainWindow", "Representação temporal do sinal de entrada"));
    spectralHeader = makeHeader(form.spectralExpandBtnFrame,
                                QT_TRANSLATE_NOOP("MainWindow", "Representação espectral do sinal de entrada"));
}

// Pairs form labels with the slider values they mark. The values are literals, so a range changed
// in the form must be repeated here by hand. The middle delay label marks the midpoint: (40 + 200)
// / 2 = 120.
void WindowWidgets::buildScales(Ui::guiAppClass& form)
{
    delayScale = new SliderScale(form.delaySlider);
    delayScale->addLabel(form.minDelay, 40);
    delayScale->addLabel(form.midDelay, 120);
    delayScale->addLabel(form.maxDelay, 200);

    // Five labels, 50 apart and symmetric about 0, the unshifted pitch.
    pitchScale = new SliderScale(form.pitchSlider);
    pitchScale->addLabel(form.minPitch, -100);
    pitchScale->addLabel(form.midPitchL, -50);
    pitchScale->addLabel(form.midPitch, 0);
    pitchScale->addLabel(form.midPitchR, 50);
    pitchScale->addLabel(form.maxPitch, 100);

    volumeScale = new SliderScale(form.volumeSlider);
    volumeScale->addLabel(form.minVol, 0);
    volumeScale->addLabel(form.midVol, 50);
    volumeScale->addLabel(form.maxVol, 100);
}

// Each box is tied to the slider passed with it, which also supplies the limits quoted in its
// message.
void WindowWidgets::buildValueBoxes(Ui::guiAppClass& form)
{
    delayBox = makeValueBox(form.delayValEdit, form.delaySlider, QT_TRANSLATE_NOOP("MainWindow", " ms"));
    pitchBox = makeValueBox(form.pitchValEdit, form.pitchSlider, QT_TRANSLATE_NOOP("MainWindow", " %"));
    // Same source text and context as the pitch unit, so one translation serves both.
    volumeBox = makeValueBox(form.volumeValEdit, form.volumeSlider, QT_TRANSLATE_NOOP("MainWindow", " %"));
}
