// The file panel without audio: the open and new-recording dialogs with their
// checks and messages, WAV files broken in every way, the question after an
// open that cannot be played, the play command's refusals, the overwrite
// question's way out, and the current file's display.
#include "AppTestSupport.h"
#include "AudioEngine.h"
#include "FileDialogs.h"
#include "FilePanel.h"
#include "MainWindow.h"
#include "RecordingName.h"
#include "TestWavFiles.h"
#include "ui_guiApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <deque>
#include <fstream>
#include <random>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Tonvera Pro");
// The case tables below point at these message constants instead of copying them, so they must
// stay at namespace scope.
const QString kUnreadableText = QString::fromUtf8("Ocorreu um erro durante a leitura do ficheiro Wave.");
const QString kDevicesCannotPlayText = QString::fromUtf8(
    "Os dispositivos de áudio actualmente definidos\nnão possibilitam a reprodução do ficheiro especificado.");
// The line break at the end is part of the message, and the tests compare whole strings, so it has
// to stay.
const QString kNotFoundText = QString::fromUtf8("O caminho ou o nome do ficheiro especificado não é válido.\n");
const QString kNoReadPermissionText =
    QString::fromUtf8("O Tonvera Pro não possui permissões para ler o ficheiro especificado.");
const QString kNotWaveText = QString::fromUtf8("O ficheiro especificado não está no formato Wave.");
const QString kNotAFileText = QString::fromUtf8("O ficheiro especificado não é válido.\n");
const QString kNoWritePermissionText =
    QString::fromUtf8("O Tonvera Pro não possui permissões para escrever no ficheiro especificado.");
// The order gives the meaning of choice for this question: 0 opens another file and 1 cancels.
const QStringList kReopenButtons{QStringLiteral("Abrir novo ficheiro"), QStringLiteral("Cancelar")};
// For this question 0 overwrites, 1 asks for another file and 2 cancels.
const QStringList kOverwriteButtons{QStringLiteral("Escrever por cima"),
                                    QStringLiteral("Especificar novo ficheiro"),
                                    QStringLiteral("Cancelar")};

// A 440 Hz sine at half of full scale, computed for 22050 Hz whatever rate the file is later
// written with. The tests depend on its length: 11025 frames are half a second at that rate.
std::vector<float> tone(int frames)
{
    std::vector<float> samples(size_t(frames), 0.0f);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / 22050.0));
    return samples;
}

// Rewrites bytes of a file in place.
void patch(const std::string& path, long offset, std::initializer_list<unsigned char> bytes)
{
    // Opened for reading as well as writing, because opening for writing alone would empty the
    // file and leave nothing around the patched bytes.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    for (unsigned char b : bytes)
        f.put(char(b));
}

// Replaces the whole content, and creates the file if there is none, unlike patch(), which needs
// an existing file.
void writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

// The window runs here without a sound server. The inherited answers play the user: answers holds
// the paths given to file dialogs and choice the button pressed in questions, while dialogs and
// questions record what was asked. Each test gets its own temporary folder with one good WAV file
// in it.
class FilePanelTest : public ::testing::Test, public apptest::FileAnswers {
protected:
    FilePanelTest() : FileAnswers(1) {}

    void SetUp() override
    {
        folder = makeTempFolder("panel");
        ASSERT_FALSE(folder.empty());
        good = file("good.wav");
        // A playable file of half a second, at the rate the tests treat as accepted by the
        // devices.
        ASSERT_TRUE(writeWav16(good.toStdString(), 22050, 1, tone(11025)));

        // Installed before the window opens, so that no real dialog can come up and block the run.
        installAnswers();

        window = &ui.open();
        // No sound server here: the window starts without devices. The file
        // panel's commands need Idle, which a confirmed options dialog gives.
        window->setMode(Idle);
        apptest::settle();
        // Opening without devices may bring messages of its own. They are dropped here so that
        // takeMessages() returns what the test itself caused.
        ui.prompts.shown.clear();
    }

    // The handlers go first and the folder after them. The window is still alive at this point; it
    // ends later, together with ui.
    void TearDown() override
    {
        removeAnswers();
        removeTree(folder);
    }

