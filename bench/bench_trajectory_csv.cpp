// SPDX-License-Identifier: MIT
// The trajectory CSV's rows of a full world of 48 gravons, as korvelan-run
// writes them at every K-th pass: built from the column table through a
// stream, against the same text concatenated by hand (how the runner built it
// before the table), and against one PE step of that world on one thread, so
// that "--every 1" has a known price. After the usual output a table gives
// the ratios of the best CPU times.
//
//   build/bench/bench_trajectory_csv --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_worlds.h"
#include "bench/best_times.h"
#include "core/number_text.h"
#include "core/step.h"
#include "documents/exports/trajectory_csv.h"

namespace {

using korvelan::World;

World Full() {
    return korvelan::bench::FullWorld(korvelan::bench::Parameters::Mixed);
}

void BM_Step(benchmark::State& state) {
    korvelan::SetStepThreads(1);
    korvelan::bench::TimeSteps(state, Full(), {korvelan::ForceLaw::PE, false, false});
}

void BM_RowsFromTable(benchmark::State& state) {
    const World world = Full();
    std::int32_t pass = 0;
    for (auto _ : state) {
        std::string rows = korvelan::TrajectoryCsvRows(world, pass++);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_RowsByHand(benchmark::State& state) {
    const World world = Full();
    std::int32_t pass = 0;
    for (auto _ : state) {
        std::string rows;
        for (korvelan::GravonIndex k = 1; k <= korvelan::GravonCount; ++k) {
            if (world.Present[k] == 0) continue;
            rows += std::to_string(pass) + ',' + std::to_string(k);
            for (const korvelan::SlotArray* array :
                 {&world.A, &world.B, &world.X, &world.Y, &world.Z, &world.V, &world.U, &world.W}) {
                (rows += ',') += korvelan::FormatExact((*array)[k]);
            }
            rows += '\n';
        }
        ++pass;
        benchmark::DoNotOptimize(rows.data());
    }
}

class RatioReporter : public korvelan::bench::BestTimesReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double step = Best("Step");
        const double table = Best("RowsFromTable");
        const double hand = Best("RowsByHand");
        if (table > 0 && hand > 0) std::printf("\ntable / by hand  %.2f\n", table / hand);
        if (table > 0 && step > 0) std::printf("table / PE step  %.2f\n", table / step);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Step", BM_Step);
    benchmark::RegisterBenchmark("RowsFromTable", BM_RowsFromTable);
    benchmark::RegisterBenchmark("RowsByHand", BM_RowsByHand);
    RatioReporter reporter;
    return korvelan::bench::RunBenchmarks(argc, argv, reporter);
}
