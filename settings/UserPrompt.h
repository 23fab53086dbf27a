/*
 * Funnels the four kinds of message box through one private function, which either asks an
 * installed handler or opens the real Qt box. The public calls differ in the kind they pack into
 * the request and in their default buttons. The handler is shared by the whole program and stays
 * in force until it is replaced or emptied.
 */
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <functional>

// Every message box the application shows goes through here, so that a test
// can answer a question or record a message instead of blocking on a modal box.
//
// GUI thread only.
class UserPrompt {
public:
    enum class Kind { Information, Warning, Critical, Question };

    // Lives only for the duration of the call, so a handler that records messages must copy it
    // rather than keep the reference. The parent is a plain pointer and is not owned.
    struct Request {
        Kind kind;
        QWidget* parent;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
    };

    using Handler = std::function<QMessageBox::StandardButton(const Request&)>;

    // Installs a handler that answers in place of the user (tests). An empty
    // handler restores the real message boxes.
    static void setHandler(Handler handler) { handlerRef() = std::move(handler); }

    // NoButton as the default button leaves it to Qt to pick which button Enter presses.
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        return ask({Kind::Information, parent, title, text, buttons, defaultButton});
    }

    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        return ask({Kind::Warning, parent, title, text, buttons, defaultButton});
    }

    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        return ask({Kind::Critical, parent, title, text, buttons, defaultButton});
    }

    // Unlike the other kinds this offers Yes and No, so callers that rely on the defaults compare
    // the result with one of those.
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        return ask({Kind::Question, parent, title, text, buttons, defaultButton});
    }

private:
    // A static inside the function gives all users of the header the same handler without a
    // definition elsewhere. It starts out empty, so real boxes are shown until setHandler is
    // called.
    static Handler& handlerRef()
    {
        static Handler handler;
        return handler;
    }

    static QMessageBox::StandardButton ask(const Request& r)
    {
        // The handler's answer is returned unchecked, so it should be one of r.buttons. A handler
        // must not call setHandler while it runs, as that would replace the function being
        // executed.
        if (handlerRef())
            return handlerRef()(r);
        switch (r.kind) {
        case Kind::Information: return QMessageBox::information(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        case Kind::Warning: return QMessageBox::warning(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        case Kind::Critical: return QMessageBox::critical(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        case Kind::Question: return QMessageBox::question(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        }
        // Reached only if kind holds a value outside the enumerators, since every case above
        // returns.
        return QMessageBox::NoButton;
    }
};