    QString file(const char* name) const { return QString::fromStdString(folder) + QLatin1Char('/') + name; }
    FilePanel& panel() { return window->files(); }
    QLineEdit* fileEdit() { return window->form().fileEdit; }

    // The user picks path in the open dialog.
    void openThroughDialog(const QString& path)
    {
        // The path waits in the queue until the dialog asks for it. An empty path plays a user who
        // gives the dialog up.
        answers.push_back(path);
        window->openFile();
        apptest::settle();
    }
    void newFileThroughDialog(const QString& path)
    {
        answers.push_back(path);
        window->chooseNewFile();
        apptest::settle();
    }

    // Nothing but the panel's own messages; clears them.
    QStringList takeMessages()
    {
        // The texts are copied before the list is cleared, so a second call returns just what has
        // come since. The titles are checked on the way, which spares the tests from doing it.
        QStringList texts = ui.prompts.texts();
        for (const auto& r : ui.prompts.shown)
            EXPECT_EQ(r.title, kTitle);
        ui.prompts.shown.clear();
        return texts;
    }

    apptest::WindowUnderTest ui;
    // Points at the window that ui owns, so it must not be deleted here.
    MainWindow* window = nullptr;
    std::string folder;
    QString good;
};

// An accepted file has to show up in four places: the panel's current file, the text field with
// its tool tip, the engine's rate, and the folder the next dialog proposes.
TEST_F(FilePanelTest, AFileThatPlaysBecomesCurrentAndTheNextDialogStartsBesideIt)
{
    openThroughDialog(good);

    // The count is checked with an ASSERT because the next lines index into the list.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogs::Kind::Open);
    EXPECT_EQ(dialogs[0].caption, QString::fromUtf8("Abrir ficheiro de áudio"));
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Waveform Audio Format (*.wav)"));
    EXPECT_EQ(dialogs[0].parent, window);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(questions.empty());

    EXPECT_EQ(panel().currentFile(), good);
    EXPECT_EQ(panel().fileName(), QStringLiteral("good.wav"));
    EXPECT_EQ(panel().fileFolder(), QString::fromStdString(folder));
    EXPECT_FALSE(panel().chosenForRecording());
    EXPECT_EQ(fileEdit()->text(), QDir::toNativeSeparators(good));
    EXPECT_EQ(fileEdit()->toolTip(), QDir::toNativeSeparators(good));
    EXPECT_EQ(window->engine().activeRate(), 22050) << "the plots' scales follow the file";
    EXPECT_EQ(window->mode(), Idle);

    // The second dialog is opened just to see where it starts; an empty answer gives it up.
    openThroughDialog(QString());
    ASSERT_EQ(dialogs.size(), 2u);
    // The proposal is the folder of the current file and not the file itself.
    EXPECT_EQ(dialogs[1].proposal, QString::fromStdString(folder));
    EXPECT_EQ(panel().currentFile(), good) << "a dialog given up changes nothing";
}

// Every way a chosen file can be unfit: the user is told, and the file that was
// current stays current and shown.
struct BrokenCase {
    // One row is one way to spoil a file and the reaction it must get. A null message means that
    // the panel stays silent, and asQuestion tells whether the text comes as a question with
    // buttons or as a plain message.
    const char* what;
    // The file's name within the test folder. Its ending matters, because a name without .wav is
    // itself a reason for refusal.
    const char* name;
    // Makes the file at path (from a good 22050 Hz WAV already there).
    void (*make)(const std::string& path);
    const QString* message;
    bool asQuestion;  // the question that offers another file
    // Set where the case depends on file permissions, which do not hold root back.
    bool needsNonRoot;
};

// Names the case in test listings.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

