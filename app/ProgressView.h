#pragma once

#include "PracticeLog.h"

#include <QDate>
#include <QDialog>
#include <QVector>

#include <functional>
#include <optional>

class ClientList;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QwtPlot;
class QwtPlotBarChart;
class QwtPlotCurve;

// One client's practice for a therapist to read: the minutes practised per
// day over the last weeks as bars, the delay and pitch of each feedback run
// over the same days, and the list of runs, newest first, with their
// recordings. A recording is opened through the window's own playback (the
// play function given); the whole log of the client is exported as CSV.
//
// GUI thread only.
class ProgressView : public QDialog {
    Q_OBJECT

public:
    static constexpr int kDefaultWeeks = 8;

    // Plays a recording through the window; false when it could not (the
    // window has said why).
    using PlayRecording = std::function<bool(const QString& path)>;

    ProgressView(const ClientList& clients, const PracticeLog& log, PlayRecording playRecording,
                 QWidget* parent = nullptr);

    // Shows the practice of the client (none: every run, whoever practised)
    // in the weeks that end with today.
    void showClient(std::optional<qint64> clientId, QDate today = QDate::currentDate());
    // Shows the given number of weeks, one of the period list's entries.
    void showWeeks(int weeks);

    // Asks where to save and writes the client's whole log there as CSV; an
    // existing file is replaced only once the new one is complete.
    bool exportCsv();
    // Plays the recording of the run chosen in the list.
    bool playChosenRecording();

    // The parts tests and the manual's pictures look at.
    QwtPlot* minutesPlot() const { return minutesPlot_; }
    QwtPlotBarChart* minutesBars() const { return minutesBars_; }
    QwtPlot* parametersPlot() const { return parametersPlot_; }
    QwtPlotCurve* delayCurve() const { return delayCurve_; }
    QwtPlotCurve* pitchCurve() const { return pitchCurve_; }
    QTreeWidget* runList() const { return runList_; }
    QComboBox* periodChoice() const { return periodChoice_; }
    QPushButton* playButton() const { return playButton_; }
    QPushButton* exportButton() const { return exportButton_; }
    QLabel* summaryLabel() const { return summary_; }
    QDate firstDay() const { return firstDay_; }

private:
    enum RunColumn { Started, Duration, Mode, Delay, Pitch, Volume, Algorithm, Recording, ColumnCount };

    void buildCharts();
    QWidget* buildRunList();
    void refresh();
    void showMinutes();
    void showParameters(const QVector<PracticeRun>& runs);
    void listRuns(const QVector<PracticeRun>& runs);
    void showSummary(const QVector<PracticeRun>& runs);
    void enablePlayButton();
    QString chosenRecording() const;
    void tell(const QString& text);

    const ClientList& clients_;
    const PracticeLog& log_;
    PlayRecording playRecording_;
    std::optional<qint64> clientId_;
    QDate today_;
    QDate firstDay_;
    int weeks_ = kDefaultWeeks;

    QComboBox* periodChoice_ = nullptr;
    QLabel* summary_ = nullptr;
    QwtPlot* minutesPlot_ = nullptr;
    QwtPlotBarChart* minutesBars_ = nullptr;
    QwtPlot* parametersPlot_ = nullptr;
    QwtPlotCurve* delayCurve_ = nullptr;
    QwtPlotCurve* pitchCurve_ = nullptr;
    QTreeWidget* runList_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QPushButton* exportButton_ = nullptr;
};
