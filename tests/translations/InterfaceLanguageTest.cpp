// The real main window and options dialog built in each interface language,
// with the catalogue installed the way the application's entry loop does:
// the texts come out in that language and every one of them fits its widget.
#include "AppOptions.h"
#include "AppTestSupport.h"
#include "ApplicationLoop.h"
#include "Catalogue.h"
#include "ClientList.h"
#include "ClientsDialog.h"
#include "MainWindow.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "ProgressView.h"
#include "TextFit.h"
#include "ui_guiApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString kEnglishTs = QStringLiteral(TV_SOURCE_DIR) + QStringLiteral("/resources/translations/zovozivazi_en.ts");

// A first run (no settings file, no audio devices) in one language: the
// window comes up in NoDevices mode, says its welcome, and the options dialog
// it opens is closed as Cancel would.
class WindowInLanguage {
public:
    explicit WindowInLanguage(InterfaceLanguage::Language language)
    {
        registerTranslations();
        applyApplicationStyle();
        loaded_ = translator_.load(catalogueFor(language));
        QCoreApplication::installTranslator(&translator_);
        window_ = std::make_unique<MainWindow>(language, folder_.locations());
        apptest::settle();
    }

    ~WindowInLanguage()
    {
        window_.reset();
        apptest::settle();
        QCoreApplication::removeTranslator(&translator_);
    }

    bool catalogueLoaded() const { return loaded_; }
    MainWindow& window() { return *window_; }
    // The dialog as it would open: a first run without devices may never
    // show it, and a style adjusts widgets only when it polishes them.
    QDialog& options()
    {
        window_->options().ensurePolished();
        return window_->options();
    }
    const apptest::PromptRecorder& prompts() const { return prompts_; }

private:
    struct Application {
        Application() { apptest::ensureApplication(); }
    } application_;
    apptest::SettingsFolder folder_;
    apptest::PromptRecorder prompts_;
    apptest::ModalDialogs dialogs_;
    QTranslator translator_;
    bool loaded_ = false;
    std::unique_ptr<MainWindow> window_;
};

std::string joinLines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Texts that belong to one language only: the sources not translated to
// the same words (Portuguese, unfinished ones included), and the English
// translations that differ from their source.
struct LanguageTexts {
    QSet<QString> portugueseOnly;
    QSet<QString> englishOnly;
};

LanguageTexts languageTexts()
{
    QString error;
    LanguageTexts texts;
    for (const catalogue::Message& m : catalogue::read(kEnglishTs, &error)) {
        if (m.finished && m.translations == QStringList(m.source))
            continue;
        texts.portugueseOnly << m.source;
        if (m.finished)
            texts.englishOnly += QSet<QString>(m.translations.begin(), m.translations.end());
    }
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return texts;
}

// Shown texts with letters English never uses: a text that never reached
// the catalogue (not marked for translation) still shows up this way.
QStringList withPortugueseLetters(const QStringList& shown)
{
    static const QString letters = QStringLiteral("ãõçáéíóúâêôàÃÕÇÁÉÍÓÚÂÊÔÀ");
    QStringList found;
    for (const QString& text : shown) {
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return letters.contains(c); }))
            found << text;
    }
    return found;
}

// The shown texts that are in the given set; "%1" texts are compared once
// filled with the application's name, as the window fills them.
QStringList foundIn(const QStringList& shown, const QSet<QString>& texts)
{
    QSet<QString> filled;
    for (const QString& text : texts)
        filled << QString(text).replace(QLatin1String("%1"), QLatin1String("Tonvera Pro"));
    QStringList found;
    for (const QString& text : shown) {
        if (texts.contains(text) || filled.contains(text))
            found << text;
    }
    return found;
}

