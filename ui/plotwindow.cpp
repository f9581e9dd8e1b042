// SPDX-License-Identifier: MIT
// The live plots window.
#include "ui/plotwindow.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/quiet_faults.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/export_file.h"
#include "ui/icon.h"
#include "view/sample_pace.h"

namespace korvelan {

namespace {

// A chart view that adds the time its painting takes to a count, for the
// plot window's redraw budget.
class TimedChartView : public QChartView {
public:
    TimedChartView(QChart* chart, QWidget* parent, std::int64_t& paintNs)
        : QChartView(chart, parent), paintNs_(paintNs) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QElapsedTimer clock;
        clock.start();
        QChartView::paintEvent(event);
        paintNs_ += clock.nsecsElapsed();
    }

private:
    std::int64_t& paintNs_;
};

// Redrawing every chart costs a few milliseconds: a few times a second keeps
// the curves live and the run loop at full pace.

// Below this a chart's tick labels no longer fit: the window scrolls instead.
constexpr int kMinChartWidth = 280;
constexpr int kMinChartHeight = 170;

// The window's size before the screen has its say.
constexpr int kStartWidth = 760;
constexpr int kStartHeight = 720;

// Puts what an axis shows on it.
void ShowOnAxis(QCategoryAxis* axis, const AxisShown& shown) {
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    axis->setStartValue(shown.low);
    for (const AxisShown::Tick& tick : shown.ticks)
        axis->append(QString::fromStdString(tick.label), tick.at);
    axis->setRange(shown.low, shown.high);
    axis->setTitleText(QString::fromStdString(shown.title));
}

// How the axis's font draws its tick labels.
LabelMetrics MetricsOf(const QFont& font) {
    auto metrics = std::make_shared<const QFontMetricsF>(font);
    return {metrics->lineSpacing(), metrics->averageCharWidth(),
            [metrics](const std::string& label) {
                return metrics->horizontalAdvance(QString::fromStdString(label));
            }};
}

PlotArea AreaOf(const QSizeF& size) {
    return {size.width(), size.height()};
}

// A count's axis has whole-number ticks.
TickValues ValuesOf(int quantity) {
    return kPlotQuantities[quantity].whole ? TickValues::Whole : TickValues::Any;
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
    IntervalLabel = new QLabel(this);
    IntervalLabel->setObjectName("IntervalLabel");
    statusBar()->addWidget(IntervalLabel);
    FitIntoScreen();
    Relayout();

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(static_cast<int>(kPlotRefreshMs));
    connect(refreshTimer_, &QTimer::timeout, this, &TPlotWindow::TimedRefresh);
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

    Axes1 = menuBar()->addMenu("Axes");
    TimeAxis1 = Axes1->addAction("Time axis");
    LinearDriftAxis1 = Axes1->addAction("Linear drift axis");
    for (QAction* item : {TimeAxis1, LinearDriftAxis1}) {
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, &TPlotWindow::AxisClick);
    }
}

void TPlotWindow::FitIntoScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(kStartWidth, kStartHeight);
        return;
    }
    // The frame is not known before the first show: leave room for a usual one.
    const QRect area = screen->availableGeometry().adjusted(0, 0, -16, -48);
    resize(std::max(minimumWidth(), std::min(kStartWidth, area.width())),
           std::max(minimumHeight(), std::min(kStartHeight, area.height())));
    move(area.topLeft());
}

void TPlotWindow::BuildCharts() {
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    chartArea_ = new QWidget(scroll_);
    grid_ = new QGridLayout(chartArea_);
    grid_->setContentsMargins(2, 2, 2, 2);
    grid_->setSpacing(2);
    scroll_->setWidget(chartArea_);
    setCentralWidget(scroll_);
    setMinimumSize(kMinChartWidth + 40, kMinChartHeight + 60);
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        Chart& c = charts_[q];
        auto* chart = new QChart;
        chart->setTitle(kPlotQuantities[q].caption);
        chart->legend()->hide();
        c.series = new QLineSeries(chart);
        chart->addSeries(c.series);
        c.x = new QCategoryAxis(chart);
        c.y = new QCategoryAxis(chart);
        // The tick count keeps the labels apart; a number cut to "100..."
        // would be read as another.
        for (QCategoryAxis* axis : {c.x, c.y}) {
            axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
            axis->setTruncateLabels(false);
        }
        chart->addAxis(c.x, Qt::AlignBottom);
        chart->addAxis(c.y, Qt::AlignLeft);
        c.series->attachAxis(c.x);
        c.series->attachAxis(c.y);
        // The last pass label stands centred on the right end of the plot
        // area: the margin keeps its second half, six digits wide at most,
        // inside the chart. A fixed one, so that a new pass axis does not lay
        // the chart out once more.
        const double half = QFontMetricsF(c.x->labelsFont()).horizontalAdvance("000000") / 2;
        chart->setMargins(QMargins(4, 4, 4 + static_cast<int>(std::ceil(half)), 4));
        Apply(q, StartChart(c.fit, PassUnit::Pass, ValuesOf(q)));
        connect(chart, &QChart::plotAreaChanged, this, [this, q] { PlotAreaChanged(q); });
        c.view = new TimedChartView(chart, chartArea_, paintNs_);
        c.view->setObjectName(QString("Chart%1").arg(q));
        c.view->setMinimumSize(kMinChartWidth, kMinChartHeight);
    }
}

