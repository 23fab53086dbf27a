/*
 * Edits the stored clients through a list, a name field and a notes field. Each command changes
 * the store first, then reload rebuilds the list from it and showChosen fills the fields, so the
 * widgets mirror what was stored. shown_ ties the notes text to its client: saveNotes writes to
 * shown_, so it has to run before showChosen moves shown_ on to another client. The signals go out
 * last, once the store and the list agree.
 */
#include "ClientsDialog.h"

#include "AppIdentity.h"
#include "ClientList.h"
#include "UserPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each row carries its client's id under this role, so lookups do not depend on the row's position
// or on the name.
constexpr int kIdRole = Qt::UserRole + 1;
// A name is a label in a list and a folder name: long enough for any real one.
constexpr int kMaxNameLength = 80;

} // namespace

ClientsDialog::ClientsDialog(ClientList& clients, std::function<void(qint64)> showProgress, QWidget* parent)
    : QDialog(parent)
    , clients_(clients)
    , showProgress_(std::move(showProgress))
    , list_(new QListWidget(this))
    , nameEdit_(new QLineEdit(this))
    , notesEdit_(new QPlainTextEdit(this))
    , addButton_(new QPushButton(tr("Adicionar"), this))
    , renameButton_(new QPushButton(tr("Mudar o nome"), this))
    , removeButton_(new QPushButton(tr("Remover…"), this))
    , progressButton_(new QPushButton(tr("Progresso…"), this))
{
    setObjectName(QStringLiteral("clientsDialog"));
    setWindowTitle(tr("Clientes - %1").arg(appName()));
    resize(460, 360);

    list_->setObjectName(QStringLiteral("clientsList"));
    nameEdit_->setObjectName(QStringLiteral("clientNameEdit"));
    nameEdit_->setMaxLength(kMaxNameLength);
    nameEdit_->setPlaceholderText(tr("Nome do cliente"));
    notesEdit_->setObjectName(QStringLiteral("clientNotesEdit"));
    notesEdit_->setPlaceholderText(tr("Notas sobre o cliente (opcional)"));
    addButton_->setObjectName(QStringLiteral("clientAddButton"));
    addButton_->setToolTip(tr("Adicionar um cliente com o nome escrito"));
    renameButton_->setObjectName(QStringLiteral("clientRenameButton"));
    renameButton_->setToolTip(tr("Dar o nome escrito ao cliente escolhido"));
    removeButton_->setObjectName(QStringLiteral("clientRemoveButton"));
    progressButton_->setObjectName(QStringLiteral("clientProgressButton"));

    connect(addButton_, &QPushButton::clicked, this, &ClientsDialog::addClient);
    connect(renameButton_, &QPushButton::clicked, this, &ClientsDialog::renameClient);
    connect(removeButton_, &QPushButton::clicked, this, &ClientsDialog::removeClient);
    connect(progressButton_, &QPushButton::clicked, this, [this] {
        saveNotes();
        if (const auto id = chosenClient(); id && showProgress_)
            showProgress_(*id);
    });
    // By now the list already points at the new row while shown_ still names the previous client,
    // so saveNotes files the text under the right one. Swapping the two calls would overwrite the
    // typed text before it was stored.
    connect(list_, &QListWidget::currentRowChanged, this, [this] {
        saveNotes();
        showChosen();
    });
    connect(nameEdit_, &QLineEdit::textChanged, this, &ClientsDialog::enableButtons);

    auto* form = new QFormLayout;
    form->addRow(tr("Nome:"), nameEdit_);
    form->addRow(tr("Notas:"), notesEdit_);
    auto* commands = new QHBoxLayout;
    commands->addWidget(addButton_);
    commands->addWidget(renameButton_);
    commands->addWidget(removeButton_);
    commands->addWidget(progressButton_);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(tr("Fechar"));
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addWidget(list_, 2);
    columns->addLayout(form, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(commands);
    layout->addWidget(close);

    reload();
}

// The notes field is filled again from the store, so unsaved text in it is replaced; the commands
// call saveNotes before they come here.
void ClientsDialog::reload(std::optional<qint64> id)
{
    // Clearing the list and setting the row would emit currentRowChanged, and its handler would
    // call saveNotes and showChosen on a half-built list. showChosen is called once by hand
    // instead.
    const QSignalBlocker quiet(list_);
    list_->clear();
    int row = -1;
    for (const Client& client : clients_.clients()) {
        auto* item = new QListWidgetItem(client.name, list_);
        item->setData(kIdRole, client.id);
        if (id && client.id == *id)
            row = list_->count() - 1;
    }
    // Clients with ids 4, 7 and 9 and id 7 give row 1. An id that is not listed, or none, gives
    // row 0, and an empty list gives -1, which leaves no client chosen.
    list_->setCurrentRow(row >= 0 ? row : (list_->count() > 0 ? 0 : -1));
    showChosen();
}

std::optional<qint64> ClientsDialog::chosenClient() const
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item)
        return std::nullopt;
    return item->data(kIdRole).toLongLong();
}

