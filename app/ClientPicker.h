#pragma once

#include "ProgressView.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class ClientList;
class ClientSession;
class ClientsDialog;
class PracticeLog;
class QAction;
class QMenu;
class QToolButton;

// The window's client control: a small button in the parameters header
// that names the chosen client (or reads "Clientes" while there is none) and
// opens a menu to choose a client or none, to manage the clients and to see
// the chosen client's progress. With no client chosen the window works as
// it always did; the button is the feature's only trace.
//
// GUI thread only.
class ClientPicker : public QObject {
    Q_OBJECT

public:
    // Places the button in header at geometry. play: the window's playback
    // of a recording, for the Progress view.
    ClientPicker(QWidget* header, const QRect& geometry, ClientSession& session, ClientList& clients,
                 PracticeLog& log, ProgressView::PlayRecording play, QObject* parent = nullptr);
    ~ClientPicker() override;

    QToolButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }
    // The menu entry of a client; nullptr when there is none. No id: "no client".
    QAction* clientAction(std::optional<qint64> id) const;
    QAction* manageAction() const { return manage_; }
    QAction* progressAction() const { return progress_; }

    // Opened from the menu; made on first use and kept.
    ClientsDialog* clientsDialog();
    ProgressView* progressView();
    // Shows the clients dialog or the Progress view of a client (none: the
    // practice without a client) without waiting for it to close.
    void openClientsDialog();
    void openProgress(std::optional<qint64> id);

private:
    void rebuildMenu();
    void showCurrentClient();
    void choose(std::optional<qint64> id);
    QAction* addClientAction(const QString& text, std::optional<qint64> id);

    ClientSession& session_;
    ClientList& clients_;
    PracticeLog& log_;
    ProgressView::PlayRecording play_;
    QToolButton* button_;
    QMenu* menu_;
    QList<QAction*> clientActions_;
    QAction* manage_ = nullptr;
    QAction* progress_ = nullptr;
    QPointer<ClientsDialog> clientsDialog_;
    QPointer<ProgressView> progressView_;
};