// Leaves the content good, so that the name is the one thing wrong with the file.
void keep(const std::string&) {}
// 30 bytes end inside the format block of a plain WAV header, which is 44 bytes long, so the
// reader finds the beginning of a header but not its end.
void truncateHeader(const std::string& p) { ::truncate(p.c_str(), 30); }
// Bytes 24 to 27 of a plain WAV header hold the sample rate; four zeros make it 0 Hz.
void zeroRate(const std::string& p) { patch(p, 24, {0, 0, 0, 0}); }
// The channel count is a two-byte number at offset 22 with the low byte first, so {3, 0} means
// three channels.
void threeChannels(const std::string& p) { patch(p, 22, {3, 0}); }
// The format tag sits at offset 20. The tag 3 stands for floating-point samples, where plain PCM
// has 1.
void floatFormat(const std::string& p) { patch(p, 20, {3, 0}); }
void emptyFile(const std::string& p) { ::truncate(p.c_str(), 0); }
void randomBytes(const std::string& p)
{
    // The fixed seed gives the same 4000 bytes on every run, so a failure can be repeated.
    std::mt19937 noise(7);
    std::vector<char> bytes(4000);
    for (char& b : bytes)
        b = char(noise());
    writeBytes(p, bytes);
}
void folderOfThatName(const std::string& p)
{
    // The good file is in the way and has to be removed before a folder can take its name.
    std::remove(p.c_str());
    QDir().mkpath(QString::fromStdString(p));
}
void noReadPermission(const std::string& p) { ::chmod(p.c_str(), 0); }
// The result is a well-formed file, so the refusal must come from the devices' rates and not from
// the reader. 9600 frames are a tenth of a second at 96 kHz.
void rate96k(const std::string& p) { writeWav16(p, 96000, 1, tone(9600)); }
void missing(const std::string& p) { std::remove(p.c_str()); }

class BrokenFileTest : public FilePanelTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFileTest, IsRefusedWithAMessageAndThePreviousFileStaysCurrent)
{
    const BrokenCase& c = GetParam();
    // Root can read the file in spite of its permissions, so the case would fail there without
    // anything being wrong.
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root from reading or writing";

    // A good file is opened first, because the test is also about what the refusal must leave
    // untouched.
    openThroughDialog(good);
    ASSERT_EQ(panel().currentFile(), good);
    const QString broken = file(c.name);
    // A sound file is written first and then damaged, so the damage done by make is the only
    // difference from a file that opens.
    ASSERT_TRUE(writeWav16(broken.toStdString(), 22050, 1, tone(11025)));
    c.make(broken.toStdString());

    choice = 1;  // "Cancelar"
    openThroughDialog(broken);

    const QStringList messages = takeMessages();
    // A case ends in one of three ways: in silence, with a question, or with a plain message. Each
    // branch also checks that the other channel stayed empty, so a case that is told twice fails.
    if (!c.message) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        EXPECT_TRUE(questions.empty());
    } else if (c.asQuestion) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].text, *c.message);
        EXPECT_EQ(questions[0].title, kTitle);
        EXPECT_EQ(questions[0].buttonTexts, kReopenButtons);
        // One dialog was for the good file and one for the broken one; a third would mean that the
        // panel had asked again after the cancel.
        EXPECT_EQ(dialogs.size(), 2u) << "Cancelar offers no other dialog";
    } else {
        EXPECT_EQ(messages, QStringList{*c.message});
        EXPECT_TRUE(questions.empty());
    }

    EXPECT_EQ(panel().currentFile(), good);
    EXPECT_EQ(panel().fileName(), QStringLiteral("good.wav"));
    EXPECT_EQ(fileEdit()->text(), QDir::toNativeSeparators(good));
    EXPECT_EQ(window->mode(), Idle);
    // The engine may have no play file yet or may still have the good one. Both are right, as long
    // as the refused path is not there.
    EXPECT_TRUE(window->engine().playFileName().isEmpty() || window->engine().playFileName() == good)
        << "the refused file is not left with the engine";
}

