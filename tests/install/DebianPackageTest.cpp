// The Debian package cpack builds: its name, control fields and contents,
// its programs started from an extracted copy, and its dependencies resolved
// by apt against this system's package lists.

#include "InstallTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The shared libraries a program names in its dynamic section.
QStringList neededLibraries(const QString& program)
{
    // A line such as "(NEEDED) Shared library: [libc.so.6]" yields libc.so.6; lines without a
    // match are passed over. If readelf gives no output the list is empty, which the calling test
    // catches once all programs are read.
    QStringList libs;
    const ToolRun run = runSystemTool(QStringLiteral("readelf"), {QStringLiteral("-d"), program});
    static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    for (const QString& line : run.out.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = needed.match(line);
        if (m.hasMatch())
            libs << m.captured(1);
    }
    return libs;
}

// The installed packages that hold each of the given libraries, in one
// query of the package database.
QMap<QString, QSet<QString>> owningPackages(const QStringList& libraries)
{
    QStringList patterns;
    for (const QString& lib : libraries)
        patterns << QStringLiteral("*/") + lib;
    QMap<QString, QSet<QString>> owners;
    // The exit code is not looked at. A library no package owns is simply absent from the map, and
    // the calling test reports it.
    const ToolRun run = runSystemTool(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + patterns);
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // "libqt5core5a:amd64: /usr/lib/x86_64-linux-gnu/libQt5Core.so.5"
        const int sep = line.indexOf(QLatin1String(": /"));
        if (sep < 0)
            continue;
        // In the line above sep is 18: the text after the last slash gives libQt5Core.so.5, and
        // the 18 characters before sep give libqt5core5a:amd64, cut at the colon to libqt5core5a.
        // Several owners are separated by commas, and the set merges one package listed for two
        // architectures.
        const QString library = line.mid(line.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
        for (const QString& package : line.left(sep).split(QLatin1String(", ")))
            owners[library].insert(package.section(QLatin1Char(':'), 0, 0).trimmed());
    }
    return owners;
}

// The package names in a Depends-style field, alternatives included, without
// version constraints.
QSet<QString> packageNames(const QString& field)
{
    QSet<QString> names;
    for (QString item : field.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts)) {
        // For "libfoo1:any (>= 2.0) | libbar" the split gives two items. The first is cut at the
        // bracket, then at the colon, leaving libfoo1; the second is trimmed to libbar.
        item = item.section(QLatin1Char('('), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
        if (!item.isEmpty())
            names.insert(item);
    }
    return names;
}

// With one field asked for, dpkg-deb prints its value without the name. A failed run gives an
// empty string, so a caller that expects a value fails its own check.
QString controlField(const QString& deb, const QString& field)
{
    const ToolRun run = runSystemTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), deb, field});
    return run.succeeded() ? run.out.trimmed() : QString();
}

// Under ctest the package is built once by the fixture test that packs it
// (TV_DEB_DIR names its folder); run on its own, the suite packs the build
// itself into a private folder.
class DebianPackage : public ::testing::Test {
protected:
    // Runs once before the first test of the suite and only records what happened; SetUp() does
    // the asserting, so a failed pack is reported by each test.
    static void SetUpTestSuite()
    {
        QString folder = qEnvironmentVariable("TV_DEB_DIR");
        if (folder.isEmpty()) {
            ownFolder_ = new QTemporaryDir;
            folder = ownFolder_->path();
            pack_ = runTool(QStringLiteral(TV_CPACK_COMMAND),
                            {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), folder,
                             QStringLiteral("--config"), kBuildDir + QStringLiteral("/CPackConfig.cmake")},
                            180000);
        } else {
            // No tool ran here, so the result is filled in as a success for SetUp() to accept.
            pack_.started = pack_.finished = true;
            pack_.exitCode = 0;
        }
        const QStringList debs = QDir(folder).entryList({QStringLiteral("*.deb")}, QDir::Files);
        // Exactly one package is accepted. With none, or with two because an older one lies in the
        // folder, deb_ stays empty and SetUp() fails instead of testing the wrong file.
        deb_ = debs.size() == 1 ? QDir(folder).filePath(debs.first()) : QString();
        folder_ = folder;
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the folder and the package in it. The pointer is null when
        // TV_DEB_DIR named the folder, and then nothing is deleted.
        delete ownFolder_;
        ownFolder_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(pack_.succeeded()) << describe(QStringLiteral("cpack -G DEB"), pack_);
        ASSERT_FALSE(deb_.isEmpty()) << "no single .deb in " << folder_.toStdString();
    }

    // Static, because gtest makes a new fixture object for each test while the package is built
    // only once.
    static QTemporaryDir* ownFolder_;
    static ToolRun pack_;
    static QString folder_;
    static QString deb_;
};
QTemporaryDir* DebianPackage::ownFolder_ = nullptr;
ToolRun DebianPackage::pack_;
QString DebianPackage::folder_;
QString DebianPackage::deb_;

