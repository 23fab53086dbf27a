// The translation catalogues against the sources and against themselves:
// every text the sources mark for translation has a finished English
// translation, translations keep their placeholders and padding, and the
// catalogues compiled into the application say what their sources say.
#include "ApplicationLoop.h"
#include "Catalogue.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <map>

namespace {

// The constants below are built from this one, so it has to stay first: within a file they are
// initialised in order of definition.
const QString kSourceDir = QStringLiteral(TV_SOURCE_DIR);
const QString kEnglishTs = kSourceDir + QStringLiteral("/resources/translations/zovozivazi_en.ts");
const QString kPortugueseTs = kSourceDir + QStringLiteral("/resources/translations/zovozivazi_pt.ts");
const QString kUpdateHint = QStringLiteral("run scripts/update-translations and translate the new entries");

std::vector<catalogue::Message> readOrFail(const QString& file)
{
    QString error;
    std::vector<catalogue::Message> messages = catalogue::read(file, &error);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed read the caller goes on with an empty list.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return messages;
}

using Key = std::pair<QString, QString>;  // context, source

std::map<Key, catalogue::Message> byKey(const std::vector<catalogue::Message>& messages)
{
    // The context is part of the key because the same source can occur in several contexts, as
    // "Atraso" does in MainWindow and guiAppClass. Of two messages with the same key the later one
    // wins.
    std::map<Key, catalogue::Message> result;
    for (const catalogue::Message& m : messages)
        result[{m.context, m.source}] = m;
    return result;
}

std::string joinLines(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The same folders and forms scripts/update-translations reads.
QStringList translatedSources()
{
    // Relative paths, resolved against the working directory that extractFromSources() sets. Texts
    // in a folder not listed here are not extracted, so the test would not miss their
    // translations.
    QStringList sources = {QStringLiteral("app"), QStringLiteral("settings"), QStringLiteral("practice"),
                           QStringLiteral("display"), QStringLiteral("engine")};
    const QDir resources(kSourceDir + QStringLiteral("/resources"));
    for (const QString& form : resources.entryList({QStringLiteral("*.ui")}, QDir::Files, QDir::Name))
        sources << QStringLiteral("resources/") + form;
    return sources;
}

// The texts the sources hold today, extracted by lupdate into a scratch catalogue.
std::vector<catalogue::Message> extractFromSources(const QTemporaryDir& scratch)
{
    // A new file in the scratch folder, so no earlier translations are merged in and the result
    // holds just what lupdate finds now. The folder belongs to the caller and must exist until the
    // messages have been read back.
    const QString fresh = scratch.filePath(QStringLiteral("fresh_en.ts"));
    QProcess lupdate;
    lupdate.setWorkingDirectory(kSourceDir);
    // Puts the error output into the same stream, so the readAll() below has it for the failure
    // message.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(TV_LUPDATE),
                  QStringList{QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                              QStringLiteral("none"), QStringLiteral("-source-language"), QStringLiteral("pt"),
                              QStringLiteral("-target-language"), QStringLiteral("en")}
                      + translatedSources() + QStringList{QStringLiteral("-ts"), fresh});
    // Waits up to two minutes, given in milliseconds. The result is also false when the program
    // could not be started.
    EXPECT_TRUE(lupdate.waitForFinished(120000)) << "lupdate did not finish";
    const QString output = QString::fromLocal8Bit(lupdate.readAll());
    // Checked before the exit code, which means nothing after a crash.
    EXPECT_EQ(lupdate.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(lupdate.exitCode(), 0) << output.toStdString();
    return readOrFail(fresh);
}

TEST(CatalogueTest, EveryTextInTheSourcesHasAFinishedEnglishTranslation)
{
    // GTEST_SKIP leaves the test body, so nothing below runs without the tool.
    if (QStringLiteral(TV_LUPDATE).isEmpty())
        GTEST_SKIP() << "lupdate was not found when the build was configured";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::vector<catalogue::Message> fresh = extractFromSources(scratch);
    // The interface has well over a hundred texts; a handful means lupdate read the wrong folders.
    ASSERT_GT(fresh.size(), 100u);

    const auto committed = byKey(readOrFail(kEnglishTs));
    QStringList missing;
    // Goes through the extracted texts only: a catalogue entry that the sources no longer hold is
    // not reported here.
    for (const catalogue::Message& m : fresh) {
        const auto found = committed.find({m.context, m.source});
        if (found == committed.end())
            missing << QStringLiteral("not in the catalogue: ") + m.describe();
        else if (!found->second.finished)
            missing << QStringLiteral("not translated: ") + m.describe();
    }
    EXPECT_TRUE(missing.isEmpty()) << "zovozivazi_en.ts is behind the sources (" << kUpdateHint.toStdString()
                                   << "):\n"
                                   << joinLines(missing);
}

TEST(CatalogueTest, BothCataloguesListTheSameTextsAndOnlyTheEnglishOneTranslatesThem)
{
    const std::vector<catalogue::Message> english = readOrFail(kEnglishTs);
    const std::vector<catalogue::Message> portuguese = readOrFail(kPortugueseTs);

    // describe() serves as the key, since it holds both context and source. Comparing whole sets
    // catches a text missing on either side.
    QSet<QString> englishKeys;
    for (const catalogue::Message& m : english)
        englishKeys << m.describe();
    QSet<QString> portugueseKeys;
    // The forms are joined before the check, so one filled plural form is enough to list a
    // message. The finished flag is not asked: a text marked unfinished counts too.
    QStringList translatedInPortuguese;
    for (const catalogue::Message& m : portuguese) {
        portugueseKeys << m.describe();
        // Portuguese is the source language: a translation there would hide the source text.
        if (!m.translations.join(QString()).isEmpty())
            translatedInPortuguese << m.describe();
    }
    EXPECT_EQ(englishKeys, portugueseKeys) << kUpdateHint.toStdString();
    EXPECT_TRUE(translatedInPortuguese.isEmpty()) << joinLines(translatedInPortuguese);
}

TEST(CatalogueTest, TranslationsKeepPlaceholdersAndTheSpaceAroundTheText)
{
    QStringList faults;
    for (const catalogue::Message& m : readOrFail(kEnglishTs)) {
        // An unfinished entry may have an empty translation, which would differ from any source
        // with placeholders or padding.
        if (!m.finished)
            continue;
        // Each plural form is held against the same source. "%n" is not among the placeholders
        // compared, so a form may leave out the count.
        for (const QString& translation : m.translations) {
            // Both lists are sorted, so a translation may reorder its markers: "%1 de %2" and "%2
            // of %1" match, but dropping or repeating one does not.
            if (catalogue::placeholders(m.source) != catalogue::placeholders(translation))
                faults << QStringLiteral("placeholders differ: ") + m.describe();
            // Padding spaces centre group box titles and button texts; newlines at
            // either end space out message and balloon texts.
            if (catalogue::leadingSpace(m.source) != catalogue::leadingSpace(translation)
                || catalogue::trailingSpace(m.source) != catalogue::trailingSpace(translation))
                faults << QStringLiteral("space at the ends differs: ") + m.describe();
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << joinLines(faults);
}

TEST(CatalogueTest, PlaceholderAndSpaceCheckersSeeWhatTheyMust)
{
    // The markers are found as %2, %1, %1; the expected list shows that they are sorted and that
    // the repeated one is kept.
    EXPECT_EQ(catalogue::placeholders(QStringLiteral("%2 de %1, %1")),
              (QStringList{QStringLiteral("%1"), QStringLiteral("%1"), QStringLiteral("%2")}));
    EXPECT_EQ(catalogue::placeholders(QStringLiteral("100 % certo")), QStringList());
    EXPECT_EQ(catalogue::leadingSpace(QStringLiteral("\n  Texto ")), QStringLiteral("\n  "));
    EXPECT_EQ(catalogue::trailingSpace(QStringLiteral("Texto.\n")), QStringLiteral("\n"));
    // With nothing to trim the result is an empty string, which compares equal to a null QString.
    EXPECT_EQ(catalogue::trailingSpace(QStringLiteral("Texto")), QString());
}

// Tests that load a catalogue through catalogueFor() use this fixture, so that registration comes
// before the load. SetUp() runs before every test, so registration can happen more than once in a
// process.
class CompiledCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { registerTranslations(); }
};

TEST_F(CompiledCatalogueTest, TheEnglishCatalogueInTheBundleSaysWhatItsSourceSays)
{
    // The translator is asked directly and never installed, so these tests do not change the texts
    // of the rest of the process.
    QTranslator english;
    ASSERT_TRUE(english.load(catalogueFor(InterfaceLanguage::English)))
        << catalogueFor(InterfaceLanguage::English).toStdString();
    ASSERT_FALSE(english.isEmpty());

    // A stale compiled catalogue (a build that did not follow the .ts) shows here.
    QStringList stale;
    for (const catalogue::Message& m : readOrFail(kEnglishTs)) {
        if (!m.finished)
            continue;
        // English plural forms: one, then many.
        const std::vector<int> counts = m.numerus ? std::vector<int>{1, 2} : std::vector<int>{-1};
        for (size_t form = 0; form < counts.size() && form < size_t(m.translations.size()); ++form) {
            // The temporary byte arrays live until the end of this statement, so the pointers stay
            // valid during the call. QTranslator picks the form but leaves "%n" unfilled, so the
            // result can be compared with the .ts text as it stands.
            const QString shown = english.translate(m.context.toUtf8().constData(), m.source.toUtf8().constData(),
                                                    nullptr, counts[form]);
            // A text missing from the compiled catalogue comes back empty and is listed too, since
            // a finished message has no empty form.
            if (shown != m.translations.at(int(form)))
                stale << m.describe() + QStringLiteral(" gives \"") + shown + QLatin1Char('"');
        }
    }
    EXPECT_TRUE(stale.isEmpty()) << joinLines(stale);
}

TEST_F(CompiledCatalogueTest, ThePortugueseCatalogueLoadsAndLeavesTheSourceTexts)
{
    QTranslator portuguese;
    EXPECT_TRUE(portuguese.load(catalogueFor(InterfaceLanguage::Portuguese)));
    EXPECT_TRUE(portuguese.isEmpty());
    // An empty answer is what makes tr() fall back to the source text, so the interface shows the
    // Portuguese written in the code.
    EXPECT_TRUE(portuguese.translate("MainWindow", "Atraso").isEmpty());
}

// All three are UTF-8 literals. The first two go to translate() as they are and must match the
// catalogue's context and source exactly, including a "%1" or a line break.
struct Term {
    const char* context;
    const char* source;
    const char* english;
};

// The words the manual and the English interface must share.
const Term kTerms[] = {
    {"QObject", "Gravações Tonvera Pro", "Tonvera Pro recordings"},
    {"MainWindow", "Atraso", "Delay"},
    {"MainWindow", "Pitch", "Pitch"},
    {"MainWindow", "Bypass do áudio", "Audio bypass"},
    {"MainWindow", "Processamento no tempo", "Time-domain processing"},
    {"MainWindow", "Processamento na frequência", "Frequency-domain processing"},
    {"MainWindow", "Opções", "Options"},
    {"MainWindow", "Ajuda", "Help"},
    {"MainWindow", "Sair", "Exit"},
    {"MainWindow", "Sair do %1", "Exit %1"},
    {"MainWindow", "Iniciar biofeedback", "Start biofeedback"},
    {"MainWindow", "Modificação de linguagem", "Change language"},
    {"MainWindow", "This operation will restart %1.\nConfirm?", "This operation will restart %1.\nConfirm?"},
    {"AppOptions", "%1 - Opções", "%1 - Options"},
    {"guiAppClass", "Atraso", "Delay"},
};

TEST_F(CompiledCatalogueTest, TheInterfaceUsesTheAgreedEnglishTerms)
{
    QTranslator english;
    ASSERT_TRUE(english.load(catalogueFor(InterfaceLanguage::English)));
    // The lookup gives an empty string for a missing entry, so even a term that is the same in
    // both languages, such as "Pitch", must be in the catalogue. "%1" is compared unfilled.
    for (const Term& term : kTerms) {
        EXPECT_EQ(english.translate(term.context, term.source), QString::fromUtf8(term.english))
            << term.context << ": " << term.source;
    }
}

} // namespace