// Damage that shows up on reading, and a rate the devices refuse, lead to the question that offers
// another file. A folder, a locked file or a wrong name is answered with a plain message. The
// missing file has no message at all, since its row holds a null pointer.
INSTANTIATE_TEST_SUITE_P(
    EveryWay, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"TruncatedHeader", "truncated.wav", truncateHeader, &kUnreadableText, true, false},
        BrokenCase{"ZeroRate", "zero-rate.wav", zeroRate, &kUnreadableText, true, false},
        BrokenCase{"ThreeChannels", "three.wav", threeChannels, &kUnreadableText, true, false},
        BrokenCase{"FloatFormat3", "float.wav", floatFormat, &kUnreadableText, true, false},
        BrokenCase{"RandomBytes", "noise.wav", randomBytes, &kUnreadableText, true, false},
        BrokenCase{"EmptyFile", "empty.wav", emptyFile, &kUnreadableText, true, false},
        BrokenCase{"DirectoryNamedWav", "x.wav", folderOfThatName, &kNotFoundText, false, false},
        BrokenCase{"NoReadPermission", "locked.wav", noReadPermission, &kNoReadPermissionText, false, true},
        BrokenCase{"NotAWavName", "good.txt", keep, &kNotWaveText, false, false},
        BrokenCase{"RateTheInterfaceRefuses", "96k.wav", rate96k, &kDevicesCannotPlayText, true, false},
        BrokenCase{"MissingFile", "gone.wav", missing, nullptr, false, false}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.what); });

TEST_F(FilePanelTest, OpenAnotherFileAfterARefusalOpensTheDialogAgain)
{
    openThroughDialog(good);
    const QString broken = file("broken.wav");
    // The file does not exist yet; writing the random bytes creates it.
    randomBytes(broken.toStdString());
    const QString other = file("other.wav");
    ASSERT_TRUE(writeWav16(other.toStdString(), 22050, 1, tone(2205)));

    choice = 0;  // "Abrir novo ficheiro"
    // Both paths are queued together, because the second dialog opens from within the same
    // openFile() call, straight after the question.
    answers = {broken, other};
    window->openFile();
    apptest::settle();

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(dialogs.size(), 3u) << "the first file, the broken one, then the other";
    EXPECT_EQ(dialogs.back().proposal, QString::fromStdString(folder));
    EXPECT_EQ(panel().currentFile(), other);
    EXPECT_EQ(fileEdit()->text(), QDir::toNativeSeparators(other));
}

TEST_F(FilePanelTest, ARefusedOpenKeepsAFileChosenForRecordingAsSuch)
{
    // The file is never created; choosing a name for a recording does not need one to exist.
    const QString target = file("new-take.wav");
    newFileThroughDialog(target);
    ASSERT_TRUE(panel().chosenForRecording());

    const QString broken = file("broken.wav");
    randomBytes(broken.toStdString());
    openThroughDialog(broken);

    EXPECT_EQ(panel().currentFile(), target);
    EXPECT_TRUE(panel().chosenForRecording()) << "recording to it must still go ahead without the overwrite question";
}

// The panel has accepted the file, but it changes on disk before play is pressed. The play command
// must check it again, and it treats damage and absence differently: a damaged file stays current,
// while a missing one is cleared from the panel.
TEST_F(FilePanelTest, PlayRefusesACurrentFileThatVanishedOrBrokeSinceItWasOpened)
{
    openThroughDialog(good);
    // Overwrites the open file with noise under the same name, so the path the panel holds stays
    // valid while its content no longer is.
    randomBytes(good.toStdString());
    window->startPlayback();
    apptest::settle();
    EXPECT_EQ(takeMessages(), QStringList{kUnreadableText});
    EXPECT_EQ(panel().currentFile(), good) << "a file that cannot be played stays current";
    EXPECT_EQ(window->mode(), Idle);
    EXPECT_FALSE(window->engine().isRunning());

    // The same file now disappears altogether. The message speaks of the current file and not of
    // the specified one, because nothing was chosen in a dialog this time.
    QFile::remove(good);
    window->startPlayback();
    apptest::settle();
    EXPECT_EQ(takeMessages(),
              QStringList{QString::fromUtf8("O caminho ou o nome do ficheiro actual não é válido.\n")});
    EXPECT_FALSE(panel().hasCurrentFile()) << "a file that is gone is forgotten";
    EXPECT_TRUE(fileEdit()->text().isEmpty());
    EXPECT_EQ(window->mode(), Idle);
}

