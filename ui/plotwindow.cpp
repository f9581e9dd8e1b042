// The live plots window.
#include "ui/plotwindow.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/export_file.h"
#include "ui/icon.h"

namespace korvelan {

namespace {

// Redrawing every chart costs a few milliseconds: a few times a second keeps
// the curves live and the run loop at full pace.
constexpr int kRefreshMs = 200;

// Axis limits on round numbers (1, 2 or 5 times a power of ten) around
// [low, high], four to ten steps apart, and the tick count that marks each.
// A single value gets room of its own size, or of 1 at zero.
struct AxisLimits {
    double low, high;
    int ticks;
};
AxisLimits RoundLimits(double low, double high) {
    if (low == high) {
        const double room = low == 0 ? 1 : std::abs(low) / 10;
        low -= room;
        high += room;
    }
    const double rough = (high - low) / 4;
    if (!std::isfinite(rough) || rough <= 0) return {low, high, 5};
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * magnitude;
    for (const double m : {1.0, 2.0, 5.0}) {
        if (m * magnitude >= rough) {
            step = m * magnitude;
            break;
        }
    }
    const double first = std::floor(low / step) * step, last = std::ceil(high / step) * step;
    return {first, last, static_cast<int>(std::lround((last - first) / step)) + 1};
}

// Every change of an axis lays its chart out anew, which costs more than
// drawing the line: an axis stays as it is while the data lie inside it and
// fill a quarter of it at least. The pass axis leaves room for the passes to come.
void Fit(QValueAxis* axis, double low, double high, bool growing) {
    const double min = axis->min(), max = axis->max();
    if (low >= min && high <= max && 4 * (high - low) >= max - min && high > low) return;
    if (growing) high = low + 1.5 * (high - low);
    const AxisLimits limits = RoundLimits(low, high);
    if (limits.low == min && limits.high == max) return;
    axis->setRange(limits.low, limits.high);
    axis->setTickCount(limits.ticks);
}

}  // namespace

TPlotWindow::TPlotWindow(const LivePlots& plots, QWidget* parent)
    : QMainWindow(parent), plots_(plots) {
    setObjectName("PlotWindow");
    setWindowFlag(Qt::Window);
    setWindowTitle("Korvelan Plots");
    setWindowIcon(KorvelanIcon());
    BuildMenu();
    BuildCharts();
    Relayout();
    resize(760, 720);

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(kRefreshMs);
    connect(refreshTimer_, &QTimer::timeout, this, &TPlotWindow::Refresh);
}

TPlotWindow::~TPlotWindow() = default;

void TPlotWindow::BuildMenu() {
    auto guarded = [this](void (TPlotWindow::*handler)()) {
        return [this, handler] { Guarded([this, handler] { (this->*handler)(); }); };
    };
    File1 = menuBar()->addMenu("File");
    SaveCsv1 = File1->addAction("Save as CSV...");
    SavePng1 = File1->addAction("Save as PNG...");
    File1->addSeparator();
    Close1 = File1->addAction("Close");
    Close1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(SaveCsv1, &QAction::triggered, this, guarded(&TPlotWindow::SaveCsv1Click));
    connect(SavePng1, &QAction::triggered, this, guarded(&TPlotWindow::SavePng1Click));
    connect(Close1, &QAction::triggered, this, &QWidget::close);

    Curves1 = menuBar()->addMenu("Curves");
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        CurveItems[q] = Curves1->addAction(kPlotQuantities[q].caption);
        CurveItems[q]->setCheckable(true);
        CurveItems[q]->setChecked(true);
        connect(CurveItems[q], &QAction::triggered, this, &TPlotWindow::CurveClick);
    }
}

void TPlotWindow::BuildCharts() {
    chartArea_ = new QWidget(this);
    grid_ = new QGridLayout(chartArea_);
    grid_->setContentsMargins(2, 2, 2, 2);
    grid_->setSpacing(2);
    setCentralWidget(chartArea_);
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        Chart& c = charts_[q];
        auto* chart = new QChart;
        chart->setTitle(kPlotQuantities[q].caption);
        chart->legend()->hide();
        chart->setMargins(QMargins(4, 4, 4, 4));
        c.series = new QLineSeries(chart);
        chart->addSeries(c.series);
        c.x = new QValueAxis(chart);
        c.x->setLabelFormat("%.0f");
        c.x->setTitleText("pass");
        c.y = new QValueAxis(chart);
        c.y->setLabelFormat("%g");
        chart->addAxis(c.x, Qt::AlignBottom);
        chart->addAxis(c.y, Qt::AlignLeft);
        c.series->attachAxis(c.x);
        c.series->attachAxis(c.y);
        c.view = new QChartView(chart, chartArea_);
        c.view->setObjectName(QString("Chart%1").arg(q));
    }
}

void TPlotWindow::Relayout() {
    for (const Chart& c : charts_) grid_->removeWidget(c.view);
    int placed = 0;
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        const bool on = CurveItems[q]->isChecked();
        charts_[q].view->setVisible(on);
        if (on) {
            grid_->addWidget(charts_[q].view, placed / 2, placed % 2);
            ++placed;
        }
    }
}

void TPlotWindow::CurveClick() {
    Relayout();
    shownVersion_ = std::numeric_limits<std::uint64_t>::max();
    Refresh();
}

void TPlotWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    Refresh();
    refreshTimer_->start();
}

void TPlotWindow::hideEvent(QHideEvent* event) {
    refreshTimer_->stop();
    QMainWindow::hideEvent(event);
}

void TPlotWindow::Refresh() {
    if (plots_.Version() == shownVersion_) return;
    shownVersion_ = plots_.Version();
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        if (CurveItems[q]->isChecked()) RefreshChart(q);
    }
}

void TPlotWindow::RefreshChart(int quantity) {
    const Chart& c = charts_[quantity];
    std::vector<PlotPoint> points = plots_.Curve(quantity).Points();
    // More points than the chart is wide in pixels only cost drawing time:
    // the lowest and highest of each column's worth show the same.
    const std::size_t columns = std::max(64, c.view->width());
    if (points.size() > 2 * columns) points = MinMaxMerge(points, points.size() / columns + 1);

    QList<QPointF> line;
    line.reserve(static_cast<qsizetype>(points.size()));
    double low = 0, high = 0;
    for (const PlotPoint& p : points) {
        // Values beyond the chart's doubles (and NaN) cannot be drawn; the CSV keeps them.
        const double value = static_cast<double>(p.value);
        if (!std::isfinite(value)) continue;
        if (line.isEmpty() || value < low) low = value;
        if (line.isEmpty() || value > high) high = value;
        line.append(QPointF(static_cast<double>(p.pass), value));
    }
    c.series->replace(line);
    if (points.empty()) return;
    Fit(c.x, static_cast<double>(points.front().pass), static_cast<double>(points.back().pass),
        true);
    if (!line.isEmpty()) Fit(c.y, low, high, false);
}

void TPlotWindow::SaveCsv1Click() {
    const QString chosen = CurrentDialogs().exportFileName(this, kCsvFilter, "csv");
    if (chosen.isEmpty()) return;
    WriteExportFile(chosen, plots_.Csv());
}

void TPlotWindow::SavePng1Click() {
    const QString chosen = CurrentDialogs().exportFileName(this, kPngFilter, "png");
    if (chosen.isEmpty()) return;
    Refresh();
    WritePngFile(chosen, chartArea_->grab().toImage());
}

}  // namespace korvelan