void TPlotWindow::TimedRefresh() {
    // The last refresh and the painting it caused set the wait after this one.
    refreshTimer_->setInterval(static_cast<int>(PlotRefreshInterval(refreshNs_ + paintNs_)));
    paintNs_ = 0;
    QElapsedTimer clock;
    clock.start();
    Refresh();
    refreshNs_ = clock.nsecsElapsed();
}

int TPlotWindow::Columns() const {
    return width() >= 2 * kMinChartWidth + 40 ? 2 : 1;
}

void TPlotWindow::Relayout() {
    columns_ = Columns();
    for (const Chart& c : charts_) grid_->removeWidget(c.view);
    int placed = 0;
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        const bool on = CurveItems[q]->isChecked();
        charts_[q].view->setVisible(on);
        if (on) {
            grid_->addWidget(charts_[q].view, placed / columns_, placed % columns_);
            ++placed;
        }
    }
}

void TPlotWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (Columns() != columns_) Relayout();
}

void TPlotWindow::CurveClick() {
    Relayout();
    shownVersion_ = std::numeric_limits<std::uint64_t>::max();
    Refresh();
}

void TPlotWindow::AxisClick() {
    RefitAll();
    shownVersion_ = std::numeric_limits<std::uint64_t>::max();
    Refresh();
}

void TPlotWindow::RefitAll() {
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        // Shown at once: a refit equal to these would not be shown again.
        const PassUnit unit = TimeAxis1->isChecked() ? PassUnit::Time : PassUnit::Pass;
        Apply(q, StartChart(charts_[q].fit, unit, ValuesOf(q)));
    }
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
    // A new world's curves get axes of their own, not the last world's.
    if (plots_.Generation() != shownGeneration_) {
        shownGeneration_ = plots_.Generation();
        RefitAll();
    }
    IntervalLabel->setText(QString::fromStdString(SampleIntervalText(plots_.Interval())));
    for (int q = 0; q < kPlotQuantityCount; ++q) {
        if (CurveItems[q]->isChecked()) RefreshChart(q);
    }
}

// A new size of the plot area can take more or fewer ticks. The chart is in
// the middle of its layout here: the axes change once it is done.
void TPlotWindow::PlotAreaChanged(int quantity) {
    Chart& c = charts_[quantity];
    if (c.refitQueued || AreaOf(c.view->chart()->plotArea().size()) == c.fit.fittedArea) return;
    c.refitQueued = true;
    QTimer::singleShot(0, this, [this, quantity] {
        charts_[quantity].refitQueued = false;
        if (CurveItems[quantity]->isChecked()) RefreshChart(quantity);
    });
}

void TPlotWindow::RefreshChart(int quantity) {
    // What the drawing raises stays out of the run's fault checks.
    QuietFaults quiet;
    Chart& c = charts_[quantity];
    ChartData data;
    data.points = plots_.Curve(quantity).Points();
    data.area = AreaOf(c.view->chart()->plotArea().size());
    data.values = ValuesOf(quantity);
    const bool log = quantity == kEnergyDrift && !LinearDriftAxis1->isChecked();
    data.scale = log ? AxisScale::Log : AxisScale::Linear;
    data.unit = TimeAxis1->isChecked() ? PassUnit::Time : PassUnit::Pass;
    data.dt = plots_.Dt();
    data.xLabels = MetricsOf(c.x->labelsFont());
    data.yLabels = MetricsOf(c.y->labelsFont());
    data.caption = kPlotQuantities[quantity].caption;
    const bool conservedQuantity =
        quantity == kEnergy || quantity == kEnergyDrift || quantity == kWeightedMomentum;
    if (conservedQuantity && !plots_.Watch().Conserved()) data.notConserved = plots_.Watch().Why();
    Apply(quantity, FitChart(c.fit, std::move(data)));
}

void TPlotWindow::Apply(int quantity, const ChartUpdate& update) {
    Chart& c = charts_[quantity];
    if (update.x) ShowOnAxis(c.x, *update.x);
    if (update.y) ShowOnAxis(c.y, *update.y);
    if (update.title) {
        QChart* chart = c.view->chart();
        const QString title = QString::fromStdString(*update.title);
        if (chart->title() != title) chart->setTitle(title);
    }
    if (update.line) {
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(update.line->size()));
        for (const ChartPoint& p : *update.line) line.append(QPointF(p.x, p.y));
        c.series->replace(line);
        if (c.series->pointsVisible() != update.marker) c.series->setPointsVisible(update.marker);
    }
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
    WritePngFile(chosen, TitledImage(chartArea_->grab().toImage(), PngTitle()));
}

// "ring.gwo, passes 0 to 1200": which world and which passes a saved picture shows.
QString TPlotWindow::PngTitle() const {
    QString title = worldName ? worldName() : QString();
    if (title.isEmpty()) title = "Untitled world";
    if (plots_.Sampled()) {
        title += plots_.FirstPass() == plots_.LastPass()
                     ? QString(", pass %1").arg(plots_.FirstPass())
                     : QString(", passes %1 to %2").arg(plots_.FirstPass()).arg(plots_.LastPass());
    }
    return title;
}

QImage TPlotWindow::TitledImage(const QImage& charts, const QString& title) const {
    const QFontMetrics metrics(font());
    const int band = metrics.height() * 2;
    QImage image(charts.width(), charts.height() + band, QImage::Format_ARGB32);
    image.setDevicePixelRatio(charts.devicePixelRatio());
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const qreal ratio = charts.devicePixelRatio();
    const QRectF top(0, 0, charts.width() / ratio, band);
    painter.drawText(top, Qt::AlignCenter, title);
    painter.drawImage(QPointF(0, band), charts);
    return image;
}

}  // namespace korvelan
