#include "FilePanel.h"

#include "AppSettings.h"
#include "MainWindow.h"
#include "ui_guiApp.h"

#include <QDir>

FilePanel::FilePanel(MainWindow& window)
    : window_(window)
{
}

void FilePanel::clearCurrentFile()
{
    fileName_.clear();
    fileFolder_.clear();
    currentFile_.clear();
    showCurrentFile(QString());
}

void FilePanel::showCurrentFile(const QString& path)
{
    QLineEdit* edit = window_.form().fileEdit;
    if (path.isEmpty()) {
        edit->clear();
        edit->setToolTip(QString());
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    edit->setToolTip(shown);
    const QString ellipsis = QStringLiteral("[...] ");
    if (shown.length() > kShownLength)
        edit->setText(ellipsis + shown.right(kShownLength - ellipsis.length()));
    else
        edit->setText(shown);
}

void FilePanel::resetTimeDisplay()
{
    Ui::guiAppClass& form = window_.form();
    form.dummyLCD->hide();
    form.dummyLCD->display(0);
    form.minutesLCD->display(0);
    form.secondsLCD->display(QStringLiteral("00"));
}

void FilePanel::showRecordingTime()
{
    Ui::guiAppClass& form = window_.form();
    const int minutes = seconds_ / 60;
    const int seconds = seconds_ % 60;
    form.minutesLCD->display(minutes > 0 ? minutes : 0);
    form.dummyLCD->setVisible(seconds < 10);
    form.secondsLCD->display(seconds);
}

void FilePanel::restoreAtStartup()
{
    recordingFolder_ = window_.settings().recordingsFolder();
    clearCurrentFile();
    resetTimeDisplay();
}

void FilePanel::openFileEvent()
{
    refreshControls();
}

void FilePanel::newFileEvent()
{
    refreshControls();
}

void FilePanel::playEvent()
{
    refreshControls();
}

void FilePanel::recordEvent()
{
    refreshControls();
}

void FilePanel::tickEvent()
{
}

void FilePanel::refreshControls()
{
    window_.setMode(window_.mode());
}
