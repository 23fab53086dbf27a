// The interface language end to end: the real entry loop builds the window,
// the user picks the other language in the footer, confirms the restart and
// the close, and the loop builds everything again in that language, from the
// catalogues in the bundle. No audio device is usable here, so every pass
// also shows its start-up message and the options dialog, in its language.
#include "AppSettings.h"
#include "ApplicationLoop.h"
#include "InterfaceLanguage.h"
#include "LanguageChoice.h"
#include "MainWindow.h"
#include "QtOwnTranslations.h"
#include "UserPrompt.h"
#include "ui_guiApp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// This process plays a user whose desktop is in English. Set before main, so
// before anything asks Qt for the system's locale.
const bool englishDesktop = [] {
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LC_MESSAGES", "en_US.UTF-8");
    return true;
}();

// What one pass of the loop showed.
struct Pass {
    int language = 0;
    QString languageButton;
    QString helpButton;
    QString optionsButton;
    QString bypass;
    QString dialogTitle;
    QString dialogHeading;
    bool hasIcon = false;
    QString qtCancel;  // a text of Qt's own standard buttons
};

bool qtPortugueseInstalled()
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    for (const QString& name : QtOwnTranslations::cataloguesFor(InterfaceLanguage::Portuguese)) {
        if (QFile::exists(folder + QLatin1Char('/') + name + QStringLiteral(".qm")))
            return true;
    }
    return false;
}

// Runs the entry loop on a private settings folder. Message boxes are
// answered Ok and questions with their first button ("Sim", "Yes"); the
// options dialog is read and cancelled; then the pass's action runs.
class EntryLoop : public ::testing::Test {
protected:
    EntryLoop()
    {
        // Nothing here may start a sound server.
        qputenv("JACK_NO_START_SERVER", "1");
        UserPrompt::setHandler([this](const UserPrompt::Request& r) {
            messages.push_back(r.text);
            return QMessageBox::Ok;
        });
        UserPrompt::setChoiceHandler([this](const UserPrompt::Request& r) {
            questions.push_back(r.title + QStringLiteral(" | ") + r.text);
            return 0;
        });
    }
    ~EntryLoop() override
    {
        UserPrompt::setHandler({});
        UserPrompt::setChoiceHandler({});
    }

    AppSettings::Locations locations() const
    {
        return {dir.path() + QStringLiteral("/Config.ini"), dir.path() + QStringLiteral("/Documents")};
    }

    void writeIni(const QByteArray& content) const
    {
        QFile f(locations().iniFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // actions[i] is what the user does in pass i once the options dialog is gone.
    int run(std::vector<std::function<void(MainWindow&)>> actions)
    {
        ApplicationLoopOptions options;
        options.locations = locations();
        options.windowShown = [this, actions](MainWindow& window) {
            const size_t index = passes.size();
            passes.push_back(readWindow(window));
            watchForOptionsDialog(window, index < actions.size() ? actions[index] : closeWindow());
        };
        static int argc = 1;
        static char name[] = "tv_language_test";
        static char* argv[] = {name, nullptr};
        return runApplicationLoop(argc, argv, options);
    }

    static std::function<void(MainWindow&)> closeWindow()
    {
        return [](MainWindow& window) { window.close(); };
    }

    static Pass readWindow(MainWindow& window)
    {
        Pass p;
        p.language = window.language();
        p.languageButton = window.languageChoice().button()->text();
        p.helpButton = window.form().helpButton->text();
        p.optionsButton = window.form().optButton->text();
        p.bypass = window.form().bypassCheckBox->text();
        p.hasIcon = !window.windowIcon().isNull();
        p.qtCancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        return p;
    }

    // The start-up event opens the options dialog modally; once it has been
    // read and cancelled the pass's action runs. A pass that never shows it
    // fails the test by its missing title.
    void watchForOptionsDialog(MainWindow& window, std::function<void(MainWindow&)> action)
    {
        auto* poll = new QTimer(&window);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, &window, [this, &window, poll, action] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible()) {
                Pass& p = passes.back();
                p.dialogTitle = dialog->windowTitle();
                if (auto* heading = dialog->findChild<QLabel*>(QStringLiteral("titleLabel")))
                    p.dialogHeading = heading->text();
                dialog->reject();
                return;
            }
            if (!passes.back().dialogTitle.isEmpty() || ++ticks_ > 500) {
                poll->stop();
                QTimer::singleShot(0, &window, [&window, action] { action(window); });
            }
        });
        poll->start();
    }

    QTemporaryDir dir;
    std::vector<Pass> passes;
    QStringList messages;
    QStringList questions;

private:
    int ticks_ = 0;
};

