// cmake --install into a private prefix: what lands where, and that the
// installed programs run from there.

#include "InstallTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSize>
#include <QTextStream>

namespace {

// The keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    // A file that can't be opened gives an empty map, so the caller's checks on required values
    // fail rather than the parser.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    // Without this, QTextStream would decode with the codec of the current locale, and accented
    // text in translated values could be garbled.
    in.setCodec("UTF-8");
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off again, so a Name or Exec in an action
            // group can't replace the main one.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // The split is at the first equals sign, so "Exec=app --x=1" gives the key Exec and the
        // value "app --x=1". A line with no sign, or with nothing before it, is dropped; a
        // repeated key keeps its last value.
        if (inEntry && eq > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// Width and height from a PNG's header chunk; (0, 0) for anything else.
QSize pngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // These 24 bytes are the 8-byte signature, the 4-byte chunk length, the type IHDR at offset
    // 12, the width at 16 and the height at 20.
    const QByteArray head = file.read(24);
    // The empty braces build a default QSize, whose width and height are both -1, so a damaged or
    // short file can't match a size taken from a folder name.
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return {};
    // PNG stores numbers with the high byte first: 00 00 01 00 is 256. The cast to quint8 comes
    // first because char may be signed, and a byte from 0x80 up would otherwise spread its sign
    // over the higher bits.
    const auto be32 = [&](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16)
             | (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    return QSize(int(be32(16)), int(be32(20)));
}

// Installs once for the whole suite and lets the tests share the result, since an installation is
// slow next to the checks. Tests must therefore only read the tree: a file added or removed by one
// would be seen by those that run after it.
class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prefix_ = new InstalledPrefix; }
    static void TearDownTestSuite()
    {
        delete prefix_;
        prefix_ = nullptr;
    }
    // SetUpTestSuite doesn't look at the outcome, so it is checked here before each test. A fatal
    // failure in SetUp keeps the test body from running, and a broken installation shows up as
    // cmake's own output.
    void SetUp() override
    {
        ASSERT_TRUE(prefix_->dir.isValid());
        ASSERT_TRUE(prefix_->install.succeeded()) << describe(QStringLiteral("cmake --install"), prefix_->install);
    }
    // Valid only while prefix_ is set, that is between SetUpTestSuite and TearDownTestSuite.
    static QString path(const QString& relative) { return prefix_->path(relative); }

    static InstalledPrefix* prefix_;
};
InstalledPrefix* InstalledTree::prefix_ = nullptr;

TEST_F(InstalledTree, HoldsOnlyTheProgramsAndWhatTheyNeedAtRunTime)
{
    const QStringList files = filesUnder(path(QString()));
    QStringList bin;
    for (const QString& file : files) {
        if (file.startsWith(QLatin1String("bin/"))) {
            // Cuts off "bin/", so "bin/tonvera-pro" is compared as "tonvera-pro". A file in a
            // subfolder of bin keeps that folder in its name and fails the comparison below.
            bin << file.mid(4);
            continue;
        }
        // Tests, benchmarks, static libraries and headers stay in the build.
        static const QRegularExpression runtimeData(
            QStringLiteral("^share/(applications|icons/hicolor|metainfo|tonvera-pro/help|doc/tonvera-pro/fonts)/"));
        EXPECT_TRUE(runtimeData.match(file).hasMatch()) << "unexpected installed file " << file.toStdString();
    }
    bin.sort();
    // List comparison depends on order, so kPrograms has to stay in alphabetical order when a
    // program is added. It catches a missing program as well as an extra one.
    EXPECT_EQ(bin, kPrograms);
    for (const QString& program : kPrograms)
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("bin/") + program)).isExecutable()) << program.toStdString();
}

TEST_F(InstalledTree, DesktopEntryIsValidAndNamesTheInstalledProgramAndIcon)
{
    const QString desktop = path(QStringLiteral("share/applications/tonvera-pro.desktop"));
    ASSERT_TRUE(QFileInfo::exists(desktop));

    const QString validator = QStringLiteral(TV_DESKTOP_FILE_VALIDATE);
    // A missing validator fails the test but doesn't end it, so the checks on the keys below still
    // run.
    if (validator.isEmpty()) {
        ADD_FAILURE() << "desktop-file-validate is missing (package desktop-file-utils)";
    } else {
        const ToolRun run = runTool(validator, {desktop});
        EXPECT_TRUE(run.succeeded()) << describe(QStringLiteral("desktop-file-validate"), run);
        EXPECT_FALSE(run.out.contains(QStringLiteral("error:"))) << run.out.toStdString();
    }

    const QMap<QString, QString> entry = desktopEntry(desktop);
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), QStringLiteral("Tonvera Pro"));
    EXPECT_FALSE(entry.value(QStringLiteral("Comment")).isEmpty());
    EXPECT_FALSE(entry.value(QStringLiteral("Comment[pt]")).isEmpty());
    EXPECT_EQ(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));

    // A launcher runs Exec through PATH, where bin/ of the prefix is.
    const QString exec = entry.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0);
    // Only the first word of Exec counts: "tonvera-pro %f" is looked up as bin/tonvera-pro. An
    // absolute path in Exec would not be found under the prefix.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("bin/") + exec)).isExecutable()) << "Exec=" << exec.toStdString();

    const QString icon = entry.value(QStringLiteral("Icon"));
    ASSERT_FALSE(icon.isEmpty());
    QStringList found;
    QDirIterator it(path(QStringLiteral("share/icons/hicolor")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Icon holds a bare name, so the file's last extension is removed before comparing, and
        // tonvera-pro.png and tonvera-pro.svg both match. Any size folder will do here.
        if (info.completeBaseName() == icon && info.path().endsWith(QLatin1String("/apps")))
            found << info.filePath();
    }
    EXPECT_FALSE(found.isEmpty()) << "no icon named " << icon.toStdString() << " in the hicolor theme";
}

