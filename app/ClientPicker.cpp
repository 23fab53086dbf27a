/*
 * Puts a button with a menu in the window's header, through which the user picks a client and
 * opens the clients dialog or the progress view. The menu is rebuilt from the client list at each
 * opening, and a pick goes to ClientSession, which decides whether the switch happens. The button
 * and the check marks are then set from the session's current client, not from the click. Both
 * dialogs are created on first use, owned by the window and deleted with this object.
 */
#include "ClientPicker.h"

#include "ClientList.h"
#include "ClientSession.h"
#include "ClientsDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QToolButton>

namespace {

constexpr char kIdProperty[] = "clientId";

} // namespace

ClientPicker::ClientPicker(QWidget* header, const QRect& geometry, ClientSession& session, ClientList& clients,
                           PracticeLog& log, ProgressView::PlayRecording play, QObject* parent)
    : QObject(parent)
    , session_(session)
    , clients_(clients)
    , log_(log)
    , play_(std::move(play))
    , button_(new QToolButton(header))
    , menu_(new QMenu(button_))
{
    button_->setObjectName(QStringLiteral("clientButton"));
    button_->setGeometry(geometry);
    button_->setAutoRaise(true);
    button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button_->setPopupMode(QToolButton::InstantPopup);
    // The header is 18 pixels high: no room for the menu arrow beside a name.
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    QFont font = button_->font();
    font.setBold(false);
    button_->setFont(font);
    button_->setMenu(menu_);
    button_->setToolTip(tr("Escolher o cliente, gerir os clientes e ver o progresso"));

    // The list is read when the menu opens, so it always shows the clients as they are.
    connect(menu_, &QMenu::aboutToShow, this, &ClientPicker::rebuildMenu);
    connect(&session_, &ClientSession::clientChanged, this, &ClientPicker::showCurrentClient);
    // This first build gives manageAction, progressAction and clientAction something to return
    // before the menu has ever been opened.
    rebuildMenu();
    showCurrentClient();
}

ClientPicker::~ClientPicker()
{
    // The dialogs belong to the window but read the practice file this
    // object was given; they go with it, notes typed in the dialog stored first.
    if (clientsDialog_)
        clientsDialog_->saveNotes();
    delete clientsDialog_;
    delete progressView_;
}

QAction* ClientPicker::addClientAction(const QString& text, std::optional<qint64> id)
{
    QAction* action = menu_->addAction(text);
    action->setCheckable(true);
    // An invalid QVariant marks the "no client" entry; clientAction and showCurrentClient tell it
    // from a real id by isValid.
    action->setProperty(kIdProperty, id ? QVariant(*id) : QVariant());
    const std::optional<Client> current = session_.current();
    action->setChecked(current ? (id && *id == current->id) : !id);
    connect(action, &QAction::triggered, this, [this, id] { choose(id); });
    clientActions_.append(action);
    return action;
}

void ClientPicker::rebuildMenu()
{
    // Clearing the menu deletes the actions it owns, so clientActions_ has to be emptied with it,
    // and a pointer obtained earlier from clientAction, manageAction or progressAction must not be
    // used after a rebuild.
    menu_->clear();
    clientActions_.clear();
    auto* group = new QActionGroup(menu_);
    group->addAction(addClientAction(tr("Sem cliente"), std::nullopt));
    for (const Client& client : clients_.clients())
        group->addAction(addClientAction(client.name, client.id));
    menu_->addSeparator();
    manage_ = menu_->addAction(tr("Gerir clientes…"));
    manage_->setObjectName(QStringLiteral("manageClientsAction"));
    connect(manage_, &QAction::triggered, this, &ClientPicker::openClientsDialog);
    progress_ = menu_->addAction(tr("Progresso…"));
    progress_->setObjectName(QStringLiteral("progressAction"));
    connect(progress_, &QAction::triggered, this, [this] {
        // The client is looked up at the moment of the click, so a switch made since the menu was
        // built is respected.
        const std::optional<Client> current = session_.current();
        openProgress(current ? std::optional<qint64>(current->id) : std::nullopt);
    });
}

QAction* ClientPicker::clientAction(std::optional<qint64> id) const
{
    for (QAction* action : clientActions_) {
        const QVariant stored = action->property(kIdProperty);
        if (id ? (stored.isValid() && stored.toLongLong() == *id) : !stored.isValid())
            return action;
    }
    return nullptr;
}

void ClientPicker::choose(std::optional<qint64> id)
{
    // A refused switch (the user kept the run going) leaves the old choice.
    session_.choose(id);
    // The click has already moved the check mark, so it is set again from the session. When the
    // switch waits for a run to stop, the old client stays shown until clientChanged arrives.
    showCurrentClient();
}

void ClientPicker::showCurrentClient()
{
    std::optional<Client> current = session_.current();
    // The list holds the name as it is now (the session keeps the one it was chosen with).
    if (current)
        current = clients_.client(current->id).value_or(*current);
    const QString text = current ? current->name : tr("Clientes");
    const int room = button_->width() - 8;
    // A long name is cut with an ellipsis to the button's width less 8 pixels; the tooltip carries
    // it in full.
    button_->setText(button_->fontMetrics().elidedText(text, Qt::ElideRight, room));
    button_->setToolTip(current ? tr("Cliente: %1").arg(current->name)
                                : tr("Escolher o cliente, gerir os clientes e ver o progresso"));
    // Only the marks: this runs inside a menu entry's own signal, which must outlive it.
    for (QAction* action : clientActions_) {
        const QVariant stored = action->property(kIdProperty);
        // setChecked emits toggled but not triggered, so moving the marks does not call choose
        // again.
        action->setChecked(current ? (stored.isValid() && stored.toLongLong() == current->id) : !stored.isValid());
    }
}

ClientsDialog* ClientPicker::clientsDialog()
{
    // The QPointer becomes null if the window deletes the dialog first, so a later call makes a
    // new one and the destructor's delete does nothing.
    if (!clientsDialog_) {
        clientsDialog_ = new ClientsDialog(clients_, [this](qint64 id) { openProgress(id); }, button_->window());
        connect(clientsDialog_, &ClientsDialog::clientRemoved, this, [this](qint64 id) {
            const std::optional<Client> current = session_.current();
            // Only the removal of the current client changes the session; removing another one
            // leaves the choice alone.
            if (current && current->id == id)
                session_.choose(std::nullopt);
        });
        connect(clientsDialog_, &ClientsDialog::clientsChanged, this, &ClientPicker::showCurrentClient);
    }
    return clientsDialog_;
}

ProgressView* ClientPicker::progressView()
{
    if (!progressView_)
        progressView_ = new ProgressView(clients_, log_, play_, button_->window());
    return progressView_;
}

void ClientPicker::openClientsDialog()
{
    ClientsDialog* dialog = clientsDialog();
    const std::optional<Client> current = session_.current();
    // The dialog is kept between openings, so it is reloaded with the current client each time
    // before it is shown.
    dialog->reload(current ? std::optional<qint64>(current->id) : std::nullopt);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ClientPicker::openProgress(std::optional<qint64> id)
{
    ProgressView* view = progressView();
    view->showClient(id);
    view->show();
    view->raise();
    view->activateWindow();
}
