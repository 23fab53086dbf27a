/*
 * Each request goes to the installed handler if there is one, otherwise to Qt's own dialog. An
 * open request with extra places needs a dialog object built by hand, because the static Qt call
 * takes no sidebar entries.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QUrl>

FileDialogs::Handler& FileDialogs::handlerRef()
{
    // Built on first use, so a handler can be set at any point of start-up.
    static Handler handler;
    return handler;
}

void FileDialogs::setHandler(Handler handler)
{
    handlerRef() = std::move(handler);
}

QString FileDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter, const QStringList& places)
{
    if (handlerRef())
        return handlerRef()(Request{Kind::Open, parent, caption, folder, filter, places});
    if (places.isEmpty())
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // setSidebarUrls() replaces the whole list, so the new places are appended to the existing
    // ones.
    QList<QUrl> sidebar = dialog.sidebarUrls();
    for (const QString& place : places)
        sidebar << QUrl::fromLocalFile(place);
    dialog.setSidebarUrls(sidebar);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // value(0) gives an empty text if the list is empty.
    return dialog.selectedFiles().value(0);
}

QString FileDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& proposal,
                                     const QString& filter)
{
    if (handlerRef())
        return handlerRef()(Request{Kind::Save, parent, caption, proposal, filter});
    return QFileDialog::getSaveFileName(parent, caption, proposal, filter);
}
