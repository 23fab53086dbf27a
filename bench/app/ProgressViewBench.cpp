// How long the Progress view takes to open on a year of practice: one client
// who practised 20 minutes every day for 365 days (a feedback run each day,
// a recording every seventh), plus a second client with the same year so the
// queries have rows to skip. The database is generated once, in a temporary
// folder, through the practice log itself.
//
//   BM_OpenProgressView/<weeks>   a new view filled for the client, shown and
//                                 painted once (what the user waits for)
//   BM_RefreshProgressView/<weeks> the open view switched to another period
//
// Counters: runs_listed (rows in the view's list), database_kb (file size).
// The view draws offscreen unless QT_QPA_PLATFORM says otherwise.

#include "ClientList.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "ProgressView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int kDays = 365;
constexpr double kRunMinutes = 20.0;

struct PracticeYear {
    QTemporaryDir dir;
    PracticeDatabase database;
    std::unique_ptr<ClientList> clients;
    std::unique_ptr<PracticeLog> log;
    qint64 clientId = 0;
    QDate today = QDate::currentDate();

    bool generate()
    {
        if (!dir.isValid() || !database.open(dir.filePath(QStringLiteral("Practice.sqlite"))))
            return false;
        clients = std::make_unique<ClientList>(database);
        log = std::make_unique<PracticeLog>(database);
        clientId = clients->add(QStringLiteral("Ana"), QString(), ClientParameters());
        const qint64 other = clients->add(QStringLiteral("Rui"), QString(), ClientParameters());
        for (qint64 client : {clientId, other}) {
            for (int day = kDays - 1; day >= 0; --day) {
                PracticeRun run;
                run.clientId = client;
                run.startedUtc = QDateTime(today.addDays(-day), QTime(18, 30)).toUTC();
                run.durationS = kRunMinutes * 60.0;
                const bool recording = day % 7 == 0;
                run.mode = recording ? PracticeRun::Mode::Recording : PracticeRun::Mode::Feedback;
                // A therapist's plan: the delay shortened slowly over the year.
                run.delayMs = 200 - (kDays - day) * 120 / kDays;
                run.earDelayMs = run.delayMs;
                run.pitchPercent = -25;
                run.volumePercent = 70;
                run.device = QStringLiteral("system → system");
                run.sampleRateHz = 44100;
                if (recording)
                    run.recordingFile = dir.filePath(QStringLiteral("%1.wav").arg(day));
                if (log->finish(run) == false)
                    return false;
            }
        }
        return true;
    }
    double databaseKb() const { return QFileInfo(database.path()).size() / 1024.0; }
};

PracticeYear* year = nullptr;

void BM_OpenProgressView(benchmark::State& state)
{
    const int weeks = int(state.range(0));
    int listed = 0;
    for (auto _ : state) {
        ProgressView view(*year->clients, *year->log, {});
        view.showWeeks(weeks);
        view.showClient(year->clientId, year->today);
        view.show();
        benchmark::DoNotOptimize(view.grab());
        listed = view.runList()->topLevelItemCount();
    }
    state.counters["runs_listed"] = listed;
    state.counters["database_kb"] = year->databaseKb();
}
BENCHMARK(BM_OpenProgressView)->Arg(8)->Arg(52)->Unit(benchmark::kMillisecond);

void BM_RefreshProgressView(benchmark::State& state)
{
    const int weeks = int(state.range(0));
    ProgressView view(*year->clients, *year->log, {});
    view.showClient(year->clientId, year->today);
    view.show();
    int listed = 0;
    for (auto _ : state) {
        view.showWeeks(weeks);
        benchmark::DoNotOptimize(view.grab());
        listed = view.runList()->topLevelItemCount();
    }
    state.counters["runs_listed"] = listed;
}
BENCHMARK(BM_RefreshProgressView)->Arg(8)->Arg(52)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PracticeYear practice;
    if (!practice.generate()) {
        std::fprintf(stderr, "could not generate the practice year: %s\n",
                     qPrintable(practice.log ? practice.log->lastError() : practice.database.takeMessage()));
        return 1;
    }
    year = &practice;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