// No path is queued, so playback has nothing to play and must end in Idle without a message.
TEST_F(FilePanelTest, PlayWithoutACurrentFileAsksForOneFirst)
{
    window->startPlayback();
    apptest::settle();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogs::Kind::Open);
    EXPECT_EQ(dialogs[0].proposal, QDir::fromNativeSeparators(window->settings().recordingsFolder()))
        << "the recordings are what there is to hear";
    EXPECT_EQ(window->mode(), Idle);
    EXPECT_FALSE(window->engine().isRunning());
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(FilePanelTest, TheNewRecordingDialogProposesTheDaysNextName)
{
    const QString recordings = QDir::fromNativeSeparators(window->settings().recordingsFolder());
    // Takes the first free name of the day, so that the dialog has to move on to the next number.
    QFile taken(QDir(recordings).filePath(defaultRecordingName(recordings, QDate::currentDate())));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    newFileThroughDialog(QString());

    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, FileDialogs::Kind::Save);
    EXPECT_EQ(dialogs[0].caption, QString::fromUtf8("Novo ficheiro de gravação"));
    EXPECT_EQ(dialogs[0].filter, QStringLiteral("Waveform Audio Format (*.wav)"));
    // The day's first name is already used, so the counter must show 002, in three digits.
    const QString expected = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("_002.wav");
    // The proposal is shown to the user and therefore uses the platform's separators, while the
    // folder was converted to forward slashes for the path work above.
    EXPECT_EQ(dialogs[0].proposal, QDir::toNativeSeparators(QDir(recordings).filePath(expected)));
    EXPECT_FALSE(panel().hasCurrentFile());
}

// New recordings go to one folder whatever the language; takes of earlier
// versions, with their month-name names and in the English interface's own
// folder, are still offered by the open dialog and play.
TEST_F(FilePanelTest, OldRecordingsAndTheirFolderStayListedAndPlayable)
{
    const QString recordings = QDir::fromNativeSeparators(window->settings().recordingsFolder());
    EXPECT_EQ(QFileInfo(recordings).fileName(), QString::fromUtf8("Gravações Tonvera Pro"));
    // A folder beside the recordings folder, not inside it, under the English name.
    const QString earlier = QFileInfo(recordings).dir().filePath(QStringLiteral("Tonvera Pro recordings"));
    ASSERT_TRUE(QDir().mkpath(earlier));
    const QString oldEnglish = QDir(earlier).filePath(QStringLiteral("14Dec2026_001.wav"));
    const QString oldPortuguese = QDir(recordings).filePath(QStringLiteral("14dez2026_002.wav"));
    for (const QString& path : {oldEnglish, oldPortuguese})
        ASSERT_TRUE(writeWav16(path.toStdString(), 22050, 1, tone(2205)));

    for (const QString& path : {oldEnglish, oldPortuguese}) {
        openThroughDialog(path);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_EQ(dialogs.back().kind, FileDialogs::Kind::Open);
        // Both folders are offered, with the one that new recordings go to in first place.
        EXPECT_EQ(dialogs.back().places, (QStringList{recordings, earlier}));
        EXPECT_EQ(panel().currentFile(), path) << "it plays on these devices";
        EXPECT_TRUE(takeMessages().isEmpty());
        // "14Dec2026" and "14dez2026" must both be read as 14 December 2026, so the month names of
        // the two languages have to be understood whatever the window's own language is.
        const RecordingNameParts parts = parseRecordingName(QFileInfo(path).fileName());
        EXPECT_TRUE(parts.valid);
        EXPECT_EQ(parts.day, QDate(2026, 12, 14));
    }
    // The old names leave the new ones alone.
    EXPECT_EQ(defaultRecordingName(recordings, QDate(2026, 12, 14)), QStringLiteral("2026-12-14_001.wav"));
}

TEST_F(FilePanelTest, AFileChosenForRecordingBecomesCurrentAndMovesTheRecordingFolder)
{
    // The folder has to exist beforehand, because choosing a target in it creates nothing.
    QDir().mkpath(file("elsewhere"));
    const QString target = file("elsewhere/take.wav");
    newFileThroughDialog(target);

    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(panel().currentFile(), target);
    EXPECT_TRUE(panel().chosenForRecording());
    EXPECT_EQ(panel().recordingFolder(), file("elsewhere"));
    EXPECT_EQ(fileEdit()->text(), QDir::toNativeSeparators(target));
    EXPECT_FALSE(QFileInfo::exists(target)) << "choosing creates nothing";

    newFileThroughDialog(QString());
    ASSERT_EQ(dialogs.size(), 2u);
    // Only the folder is compared, since the proposed file name changes with the date.
    EXPECT_TRUE(dialogs[1].proposal.startsWith(QDir::toNativeSeparators(file("elsewhere/"))))
        << dialogs[1].proposal.toStdString();
    EXPECT_EQ(panel().currentFile(), target) << "a dialog given up changes nothing";
}