TEST(InterfaceLanguageTest, TheEnglishWindowAndOptionsDialogShowEnglish)
{
    WindowInLanguage english(InterfaceLanguage::English);
    ASSERT_TRUE(english.catalogueLoaded());
    Ui::guiAppClass& form = english.window().form();

    EXPECT_EQ(form.delayLabel->text(), QStringLiteral("Delay"));
    EXPECT_EQ(form.bypassCheckBox->text(), QStringLiteral("Audio bypass"));
    EXPECT_EQ(form.tpitchBtn->text(), QStringLiteral("Time-domain processing"));
    EXPECT_EQ(form.fpitchBtn->text(), QStringLiteral("Frequency-domain processing"));
    EXPECT_EQ(form.optButton->text(), QStringLiteral("Options"));
    EXPECT_EQ(form.closeButton->toolTip(), QStringLiteral("Exit Tonvera Pro"));
    EXPECT_EQ(english.options().windowTitle(), QStringLiteral("Tonvera Pro - Options"));
    auto* confirm = english.options().findChild<QAbstractButton*>(QStringLiteral("okBtn"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Confirm"));

    // Texts made while the window is built and runs its start-up, not only the form's.
    ASSERT_FALSE(english.prompts().shown.empty());
    EXPECT_TRUE(english.prompts().shown.front().text.startsWith(QStringLiteral("Welcome to Tonvera Pro.")))
        << english.prompts().shown.front().text.toStdString();

    const LanguageTexts texts = languageTexts();
    const QStringList shown = textfit::shownTexts(&english.window()) + textfit::shownTexts(&english.options());
    EXPECT_TRUE(foundIn(shown, texts.portugueseOnly).isEmpty())
        << "Portuguese in the English interface:\n" << joinLines(foundIn(shown, texts.portugueseOnly));
    EXPECT_TRUE(withPortugueseLetters(shown).isEmpty())
        << "Portuguese in the English interface:\n" << joinLines(withPortugueseLetters(shown));
    EXPECT_FALSE(foundIn(shown, texts.englishOnly).isEmpty());
}

TEST(InterfaceLanguageTest, ThePortugueseWindowAndOptionsDialogShowPortuguese)
{
    WindowInLanguage portuguese(InterfaceLanguage::Portuguese);
    ASSERT_TRUE(portuguese.catalogueLoaded());
    Ui::guiAppClass& form = portuguese.window().form();

    EXPECT_EQ(form.delayLabel->text(), QStringLiteral("Atraso"));
    EXPECT_EQ(form.bypassCheckBox->text(), QStringLiteral("Bypass do áudio"));
    EXPECT_EQ(form.optButton->text(), QStringLiteral("Opções"));
    EXPECT_EQ(portuguese.options().windowTitle(), QStringLiteral("Tonvera Pro - Opções"));
    ASSERT_FALSE(portuguese.prompts().shown.empty());
    EXPECT_TRUE(portuguese.prompts().shown.front().text.startsWith(QStringLiteral("Bem vindo ao Tonvera Pro.")));

    const LanguageTexts texts = languageTexts();
    const QStringList shown = textfit::shownTexts(&portuguese.window()) + textfit::shownTexts(&portuguese.options());
    EXPECT_TRUE(foundIn(shown, texts.englishOnly).isEmpty())
        << "English in the Portuguese interface:\n" << joinLines(foundIn(shown, texts.englishOnly));
    EXPECT_FALSE(foundIn(shown, texts.portugueseOnly).isEmpty());
}

class TextsFitTest : public ::testing::TestWithParam<InterfaceLanguage::Language> {};

TEST_P(TextsFitTest, EveryTextFitsItsWidgetInTheMainWindowAndTheOptionsDialog)
{
    WindowInLanguage ui(GetParam());
    ASSERT_TRUE(ui.catalogueLoaded());
    // The widgets of collapsed panels count too: a panel opened later shows them as they are.
    const QStringList cut = textfit::cutTexts(&ui.window()) + textfit::cutTexts(&ui.options());
    EXPECT_TRUE(cut.isEmpty()) << "texts cut off:\n" << joinLines(cut);
    // Whatever fonts the machine has, the text is drawn in the faces the
    // program carries, so the measurements above hold everywhere.
    const QStringList foreign = textfit::textsInOtherFaces(&ui.window(), {"Liberation Sans", "DejaVu Sans"})
                                + textfit::textsInOtherFaces(&ui.options(), {"Liberation Sans", "DejaVu Sans"});
    EXPECT_TRUE(foreign.isEmpty()) << "texts drawn in a face of the machine:\n" << joinLines(foreign);
}

// The clients dialog and the Progress view, filled with a client and a run
// so every column and button has its text.
TEST_P(TextsFitTest, EveryTextFitsItsWidgetInTheClientsDialogAndTheProgressView)
{
    WindowInLanguage ui(GetParam());
    ASSERT_TRUE(ui.catalogueLoaded());
    QTemporaryDir home;
    PracticeDatabase database;
    ASSERT_TRUE(database.open(home.filePath(QStringLiteral("Practice.sqlite"))));
    ClientList clients(database);
    PracticeLog log(database);
    const qint64 ana = clients.add(QStringLiteral("Ana"), QString(), ClientParameters());
    PracticeRun run;
    run.clientId = ana;
    run.startedUtc = QDateTime::currentDateTimeUtc().addSecs(-3600);
    run.durationS = 1200;
    run.mode = PracticeRun::Mode::Recording;
    run.recordingFile = home.filePath(QStringLiteral("2026-12-14_001.wav"));
    ASSERT_TRUE(log.finish(run));

    ClientsDialog dialog(clients, {});
    ProgressView view(clients, log, {});
    view.showClient(ana);
    dialog.show();
    view.show();
    apptest::settle();
    const QStringList cut = textfit::cutTexts(&dialog) + textfit::cutTexts(&view);
    EXPECT_TRUE(cut.isEmpty()) << "texts cut off:\n" << joinLines(cut);
    if (GetParam() == QLocale::English) {
        const QStringList shown = textfit::shownTexts(&dialog) + textfit::shownTexts(&view);
        EXPECT_TRUE(withPortugueseLetters(shown).isEmpty())
            << "Portuguese in the English interface:\n" << joinLines(withPortugueseLetters(shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFitTest,
                         ::testing::Values(InterfaceLanguage::Portuguese, InterfaceLanguage::English),
                         [](const ::testing::TestParamInfo<InterfaceLanguage::Language>& info) {
                             return info.param == InterfaceLanguage::English ? "English" : "Portuguese";
                         });

} // namespace