// The theme picks an icon by its folder, so each PNG must really have the
// size its folder claims; the SVG is the one for every other size.
TEST_F(InstalledTree, IconsSitInTheFoldersOfTheirSize)
{
    const QString hicolor = path(QStringLiteral("share/icons/hicolor"));
    int pngs = 0;
    for (const QString& file : filesUnder(hicolor)) {
        static const QRegularExpression sized(QStringLiteral("^(\\d+)x(\\d+)/apps/tonvera-pro\\.png$"));
        const QRegularExpressionMatch m = sized.match(file);
        if (file == QLatin1String("scalable/apps/tonvera-pro.svg"))
            continue;
        // The pattern is anchored at both ends, so a misplaced or differently named file ends the
        // test here.
        ASSERT_TRUE(m.hasMatch()) << "unexpected icon file " << file.toStdString();
        ++pngs;
        // For 48x48/apps/tonvera-pro.png the captures give QSize(48, 48), which the image's own
        // header must repeat.
        EXPECT_EQ(pngSize(hicolor + QLatin1Char('/') + file), QSize(m.captured(1).toInt(), m.captured(2).toInt()))
            << file.toStdString();
    }
    // An empty or absent icon folder would pass the loop without a single check; this count makes
    // it fail.
    EXPECT_GE(pngs, 2);

    QFile svg(hicolor + QStringLiteral("/scalable/apps/tonvera-pro.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
}

// The program looks for its manuals in ../share/tonvera-pro/help/<lang>/,
// relative to its own folder, so they must land exactly there, whole.
TEST_F(InstalledTree, ManualsLandWhereTheInstalledProgramLooksForThem)
{
    // The build tree decides what to expect, so a build with one language is asked only for that
    // one.
    const QStringList langs = builtManuals();
    if (langs.isEmpty())
        GTEST_SKIP() << "this build compiled no manual";
    for (const QString& lang : langs) {
        for (const QString& name : {QStringLiteral("tonvera-pro.qhc"), QStringLiteral("tonvera-pro.qch")}) {
            const QString built = kBuildDir + QStringLiteral("/share/tonvera-pro/help/") + lang + QLatin1Char('/') + name;
            // Going through bin/.. follows the same route as the program, and it resolves only if
            // bin exists too.
            const QString installed = path(QStringLiteral("bin/../share/tonvera-pro/help/") + lang + QLatin1Char('/') + name);
            ASSERT_TRUE(QFileInfo::exists(installed)) << installed.toStdString();
            // Equal sizes show that the copy wasn't cut short; the contents are not compared.
            EXPECT_EQ(QFileInfo(installed).size(), QFileInfo(built).size()) << installed.toStdString();
        }
    }
}

TEST_F(InstalledTree, MetainfoIsValid)
{
    const QString metainfo = path(QStringLiteral("share/metainfo/com.quillonresearch.tonverapro.metainfo.xml"));
    ASSERT_TRUE(QFileInfo::exists(metainfo));
    const QString validator = QStringLiteral(TV_APPSTREAMCLI);
    // Unlike the desktop file check, a missing validator here skips the test, though the file's
    // presence has already been asserted.
    if (validator.isEmpty())
        GTEST_SKIP() << "appstreamcli is not installed";
    // With --no-net the validator doesn't try to reach the addresses in the file, so the result
    // doesn't depend on a connection.
    const ToolRun run = runTool(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    EXPECT_TRUE(run.succeeded()) << describe(QStringLiteral("appstreamcli validate"), run);
}

// An installed program must not look into the build tree for libraries: it
// would load stale ones, or none once the build folder is gone.
TEST_F(InstalledTree, ProgramsCarryNoSearchPathIntoTheBuild)
{
    for (const QString& program : kPrograms) {
        // readelf -d prints the dynamic section, where library search paths are stored.
        // runSystemTool's C locale keeps the text stable, and a missing readelf fails the
        // assertion instead of passing unnoticed.
        const ToolRun run = runSystemTool(QStringLiteral("readelf"), {QStringLiteral("-d"), path(QStringLiteral("bin/") + program)});
        ASSERT_TRUE(run.succeeded()) << describe(QStringLiteral("readelf"), run);
        EXPECT_FALSE(run.out.contains(QStringLiteral("(RPATH)")) || run.out.contains(QStringLiteral("(RUNPATH)")))
            << program.toStdString() << "\n" << run.out.toStdString();
        // Looks at the whole section, so a needed library recorded by its full path in the build
        // or source folder is caught too.
        EXPECT_FALSE(run.out.contains(kBuildDir) || run.out.contains(kSourceDir)) << program.toStdString();
    }
}

// Uses the copy in the prefix, so a library that was found only through the build tree would show
// up as a failed run.
TEST_F(InstalledTree, RendererWorks)
{
    expectRendererWorks(path(QStringLiteral("bin/tonvera-render")));
}

// Complements the search path check: plug-ins and the manual's database driver are loaded at run
// time and don't appear among the program's linked libraries.
TEST_F(InstalledTree, ApplicationStartsForANewUser)
{
    expectApplicationStartsAndStaysUp(path(QStringLiteral("bin/tonvera-pro")));
}

}  // namespace
