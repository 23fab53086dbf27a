// Command events and their per-type sequence numbers, the engine's error
// texts and the messages built on them, the translation catalogues and the
// application style.
#include "AppTestSupport.h"
#include "ApplicationLoop.h"
#include "AudioProblem.h"
#include "EngineErrors.h"
#include "WindowEvent.h"
#include "UserPrompt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLocale>
#include <QStyle>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The counters belong to the event types and not to the events, and they carry on from test to
// test. The checks are therefore made against the values found at the start.
TEST(EventoTest, EachTypeNumbersItsOwnEventsAndOnlyTheNewestIsCurrent)
{
    const int pitchBefore = WindowEvent::latestSequence(WindowEventKind::Pitch);
    const int volumeBefore = WindowEvent::latestSequence(WindowEventKind::Volume);

    WindowEvent first(WindowEventKind::Pitch);
    WindowEvent second(WindowEventKind::Pitch);

    // The numbers run from 0 to 9999. If the count stood at 9998, the first event would get 9999
    // and the second 0.
    EXPECT_EQ(first.sequence(), (pitchBefore + 1) % 10000);
    EXPECT_EQ(second.sequence(), (pitchBefore + 2) % 10000);
    EXPECT_EQ(WindowEvent::latestSequence(WindowEventKind::Volume), volumeBefore);
    // Creating the second event is enough to make the first one stale; neither has to be posted or
    // handled.
    EXPECT_TRUE(WindowEvent::isSuperseded(&first));
    EXPECT_FALSE(WindowEvent::isSuperseded(&second));

    // Created after the second pitch event, so a counter shared between the types would make that
    // pitch event look old.
    WindowEvent volume(WindowEventKind::Volume);
    EXPECT_FALSE(WindowEvent::isSuperseded(&second)) << "another type must not supersede a pitch event";
}

TEST(EventoTest, SequenceNumbersWrapAfterTenThousand)
{
    const int type = 2150;  // a type of the window's range that nothing else uses
    // Ten thousand steps are one full turn, so the count must end where it began. From 0, for
    // instance, it runs 1 to 9999 and then back to 0.
    const int start = WindowEvent::latestSequence(type);
    bool sawZero = false;
    for (int i = 0; i < 10000; ++i) {
        WindowEvent e(type);
        EXPECT_LT(e.sequence(), 10000);
        // Remembers whether 0 came up at some point. With the upper limit checked above, this
        // shows that the numbers wrap to 0 and not to 1.
        sawZero = sawZero || e.sequence() == 0;
    }
    EXPECT_EQ(WindowEvent::latestSequence(type), start);
    EXPECT_TRUE(sawZero);
}

TEST(EventoTest, EventsOutsideTheWindowsRangeAreNeverDropped)
{
    // 2000 and 2200 are tested as lying outside the range, along with Qt's own first user type.
    // Such events get the number 0 and must not count as superseded.
    for (int type : {2000, 2200, int(QEvent::User)}) {
        WindowEvent e(type);
        EXPECT_EQ(e.sequence(), 0) << type;
        EXPECT_FALSE(WindowEvent::isSuperseded(&e)) << type;
    }
    // A plain event that happens to carry one of our numbers is not ours to drop.
    WindowEvent newer(WindowEventKind::Delay);
    // It has the type number of a delay event but is a plain QEvent, which carries no sequence
    // number. The check must therefore go by the object's class and not by its type number alone.
    QEvent foreign(QEvent::Type(int(WindowEventKind::Delay)));
    EXPECT_FALSE(WindowEvent::isSuperseded(&foreign));
}

// One engine error code with the exact message expected for it, in UTF-8.
struct ErrorCase {
    int code;
    const char* text;
};

class EngineErrorTextTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EngineErrorTextTest, EveryCodeHasItsMessageAndOthersHaveNone)
{
    EXPECT_EQ(engineErrorText(GetParam().code), QString::fromUtf8(GetParam().text)) << GetParam().code;
}

// Codes 1 to 11 have a message. The neighbours 0 and 12, and the negative -1, test both edges of
// that range.
INSTANTIATE_TEST_SUITE_P(
    Codes, EngineErrorTextTest,
    ::testing::Values(
        ErrorCase{1, "O ficheiro não possui extensão..."},
        ErrorCase{2, "Ocorreu um erro durante a leitura do ficheiro Wave."},
        ErrorCase{3, "Ocorreu um erro na escrita do ficheiro Wave.\nO ficheiro poderá estar a ser utilizado por outra "
                     "aplicação."},
        ErrorCase{4, "Não foi possível inicializar o processamento de áudio."},
        ErrorCase{5, "Não foi possível inicializar o \"streaming\" de áudio."},
        ErrorCase{6, "Ficheiro inválido."},
        ErrorCase{7, "O formato do ficheiro de entrada não é suportado."},
        ErrorCase{8, "O formato do ficheiro de saída deve ser Wave."},
        ErrorCase{9, "Ocorreu um erro durante o processamento do efeito."},
        ErrorCase{10, "A frequência de amostragem deste ficheiro não é suportada pelo dispositivo de áudio actual."},
        ErrorCase{11, "Os ficheiros de origem e destino são idênticos"},
        ErrorCase{0, ""}, ErrorCase{12, ""}, ErrorCase{-1, ""}));