TEST_F(EntryLoop, ChoosingEnglishRebuildsTheWindowAndDialogInEnglishAndRemembersIt)
{
    writeIni("[GUI]\nlanguage=91\n[Settings]\nfirstExecution=false\n");

    const int status = run({[](MainWindow& window) { window.languageChoice().englishAction()->trigger(); }});

    EXPECT_EQ(status, 0);
    ASSERT_EQ(passes.size(), 2u);
    const Pass& pt = passes[0];
    EXPECT_EQ(pt.language, InterfaceLanguage::Portuguese);
    EXPECT_EQ(pt.languageButton, "PT");
    EXPECT_EQ(pt.helpButton, QString::fromUtf8("Ajuda"));
    EXPECT_EQ(pt.optionsButton, QString::fromUtf8("Opções"));
    EXPECT_EQ(pt.dialogTitle, QString::fromUtf8("Tonvera Pro - Opções"));
    EXPECT_EQ(pt.dialogHeading, QString::fromUtf8("Opções de configuração"));

    const Pass& en = passes[1];
    EXPECT_EQ(en.language, InterfaceLanguage::English);
    EXPECT_EQ(en.languageButton, "EN");
    EXPECT_TRUE(pt.hasIcon && en.hasIcon);
    EXPECT_EQ(en.helpButton, "Help");
    EXPECT_EQ(en.optionsButton, "Options");
    EXPECT_EQ(en.bypass, "Audio bypass");
    EXPECT_EQ(en.dialogTitle, "Tonvera Pro - Options");
    EXPECT_FALSE(en.dialogHeading.isEmpty());
    EXPECT_NE(en.dialogHeading, QString::fromUtf8("Opções de configuração"));

    // One question for the switch, asked in Portuguese, and the closing
    // question of the English window, in English: no second question between.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].contains("This operation will restart Tonvera Pro.\nConfirm?")) << qPrintable(questions[0]);
    EXPECT_FALSE(questions[1].contains(QString::fromUtf8("Escolheu"))) << qPrintable(questions[1]);
    EXPECT_TRUE(questions[1].contains("Tonvera Pro")) << qPrintable(questions[1]);

    // Each pass told the user its devices could not be used, in its language.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8("Ocorreu um erro"))) << qPrintable(messages[0]);
    EXPECT_FALSE(messages[1].startsWith(QString::fromUtf8("Ocorreu um erro"))) << qPrintable(messages[1]);
    EXPECT_TRUE(messages[1].contains("Tonvera Pro")) << qPrintable(messages[1]);

    EXPECT_EQ(AppSettings::storedLanguage(locations().iniFile), InterfaceLanguage::English);

    // Qt's own texts (file dialogs, standard buttons) follow the interface
    // language where the system ships Qt's Portuguese catalogue.
    EXPECT_EQ(en.qtCancel, "Cancel");
    if (qtPortugueseInstalled())
        EXPECT_EQ(pt.qtCancel, "Cancelar");
}

TEST_F(EntryLoop, DecliningTheSwitchKeepsTheWindowAndItsLanguage)
{
    writeIni("[GUI]\nlanguage=91\n[Settings]\nfirstExecution=false\n");
    int answered = 0;
    // "No" to the switch; then a plain close, "Sim".
    UserPrompt::setChoiceHandler([&](const UserPrompt::Request& r) {
        questions.push_back(r.title + QStringLiteral(" | ") + r.text);
        return answered++ == 0 ? 1 : 0;
    });
    int languageAfterDecline = 0;
    QString buttonAfterDecline;

    const int status = run({[&](MainWindow& window) {
        window.languageChoice().englishAction()->trigger();
        languageAfterDecline = window.language();
        buttonAfterDecline = window.languageChoice().button()->text();
        window.close();
    }});

    EXPECT_EQ(status, 0);
    EXPECT_EQ(passes.size(), 1u);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(languageAfterDecline, InterfaceLanguage::Portuguese);
    EXPECT_EQ(buttonAfterDecline, "PT");
    EXPECT_EQ(AppSettings::storedLanguage(locations().iniFile), InterfaceLanguage::Portuguese);
}

// The desktop's language decides only while the user has chosen none; this
// process runs with an English desktop (see englishDesktop above).
TEST_F(EntryLoop, AFirstRunFollowsTheSystemLanguage)
{
    const int status = run({closeWindow()});

    EXPECT_EQ(status, 0);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].language, InterfaceLanguage::English);
    EXPECT_EQ(passes[0].helpButton, "Help");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_FALSE(messages[0].startsWith(QString::fromUtf8("Bem vindo"))) << qPrintable(messages[0]);
    EXPECT_EQ(AppSettings::storedLanguage(locations().iniFile), InterfaceLanguage::English);
}

struct StartCase {
    int stored;
    const char* locale;
    int expected;
};

class StartLanguage : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartLanguage, StoredChoiceFirstThenTheSystemsLanguage)
{
    const StartCase& c = GetParam();
    EXPECT_EQ(InterfaceLanguage::atStart(c.stored, QLocale(QString::fromLatin1(c.locale))), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartLanguage,
                         ::testing::Values(StartCase{0, "pt_PT", 91}, StartCase{0, "pt_BR", 91},
                                           StartCase{0, "pt_AO", 91}, StartCase{0, "en_US", 31},
                                           StartCase{0, "de_DE", 31}, StartCase{0, "C", 31},
                                           StartCase{31, "pt_PT", 31}, StartCase{91, "en_GB", 91},
                                           StartCase{7, "pt_BR", 91}));

} // namespace
