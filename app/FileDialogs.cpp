#include "FileDialogs.h"

#include <QFileDialog>

FileDialogs::Handler& FileDialogs::handlerRef()
{
    static Handler handler;
    return handler;
}

void FileDialogs::setHandler(Handler handler)
{
    handlerRef() = std::move(handler);
}

QString FileDialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter)
{
    if (handlerRef())
        return handlerRef()(Request{Kind::Open, parent, caption, folder, filter});
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& proposal,
                                     const QString& filter)
{
    if (handlerRef())
        return handlerRef()(Request{Kind::Save, parent, caption, proposal, filter});
    return QFileDialog::getSaveFileName(parent, caption, proposal, filter);
}
