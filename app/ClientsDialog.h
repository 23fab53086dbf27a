#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class ClientList;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The therapist's caseload: add a client, rename one, write notes about
// them, remove one (asked first; their practice history stays unless the
// user asks for it to go too), and open a client's progress.
//
// Notes are kept as they are typed away from: when another client is
// chosen and when the dialog closes, so nothing written is lost.
//
// GUI thread only.
class ClientsDialog : public QDialog {
    Q_OBJECT

public:
    // The answers of the remove question, in the order of its buttons.
    enum RemoveAnswer { RemoveKeepingHistory, RemoveWithHistory, CancelRemove };

    // showProgress: opens the Progress view of a client.
    ClientsDialog(ClientList& clients, std::function<void(qint64 id)> showProgress, QWidget* parent = nullptr);

    // Lists the clients again, choosing id when it is among them.
    void reload(std::optional<qint64> id = std::nullopt);
    std::optional<qint64> chosenClient() const;
    void chooseClient(qint64 id);

    // The commands, as their buttons carry them out.
    bool addClient();
    bool renameClient();
    bool removeClient();
    bool saveNotes();

    QListWidget* clientList() const { return list_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    QPlainTextEdit* notesEdit() const { return notesEdit_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* renameButton() const { return renameButton_; }
    QPushButton* removeButton() const { return removeButton_; }
    QPushButton* progressButton() const { return progressButton_; }

    void done(int result) override;

signals:
    // A client was added, renamed or removed.
    void clientsChanged();
    void clientRemoved(qint64 id);

private:
    void showChosen();
    bool nameUsable(const QString& name, std::optional<qint64> except);
    void enableButtons();
    void tell(const QString& text);

    ClientList& clients_;
    std::function<void(qint64)> showProgress_;
    // The client whose notes the notes field holds.
    std::optional<qint64> shown_;
    QListWidget* list_;
    QLineEdit* nameEdit_;
    QPlainTextEdit* notesEdit_;
    QPushButton* addButton_;
    QPushButton* renameButton_;
    QPushButton* removeButton_;
    QPushButton* progressButton_;
};