// The messages for failures the engine could explain: each cause its own
// first line, the buttons that mend it, and the old text kept where the
// cause is unknown.
struct ProblemCase {
    // Names the row in failure messages, because the rows run in one loop and not as separate
    // tests.
    const char* name;
    int code;
    StreamFailure failure;
    // The opening of the message and a later fragment are checked separately, so the wording
    // between them can change without breaking the row.
    const char* startsWith;
    const char* contains;
    UserPrompt::Kind icon;
    QStringList buttons;
};

// Builds a failure as the engine would report it. Spelling out the flags and both rates in the
// table keeps each row readable on its own line.
StreamFailure failure(StreamFailure::Cause cause, bool playback, bool duringRun, int requested, int device,
                      const char* library = "")
{
    StreamFailure f;
    f.cause = cause;
    // Set for every row built here, so the expected texts can speak of the JACK server.
    f.jack = true;
    f.playback = playback;
    // Separates a stream that would not start from one that broke off while running; the same
    // cause gets a different message in the two cases.
    f.duringRun = duringRun;
    f.requestedRate = requested;
    f.deviceRate = device;
    f.libraryText = library;
    return f;
}

// The error code alone does not settle the message. Code 4 appears with a server that is not
// running, with a refused rate and with an unknown cause, and each must give its own text, icon
// and buttons.
TEST(AudioProblemTest, EachCauseHasItsOwnMessageAndActions)
{
    using C = StreamFailure::Cause;
    const auto warning = UserPrompt::Kind::Warning;
    const auto critical = UserPrompt::Kind::Critical;
    const QString options = QStringLiteral("Opções"), retry = QStringLiteral("Tentar de novo"),
                  help = QStringLiteral("Resolução de problemas"), close = QStringLiteral("Fechar");
    // The two refused rates show how the playback flag decides. Without it, 22050 Hz against a
    // server at 48000 Hz leads to advice about the server's rate and the options button. With it,
    // a file at 44100 Hz against 22050 Hz is blamed on the file, and the options are not offered.
    // Neither offers a retry.
    const ProblemCase cases[] = {
        {"no server", 4, failure(C::ServerNotRunning, false, false, 22050, 0), "O servidor JACK não está a correr",
         "Tentar de novo", critical, {retry, options, help, close}},
        {"server died", 5, failure(C::ServerNotRunning, false, true, 22050, 0),
         "O servidor JACK parou durante a sessão", "ficou guardada", critical, {retry, options, help, close}},
        {"device died", 5, failure(C::StreamLost, false, true, 22050, 22050), "O áudio parou durante a sessão",
         "deixou de responder", critical, {retry, options, help, close}},
        {"server rate", 4, failure(C::RateRefused, false, false, 22050, 48000), "O servidor corre a 48000 Hz; escolha",
         "reinicie o servidor JACK a 22050 Hz", warning, {options, help, close}},
        {"file rate", 4, failure(C::RateRefused, true, false, 44100, 22050),
         "A frequência de amostragem deste ficheiro não é suportada",
         "O ficheiro está a 44100 Hz e o servidor JACK corre a 22050 Hz", warning, {help, close}},
        {"unknown open", 4, failure(C::Other, false, false, 22050, 22050, "RtApiJack: device busy"),
         "Não foi possível inicializar o processamento de áudio.", "respondeu: RtApiJack: device busy", critical,
         {retry, options, help, close}},
        {"unknown start", 5, failure(C::Other, false, false, 22050, 22050),
         "Não foi possível inicializar o \"streaming\" de áudio.", "Tentar de novo", critical,
         {retry, options, help, close}},
        {"effect block", 9, StreamFailure(), "Ocorreu um erro durante o processamento do efeito.", "", warning,
         {options, help, close}},
        {"write", 3, StreamFailure(), "Ocorreu um erro na escrita do ficheiro Wave.", "", warning, {help, close}},
    };
    for (const ProblemCase& c : cases) {
        const AudioProblem p = AudioProblems::forEngineError(c.code, c.failure);
        EXPECT_TRUE(p.text.startsWith(QString::fromUtf8(c.startsWith))) << c.name << ": " << p.text.toStdString();
        EXPECT_TRUE(p.text.contains(QString::fromUtf8(c.contains))) << c.name << ": " << p.text.toStdString();
        EXPECT_EQ(p.icon, c.icon) << c.name;
        // The lists are compared whole, so the order of the buttons counts as well as their texts.
        EXPECT_EQ(AudioProblems::buttonTexts(p), c.buttons) << c.name;
        EXPECT_TRUE(p.helpPage.startsWith(QStringLiteral("troubleshooting.html#"))) << c.name;
    }
    // Codes with no message of their own give a problem without text, in agreement with the plain
    // error texts tested above.
    EXPECT_TRUE(AudioProblems::forEngineError(0, StreamFailure()).text.isEmpty());
    EXPECT_TRUE(AudioProblems::forEngineError(12, StreamFailure()).text.isEmpty());
}

