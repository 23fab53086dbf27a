#pragma once

// What the installation tests share: running tools and the installed
// programs, and a private installation prefix. The build folder, the CMake
// tools and the project version come from the test's CMakeLists.txt.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

inline const QString kBuildDir = QStringLiteral(TV_BUILD_DIR);
inline const QString kSourceDir = QStringLiteral(TV_SOURCE_DIR);
inline const QStringList kPrograms = {QStringLiteral("tonvera-pro"), QStringLiteral("tonvera-render")};

// The outcome of one finished (or timed-out) tool run.
struct ToolRun {
    bool started = false;
    bool finished = false;
    int exitCode = -1;  // also -1 when the tool died from a signal
    QString out;
    QString err;

    bool succeeded() const { return finished && exitCode == 0; }
};

// "what: exit code N" and the ends of both outputs, for failure messages.
std::string describe(const QString& what, const ToolRun& run);

ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs = 120000,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// A tool of the system found on PATH, run in the C locale so its output can be read.
ToolRun runSystemTool(const QString& name, const QStringList& args);

// The manuals this build compiled ("en", "pt"), by language folder.
QStringList builtManuals();

// Starts tonvera-pro as a new user would (own home, offscreen display, no
// JACK server), expects it still running after two seconds, ends it with
// SIGTERM and expects no sign of a missing run-time piece on its stderr.
// Where the build has both manuals, the program must also have opened one
// from its installed place (it copies it into the user's cache folder).
void expectApplicationStartsAndStaysUp(const QString& program);

// tonvera-render answers --help and renders a short tone.
void expectRendererWorks(const QString& program);

// Every file under root, relative to it, sorted.
QStringList filesUnder(const QString& root);

// The build installed into a private prefix, as a user does with
// cmake --install build --prefix ~/.local.
struct InstalledPrefix {
    QTemporaryDir dir;
    ToolRun install;

    InstalledPrefix();
    QString path(const QString& relative) const { return dir.filePath(relative); }
};
