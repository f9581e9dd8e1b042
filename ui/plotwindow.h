// SPDX-License-Identifier: MIT
// The live plots: a non-modal window with one chart per quantity of the world
// against the pass number, each switched on and off from its Curves menu.
#pragma once

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>

#include "view/fit_chart.h"
#include "view/live_plots.h"
#include "view/plot_axis.h"

class QAction;
class QCategoryAxis;
class QChartView;
class QGridLayout;
class QLabel;
class QImage;
class QLineSeries;
class QMenu;
class QScrollArea;
class QTimer;

namespace korvelan {

class TPlotWindow : public QMainWindow {
    Q_OBJECT
public:
    // Shows `plots`, which the main window fills.
    TPlotWindow(const LivePlots& plots, QWidget* parent);
    ~TPlotWindow() override;

    QMenu* File1;
    QAction* SaveCsv1;
    QAction* SavePng1;
    QAction* Close1;
    QMenu* Curves1;
    std::array<QAction*, kPlotQuantityCount> CurveItems{};
    QMenu* Axes1;
    QAction* TimeAxis1;         // time (pass x dt) along the bottom instead of the pass
    QAction* LinearDriftAxis1;  // the energy drift itself instead of |drift| on a log axis
    QLabel* IntervalLabel;      // how often the plots sample: "every 20 passes"

    // The world's file name, for the title of a saved picture; "" for none.
    std::function<QString()> worldName;

    // Brings the charts up to the plots' data now. While the window is shown
    // it does so itself, up to five times a second when the data changed.
    void Refresh();
    // What a saved picture of the plots is titled with: "ring.gwo, passes 0 to 1200".
    QString PngTitle() const;

    // One quantity's chart, its line and its axes. The line is in the axes'
    // drawn units: their titles say what those stand for.
    QChartView* ChartView(int quantity) const { return charts_[quantity].view; }
    QLineSeries* Series(int quantity) const { return charts_[quantity].series; }
    QCategoryAxis* AxisX(int quantity) const { return charts_[quantity].x; }
    QCategoryAxis* AxisY(int quantity) const { return charts_[quantity].y; }

public slots:
    void SaveCsv1Click();
    void SavePng1Click();
    void CurveClick();
    void AxisClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Chart {
        QChartView* view = nullptr;
        QLineSeries* series = nullptr;
        QCategoryAxis* x = nullptr;
        QCategoryAxis* y = nullptr;
        ChartFit fit;  // what the axes show, and what they were fitted to
        bool refitQueued = false;
    };
    void BuildMenu();
    void BuildCharts();
    // Places the charts that are switched on, two to a row when the window is
    // wide enough, else one.
    void Relayout();
    int Columns() const;
    // Brings one chart up to its curve; its axes are fitted anew when the
    // data leave them or the plot area changed size.
    void RefreshChart(int quantity);
    // Puts a fit's changes on the quantity's chart.
    void Apply(int quantity, const ChartUpdate& update);
    void PlotAreaChanged(int quantity);
    // The timer's refresh: the next one comes after an interval that keeps
    // the redraws a small share of the run's time.
    void TimedRefresh();
    // Every chart's axes are fitted anew at its next refresh.
    void RefitAll();
    // The charts under a band with the title.
    QImage TitledImage(const QImage& charts, const QString& title) const;
    // Inside the screen's available area, however large the scale factor.
    void FitIntoScreen();

    const LivePlots& plots_;
    QScrollArea* scroll_ = nullptr;
    QWidget* chartArea_ = nullptr;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
    std::array<Chart, kPlotQuantityCount> charts_;
    QTimer* refreshTimer_ = nullptr;
    // The redraw budget: what the last refresh took, and the charts' painting
    // since, which that refresh caused.
    std::int64_t refreshNs_ = 0;
    std::int64_t paintNs_ = 0;
    std::uint64_t shownVersion_ = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t shownGeneration_ = 0;
};

}  // namespace korvelan
