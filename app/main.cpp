// SPDX-License-Identifier: MIT
// Korvelan: the command line, the application object, then the three windows in
// their order; a world file named on the command line is opened once the main
// window is up, as File > Open would open it.
#include <QTimer>
#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "core/step.h"
#include "core/worker_team.h"
#include "ui/application.h"
#include "ui/file_names.h"
#include "ui/mainform.h"
#include "ui/windows.h"

namespace {

constexpr int kExitUsage = 2;

// Writes a text to a stream; false when it could not be written whole.
bool Print(const char* text, std::FILE* stream) {
    return std::fputs(text, stream) >= 0 && std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    using korvelan::CommandLine;
    const CommandLine command = korvelan::ParseCommandLine(argc, argv);
    switch (command.action) {
        case CommandLine::Action::Help:
            return Print(korvelan::kHelpText, stdout) ? 0 : 1;
        case CommandLine::Action::Version:
            return Print(korvelan::kVersionText, stdout) ? 0 : 1;
        case CommandLine::Action::UsageError:
            std::fprintf(stderr, "korvelan: %s\n", command.error.c_str());
            Print(korvelan::kUsageText, stderr);
            return kExitUsage;
        case CommandLine::Action::Run:
            break;
    }

    // Qt sees its own options only: a file name can never be taken for one.
    std::vector<char*> qtArgv{argv[0]};
    for (const std::string& arg : command.qtArguments)
        qtArgv.push_back(const_cast<char*>(arg.c_str()));
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);

    korvelan::Application app(qtArgc, qtArgv.data());
    // The run loop steps the world on every core; the workers sleep when it stops.
    korvelan::SetStepThreads(korvelan::UsableCores());
    korvelan::CreateWindows()->show();
    if (command.file) {
        const QString name = korvelan::FileNameFromBytes(korvelan::AbsoluteFileName(*command.file));
        // From the event loop, so that a failure's error box stands over the
        // window the user sees.
        QTimer::singleShot(0, korvelan::MainForm, [name] {
            korvelan::Guarded([&] { korvelan::MainForm->OpenFile(name); });
        });
    }
    const int result = app.exec();
    delete korvelan::MainForm;
    return result;
}
