// Command events and their per-type sequence numbers, the engine's error
// texts, the translation catalogues and the application style.
#include "AppTestSupport.h"
#include "ApplicationLoop.h"
#include "EngineErrors.h"
#include "Evento.h"

#include <QApplication>
#include <QLocale>
#include <QStyle>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(EventoTest, EachTypeNumbersItsOwnEventsAndOnlyTheNewestIsCurrent)
{
    const int pitchBefore = Evento::latestSequence(WindowEvent::Pitch);
    const int volumeBefore = Evento::latestSequence(WindowEvent::Volume);

    Evento first(WindowEvent::Pitch);
    Evento second(WindowEvent::Pitch);

    EXPECT_EQ(first.sequence(), (pitchBefore + 1) % 10000);
    EXPECT_EQ(second.sequence(), (pitchBefore + 2) % 10000);
    EXPECT_EQ(Evento::latestSequence(WindowEvent::Volume), volumeBefore);
    EXPECT_TRUE(Evento::isSuperseded(&first));
    EXPECT_FALSE(Evento::isSuperseded(&second));

    Evento volume(WindowEvent::Volume);
    EXPECT_FALSE(Evento::isSuperseded(&second)) << "another type must not supersede a pitch event";
}

TEST(EventoTest, SequenceNumbersWrapAfterTenThousand)
{
    const int type = 2150;  // a type of the window's range that nothing else uses
    const int start = Evento::latestSequence(type);
    bool sawZero = false;
    for (int i = 0; i < 10000; ++i) {
        Evento e(type);
        EXPECT_LT(e.sequence(), 10000);
        sawZero = sawZero || e.sequence() == 0;
    }
    EXPECT_EQ(Evento::latestSequence(type), start);
    EXPECT_TRUE(sawZero);
}

TEST(EventoTest, EventsOutsideTheWindowsRangeAreNeverDropped)
{
    for (int type : {2000, 2200, int(QEvent::User)}) {
        Evento e(type);
        EXPECT_EQ(e.sequence(), 0) << type;
        EXPECT_FALSE(Evento::isSuperseded(&e)) << type;
    }
    // A plain event that happens to carry one of our numbers is not ours to drop.
    Evento newer(WindowEvent::Delay);
    QEvent foreign(QEvent::Type(int(WindowEvent::Delay)));
    EXPECT_FALSE(Evento::isSuperseded(&foreign));
}

struct ErrorCase {
    int code;
    const char* text;
};

class EngineErrorTextTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EngineErrorTextTest, EveryCodeHasItsMessageAndOthersHaveNone)
{
    EXPECT_EQ(engineErrorText(GetParam().code), QString::fromUtf8(GetParam().text)) << GetParam().code;
}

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

TEST(TranslationTest, TheEnglishCatalogueNamesTheRecordingsFolder)
{
    apptest::ensureApplication();
    registerTranslations();
    QTranslator english;
    ASSERT_TRUE(english.load(catalogueFor(QLocale::English)));
    EXPECT_EQ(english.translate("QObject", "Gravações Tonvera Pro"), QStringLiteral("Tonvera Pro recordings"));

    EXPECT_EQ(catalogueFor(QLocale::Portuguese), catalogueFor(0)) << "any other language is Portuguese";
    QTranslator portuguese;
    portuguese.load(catalogueFor(QLocale::Portuguese));
    EXPECT_TRUE(portuguese.translate("QObject", "Gravações Tonvera Pro").isEmpty());
}

TEST(StyleTest, CleanlooksIsUsedWhereThePlatformHasIt)
{
    apptest::ensureApplication();
    const QString name = applyApplicationStyle();
    EXPECT_EQ(name, QStringLiteral("Cleanlooks")) << "is qt5-style-plugins installed?";
    EXPECT_EQ(QApplication::style()->objectName().toLower(), name.toLower());
}

} // namespace