// Like the cases for opening, but for a file to record to. It needs no flag for questions, because
// each of these refusals is a plain message.
struct UnfitTarget {
    const char* what;
    const char* name;
    void (*make)(const std::string& path);
    const QString* message;
    bool needsNonRoot;
};

// Names the case in test listings.
void PrintTo(const UnfitTarget& c, std::ostream* os) { *os << c.what; }

// Everyone may read the file and nobody may write to it, so it could be played but not recorded
// over.
void readOnly(const std::string& p) { ::chmod(p.c_str(), 0444); }

class UnfitTargetTest : public FilePanelTest, public ::testing::WithParamInterface<UnfitTarget> {};

TEST_P(UnfitTargetTest, IsRefusedWithAMessageAndThePreviousFileStaysCurrent)
{
    const UnfitTarget& c = GetParam();
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "running as root: file permissions do not stop root from reading or writing";

    openThroughDialog(good);
    const QString target = file(c.name);
    // The target exists in these cases, since a name that is still free has neither a wrong
    // content nor missing permissions.
    ASSERT_TRUE(writeWav16(target.toStdString(), 22050, 1, tone(100)));
    c.make(target.toStdString());

    newFileThroughDialog(target);

    EXPECT_EQ(takeMessages(), QStringList{*c.message});
    EXPECT_EQ(panel().currentFile(), good);
    // The previous file was opened for playback and must stay marked that way. If the refused
    // choice had set the mark, the next recording could go over it without a question.
    EXPECT_FALSE(panel().chosenForRecording());
}

INSTANTIATE_TEST_SUITE_P(
    EveryWay, UnfitTargetTest,
    ::testing::Values(UnfitTarget{"DirectoryNamedWav", "x.wav", folderOfThatName, &kNotAFileText, false},
                      UnfitTarget{"ExistingFileNotAWavName", "notes.txt", keep, &kNotWaveText, false},
                      UnfitTarget{"ReadOnlyFile", "locked.wav", readOnly, &kNoWritePermissionText, true}),
    [](const ::testing::TestParamInfo<UnfitTarget>& info) { return std::string(info.param.what); });

TEST_F(FilePanelTest, TheFileCommandsWaitForTheirModes)
{
    // The mode is set by hand, so the commands can be tried in it without any sound running.
    window->setMode(Feedback);
    openThroughDialog(good);
    EXPECT_TRUE(dialogs.empty()) << "open works in Idle only";
    window->startPlayback();
    apptest::settle();
    EXPECT_TRUE(dialogs.empty()) << "play works in Idle only";

    // The same check for the recording commands, which need devices. No dialog and no question may
    // appear, not even for a path that is ready in the queue.
    window->setMode(NoDevices);
    newFileThroughDialog(file("take.wav"));
    window->startRecording();
    apptest::settle();
    EXPECT_TRUE(dialogs.empty()) << "nothing is recorded without devices";
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(panel().hasCurrentFile());
}

