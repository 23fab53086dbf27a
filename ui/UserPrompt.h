#pragma once

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>

// Every message box the application shows goes through here, so that a test
// can answer a question or record a message instead of blocking on a modal box.
//
// GUI thread only.
class UserPrompt {
public:
    enum class Kind { Information, Warning, Critical, Question };

    struct Request {
        Kind kind;
        QWidget* parent;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QStringList buttonTexts; // choose() only: the buttons, left to right
        int defaultIndex = -1;   // choose() only
    };

    using Handler = std::function<QMessageBox::StandardButton(const Request&)>;
    // Answers choose(): returns the index of the button pressed, -1 for none.
    using ChoiceHandler = std::function<int(const Request&)>;

    // Installs a handler that answers in place of the user (tests). An empty
    // handler restores the real message boxes.
    static void setHandler(Handler handler) { handlerRef() = std::move(handler); }

    // Answers the questions with buttons of their own (choose). Without one, a
    // handler set with setHandler answers them too: Yes or Ok picks the first
    // button, anything else the second.
    static void setChoiceHandler(ChoiceHandler handler) { choiceHandlerRef() = std::move(handler); }

    // Answers offerActions() (tests). Without one, a handler set with
    // setHandler answers them: Yes or Ok picks the default button, anything
    // else the escape button. Questions answered by setChoiceHandler's
    // handler are never routed here, nor these there.
    static void setActionHandler(ChoiceHandler handler) { actionHandlerRef() = std::move(handler); }

    // A question whose buttons carry their own texts (all action buttons, no
    // icon). Returns the index of the button pressed; -1 when the box was
    // closed without one (only possible when escapeIndex is -1 and the window
    // manager closes it).
    static int choose(QWidget* parent, const QString& title, const QString& text, const QStringList& buttonTexts,
                      int defaultIndex = 0, int escapeIndex = -1)
    {
        Request r{Kind::Question, parent, title, text, QMessageBox::NoButton, QMessageBox::NoButton,
                  buttonTexts, defaultIndex};
        if (choiceHandlerRef())
            return choiceHandlerRef()(r);
        if (handlerRef()) {
            const QMessageBox::StandardButton b = handlerRef()(r);
            return (b == QMessageBox::Yes || b == QMessageBox::Ok) ? 0 : 1;
        }
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
        QList<QAbstractButton*> buttons;
        for (const QString& t : buttonTexts)
            buttons.append(box.addButton(t, QMessageBox::ActionRole));
        giveEqualWidths(buttons);
        if (defaultIndex >= 0 && defaultIndex < buttons.size())
            box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex]));
        if (escapeIndex >= 0 && escapeIndex < buttons.size())
            box.setEscapeButton(buttons[escapeIndex]);
        box.exec();
        return buttons.indexOf(box.clickedButton());
    }

    // A report of something that failed, with the icon of its kind (Warning
    // or Critical) and buttons that act on it, each with its own text.
    // Returns the index of the button pressed; the escape button is what
    // closing the box gives.
    static int offerActions(Kind icon, QWidget* parent, const QString& title, const QString& text,
                            const QStringList& buttonTexts, int defaultIndex, int escapeIndex)
    {
        Request r{icon, parent, title, text, QMessageBox::NoButton, QMessageBox::NoButton, buttonTexts, defaultIndex};
        if (actionHandlerRef())
            return actionHandlerRef()(r);
        if (handlerRef()) {
            const QMessageBox::StandardButton b = handlerRef()(r);
            return (b == QMessageBox::Yes || b == QMessageBox::Ok) ? defaultIndex : escapeIndex;
        }
        std::unique_ptr<QMessageBox> box = actionBox(r, escapeIndex);
        box->exec();
        const QAbstractButton* pressed = box->clickedButton();
        return pressed ? pressed->property("index").toInt() : escapeIndex;
    }

    // The box offerActions() shows for a request, not yet shown (also for
    // pictures of it). Its buttons carry their index as the property "index".
    static std::unique_ptr<QMessageBox> actionBox(const Request& r, int escapeIndex)
    {
        auto box = std::make_unique<QMessageBox>(r.kind == Kind::Critical ? QMessageBox::Critical
                                                                          : QMessageBox::Warning,
                                                 r.title, r.text, QMessageBox::NoButton, r.parent);
        for (int i = 0; i < r.buttonTexts.size(); ++i) {
            QPushButton* button = box->addButton(r.buttonTexts[i], i == escapeIndex ? QMessageBox::RejectRole
                                                                                    : QMessageBox::ActionRole);
            button->setProperty("index", i);
            if (i == r.defaultIndex)
                box->setDefaultButton(button);
            if (i == escapeIndex)
                box->setEscapeButton(button);
        }
        return box;
    }

    // The answers of one question stand side by side as equals: each button
    // takes the width of the widest, so that none looks like the main one by
    // its size alone.
    static void giveEqualWidths(const QList<QAbstractButton*>& buttons)
    {
        int widest = 0;
        for (const QAbstractButton* button : buttons)
            widest = std::max(widest, button->sizeHint().width());
        for (QAbstractButton* button : buttons)
            button->setMinimumWidth(widest);
    }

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

    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
    {
        return ask({Kind::Question, parent, title, text, buttons, defaultButton});
    }

private:
    static ChoiceHandler& choiceHandlerRef()
    {
        static ChoiceHandler handler;
        return handler;
    }

    static ChoiceHandler& actionHandlerRef()
    {
        static ChoiceHandler handler;
        return handler;
    }

    static Handler& handlerRef()
    {
        static Handler handler;
        return handler;
    }

    static QMessageBox::StandardButton ask(const Request& r)
    {
        if (handlerRef())
            return handlerRef()(r);
        switch (r.kind) {
        case Kind::Information: return QMessageBox::information(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        case Kind::Warning: return QMessageBox::warning(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        case Kind::Critical: return QMessageBox::critical(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        case Kind::Question: return QMessageBox::question(r.parent, r.title, r.text, r.buttons, r.defaultButton);
        }
        return QMessageBox::NoButton;
    }
};