// Goes through currentRowChanged, so leaving the previous client stores its notes; an id that is
// not in the list changes nothing.
void ClientsDialog::chooseClient(qint64 id)
{
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(kIdRole).toLongLong() == id)
            list_->setCurrentRow(row);
    }
}

void ClientsDialog::showChosen()
{
    shown_ = chosenClient();
    std::optional<Client> client;
    if (shown_)
        client = clients_.client(*shown_);
    {
        // Setting the name would call enableButtons through textChanged in the middle of the
        // update; it is called once at the end, when both fields are filled.
        const QSignalBlocker quiet(nameEdit_);
        nameEdit_->setText(client ? client->name : QString());
    }
    notesEdit_->setPlainText(client ? client->notes : QString());
    notesEdit_->setEnabled(client.has_value());
    enableButtons();
}

void ClientsDialog::enableButtons()
{
    const bool chosen = shown_.has_value();
    const bool named = !nameEdit_->text().trimmed().isEmpty();
    addButton_->setEnabled(named);
    renameButton_->setEnabled(chosen && named);
    removeButton_->setEnabled(chosen);
    progressButton_->setEnabled(chosen);
}

// The callers pass a trimmed name. The comparison ignores case, so «ana» clashes with «Ana».
// except leaves out the client being renamed, who can thus keep their name or change just its
// case.
bool ClientsDialog::nameUsable(const QString& name, std::optional<qint64> except)
{
    if (name.isEmpty()) {
        tell(tr("Escreva o nome do cliente."));
        return false;
    }
    for (const Client& client : clients_.clients()) {
        if ((!except || client.id != *except) && client.name.compare(name, Qt::CaseInsensitive) == 0) {
            tell(tr("Já existe um cliente chamado «%1».\nEscolha outro nome.").arg(client.name));
            return false;
        }
    }
    return true;
}

bool ClientsDialog::addClient()
{
    const QString name = nameEdit_->text().trimmed();
    if (!nameUsable(name, std::nullopt))
        return false;
    saveNotes();
    // A new client starts from the default feedback; the window keeps
    // whatever they practise with once they are chosen.
    const qint64 id = clients_.add(name, QString(), ClientParameters());
    // add reports failure as 0. The list is not rebuilt then, so the typed name stays in the field
    // for another try.
    if (id == 0) {
        tell(tr("Não foi possível guardar o cliente «%1».\n%2").arg(name, clients_.lastError()));
        return false;
    }
    reload(id);
    notesEdit_->setFocus();
    emit clientsChanged();
    return true;
}

bool ClientsDialog::renameClient()
{
    const auto id = chosenClient();
    const QString name = nameEdit_->text().trimmed();
    if (!id || !nameUsable(name, id))
        return false;
    saveNotes();
    if (!clients_.rename(*id, name)) {
        tell(tr("Não foi possível mudar o nome do cliente.\n%1").arg(clients_.lastError()));
        return false;
    }
    reload(id);
    emit clientsChanged();
    return true;
}

bool ClientsDialog::removeClient()
{
    const auto id = chosenClient();
    if (!id)
        return false;
    saveNotes();
    const std::optional<Client> client = clients_.client(*id);
    const QString name = client ? client->name : QString();
    const int answer = UserPrompt::choose(
        this, appName(),
        tr("Remover o cliente «%1»?\n\nO histórico de prática pode ficar guardado (sem nome de cliente) "
           "ou ser apagado com o cliente. As gravações ficam sempre na pasta.")
            .arg(name),
        {tr("Remover e manter o histórico"), tr("Remover e apagar o histórico"), tr("Cancelar")}, CancelRemove,
        CancelRemove);
    // Any other answer, cancelling included, leaves the client in place.
    if (answer != RemoveKeepingHistory && answer != RemoveWithHistory)
        return false;
    const ClientList::History history =
        answer == RemoveWithHistory ? ClientList::History::Delete : ClientList::History::Keep;
    if (!clients_.remove(*id, history)) {
        tell(tr("Não foi possível remover o cliente «%1».\n%2").arg(name, clients_.lastError()));
        return false;
    }
    // The id is gone from the store, so the notes field must no longer belong to it when the list
    // is rebuilt.
    shown_.reset();
    reload();
    emit clientRemoved(*id);
    emit clientsChanged();
    return true;
}

// True means nothing is left to store, which covers no client shown, a client no longer in the
// store and unchanged text. False comes only from a failed write, after the user was told.
bool ClientsDialog::saveNotes()
{
    if (!shown_)
        return true;
    const std::optional<Client> client = clients_.client(*shown_);
    const QString notes = notesEdit_->toPlainText();
    if (!client || client->notes == notes)
        return true;
    if (clients_.setNotes(*shown_, notes))
        return true;
    tell(tr("Não foi possível guardar as notas de «%1».\n%2").arg(client->name, clients_.lastError()));
    return false;
}

void ClientsDialog::done(int result)
{
    // Notes that cannot be stored keep the dialog open, so the text is not lost.
    if (!saveNotes())
        return;
    QDialog::done(result);
}

void ClientsDialog::tell(const QString& text)
{
    UserPrompt::warning(this, appName(), text);
}