TEST_F(DebianPackage, IsNamedAndDescribedForThisSystem)
{
    // Asked of dpkg, so the test fits the machine it runs on: version 1.2.3 on amd64 expects
    // tonvera-pro_1.2.3_amd64.deb.
    const QString arch = runSystemTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    ASSERT_FALSE(arch.isEmpty());
    const QString version = QStringLiteral(TV_PROJECT_VERSION);

    EXPECT_EQ(QFileInfo(deb_).fileName(), QStringLiteral("tonvera-pro_%1_%2.deb").arg(version, arch));
    EXPECT_EQ(controlField(deb_, QStringLiteral("Package")), QStringLiteral("tonvera-pro"));
    EXPECT_EQ(controlField(deb_, QStringLiteral("Version")), version);
    EXPECT_EQ(controlField(deb_, QStringLiteral("Architecture")), arch);
    EXPECT_EQ(controlField(deb_, QStringLiteral("Section")), QStringLiteral("sound"));
    EXPECT_TRUE(controlField(deb_, QStringLiteral("Maintainer")).startsWith(QStringLiteral("Quillon Research <")));
    EXPECT_TRUE(controlField(deb_, QStringLiteral("Description")).contains(QStringLiteral("auditory feedback")));
}

// Every library the programs link must come with the package, and so must
// the pieces Qt opens by name at run time, which no link list shows.
TEST_F(DebianPackage, DependsOnEveryLibraryTheProgramsLoad)
{
    const QSet<QString> depends = packageNames(controlField(deb_, QStringLiteral("Depends")));
    ASSERT_FALSE(depends.isEmpty());

    // Named outright because the SQLite driver is a plugin Qt loads at run time; the link check
    // below would not notice its absence.
    for (const QString& needed : {QStringLiteral("libqt5sql5-sqlite"), QStringLiteral("librtaudio6"),
                                  QStringLiteral("libqwt-qt5-6"), QStringLiteral("libqt5widgets5")})
        EXPECT_TRUE(depends.contains(needed)) << needed.toStdString() << " missing from Depends";

    QStringList linked;
    for (const QString& program : kPrograms)
        for (const QString& lib : neededLibraries(kBuildDir + QStringLiteral("/bin/") + program))
            if (!linked.contains(lib))
                linked << lib;
    ASSERT_FALSE(linked.isEmpty());

    const QMap<QString, QSet<QString>> owners = owningPackages(linked);
    for (const QString& lib : linked) {
        // One owner named in Depends is enough. A library without a known owner gives an empty
        // set, which intersects nothing, so it fails here too.
        EXPECT_TRUE(owners.value(lib).intersects(depends))
            << "the programs link " << lib.toStdString() << " from "
            << QStringList(owners.value(lib).values()).join(QStringLiteral(", ")).toStdString()
            << ", which Depends does not name";
    }
}

TEST_F(DebianPackage, RecommendsTheStyleAndSuggestsTheJackServer)
{
    // apt installs recommended packages by default but leaves suggested ones to the user, so it
    // matters which field holds which name.
    EXPECT_TRUE(packageNames(controlField(deb_, QStringLiteral("Recommends"))).contains(QStringLiteral("qt5-style-plugins")));
    EXPECT_TRUE(packageNames(controlField(deb_, QStringLiteral("Suggests"))).contains(QStringLiteral("jackd2")));
}