// The current file was opened to be heard, so recording over it needs consent. Two of the three
// answers are tried, both of which must leave the file and the engine alone.
TEST_F(FilePanelTest, RecordingOverAFileOpenedForPlaybackAsksFirstAndCancelLeavesItAlone)
{
    openThroughDialog(good);
    const QFileInfo before(good);

    // The index follows the overwrite buttons, where cancelling comes last.
    choice = 2;  // "Cancelar"
    window->startRecording();
    apptest::settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, QString::fromUtf8("O ficheiro especificado já existe. Escrever por cima do ficheiro?"));
    EXPECT_EQ(questions[0].title, kTitle);
    EXPECT_EQ(questions[0].buttonTexts, kOverwriteButtons);
    EXPECT_EQ(questions[0].defaultIndex, 2) << "Enter must not overwrite a recording";
    EXPECT_TRUE(dialogs.size() == 1u);
    // An empty name shows that the file was not even handed to the engine, which could otherwise
    // have opened it for writing.
    EXPECT_TRUE(window->engine().recordFileName().isEmpty());
    EXPECT_FALSE(window->engine().isRunning());
    EXPECT_EQ(window->mode(), Idle);
    EXPECT_EQ(QFileInfo(good).size(), before.size());

    choice = 1;  // "Especificar novo ficheiro", then the dialog is given up
    window->startRecording();
    apptest::settle();
    ASSERT_EQ(questions.size(), 2u);
    // The first dialog was the one that opened the file; the second is the save dialog reached
    // through the question.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].kind, FileDialogs::Kind::Save);
    EXPECT_TRUE(window->engine().recordFileName().isEmpty());
    EXPECT_EQ(panel().currentFile(), good);
    EXPECT_EQ(window->mode(), Idle);
    EXPECT_TRUE(takeMessages().isEmpty());
}

// A disk without room for the whole recording time is told before the take
// starts, with how much fits; "Cancelar" records nothing. The disk is a small
// memory file system of its own, so the figures are known.
TEST_F(FilePanelTest, ADiskShortOfRoomForTheRecordingTimeIsToldFirst)
{
    const QString small = file("small-disk");
    ASSERT_TRUE(QDir().mkpath(small));
    QProcess mount;
    // Mounting usually needs root, and a container may refuse it even then, so a failure here
    // leads to a skip and not to a failed test.
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=1m"), QStringLiteral("tmpfs"), small});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        GTEST_SKIP() << "no small file system can be mounted here";
    // Declared after the skip, so it runs only when the mount succeeded. Its destructor also runs
    // when an ASSERT leaves the test early, and it comes before TearDown() deletes the folder that
    // holds the mount point.
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmountAtEnd{small};

    // There are no devices to settle the rate, so it is set in both the settings and the engine
    // for the size to be worked out from a known figure.
    window->settings().sampleRate = 22050;
    window->engine().config.sampleRate = 22050;
    // 22050 samples a second at two bytes each, for 60 seconds, make 2,646,000 bytes.
    window->settings().recordingLimitSeconds = 60;  // 2.6 MB, more than the disk's 1 MB
    const QString take = small + QStringLiteral("/take.wav");
    answers = {take};
    choice = 1;  // "Cancelar"
    window->startRecording();
    apptest::settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, kTitle);
    EXPECT_EQ(questions[0].buttonTexts, (QStringList{QStringLiteral("Gravar mesmo assim"), QStringLiteral("Cancelar")}));
    EXPECT_EQ(questions[0].defaultIndex, 1) << "Enter must not start a take that cannot end well";
    // 1,048,576 bytes divided by 44,100 bytes a second give about 23.8 seconds. The text is
    // checked only up to the tens digit, which leaves room for what the file system keeps for
    // itself.
    EXPECT_TRUE(questions[0].text.startsWith(QString::fromUtf8("O disco tem espaço para cerca de 0:2")))
        << "about 23 s of 22050 Hz fit in 1 MB: " << questions[0].text.toStdString();
    EXPECT_TRUE(questions[0].text.contains(QStringLiteral("(1:00)"))) << questions[0].text.toStdString();
    EXPECT_FALSE(window->engine().isRunning());
    EXPECT_TRUE(window->engine().recordFileName().isEmpty());
    // Nothing may be left on the disk by a recording that was called off.
    EXPECT_FALSE(QFileInfo::exists(take));
    EXPECT_EQ(window->mode(), Idle);

    // A time that fits asks nothing (the take itself then fails here, with no
    // devices, which is not this test's business).
    window->settings().recordingLimitSeconds = 10;
    // Ten seconds need 441,000 bytes, well under the megabyte. The path is queued again because
    // the first attempt used it up.
    answers = {take};
    window->startRecording();
    apptest::settle();
    // Still the one question from before, so the shorter time was let through without another.
    EXPECT_EQ(questions.size(), 1u);
    // Ends whatever the attempt may have started before the small disk is unmounted.
    window->stopRun();
    apptest::settle();
}

