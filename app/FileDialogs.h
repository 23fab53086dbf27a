#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The file panel's two file dialogs. A test installs a handler that answers in
// place of the user; without one the platform's dialogs are shown (no options,
// so the save dialog itself asks before an existing file is replaced).
//
// GUI thread only.
class FileDialogs {
public:
    enum class Kind { Open, Save };

    struct Request {
        Kind kind;
        QWidget* parent;
        QString caption;
        QString proposal;  // start folder (Open) or proposed path (Save)
        QString filter;
        QStringList places;  // Open: folders offered beside the usual places
    };

    // Returns the chosen path, or an empty text when the user gave up.
    using Handler = std::function<QString(const Request&)>;

    // An empty handler restores the real dialogs.
    static void setHandler(Handler handler);

    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter, const QStringList& places = {});
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& proposal,
                                   const QString& filter);

private:
    static Handler& handlerRef();
};