// The caller's general text is kept in both cases; what differs is the buttons. A default failure
// stands for settings that could not be read, and the cause Other for devices that could not be
// opened.
TEST(AudioProblemTest, StoredDevicesKeepTheGeneralTextWhenTheCauseIsUnknown)
{
    const QString general = QStringLiteral("general");
    const AudioProblem unread = AudioProblems::forStoredDevices(StreamFailure(), general);
    EXPECT_EQ(unread.text, general);
    EXPECT_FALSE(unread.actions.contains(AudioProblem::Action::Retry)) << "an unreadable file is not tried again";

    StreamFailure other;
    other.cause = StreamFailure::Cause::Other;
    const AudioProblem unopened = AudioProblems::forStoredDevices(other, general);
    EXPECT_EQ(unopened.text, general);
    // The first action in the list is the one Enter triggers, so its place matters and not just
    // its presence.
    EXPECT_EQ(unopened.actions.front(), AudioProblem::Action::OpenOptions) << "Enter opens the options";
    EXPECT_TRUE(unopened.actions.contains(AudioProblem::Action::Retry));
}

TEST(TranslationTest, TheEnglishCatalogueNamesTheRecordingsFolder)
{
    apptest::ensureApplication();
    registerTranslations();
    QTranslator english;
    // Loading must succeed before anything is looked up, since a translator with no catalogue
    // returns an empty string for every text.
    ASSERT_TRUE(english.load(catalogueFor(InterfaceLanguage::English)));
    // The lookup key is the Portuguese source text together with its context "QObject"; a change
    // to either in the program would make the lookup fail.
    EXPECT_EQ(english.translate("QObject", "Gravações Tonvera Pro"), QStringLiteral("Tonvera Pro recordings"));

    EXPECT_EQ(catalogueFor(InterfaceLanguage::Portuguese), catalogueFor(InterfaceLanguage::Language(0)))
        << "any other language is Portuguese";
    QTranslator portuguese;
    portuguese.load(catalogueFor(InterfaceLanguage::Portuguese));
    // Portuguese is the language of the source texts, so an empty result is right: Qt then shows
    // the source text itself.
    EXPECT_TRUE(portuguese.translate("QObject", "Gravações Tonvera Pro").isEmpty());
}

// The answers of a question are as wide as each other, whatever their texts
// and language, and none is cut.
TEST(QuestionButtonsTest, EveryAnswerTakesTheWidthOfTheWidest)
{
    apptest::ensureApplication();
    // The first answer changes from pass to pass while the other two stay, so the equal width does
    // not depend on one particular set of texts.
    for (const char* shortest : {"Sim", "Cancelar", "OK"}) {
        // The row is the parent of its buttons and deletes them at the end of each pass, so the
        // list of plain pointers must not be used after that.
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        QList<QAbstractButton*> buttons;
        for (const QString& text : {QString::fromLatin1(shortest), QString::fromUtf8("Não, especificar um novo dispositivo"),
                                    QStringLiteral("Especificar novo ficheiro")}) {
            auto* button = new QPushButton(text, &row);
            layout->addWidget(button);
            buttons.append(button);
        }
        // The widths are set before the row is sized, because the row takes its own size from what
        // its buttons ask for.
        UserPrompt::giveEqualWidths(buttons);
        row.adjustSize();
        // The second button has the longest text in each pass. Its natural width is the target,
        // which means that no text is cut and none of the buttons is wider than needed.
        const int widest = buttons[1]->sizeHint().width();
        for (QAbstractButton* button : buttons) {
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_EQ(button->width(), widest);
        }
    }
}

TEST(StyleTest, CleanlooksIsUsedWhereThePlatformHasIt)
{
    apptest::ensureApplication();
    const QString name = applyApplicationStyle();
    EXPECT_EQ(name, QStringLiteral("Cleanlooks")) << "is qt5-style-plugins installed?";
    // Compared in lower case, because the name a style object carries may differ in case from the
    // name used to create it.
    EXPECT_EQ(QApplication::style()->objectName().toLower(), name.toLower());
}

} // namespace
