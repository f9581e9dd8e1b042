// SPDX-License-Identifier: MIT
// The Commentary memo against commentaries of the worst shapes at the size
// limit: Load times filling the memo as opening a world does, Show the click
// on its tab (the memo laid out and shown) followed by scrolling to the end,
// the middle and the start, and Save the memo's text turned back into the
// file's bytes. The memo is the window's own widget and size.
//
//   QT_QPA_PLATFORM=offscreen build/bench/window/bench_commentary
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>
#include <string>

#include "documents/commentary_file.h"
#include "ui/commentary_text.h"

namespace {

using korvelan::kTextFileLimit;

std::string Repeated(const std::string& unit) {
    std::string bytes;
    bytes.reserve(kTextFileLimit);
    while (bytes.size() + unit.size() <= kTextFileLimit) bytes += unit;
    return bytes;
}

// The memo's text of each shape, lines ended by '\n' as the memo takes them.
QString ShapeText(int shape) {
    std::string bytes;
    switch (shape) {
        case 0:
            bytes = std::string(kTextFileLimit, 'x');
            break;
        case 1:
            bytes = Repeated("word ");
            break;
        case 2:
            bytes = Repeated(std::string(1 << 20, 'y') + "\r\nshort\r\n\r\n");
            break;
        case 3:
            bytes = Repeated("\r\n");
            break;
        default:
            bytes = Repeated(std::string(78, 'z') + "\r\n");
            break;
    }
    return korvelan::LineEndsFromFile(korvelan::DecodeCommentary(bytes).text);
}

const char* const kShapeNames[] = {"one line", "no line ends", "long lines among short",
                                   "empty lines", "80-character lines"};

// The memo as the window builds it, on a page not yet shown.
struct Memo {
    QWidget page;
    QPlainTextEdit* edit = new QPlainTextEdit("No Comment", &page);
    Memo() { edit->setGeometry(0, 0, 341, 123); }
};

void ShowAndScroll(Memo& memo) {
    memo.page.show();
    QCoreApplication::processEvents();
    memo.edit->repaint();
    QScrollBar& bar = *memo.edit->verticalScrollBar();
    for (const int at : {bar.maximum(), bar.maximum() / 2, 0}) {
        bar.setValue(at);
        QCoreApplication::processEvents();
        memo.edit->repaint();
    }
}

void BM_Load(benchmark::State& state) {
    const QString text = ShapeText(static_cast<int>(state.range(0)));
    state.SetLabel(kShapeNames[state.range(0)]);
    for (auto _ : state) {
        Memo memo;
        korvelan::SetMemoText(*memo.edit, text);
        benchmark::DoNotOptimize(memo.edit->document()->blockCount());
    }
}

void BM_Show(benchmark::State& state) {
    const QString text = ShapeText(static_cast<int>(state.range(0)));
    state.SetLabel(kShapeNames[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        {
            Memo memo;
            korvelan::SetMemoText(*memo.edit, text);
            state.ResumeTiming();
            ShowAndScroll(memo);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_Save(benchmark::State& state) {
    const QString text = ShapeText(static_cast<int>(state.range(0)));
    state.SetLabel(kShapeNames[state.range(0)]);
    Memo memo;
    korvelan::SetMemoText(*memo.edit, text);
    for (auto _ : state) {
        const std::string bytes = korvelan::EncodeCommentary(
            korvelan::LineEndsForFile(korvelan::MemoText(*memo.edit->document())), false);
        benchmark::DoNotOptimize(bytes.data());
    }
}

BENCHMARK(BM_Load)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Show)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Save)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
