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

// Limits of an axis with a little room around the data; a flat curve gets
// room of its own size, or of 1 at zero.
std::pair<double, double> Padded(double low, double high) {
    if (low == high) {
        const double room = low == 0 ? 1 : std::abs(low) / 10;
        return {low - room, high + room};
    }
    const double room = (high - low) / 20;
    return {low - room, high + room};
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
    // The passes fill the width; a single one sits in the middle.
    const double first = points.empty() ? 0 : static_cast<double>(points.front().pass);
    const double last = points.empty() ? 1 : static_cast<double>(points.back().pass);
    const auto [left, right] = first == last ? Padded(first, last) : std::pair{first, last};
    c.x->setRange(left, right);
    c.x->applyNiceNumbers();
    const auto [bottom, top] = line.isEmpty() ? std::pair{0.0, 1.0} : Padded(low, high);
    c.y->setRange(bottom, top);
    c.y->applyNiceNumbers();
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