TEST_F(DebianPackage, HoldsTheInstalledTreeUnderUsr)
{
    const ToolRun contents = runSystemTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb_});
    ASSERT_TRUE(contents.succeeded()) << describe(QStringLiteral("dpkg-deb --contents"), contents);
    QStringList packed;
    for (const QString& line : contents.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The listing is in the style of tar, where the first character gives the kind of entry
        // and "-" is a regular file.
        if (!line.startsWith(QLatin1Char('-')))
            continue;  // folders and links
        // The path is the last field of the line, which holds as long as no packed name contains a
        // space.
        const QString name = line.section(QLatin1Char(' '), -1);
        EXPECT_TRUE(name.startsWith(QLatin1String("./usr/"))) << name.toStdString();
        // Drops the six characters of "./usr/", so ./usr/bin/tonvera-pro becomes bin/tonvera-pro,
        // relative like the names under the install prefix.
        packed << name.mid(6);
    }
    packed.sort();

    const InstalledPrefix installed;
    ASSERT_TRUE(installed.install.succeeded()) << describe(QStringLiteral("cmake --install"), installed.install);
    // Comparing whole lists catches both a file the package lacks and one it holds beyond the
    // installed tree.
    EXPECT_EQ(packed, filesUnder(installed.dir.path()));
}

TEST_F(DebianPackage, ExtractedProgramsStart)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // -x only unpacks the files: it needs no root, runs no package scripts and leaves the package
    // database alone.
    const ToolRun extract = runSystemTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb_, root.path()});
    ASSERT_TRUE(extract.succeeded()) << describe(QStringLiteral("dpkg-deb -x"), extract);
    expectRendererWorks(root.filePath(QStringLiteral("usr/bin/tonvera-render")));
    expectApplicationStartsAndStaysUp(root.filePath(QStringLiteral("usr/bin/tonvera-pro")));
}

// apt resolves the package with everything it depends on and recommends, as
// on a fresh system: it is given an empty list of installed packages, so
// nothing counts as present already. Only a simulation; nothing is installed.
TEST_F(DebianPackage, EveryDependencyResolvesOnAFreshSystem)
{
    const QDir lists(QStringLiteral("/var/lib/apt/lists"));
    // The second * also matches lists that apt keeps compressed, with a suffix after _Packages.
    if (QStandardPaths::findExecutable(QStringLiteral("apt-get")).isEmpty()
        || lists.entryList({QStringLiteral("*_Packages*")}, QDir::Files).isEmpty())
        GTEST_SKIP() << "apt-get or its package lists are not available";

    QTemporaryDir state;
    ASSERT_TRUE(state.isValid());
    const QString emptyStatus = state.filePath(QStringLiteral("status"));
    QFile status(emptyStatus);
    // Opening for writing is enough to create the file, and it stays empty.
    ASSERT_TRUE(status.open(QIODevice::WriteOnly));
    status.close();

    const ToolRun apt = runSystemTool(
        QStringLiteral("apt-get"),
        {QStringLiteral("--simulate"), QStringLiteral("-o"), QStringLiteral("Dir::State::status=") + emptyStatus,
         QStringLiteral("install"), deb_});
    ASSERT_TRUE(apt.succeeded()) << describe(QStringLiteral("apt-get --simulate install"), apt);

    QSet<QString> installed;
    // The simulation prints a line such as "Inst librtaudio6 (5.2.0 ...)" for each package it
    // would install. The multiline option lets ^ match at every line start, not just at the start
    // of the output.
    static const QRegularExpression inst(QStringLiteral("^Inst (\\S+) "), QRegularExpression::MultilineOption);
    for (auto it = inst.globalMatch(apt.out); it.hasNext();)
        installed.insert(it.next().captured(1));
    // qt5-style-plugins is in this list although it is only recommended, so the test also shows
    // that recommendations are resolved.
    for (const QString& package :
         {QStringLiteral("tonvera-pro"), QStringLiteral("libqt5widgets5"), QStringLiteral("libqt5sql5-sqlite"),
          QStringLiteral("librtaudio6"), QStringLiteral("libqwt-qt5-6"), QStringLiteral("qt5-style-plugins")})
        EXPECT_TRUE(installed.contains(package)) << package.toStdString() << " would not be installed:\n"
                                                 << apt.out.right(3000).toStdString();
}

}  // namespace