TEST_F(FilePanelTest, ALongPathKeepsItsEndAndTheToolTipHoldsItAll)
{
    const QString deep = file("a-folder-with-a-rather-long-name/and-another-one-below-it");
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = deep + QStringLiteral("/recording.wav");
    ASSERT_TRUE(writeWav16(path.toStdString(), 22050, 1, tone(100)));
    // A temporary folder with a short name could make the path fit the field, and then nothing
    // would be shortened and the test would prove nothing.
    ASSERT_GT(path.length(), FilePanel::kShownLength);

    openThroughDialog(path);

    const QString native = QDir::toNativeSeparators(path);
    // The mark with its space is 6 characters long, and 51 characters from the end of the path
    // bring the text to the field's 57. The end is kept because the file name is there.
    EXPECT_EQ(fileEdit()->text(), QStringLiteral("[...] ") + native.right(51));
    EXPECT_EQ(fileEdit()->text().length(), 57);
    EXPECT_EQ(fileEdit()->toolTip(), native);
    if (QDir::separator() == QLatin1Char('/'))
        EXPECT_FALSE(fileEdit()->toolTip().contains(QLatin1Char('\\')));

    // Exactly the field's length is shown whole.
    const QString fits = native.right(57);
    // 57 characters are the longest text shown without the mark; this catches a limit that is off
    // by one.
    panel().showCurrentFile(fits);
    EXPECT_EQ(fileEdit()->text(), fits);
}

// Losing the devices disables the field but must not clear it, so that the same file is there when
// the window returns to Idle.
TEST_F(FilePanelTest, EnteringNoDevicesKeepsTheCurrentFile)
{
    openThroughDialog(good);
    const QString shown = fileEdit()->text();
    window->setMode(NoDevices);
    EXPECT_TRUE(panel().hasCurrentFile());
    EXPECT_EQ(fileEdit()->text(), shown);
    EXPECT_FALSE(fileEdit()->isEnabled());
    window->setMode(Idle);
    EXPECT_EQ(fileEdit()->text(), shown);
}

// Minutes and seconds have separate displays, and a third one supplies the zero in front of a
// single-digit second. The three must agree for each time.
TEST_F(FilePanelTest, TheClockShowsMinutesAndTwoDigitSeconds)
{
    Ui::guiAppClass& form = window->form();
    struct Shown {
        int seconds, minutes, secondsShown;
        bool leadingZero;
    };
    // The rows sit on the edges: 9 and 10 seconds for the leading zero, 65 for the first full
    // minute, 5940 for the last two-digit minute, and 6001 and 7200 for three digits. For example,
    // 65 seconds give 1 and 5 with the extra zero shown, which reads 1:05.
    for (const Shown& s : {Shown{0, 0, 0, true}, Shown{9, 0, 9, true}, Shown{10, 0, 10, false},
                           Shown{65, 1, 5, true}, Shown{600, 10, 0, true}, Shown{5940, 99, 0, true},
                           Shown{7200, 120, 0, true}, Shown{6001, 100, 1, true}}) {
        panel().clock().setSeconds(s.seconds);
        panel().showRecordingTime();
        // The display reports an overflow when a number has more digits than it can show, as 120
        // minutes would on a display of two digits.
        EXPECT_FALSE(form.minutesLCD->checkOverflow(form.minutesLCD->intValue())) << s.seconds;
        EXPECT_EQ(form.minutesLCD->intValue(), s.minutes) << s.seconds;
        EXPECT_EQ(form.secondsLCD->intValue(), s.secondsShown) << s.seconds;
        EXPECT_EQ(!form.dummyLCD->isHidden(), s.leadingZero) << s.seconds;
    }
    // A reset is not the same as a time of zero: both show 0 and 0, but the reset hides the extra
    // zero, while the row for 0 seconds expects it to be visible.
    panel().resetTimeDisplay();
    EXPECT_EQ(form.minutesLCD->intValue(), 0);
    EXPECT_EQ(form.secondsLCD->intValue(), 0);
    EXPECT_TRUE(form.dummyLCD->isHidden());
}

} // namespace
