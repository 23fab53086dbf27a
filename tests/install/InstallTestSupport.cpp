/*
 * Runs external programs and turns what happened into test results. runTool starts a process,
 * waits for it and packs its state, exit code and both outputs into a ToolRun, which describe
 * later turns into failure text. System tools, the renderer and cmake --install all pass through
 * it, while the application check drives its own QProcess because that program has to be stopped
 * while it is still running. The expect functions report through GoogleTest, so a failed ASSERT in
 * them leaves only the helper: the calling test is marked failed but carries on.
 */
#include "InstallTestSupport.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

#include <unistd.h>

std::string describe(const QString& what, const ToolRun& run)
{
    QString text = what;
    // The order matters: a run that never started also has finished false, so asking about
    // finished first would report it as a timeout.
    if (!run.started)
        text += QStringLiteral(": could not be started");
    else if (!run.finished)
        text += QStringLiteral(": did not finish in time");
    else
        text += QStringLiteral(": exit code %1").arg(run.exitCode);
    // Only the last 3000 characters of each output are kept, since the error that ended a tool
    // usually stands at the end.
    text += QStringLiteral("\n--- stdout\n") + run.out.right(3000)
          + QStringLiteral("\n--- stderr\n") + run.err.right(3000);
    return text.toStdString();
}

ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setProcessEnvironment(env);
    process.start();
    ToolRun run;
    run.started = process.waitForStarted(10000);
    if (!run.started) {
        // With no process there is no stderr, so Qt's error text takes its place and describe
        // still has something to show. exitCode stays -1.
        run.err = process.errorString();
        return run;
    }
    run.finished = process.waitForFinished(timeoutMs);
    // The second wait, which has QProcess's default limit, lets the killed process be collected
    // before its output is read and the QProcess is destroyed. finished stays false, so
    // succeeded() is false whatever the tool had done by then.
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    // exitCode() means nothing after a crash or a kill, so the -1 from ToolRun is left in place
    // for both.
    if (run.finished && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QStringList builtManuals()
{
    QStringList langs;
    // A language counts only if its folder holds the .qhc collection, so an empty or half-made
    // folder is left out. Without a help folder the list is simply empty, which callers take as a
    // build without manuals.
    const QDir help(kBuildDir + QStringLiteral("/share/tonvera-pro/help"));
    for (const QString& lang : help.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(help.filePath(lang + QStringLiteral("/tonvera-pro.qhc"))))
            langs << lang;
    return langs;
}

ToolRun runSystemTool(const QString& name, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(name);
    // A missing tool comes back as a run that never started, so callers need no separate check:
    // succeeded() is false and err names the tool.
    if (program.isEmpty()) {
        ToolRun missing;
        missing.err = name + QStringLiteral(" is not installed");
        return missing;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables, so this one entry is enough to get
    // untranslated messages.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return runTool(program, args, 120000, env);
}

namespace {

// A fresh user: own home, configuration and data folders, the offscreen
// display, and no JACK server to find or to start.
QProcessEnvironment freshUserEnvironment(const QString& home)
{
    // Starts from the system's environment so that PATH and the like survive, then replaces what
    // would lead to the real user's files. The run folder is only named here; the caller has to
    // create it before the start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/run"));
    env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    // The process id keeps the server name different between test processes running at the same
    // time.
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"),
               QStringLiteral("tv-install-absent-%1").arg(::getpid()));
    return env;
}

// Messages that mean the installed program is missing a piece it loads at
// run time (a Qt plug-in, a shared library, its manual's database driver).
const QStringList kMissingPieceMessages = {
    QStringLiteral("driver not loaded"),
    QStringLiteral("Could not load the Qt platform plugin"),
    QStringLiteral("cannot open shared object file"),
    QStringLiteral("error while loading shared libraries"),
};

}  // namespace

// A first run shows the welcome message and the options modally, so a
// program that starts well is still running after two seconds; it is then
// ended the way a session manager ends it.
void expectApplicationStartsAndStaysUp(const QString& program)
{
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/run")));
    // The XDG rules want the runtime folder to be accessible to its owner alone, mode 0700.
    QFile::setPermissions(home.path() + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess app;
    app.setProgram(program);
    app.setProcessEnvironment(freshUserEnvironment(home.path()));
    app.setWorkingDirectory(home.path());
    app.start();
    ASSERT_TRUE(app.waitForStarted(10000)) << app.errorString().toStdString();

    // True means the process ended within 2.5 seconds, which is the failure here; running out of
    // time is the good outcome.
    const bool endedEarly = app.waitForFinished(2500);
    QString err;
    if (endedEarly) {
        err = QString::fromLocal8Bit(app.readAllStandardError());
        const QString how = app.exitStatus() == QProcess::CrashExit
                                ? QStringLiteral("crashed")
                                : QStringLiteral("exit code %1").arg(app.exitCode());
        ADD_FAILURE() << program.toStdString() << " ended at start-up (" << how.toStdString() << ")"
                      << "\n--- stderr\n" << err.right(3000).toStdString();
    } else {
        app.terminate();
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished();
            ADD_FAILURE() << program.toStdString() << " did not end on SIGTERM";
        }
        // Read after the process has ended, so messages printed while shutting down are searched
        // below as well.
        err = QString::fromLocal8Bit(app.readAllStandardError());
    }
    // Whichever language a first start picks, its manual is there to open.
    if (builtManuals().size() >= 2) {
        // freshUserEnvironment points XDG_CACHE_HOME at this folder of a new temporary home, so a
        // copy found here can only come from this run.
        QDirIterator copies(home.path() + QStringLiteral("/.cache"), {QStringLiteral("tonvera-pro.qhc")}, QDir::Files,
                            QDirIterator::Subdirectories);
        EXPECT_TRUE(copies.hasNext()) << program.toStdString()
                                      << " opened no manual from ../share/tonvera-pro/help";
    }
    // The whole of stderr is searched, although the failure text shows only its end.
    for (const QString& message : kMissingPieceMessages)
        EXPECT_FALSE(err.contains(message, Qt::CaseInsensitive))
            << "\"" << message.toStdString() << "\" at start-up:\n" << err.right(3000).toStdString();
}

void expectRendererWorks(const QString& program)
{
    const ToolRun help = runTool(program, {QStringLiteral("--help")}, 20000);
    ASSERT_TRUE(help.succeeded()) << describe(program + QStringLiteral(" --help"), help);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tonvera-render"))) << help.out.toStdString();

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString input = work.filePath(QStringLiteral("tone.wav"));
    const QString output = work.filePath(QStringLiteral("tone-delayed.wav"));
    {
        // 0.25 s of a 220 Hz tone, 16-bit mono at 22050 Hz.
        const quint32 rate = 22050, frames = rate / 4;
        // The inner block closes the file on leaving, which flushes the buffered samples before
        // the renderer opens it. With frames = 22050 / 4 = 5512, the data chunk is 11024 bytes and
        // the RIFF size 36 + 11024 = 11060, which leaves out the first 8 bytes of the file.
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QDataStream wav(&file);
        wav.setByteOrder(QDataStream::LittleEndian);
        wav.writeRawData("RIFF", 4);
        wav << quint32(36 + frames * 2);
        wav.writeRawData("WAVEfmt ", 8);
        // The format chunk in order: its length 16, PCM, one channel, the sample rate, 44100 bytes
        // per second, 2 bytes per frame and 16 bits per sample. The explicit integer types matter,
        // as QDataStream writes as many bytes as the type has.
        wav << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2)
            << quint16(16);
        wav.writeRawData("data", 4);
        wav << quint32(frames * 2);
        for (quint32 i = 0; i < frames; ++i)
            wav << qint16(8000 * std::sin(2 * M_PI * 220.0 * i / rate));
    }
    const ToolRun render = runTool(program, {QStringLiteral("--delay"), QStringLiteral("100"), input, output}, 60000);
    ASSERT_TRUE(render.succeeded()) << describe(program + QStringLiteral(" (render)"), render);
    EXPECT_TRUE(render.out.contains(QStringLiteral("delay_samples=1323"))) << render.out.toStdString();
    // The header written above is 12 + 24 + 8 = 44 bytes, so an output of that size would hold no
    // samples.
    EXPECT_GT(QFileInfo(output).size(), 44);
}

// ------------------------------------------------------------------- files

QStringList filesUnder(const QString& root)
{
    QStringList files;
    // Hidden and System bring in dot files and broken symbolic links, which a plain file listing
    // would pass over. Folders are not listed, so an empty one goes unnoticed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext())
        files << base.relativeFilePath(it.next());
    files.sort();
    return files;
}

InstalledPrefix::InstalledPrefix()
{
    // The constructor only records the outcome; users must check dir.isValid() and
    // install.succeeded() before relying on the tree. The temporary folder and all that was
    // installed go away with the object.
    install = runTool(QStringLiteral(TV_CMAKE_COMMAND),
                      {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), dir.path()});
}
