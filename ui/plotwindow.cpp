// SPDX-License-Identifier: MIT
// The live plots window.
#include "ui/plotwindow.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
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

#include "core/quiet_faults.h"
#include "ui/application.h"
#include "ui/dialogs.h"
#include "ui/export_file.h"
#include "ui/icon.h"
#include "view/sample_pace.h"

namespace korvelan {

namespace {

// Redrawing every chart costs a few milliseconds: a few times a second keeps
// the curves live and the run loop at full pace.
constexpr int kRefreshMs = 200;

// Below this a chart's tick labels no longer fit: the window scrolls instead.
constexpr int kMinChartWidth = 280;
constexpr int kMinChartHeight = 170;
// The most ticks an axis gets, however long.
constexpr int kMostTicks = 11;

// The window's size before the screen has its say.
constexpr int kStartWidth = 760;
constexpr int kStartHeight = 720;

// Puts a fit on an axis: its ticks with their labels, its range, its title.
// A log axis's ticks are whole powers of ten, labelled "1e-6".
void ShowAxis(QCategoryAxis* axis, const PlotAxis& fit, const QString& name, bool log = false) {
    for (const QString& label : axis->categoriesLabels()) axis->remove(label);
    axis->setStartValue(fit.Low());
    for (int i = 0; i < fit.TickCount(); ++i)
        axis->append((log ? "1e" : "") + QString::fromStdString(fit.TickLabel(i)), fit.Tick(i));
    axis->setRange(fit.Low(), fit.High());
    // A factor with an offset is too long for a vertical title: the chart's
    // title carries it then.
    QString title = name;
    const QString factor = QString::fromStdString(fit.Factor());
    if (!factor.isEmpty() && (axis->orientation() == Qt::Horizontal || !fit.HasOffset()))
        title += (title.isEmpty() ? "" : "  ") + factor;
    axis->setTitleText(title);
}

// The most ticks whose labels stand apart along `length` pixels: a line and a
// half of text between two ticks of a vertical axis, the widest label and a
// gap between two of a horizontal one.
PlotAxis FitToLength(Extended80 low, Extended80 high, bool whole, double length, bool vertical,
                     const QFont& font) {
    const QFontMetricsF metrics(font);
    if (vertical) {
        const int ticks = 1 + static_cast<int>(length / (1.5 * metrics.lineSpacing()));
        return PlotAxis(low, high, std::clamp(ticks, 2, kMostTicks), whole);
    }
    for (int ticks = kMostTicks;; --ticks) {
        PlotAxis fit(low, high, ticks, whole);
        double widest = 0;
        for (int i = 0; i < fit.TickCount(); ++i)
            widest = std::max(widest,
                              metrics.horizontalAdvance(QString::fromStdString(fit.TickLabel(i))));
        const double room = (fit.TickCount() - 1) * (widest + 2 * metrics.averageCharWidth());
        if (ticks == 2 || room <= length) return fit;
    }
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
        c.xFit = PlotAxis(0, 1, 6, true);
        c.yFit = PlotAxis(0, 1, 6, kPlotQuantities[q].whole);
        ShowAxis(c.x, c.xFit, "pass");
        ShowAxis(c.y, c.yFit, "");
        connect(chart, &QChart::plotAreaChanged, this, [this, q] { PlotAreaChanged(q); });
        c.view = new QChartView(chart, chartArea_);
        c.view->setObjectName(QString("Chart%1").arg(q));
        c.view->setMinimumSize(kMinChartWidth, kMinChartHeight);
    }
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
        Chart& c = charts_[q];
        c.passesFitted = false;
        c.fittedArea = QSizeF();
        // Shown at once: a refit equal to these would not be shown again.
        ShowAxis(c.x, c.xFit = PlotAxis(0, 1, 6, !TimeAxis1->isChecked()),
                 TimeAxis1->isChecked() ? "time" : "pass");
        ShowAxis(c.y, c.yFit = PlotAxis(0, 1, 6, kPlotQuantities[q].whole), "");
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
    if (c.refitQueued || c.view->chart()->plotArea().size() == c.fittedArea) return;
    c.refitQueued = true;
    QTimer::singleShot(0, this, [this, quantity] {
        charts_[quantity].refitQueued = false;
        if (CurveItems[quantity]->isChecked()) RefreshChart(quantity);
    });
}

void TPlotWindow::RefreshChart(int quantity) {
    // Values beyond a double's range are drawn scaled; what the drawing
    // raises stays out of the run's fault checks.
    QuietFaults quiet;
    Chart& c = charts_[quantity];
    QChart* chart = c.view->chart();
    const QSizeF area = chart->plotArea().size();
    std::vector<PlotPoint> points = plots_.Curve(quantity).Points();
    // More points than the chart is wide in pixels only cost drawing time:
    // the lowest and highest of each column's worth show the same.
    const std::size_t columns = std::max(64, static_cast<int>(area.width()));
    if (points.size() > 2 * columns) points = MinMaxMerge(points, points.size() / columns + 1);

    // The drift spans decades as dt shrinks: by default its size is drawn on
    // a log axis, where a drift of exactly 0 (the first sample) has no place.
    const bool log = quantity == kEnergyDrift && !LinearDriftAxis1->isChecked();
    // The pass axis spans the curve's samples, drawn or not, as the other
    // charts' do.
    const bool sampled = !points.empty();
    const Extended80 first = sampled ? points.front().pass : 0;
    const Extended80 last = sampled ? points.back().pass : 0;
    if (log) {
        std::vector<PlotPoint> sizes;
        sizes.reserve(points.size());
        for (const PlotPoint& p : points) {
            if (p.value != 0) sizes.push_back({p.pass, std::log10(std::fabs(p.value))});
        }
        points = std::move(sizes);
    }
    // Time is pass x dt; the pass axis's whole-number ticks do not apply.
    const bool time = TimeAxis1->isChecked();
    const Extended80 perPass = time ? plots_.Dt() : 1;
    const QString xName = time ? "time" : "pass";

    // The finite extremes, and what cannot be drawn (the CSV keeps it).
    Extended80 low = 0, high = 0;
    bool finite = false, nan = false, plusInf = false, minusInf = false;
    for (const PlotPoint& p : points) {
        if (std::isnan(p.value)) {
            nan = true;
        } else if (std::isinf(p.value)) {
            (p.value > 0 ? plusInf : minusInf) = true;
        } else {
            if (!finite || p.value < low) low = p.value;
            if (!finite || p.value > high) high = p.value;
            finite = true;
        }
    }

    // Every change of an axis lays its chart out anew, which costs more than
    // drawing the line: an axis stays while the data lie on it and fill a
    // quarter of it, unless the plot area changed size.
    if (!sampled) {
        c.passesFitted = false;
    } else {
        const bool resized = area != c.fittedArea && !area.isEmpty();
        // The pass axis leaves room for the passes to come when they outgrow
        // it; fitted to passes already made, it takes just them.
        // A new size only changes the ticks: the span stays, so that charts
        // whose labels differ in width still show the same passes.
        const bool left = !c.xFit.Holds(first * perPass, last * perPass);
        if (resized || left) {
            const bool growing = left && c.passesFitted;
            const bool kept = !left && c.passesFitted && c.passEnd >= last;
            c.passesFitted = true;
            c.passEnd = first == last ? first + 1
                        : growing     ? first + 1.5L * (last - first)
                        : kept        ? c.passEnd
                                      : last;
            const Extended80 end = c.passEnd;
            const PlotAxis fit = FitToLength(first * perPass, end * perPass, !time, area.width(),
                                             false, c.x->labelsFont());
            if (!(fit == c.xFit)) ShowAxis(c.x, c.xFit = fit, xName);
        }
        if (finite && (resized || !c.yFit.Holds(low, high))) {
            const PlotAxis fit = FitToLength(low, high, kPlotQuantities[quantity].whole || log,
                                             area.height(), true, c.y->labelsFont());
            if (!(fit == c.yFit)) ShowAxis(c.y, c.yFit = fit, log ? "|drift|" : "", log);
        }
        if (!area.isEmpty()) c.fittedArea = area;
    }
    if (c.x->titleText() != xName && !c.xFit.HasOffset()) ShowAxis(c.x, c.xFit, xName);

    // The title names what is not drawn, a factor too long for the axis, and
    // why the energy and the weighted momentum are not conserved.
    QStringList undrawn;
    if (minusInf) undrawn << "-inf";
    if (plusInf) undrawn << "inf";
    if (nan) undrawn << "NaN";
    QString title = kPlotQuantities[quantity].caption;
    if (!undrawn.isEmpty()) title += " (not drawn: " + undrawn.join(", ") + ")";
    const bool conservedQuantity =
        quantity == kEnergy || quantity == kEnergyDrift || quantity == kWeightedMomentum;
    if (conservedQuantity && !plots_.Watch().Conserved())
        title += "<br>not conserved: " + QString::fromStdString(plots_.Watch().Why());
    if (c.yFit.HasOffset()) title += "<br>" + QString::fromStdString(c.yFit.Factor());
    if (chart->title() != title) chart->setTitle(title);

    QList<QPointF> line;
    line.reserve(static_cast<qsizetype>(points.size()));
    for (const PlotPoint& p : points) {
        if (std::isfinite(p.value))
            line.append(QPointF(c.xFit.Drawn(p.pass * perPass), c.yFit.Drawn(p.value)));
    }
    c.series->replace(line);
    // A line of one point draws nothing: its marker shows it.
    if (c.series->pointsVisible() != (line.size() == 1))
        c.series->setPointsVisible(line.size() == 1);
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
