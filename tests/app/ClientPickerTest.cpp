// The window's client button, on a real window with its own practice file in
// a private settings folder: it reads "Clientes" while no client is chosen,
// names the client chosen from its menu (who then leads the window's
// parameters), follows a rename, and goes back to no client when the chosen
// client is removed.
#include "AppTestSupport.h"
#include "ClientPicker.h"
#include "ClientSession.h"
#include "ClientList.h"
#include "ClientsDialog.h"
#include "MainWindow.h"
#include "ProgressView.h"
#include "UserPrompt.h"
#include "ui_guiApp.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The window is built afresh for each test. The three pointers are borrowed from it and stay valid
// until ui is destroyed, so nothing here deletes them.
class ClientPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = &ui.open();
        picker = window->findChild<ClientPicker*>();
        session = &window->clientSession();
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(session, nullptr);
    }

    // The menu as the user sees it when it opens.
    QAction* menuEntry(const QString& text)
    {
        // Emitting the signal by hand gives the picker its chance to refresh the menu without a
        // popup on screen. Tests look an entry up again after each change instead of keeping an
        // old pointer.
        emit picker->menu()->aboutToShow();
        for (QAction* action : picker->menu()->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Takes the same path as the user: type a name, click add, and read which client the dialog
    // then has chosen. Returns 0, after a recorded failure, when none is.
    qint64 addThroughDialog(const QString& name)
    {
        ClientsDialog* dialog = picker->clientsDialog();
        dialog->nameEdit()->setText(name);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        const auto id = dialog->chosenClient();
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }

    apptest::WindowUnderTest ui;
    MainWindow* window = nullptr;
    ClientPicker* picker = nullptr;
    ClientSession* session = nullptr;
};

TEST_F(ClientPickerTest, ChoosingRenamingAndRemovingTheChosenClientFromTheWindow)
{
    QToolButton* button = picker->button();
    EXPECT_EQ(button->text(), QStringLiteral("Clientes"));
    EXPECT_TRUE(window->form().paramsFrame->isAncestorOf(button));
    ASSERT_NE(menuEntry(QStringLiteral("Sem cliente")), nullptr);
    EXPECT_TRUE(menuEntry(QStringLiteral("Sem cliente"))->isChecked());
    // Kept from before any client is chosen, since the last check expects the slider to come back
    // to exactly this value.
    const int withoutClient = window->form().delaySlider->value();

    picker->manageAction()->trigger();
    ASSERT_TRUE(picker->clientsDialog()->isVisible());
    const qint64 ana = addThroughDialog(QStringLiteral("Ana"));
    ClientParameters own;
    // The client's delay must differ from the one now on the slider, or the later check would pass
    // without anything being loaded. A slider at 120 gives 160; one at 80 gives 120.
    own.delayMs = withoutClient == 120 ? 160 : 120;
    // Saved before the client is chosen, so that choosing has parameters of the client's own to
    // bring to the slider.
    ASSERT_TRUE(window->clients().saveParameters(ana, own));
    QAction* entry = menuEntry(QStringLiteral("Ana"));
    ASSERT_NE(entry, nullptr) << "a client added in the dialog is in the menu";
    entry->trigger();
    ASSERT_TRUE(session->current().has_value());
    EXPECT_EQ(session->current()->id, ana);
    EXPECT_EQ(button->text(), QStringLiteral("Ana"));
    EXPECT_TRUE(menuEntry(QStringLiteral("Ana"))->isChecked());
    EXPECT_EQ(window->form().delaySlider->value(), own.delayMs) << "the client's own parameters";

    ClientsDialog* dialog = picker->clientsDialog();
    dialog->chooseClient(ana);
    dialog->nameEdit()->setText(QStringLiteral("Ana Sá"));
    QTest::mouseClick(dialog->renameButton(), Qt::LeftButton);
    EXPECT_EQ(button->text(), QStringLiteral("Ana Sá"));

    // Takes the place of the user in the removal question, for this one click only. The history is
    // kept, yet the client must still stop being the chosen one.
    UserPrompt::setChoiceHandler([](const UserPrompt::Request&) { return int(ClientsDialog::RemoveKeepingHistory); });
    QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
    UserPrompt::setChoiceHandler({});
    EXPECT_FALSE(session->current().has_value()) << "a removed client is no longer chosen";
    EXPECT_EQ(button->text(), QStringLiteral("Clientes"));
    EXPECT_EQ(window->form().delaySlider->value(), withoutClient) << "back to the parameters without a client";
}

TEST_F(ClientPickerTest, ALongNameIsShortenedToTheButtonAndShownWholeInItsTip)
{
    const QString name = QStringLiteral("Maria da Conceição Albuquerque Figueiredo");
    addThroughDialog(name);
    QAction* entry = menuEntry(name);
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    QToolButton* button = picker->button();
    // Three checks belong together: the text was changed, it ends in an ellipsis (U+2026), and it
    // fits the button's width in the button's own font. The tip must still carry the whole name.
    EXPECT_NE(button->text(), name);
    EXPECT_TRUE(button->text().endsWith(QChar(0x2026))) << button->text().toStdString();
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width());
    EXPECT_TRUE(button->toolTip().contains(name));
}

TEST_F(ClientPickerTest, ProgressOfTheChosenClientOpensFromTheMenu)
{
    const qint64 rui = addThroughDialog(QStringLiteral("Rui"));
    menuEntry(QStringLiteral("Rui"))->trigger();
    picker->progressAction()->trigger();
    ProgressView* view = picker->progressView();
    // The view must be open and already on the chosen client; its title is the evidence.
    ASSERT_TRUE(view->isVisible());
    EXPECT_TRUE(view->windowTitle().contains(QStringLiteral("Rui")));
    (void)rui;
}

} // namespace
