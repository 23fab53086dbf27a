/*
 * Shows practice runs from the log in a dialog: minutes per day, the parameters used, a list of
 * runs and a summary, for one client or for everyone. The constructor only builds empty widgets.
 * showClient() sets whose runs and which last day, showWeeks() the length of the period, and both
 * lead to refresh(), which works out firstDay_, reads the log and fills every part. The charts
 * count their days from firstDay_, so it has to be set before they are filled. List rows carry the
 * path of their recording, and the play button and playChosenRecording() work from that.
 */
#include "ProgressView.h"

#include "AppIdentity.h"
#include "ClientList.h"
#include "DayScaleDraw.h"
#include "FileDialogs.h"
#include "UserPrompt.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <qwt_column_symbol.h>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_barchart.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_symbol.h>

#include <algorithm>
#include <cmath>

namespace {

// Each length is also its entry's item data, by which findData() looks it up. kDefaultWeeks has to
// be among them, or the box starts with nothing chosen.
constexpr int kPeriodWeeks[] = {4, 8, 13, 26, 52};
constexpr int kChartHeight = 150;
// The run list keeps its start time as a sortable value under this role.
constexpr int kStartedRole = Qt::UserRole + 1;
// Holds the whole path, since the cell's text is only the file name.
constexpr int kRecordingRole = Qt::UserRole + 2;

QString durationText(double seconds)
{
    // Rounded before it is split, so 59.6 s gives 1:00 and not 0:60. Hours are not split off: 3725
    // s gives 62:05.
    const qint64 whole = qint64(std::llround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// Where a run falls on the charts' day axis: whole days from the first day
// shown, plus the part of the day already gone when it started.
double dayPosition(const QDateTime& startedUtc, QDate firstDay)
{
    // The day is the one on the local calendar, not the UTC one. A run begun at 18:00, two days
    // after the first day, falls at 2.75.
    const QDateTime local = startedUtc.toLocalTime();
    return double(firstDay.daysTo(local.date())) + local.time().msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

ProgressView::ProgressView(const ClientList& clients, const PracticeLog& log, PlayRecording playRecording,
                           QWidget* parent)
    : QDialog(parent)
    , clients_(clients)
    , log_(log)
    , playRecording_(std::move(playRecording))
{
    setObjectName(QStringLiteral("progressView"));
    resize(800, 720);

    auto* top = new QHBoxLayout;
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("progressSummary"));
    top->addWidget(summary_, 1);
    auto* periodLabel = new QLabel(tr("Período:"), this);
    top->addWidget(periodLabel);
    periodChoice_ = new QComboBox(this);
    periodChoice_->setObjectName(QStringLiteral("progressPeriod"));
    for (int weeks : kPeriodWeeks)
        periodChoice_->addItem(tr("%1 semanas").arg(weeks), weeks);
    periodChoice_->setCurrentIndex(periodChoice_->findData(kDefaultWeeks));
    periodLabel->setBuddy(periodChoice_);
    // activated comes only from the user's choice, so the setCurrentIndex() in showWeeks() does
    // not call back into it.
    connect(periodChoice_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { showWeeks(periodChoice_->itemData(index).toInt()); });
    top->addWidget(periodChoice_);

    // Creates the two plots that the layout below takes in, so it has to run before that.
    buildCharts();

    auto* buttons = new QHBoxLayout;
    playButton_ = new QPushButton(tr("Ouvir a gravação"), this);
    playButton_->setObjectName(QStringLiteral("progressPlayButton"));
    connect(playButton_, &QPushButton::clicked, this, &ProgressView::playChosenRecording);
    exportButton_ = new QPushButton(tr("Exportar CSV…"), this);
    exportButton_->setObjectName(QStringLiteral("progressExportButton"));
    exportButton_->setToolTip(tr("Guardar todas as sessões deste cliente num ficheiro CSV"));
    connect(exportButton_, &QPushButton::clicked, this, &ProgressView::exportCsv);
    auto* closeButton = new QPushButton(tr("Fechar"), this);
    closeButton->setObjectName(QStringLiteral("progressCloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(playButton_);
    buttons->addStretch(1);
    buttons->addWidget(exportButton_);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(minutesPlot_);
    layout->addWidget(parametersPlot_);
    // The stretch of 1 gives the list the spare height when the dialog grows.
    layout->addWidget(buildRunList(), 1);
    layout->addLayout(buttons);
}

void ProgressView::buildCharts()
{
    minutesPlot_ = new QwtPlot(this);
    minutesPlot_->setObjectName(QStringLiteral("progressMinutesPlot"));
    minutesPlot_->setMinimumHeight(kChartHeight);
    minutesPlot_->setCanvasBackground(Qt::white);
    minutesPlot_->setTitle(tr("Minutos de prática por dia"));
    minutesPlot_->setAxisTitle(QwtPlot::yLeft, tr("min"));
    // Once attached, the bars belong to the plot, which deletes them; the same goes for the grid
    // and curves below.
    minutesBars_ = new QwtPlotBarChart;
    auto* column = new QwtColumnSymbol(QwtColumnSymbol::Box);
    column->setFrameStyle(QwtColumnSymbol::Plain);
    column->setLineWidth(0);
    column->setPalette(QPalette(QColor(0x3a, 0x7c, 0xa5)));
    minutesBars_->setSymbol(column);
    // One bar per day, a little gap between neighbours.
    minutesBars_->setLayoutPolicy(QwtPlotAbstractBarChart::ScaleSamplesToAxes);
    // With this policy the hint is a width in axis units, here days: a bar centred on 2.5 reaches
    // from 2.1 to 2.9 whatever the period.
    minutesBars_->setLayoutHint(0.8);
    minutesBars_->setSpacing(0);
    minutesBars_->attach(minutesPlot_);

    parametersPlot_ = new QwtPlot(this);
    parametersPlot_->setObjectName(QStringLiteral("progressParametersPlot"));
    parametersPlot_->setMinimumHeight(kChartHeight);
    parametersPlot_->setCanvasBackground(Qt::white);
    parametersPlot_->setTitle(tr("Parâmetros usados"));
    parametersPlot_->enableAxis(QwtPlot::yRight);
    parametersPlot_->setAxisTitle(QwtPlot::yLeft, tr("Atraso (ms)"));
    parametersPlot_->setAxisTitle(QwtPlot::yRight, tr("Pitch (%)"));
    // Both vertical scales are fixed and have four steps (40 to 200 by 40, -100 to 100 by 50), so
    // their ticks are level and one grid serves both curves.
    parametersPlot_->setAxisScale(QwtPlot::yLeft, 40, 200, 40);
    parametersPlot_->setAxisScale(QwtPlot::yRight, -100, 100, 50);
    parametersPlot_->insertLegend(new QwtLegend, QwtPlot::BottomLegend);
    auto* grid = new QwtPlotGrid;
    grid->setMajorPen(QPen(QColor(0xdd, 0xdd, 0xdd)));
    grid->attach(parametersPlot_);

    // The axis decides which scale a curve is read against: delay on the left, pitch on the right.
    // The curve takes over its symbol, and the plot the curve.
    const auto makeCurve = [this](const QString& title, const QColor& colour, QwtSymbol::Style shape, int axis) {
        auto* curve = new QwtPlotCurve(title);
        curve->setPen(QPen(colour, 1));
        curve->setSymbol(new QwtSymbol(shape, QBrush(colour), QPen(colour), QSize(6, 6)));
        curve->setYAxis(axis);
        curve->attach(parametersPlot_);
        return curve;
    };
    delayCurve_ = makeCurve(tr("Atraso"), QColor(0xc0, 0x50, 0x20), QwtSymbol::Ellipse, QwtPlot::yLeft);
    pitchCurve_ = makeCurve(tr("Pitch"), QColor(0x20, 0x80, 0x40), QwtSymbol::Rect, QwtPlot::yRight);
}

QWidget* ProgressView::buildRunList()
{
    runList_ = new QTreeWidget(this);
    runList_->setObjectName(QStringLiteral("progressRunList"));
    runList_->setRootIsDecorated(false);
    runList_->setAlternatingRowColors(true);
    // chosenRecording() looks only at the first selected row, which is enough as long as a single
    // one can be selected.
    runList_->setSelectionMode(QAbstractItemView::SingleSelection);
    runList_->setUniformRowHeights(true);
    runList_->setHeaderLabels({tr("Início"), tr("Duração"), tr("Modo"), tr("Atraso"), tr("Pitch"), tr("Volume"),
                               tr("Algoritmo"), tr("Gravação")});
    // Every column as wide as its title and its texts; a narrow window scrolls
    // rather than cutting a title.
    runList_->header()->setStretchLastSection(false);
    connect(runList_, &QTreeWidget::itemSelectionChanged, this, &ProgressView::enablePlayButton);
    connect(runList_, &QTreeWidget::itemActivated, this, [this] {
        // Rows without a recording can be activated too; they are passed over silently.
        if (!chosenRecording().isEmpty())
            playChosenRecording();
    });
    return runList_;
}

void ProgressView::showClient(std::optional<qint64> clientId, QDate today)
{
    clientId_ = clientId;
    // The caller decides which day the period ends on. A valid date here is also what lets
    // refresh() go ahead.
    today_ = today;
    std::optional<Client> client;
    if (clientId)
        client = clients_.client(*clientId);
    setWindowTitle(client ? tr("Progresso de %1 - %2").arg(client->name, appName())
                          : tr("Progresso de todas as sessões - %1").arg(appName()));
    refresh();
}

void ProgressView::showWeeks(int weeks)
{
    // Zero or a negative number becomes one week, so the period is never empty.
    weeks_ = std::max(1, weeks);
    const int index = periodChoice_->findData(weeks_);
    // A length the box does not offer is still shown; the box then keeps its present entry.
    if (index >= 0)
        periodChoice_->setCurrentIndex(index);
    refresh();
}

void ProgressView::refresh()
{
    // A period chosen before any client is shown waits for showClient().
    if (!today_.isValid())
        return;
    // Today counts as one of the days: 4 weeks go back 27 days, so a period ending on 28 March
    // starts on 1 March.
    firstDay_ = today_.addDays(-(qint64(weeks_) * 7 - 1));
    // Starts at local midnight and is then converted, so that the whole first calendar day is
    // covered although runs are stamped in UTC.
    const QDateTime sinceUtc = QDateTime(firstDay_, QTime(0, 0)).toUTC();
    const QVector<PracticeRun> runs = log_.runs(clientId_, sinceUtc);
    showMinutes();
    showParameters(runs);
    listRuns(runs);
    showSummary(runs);
}

void ProgressView::showMinutes()
{
    const QVector<QPair<QDate, double>> days = log_.minutesPerDay(clientId_, firstDay_, today_);
    QVector<QPointF> bars;
    bars.reserve(days.size());
    // The busiest day sets the top of the scale, rounded up to tens: 34 minutes give 40, and no
    // practice at all gives 10.
    double most = 0.0;
    for (const auto& day : days) {
        // In the middle of its day, as the parameters chart counts days.
        bars.append(QPointF(double(firstDay_.daysTo(day.first)) + 0.5, day.second));
        most = std::max(most, day.second);
    }
    minutesBars_->setSamples(bars);
    // The scale draw is made for one first day, so each refresh needs a new one; the plot deletes
    // the one it replaces.
    minutesPlot_->setAxisScaleDraw(QwtPlot::xBottom, new DayScaleDraw(firstDay_));
    // One more than the distance to today, so that today's bar has its full day: 4 weeks run from
    // 0 to 28. Ticks are a week apart up to 8 weeks, then four weeks: 13 weeks have them at 0, 28,
    // 56 and 84.
    minutesPlot_->setAxisScale(QwtPlot::xBottom, 0, double(firstDay_.daysTo(today_)) + 1, weeks_ <= 8 ? 7 : 28);
    // Whole tens of minutes keep the scale readable; an empty period still has one.
    minutesPlot_->setAxisScale(QwtPlot::yLeft, 0, std::max(10.0, std::ceil(most / 10.0) * 10.0));
    minutesPlot_->replot();
}

void ProgressView::showParameters(const QVector<PracticeRun>& runs)
{
    QVector<QPointF> delays;
    QVector<QPointF> pitches;
    for (const PracticeRun& run : runs) {
        // A playback plays a file as it is: no feedback parameters to show.
        if (run.mode == PracticeRun::Mode::Playback)
            continue;
        // The time of day is part of the position, so several runs on one day stand side by side
        // instead of on one vertical line.
        const double x = dayPosition(run.startedUtc, firstDay_);
        delays.append(QPointF(x, run.delayMs));
        pitches.append(QPointF(x, run.pitchPercent));
    }
    delayCurve_->setSamples(delays);
    pitchCurve_->setSamples(pitches);
    parametersPlot_->setAxisScaleDraw(QwtPlot::xBottom, new DayScaleDraw(firstDay_));
    // Same range and steps as in showMinutes(); change both together, or a day no longer sits at
    // the same place on the two scales.
    parametersPlot_->setAxisScale(QwtPlot::xBottom, 0, double(firstDay_.daysTo(today_)) + 1,
                                  weeks_ <= 8 ? 7 : 28);
    parametersPlot_->replot();
}

void ProgressView::listRuns(const QVector<PracticeRun>& runs)
{
    // Keeps the list from repainting while it is refilled. Any way out added before the end must
    // switch updates on again.
    runList_->setUpdatesEnabled(false);
    runList_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(runs.size());
    // Newest first: the latest sessions are what a therapist looks for.
    for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
        // Made without a parent; addTopLevelItems() below hands the whole batch to the list, which
        // then owns it.
        auto* item = new QTreeWidgetItem;
        const QDateTime local = run->startedUtc.toLocalTime();
        item->setText(Started, local.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
        item->setData(Started, kStartedRole, run->startedUtc);
        item->setText(Duration, durationText(run->durationS));
        const bool playback = run->mode == PracticeRun::Mode::Playback;
        switch (run->mode) {
        case PracticeRun::Mode::Feedback: item->setText(Mode, tr("Biofeedback")); break;
        case PracticeRun::Mode::Recording: item->setText(Mode, tr("Gravação")); break;
        case PracticeRun::Mode::Playback: item->setText(Mode, tr("Reprodução")); break;
        }
        // For a playback the delay, pitch and algorithm cells stay blank, while its volume is
        // still shown.
        if (!playback) {
            item->setText(Delay, tr("%1 ms").arg(run->delayMs));
            item->setText(Pitch, tr("%1 %").arg(run->pitchPercent));
            item->setText(Algorithm, run->algorithm == 1 ? tr("frequência") : tr("tempo"));
        }
        item->setText(Volume, tr("%1 %").arg(run->volumePercent));
        if (!run->recordingFile.isEmpty()) {
            item->setText(Recording, QFileInfo(run->recordingFile).fileName());
            item->setToolTip(Recording, QDir::toNativeSeparators(run->recordingFile));
            // Set only when there is a file, so a row without this value is one that cannot be
            // played.
            item->setData(Recording, kRecordingRole, run->recordingFile);
        }
        items.append(item);
    }
    runList_->addTopLevelItems(items);
    for (int column = 0; column < ColumnCount; ++column)
        runList_->resizeColumnToContents(column);
    runList_->setUpdatesEnabled(true);
    // The old selection went with the old rows, so the button is set here rather than left to a
    // selection signal.
    enablePlayButton();
}

void ProgressView::showSummary(const QVector<PracticeRun>& runs)
{
    // Adds up seconds and rounds once at the end: three runs of 20 s make 1 minute, where rounding
    // each would make 0.
    double seconds = 0.0;
    for (const PracticeRun& run : runs)
        seconds += run.durationS;
    summary_->setText(tr("Sessões: %1 · minutos: %2").arg(runs.size()).arg(std::llround(seconds / 60.0)));
}

void ProgressView::enablePlayButton()
{
    playButton_->setEnabled(!chosenRecording().isEmpty());
}

QString ProgressView::chosenRecording() const
{
    const QList<QTreeWidgetItem*> chosen = runList_->selectedItems();
    if (chosen.isEmpty())
        return QString();
    // A row that was given no path yields an empty string, the same answer as no selection.
    return chosen.front()->data(Recording, kRecordingRole).toString();
}

bool ProgressView::playChosenRecording()
{
    const QString path = chosenRecording();
    if (path.isEmpty())
        return false;
    // Looked up at the moment of playing, because the file may have gone since the run was logged.
    if (!QFileInfo::exists(path)) {
        tell(tr("A gravação %1 já não existe.\nFoi apagada ou mudada de pasta.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Without a callback the answer is false; otherwise it is whatever the callback returns.
    return playRecording_ && playRecording_(path);
}

// Returns true only once the file is in place. Closing the file dialog also gives false, but
// without a message. The log is asked by client alone, so the period shown does not limit the
// export.
bool ProgressView::exportCsv()
{
    std::optional<Client> client;
    if (clientId_)
        client = clients_.client(*clientId_);
    const QString baseName = client ? client->name : tr("todas as sessões");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString proposal = QDir(folder).filePath(tr("Prática - %1.csv").arg(baseName));
    const QString path = FileDialogs::getSaveFileName(this, tr("Exportar o registo de prática"), proposal,
                                                      tr("Ficheiros CSV (*.csv)"));
    if (path.isEmpty())
        return false;
    // QSaveFile: an existing file is replaced only by a complete export.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        tell(tr("Não foi possível criar o ficheiro %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    if (!log_.writeCsv(clientId_, file)) {
        // Drops what was written so far, so a file already at that path keeps its old contents.
        file.cancelWriting();
        tell(tr("Não foi possível ler o registo de prática:\n%1").arg(log_.lastError()));
        return false;
    }
    // Only here does the new file take its final name; an earlier write error also shows up as a
    // failed commit.
    if (!file.commit()) {
        tell(tr("Não foi possível guardar o ficheiro %1:\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    return true;
}

void ProgressView::tell(const QString& text)
{
    UserPrompt::warning(this, appName(), text);
}
