// What the practice log costs, on real files in a scratch folder under the
// current folder (a real disk, so the file system's sync is part of it):
//
//   practice_bench                      every benchmark below
//   practice_bench --benchmark_filter=End   the cost at the end of a run
//
// EndOfRun: the final write of a run (one transaction, synced) into a file
// that already holds a year of practice. MinuteUpdate: the update written
// every minute during a long run. YearOfPractice: builds a year of daily
// 20-minute practice (one client, a feedback run each day, a recording every
// third day) and reports the file's size. YearQueries: what the Progress view
// asks of that year (its runs and its minutes per day).
#include "ClientList.h"
#include "PracticeDatabase.h"
#include "PracticeLog.h"
#include "PracticeSampleRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDaysInAYear = 365;
constexpr double kDailyPracticeS = 20 * 60;

// The store tests' sample run, lasting a day's practice (a take: two minutes),
// a take named as the recorder names it.
PracticeRun practiceRun(std::optional<qint64> client, const QDateTime& startedUtc, PracticeRun::Mode mode)
{
    PracticeRun run = PracticeTestFiles::sampleRun(mode, client, startedUtc);
    run.durationS = mode == PracticeRun::Mode::Recording ? 120.0 : kDailyPracticeS;
    if (mode == PracticeRun::Mode::Recording)
        run.recordingFile = QStringLiteral("/home/cliente/Documentos/Gravações Tonvera Pro/Ana Silva/2026-12-14_001.wav");
    return run;
}

// Sets the file's syncing: off while a year is generated (thousands of
// synced transactions take minutes on a loaded machine and change nothing in
// the file's content), back to SQLite's default before anything is measured.
void setSyncing(const PracticeDatabase& database, bool on)
{
    QSqlQuery query(QSqlDatabase::database(database.connectionName()));
    query.exec(on ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = OFF"));
    query.exec(on ? QStringLiteral("PRAGMA journal_mode = DELETE") : QStringLiteral("PRAGMA journal_mode = MEMORY"));
}

// A year of practice as the recorder writes it: begin, one update per
// minute, finish.
qint64 writeYear(PracticeDatabase& database, qint64 client, const QDateTime& firstDay)
{
    PracticeLog log(database);
    setSyncing(database, false);
    qint64 runs = 0;
    for (int day = 0; day < kDaysInAYear; ++day) {
        const QDateTime start = firstDay.addDays(day);
        PracticeRun run = practiceRun(client, start, PracticeRun::Mode::Feedback);
        const double duration = run.durationS;
        run.durationS = 0;
        run.id = log.begin(run);
        for (int minute = 1; minute < 20; ++minute)
            log.update(run.id, minute * 60.0, 0);
        run.durationS = duration;
        log.finish(run);
        ++runs;
        if (day % 3 == 0) {
            PracticeRun take = practiceRun(client, start.addSecs(1300), PracticeRun::Mode::Recording);
            take.id = log.begin(take);
            log.finish(take);
            ++runs;
        }
    }
    setSyncing(database, true);
    return runs;
}

QString scratchTemplate()
{
    return QDir::currentPath() + QStringLiteral("/practice-bench-XXXXXX");
}

struct YearFile {
    QTemporaryDir folder{scratchTemplate()};
    PracticeDatabase database;
    qint64 client = 0;
    QDateTime firstDay{QDate(2026, 1, 1), QTime(17, 0), Qt::UTC};

    YearFile()
    {
        database.open(folder.filePath(QStringLiteral("Practice.sqlite")));
        client = ClientList(database).add(QStringLiteral("Ana Silva"), QString(), ClientParameters{});
        writeYear(database, client, firstDay);
    }
};

void EndOfRun(benchmark::State& state)
{
    YearFile year;
    PracticeLog log(year.database);
    PracticeRun run = practiceRun(year.client, year.firstDay.addDays(kDaysInAYear), PracticeRun::Mode::Feedback);
    run.id = log.begin(run);
    for (auto _ : state) {
        run.durationS += 1.0;
        if (!log.finish(run))
            state.SkipWithError("the write failed");
    }
}
BENCHMARK(EndOfRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void MinuteUpdate(benchmark::State& state)
{
    YearFile year;
    PracticeLog log(year.database);
    PracticeRun run = practiceRun(year.client, year.firstDay.addDays(kDaysInAYear), PracticeRun::Mode::Feedback);
    run.id = log.begin(run);
    double durationS = 0;
    for (auto _ : state) {
        durationS += 60.0;
        if (!log.update(run.id, durationS, 0))
            state.SkipWithError("the write failed");
    }
}
BENCHMARK(MinuteUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void YearOfPractice(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir folder(scratchTemplate());
        const QString path = folder.filePath(QStringLiteral("Practice.sqlite"));
        qint64 runs = 0;
        {
            PracticeDatabase database;
            database.open(path);
            const qint64 client = ClientList(database).add(QStringLiteral("Ana Silva"), QString(), ClientParameters{});
            runs = writeYear(database, client, QDateTime(QDate(2026, 1, 1), QTime(17, 0), Qt::UTC));
        }
        const double bytes = double(QFileInfo(path).size());
        state.counters["file_kB"] = bytes / 1024.0;
        state.counters["runs"] = double(runs);
        state.counters["bytes_per_run"] = bytes / double(runs);
    }
}
BENCHMARK(YearOfPractice)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void YearQueries(benchmark::State& state)
{
    YearFile year;
    PracticeLog log(year.database);
    const QDate first = year.firstDay.date();
    for (auto _ : state) {
        const auto runs = log.runs(year.client, QDateTime());
        const auto days = log.minutesPerDay(year.client, first, first.addDays(kDaysInAYear - 1));
        benchmark::DoNotOptimize(runs.size() + days.size());
    }
}
BENCHMARK(YearQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Qt finds its SQL driver plugins through the application object.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
