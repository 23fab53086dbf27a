#include "WindowWidgets.h"

#include "ActionButton.h"
#include "ImageExpand.h"
#include "nivelAudio.h"
#include "ui_guiApp.h"

#include <QCoreApplication>

const char* const WindowWidgets::kCollapsedPicture = ":/image/expand.png";
const char* const WindowWidgets::kExpandedPicture = ":/image/collapse.png";

namespace {

// One image button: where it goes, its five pictures (enabled, disabled,
// hover, pressed, active; empty where it has none), whether a click latches
// it, and its tool tip.
struct ButtonRecipe {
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

ImageExpand* makeHeader(QWidget* frame)
{
    auto* header = new ImageExpand(frame);
    header->setImages(QString::fromLatin1(WindowWidgets::kCollapsedPicture),
                      QString::fromLatin1(WindowWidgets::kExpandedPicture));
    header->fitTo(frame->width(), frame->height());
    return header;
}

} // namespace

WindowWidgets::WindowWidgets(Ui::guiAppClass& form)
{
    buildMeters(form);
    buildButtons(form);
    buildHeaders(form);
}

void WindowWidgets::buildMeters(Ui::guiAppClass& form)
{
    leftPitchMeter = new nivelAudio(form.frameLeftScale, 1.0, 0.0);
    rightPitchMeter = new nivelAudio(form.frameRightScale, 0.0, 1.0);
    volumeMeter = new nivelAudio(form.frameVScale, 0.0, 1.0);
}

void WindowWidgets::buildButtons(Ui::guiAppClass& form)
{
    for (const ButtonRecipe& recipe : kButtons) {
        QFrame* frame = form.*recipe.frame;
        auto* button = new ActionButton(frame);
        button->setImages(QString::fromLatin1(recipe.pictures[0]), QString::fromLatin1(recipe.pictures[1]),
                          QString::fromLatin1(recipe.pictures[2]), QString::fromLatin1(recipe.pictures[3]),
                          QString::fromLatin1(recipe.pictures[4]));
        button->fitTo(frame->width(), frame->height());
        button->setToolTip(QCoreApplication::translate("MainWindow", recipe.toolTip));
        button->setActivable(recipe.activable);
        button->setKeepActive(true);
        this->*recipe.slot = button;
    }
}

void WindowWidgets::buildHeaders(Ui::guiAppClass& form)
{
    fileHeader = makeHeader(form.fileExpandBtnFrame);
    timeHeader = makeHeader(form.timeExpandBtnFrame);
    spectralHeader = makeHeader(form.spectralExpandBtnFrame);
}
