// SPDX-License-Identifier: MIT
// Passes per second of the real window's run loop on a full 48-gravon world,
// against the engine's steps per second, for each law, with "Show Listing" off
// and on. The window runs offscreen; each pass draws its image and, with the
// listing on, rewrites all its cells. Both step on every usable core, as the
// program does, and are timed by the wall clock. After the usual output a table
// gives the window's rate as a share of the engine's, and the rate with the live
// plots open (PE, listing off) as a share of the rate without them, and the
// same with the live centre-of-mass fields and the time label shown. The Draw
// benchmarks time the world drawing alone onto the window's image, with slot
// numbers or trails on or off, and Plots/Refresh one redraw of the plot window.
//
//   QT_QPA_PLATFORM=offscreen build/bench/window/bench_window --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_worlds.h"
#include "bench/best_times.h"
#include "core/step.h"
#include "core/worker_team.h"
#include "documents/start_file.h"
#include "documents/world_file.h"
#include "documents/world_record.h"
#include "ui/application.h"
#include "ui/fonts.h"
#include "ui/image_canvas.h"
#include "ui/mainform_driven.h"
#include "ui/plotwindow.h"
#include "ui/program_state.h"
#include "view/drawing.h"
#include "view/projection.h"
#include "view/trails.h"

namespace {

using korvelan::ForceLaw;
using korvelan::World;
using korvelan::bench::LawName;

World FullWorld() {
    return korvelan::bench::FullWorld(korvelan::bench::Parameters::Mixed);
}

// Blockade off, so that all 48 gravons move in both.
void BM_Engine(benchmark::State& state, ForceLaw law) {
    korvelan::bench::TimeSteps(state, FullWorld(), {law, false, false});
}

// What a window benchmark adds to the start state: nothing, the plot window
// open, or the live centre-of-mass fields ("StopReset" unchecked) and the
// time label shown.
enum class Extra { None, Plots, Fields };

// The program as the user starts it, on a start file naming the full world,
// with the law chosen and Blockade off, and the extra asked for. Each
// benchmark iteration is one pass of the run loop, event processing (the
// plots' redrawing among it) included.
void BM_Window(benchmark::State& state, ForceLaw law, bool listing, Extra extra) {
    QTemporaryDir folder;
    ::setenv("XDG_STATE_HOME", folder.filePath("state").toUtf8().constData(), 1);
    const std::string worldFile = folder.filePath("full.gwo").toStdString();
    korvelan::WorldRecord record{};
    korvelan::PackWorld(FullWorld(), record);
    korvelan::WriteWorldFile(worldFile, record);
    korvelan::WriteStartFile(worldFile);
    korvelan::ResetState();

    korvelan::DrivenMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    QRadioButton* radio = law == ForceLaw::E    ? form.EGravons
                          : law == ForceLaw::PE ? form.PEGravons
                                                : form.PESGravons;
    radio->setChecked(true);
    form.Blockade->setChecked(false);
    form.ShowList->setChecked(listing);
    if (extra == Extra::Fields) {
        form.StopCm->setChecked(false);
        form.LTimeDblClick();
    }
    if (extra == Extra::Plots) {
        form.Plots1->trigger();
        if (!QTest::qWaitForWindowExposed(form.PlotWindow())) {
            state.SkipWithError("the plot window was not shown");
            return;
        }
    }

    form.onPassDone = [&] {
        if (!state.KeepRunning()) form.Go->click();  // Stop: the loop ends after this pass
    };
    form.Go->click();
    form.onPassDone = nullptr;
    state.counters["passes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// One redraw of the plot window as the run loop sees it a few times a second:
// a new sample, then the window brought up to its curves of 2,000 steps of
// the full world and painted (offscreen).
void BM_PlotsRefresh(benchmark::State& state) {
    World world = FullWorld();
    const korvelan::StepSettings settings{ForceLaw::PE, false, false};
    korvelan::LivePlots plots;
    std::int64_t pass = 0;
    for (; pass < 2000; ++pass) {
        plots.Sample(world, settings, pass);
        korvelan::Step(world, settings);
    }
    korvelan::TPlotWindow window(plots, nullptr);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the plot window was not shown");
        return;
    }
    for (auto _ : state) {
        plots.Sample(world, settings, pass++);
        window.Refresh();
        QCoreApplication::processEvents();
    }
}

// The world drawing of a pass alone, onto an image of the window's view area
// at its start size, with the window's font: the full world as the next 64
// steps leave it (stepped beforehand), the Cm mark live, the trails full.
void BM_Draw(benchmark::State& state, bool numbers, bool trails) {
    std::vector<World> passes(64, FullWorld());
    for (std::size_t i = 1; i < passes.size(); ++i) {
        passes[i] = passes[i - 1];
        korvelan::Step(passes[i], {ForceLaw::PE, false, false});
    }
    const korvelan::ViewArea area{596, 195};
    QImage image(area.width, area.panelTop, QImage::Format_RGB32);
    image.fill(Qt::black);
    korvelan::ImageCanvas canvas(image, korvelan::SansFont(11));
    korvelan::ViewState view;
    korvelan::UpdateCentre(view, area.width, area.panelTop);
    view.NumbersOn = numbers;
    const auto shown = std::make_unique<korvelan::Trails>();
    if (trails) view.TrailsShown = shown.get();
    std::size_t pass = 0;
    // Trails at their full length, and the first drawing (which loads the
    // font) done, as in a window that has been running for a while.
    for (int i = 0; trails && i < korvelan::kTrailLength; ++i) {
        shown->Record(passes[pass++ % passes.size()]);
    }
    korvelan::DrawWorld(passes[0], view, canvas, area, korvelan::DrawOptions{});
    for (auto _ : state) {
        const World& world = passes[pass++ % passes.size()];
        if (trails) shown->Record(world);
        korvelan::DrawWorld(world, view, canvas, area, korvelan::DrawOptions{});
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Collects the wall-clock time of the fastest repetition of every benchmark
// and prints the window's rate as a share of the engine's at the end.
class RatioReporter : public korvelan::bench::BestTimesReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-5s %10s %16s %15s %14s %13s\n", "law", "engine", "window, no list",
                    "window, listing", "no list/engine", "listing/engine");
        for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
            const std::string name = LawName(law);
            const double engine = BestReal("Engine/" + name);
            const double plain = BestReal("Window/" + name + "/nolist");
            const double listing = BestReal("Window/" + name + "/listing");
            if (engine == 0 || plain == 0 || listing == 0) continue;
            std::printf("%-5s %7.0f us %13.0f us %12.0f us %13.0f%% %13.0f%%\n", name.c_str(),
                        engine, plain, listing, 100 * engine / plain, 100 * engine / listing);
        }
        const double closed = BestReal("Window/PE/nolist");
        const double open = BestReal("Window/PE/nolist/plots");
        if (closed != 0 && open != 0) {
            std::printf(
                "\nPE, listing off: %.0f us a pass with the plots closed, %.0f us open: "
                "open/closed rate %.0f%%\n",
                closed, open, 100 * closed / open);
        }
        const double fields = BestReal("Window/PE/nolist/fields");
        if (closed != 0 && fields != 0) {
            std::printf(
                "PE, listing off: %.0f us a pass with the Cm fields and the time shown: "
                "shown/not shown rate %.0f%%\n",
                fields, 100 * closed / fields);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    korvelan::Application app(argc, argv);
    korvelan::SetStepThreads(korvelan::UsableCores());
    for (ForceLaw law : {ForceLaw::E, ForceLaw::PE, ForceLaw::PES}) {
        const std::string name = LawName(law);
        benchmark::RegisterBenchmark(("Engine/" + name).c_str(), BM_Engine, law)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Window/" + name + "/nolist").c_str(), BM_Window, law, false,
                                     Extra::None)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Window/" + name + "/listing").c_str(), BM_Window, law, true,
                                     Extra::None)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("Window/PE/nolist/plots", BM_Window, ForceLaw::PE, false,
                                 Extra::Plots)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Window/PE/nolist/fields", BM_Window, ForceLaw::PE, false,
                                 Extra::Fields)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Draw/World", BM_Draw, false, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw/World/numbers", BM_Draw, true, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Draw/World/trails", BM_Draw, false, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Plots/Refresh", BM_PlotsRefresh)->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    return korvelan::bench::RunBenchmarks(argc, argv, reporter);
}
