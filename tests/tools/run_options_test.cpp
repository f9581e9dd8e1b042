// SPDX-License-Identifier: MIT
// korvelan-run's command line from its option table: what each option takes,
// what it refuses and in which words, and the usage text the table prints.
#include "tools/run_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "core/diagnostics.h"
#include "core/failure.h"
#include "core/number_text.h"
#include "documents/exports/trajectory_csv.h"
#include "tests/documents/temp_folder.h"

namespace korvelan {
namespace {

class RunOptionsTest : public testing::TempFolderTest {
protected:
    // The message that refused `args`, or "" when they were taken.
    static std::string Refusal(const std::vector<std::string>& args) {
        try {
            ParseArguments(args);
        } catch (const UsageError& e) {
            return e.text;
        } catch (const ConversionError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(RunOptionsTest, EachOptionTakesItsValue) {
    const std::string in = Path("in.gwo");
    const std::string out = Path("out.gwo");
    const struct {
        std::vector<std::string> args;
        std::function<std::string(const RunOptions&)> field;
        std::string expected;
    } cases[] = {
        {{"--steps", "0"}, [](const RunOptions& o) { return std::to_string(o.steps); }, "0"},
        {{"--steps=2147483647"},
         [](const RunOptions& o) { return std::to_string(o.steps); },
         "2147483647"},
        {{"--law", "E"},
         [](const RunOptions& o) { return std::string(ForceLawName(o.step.law)); },
         "E"},
        {{"--law=PES"},
         [](const RunOptions& o) { return std::string(ForceLawName(o.step.law)); },
         "PES"},
        {{"--cool"}, [](const RunOptions& o) { return std::to_string(o.step.cool); }, "1"},
        {{"--no-blockade"},
         [](const RunOptions& o) { return std::to_string(o.step.blockade); },
         "0"},
        {{"--dt", "2.5e-1"}, [](const RunOptions& o) { return FormatExact(*o.dt); }, "0.25"},
        {{"--csv", "-"}, [](const RunOptions& o) { return o.csv; }, "-"},
        {{"--diagnostics=d.csv"}, [](const RunOptions& o) { return o.diagnostics; }, "d.csv"},
        // A value may begin with dashes: it is the next argument whatever it is.
        {{"--xyz", "--cool"}, [](const RunOptions& o) { return o.xyz + o.csv; }, "--cool"},
        {{"--every", "7"}, [](const RunOptions& o) { return std::to_string(o.every); }, "7"},
        {{"--checkpoint", "c.gwo"}, [](const RunOptions& o) { return o.checkpoint; }, "c.gwo"},
        {{"--checkpoint=c.gwo", "--checkpoint-every=5"},
         [](const RunOptions& o) { return std::to_string(*o.checkpointEvery); },
         "5"},
        {{"--listing"}, [](const RunOptions& o) { return std::to_string(o.listing); }, "1"},
        {{"--velocities"}, [](const RunOptions& o) { return std::to_string(o.velocities); }, "1"},
        {{"--threads", "1024"},
         [](const RunOptions& o) { return std::to_string(*o.threads); },
         "1024"},
        {{"--force"}, [](const RunOptions& o) { return std::to_string(o.force); }, "1"},
        // Without options: the defaults, the window's start state.
        {{},
         [](const RunOptions& o) {
             std::ostringstream text;
             text << o.steps << ForceLawName(o.step.law) << o.step.cool << o.step.blockade
                  << o.dt.has_value() << o.every << o.checkpointEvery.has_value()
                  << o.threads.has_value() << o.listing << o.velocities << o.force;
             return text.str();
         },
         "1PE010100000"},
    };
    std::set<std::string, std::less<>> covered;
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {in, out});
        SCOPED_TRACE(::testing::PrintToString(args));
        const std::optional<RunOptions> options = ParseArguments(args);
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(c.field(*options), c.expected);
        EXPECT_EQ(options->in, in);
        EXPECT_EQ(options->out, out);
        for (const std::string& arg : c.args) covered.insert(arg.substr(0, arg.find('=')));
    }
    // A new option comes with its case here.
    for (const CommandLineOption& option : CommandLineOptions()) {
        if (option.name != "--help") {
            EXPECT_TRUE(covered.contains(option.name)) << option.name;
        }
    }
}

TEST_F(RunOptionsTest, RefusalsSayWhatIsWrong) {
    const std::string in = Path("in.gwo");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--steps"}, "option '--steps' needs a value"},
        {{"--steps=", in}, "'' is not a valid integer value"},
        {{"--steps", "-1", in}, "'-1' must be at least 0"},
        {{"--steps", "2147483648", in}, "'2147483648' is not a valid integer value"},
        {{"--law", "X", in}, "unknown force formula 'X' (E, PE or PES)"},
        {{"--law=pe", in}, "unknown force formula 'pe' (E, PE or PES)"},
        {{"--cool=1", in}, "option '--cool' takes no value"},
        {{"--no-blockade=", in}, "option '--no-blockade' takes no value"},
        {{"--listing=1", in}, "option '--listing' takes no value"},
        {{"--velocities=1", in}, "option '--velocities' takes no value"},
        {{"--force=yes", in}, "option '--force' takes no value"},
        {{"--dt", "1,5", in}, "'1,5' is not a valid floating point value"},
        {{"--dt=", in}, "'' is not a valid floating point value"},
        {{"--csv=", in}, "option '--csv' needs a file name"},
        {{"--diagnostics", "", in}, "option '--diagnostics' needs a file name"},
        {{"--xyz=", in}, "option '--xyz' needs a file name"},
        {{"--checkpoint=", in}, "option '--checkpoint' needs a file name"},
        {{"--every", "0", in}, "'0' must be at least 1"},
        {{"--every=x", in}, "'x' is not a valid integer value"},
        {{"--checkpoint-every", "0", in}, "'0' must be at least 1"},
        {{"--checkpoint-every", "5", in}, "option '--checkpoint-every' needs '--checkpoint'"},
        {{"--checkpoint", "-", in}, "'--checkpoint' cannot be standard output"},
        {{"--checkpoint", "c.gwo", "--csv", "-", in},
         "'--csv -' cannot be resumed: '--checkpoint' needs files"},
        {{"--checkpoint", "c.gwo", "--xyz=-", in},
         "'--xyz -' cannot be resumed: '--checkpoint' needs files"},
        {{"--threads", "0", in}, "'0' must be at least 1"},
        {{"--threads", "+3", in}, "'+3' is not a valid integer value"},
        {{"--threads", " 2", in}, "' 2' is not a valid integer value"},
        {{"--threads", "1025", in}, "'1025' must be at most 1024"},
        {{"--frobnicate", in}, "unknown option '--frobnicate'"},
        {{"--frobnicate=3", in}, "unknown option '--frobnicate'"},
        {{"-x", in}, "unknown option '-x'"},
        {{"--=x", in}, "unknown option '--'"},
        {{}, "no input world file"},
        {{""}, "an empty file name"},
        {{in, "a.gwo", "b.gwo"}, "too many file names"},
        {{"--csv", in, in}, "'--csv' names the same file as IN"},
        {{"--xyz", Path("o.gwo"), in, Path("o.gwo")}, "'--xyz' names the same file as OUT"},
        {{"--xyz", "-", "--csv", "-", in}, "'--xyz' names the same file as '--csv'"},
        // The first fault on the line is the one reported.
        {{"--every", "0", "--steps", "-1", in}, "'0' must be at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(Refusal(c.args), c.message);
    }
}

TEST_F(RunOptionsTest, HelpEndsTheParsingAndDashesEndTheOptions) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"}, {"--help=x"}, {"--steps", "3", "--help", "--frobnicate"}}) {
        EXPECT_FALSE(ParseArguments(args).has_value()) << ::testing::PrintToString(args);
    }
    const std::optional<RunOptions> options =
        ParseArguments(std::vector<std::string>{"-", "--", "--cool"});
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->in, "-");
    EXPECT_EQ(options->out, "--cool");
    EXPECT_FALSE(options->step.cool);
}

// Every option has its line in the usage text, with its help beside it or,
// for a long name, below it; the output columns come from their tables.
TEST(RunUsage, ListsEveryOptionFromTheTables) {
    const std::string usage = Usage();
    EXPECT_EQ(usage.rfind("Usage: korvelan-run [OPTION]... IN.gwo [OUT.gwo]\n", 0), 0u);
    for (const CommandLineOption& option : CommandLineOptions()) {
        std::string label = "\n  " + std::string(option.name);
        if (!option.value.empty()) (label += ' ') += option.value;
        const std::size_t at = usage.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        const char after = usage[at + label.size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << label;
    }
    std::istringstream lines(usage);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line;
        // An indented line is an option's, or its help's in the help column.
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent != 0 && indent != std::string::npos) {
            EXPECT_TRUE((indent == 2 && line.substr(2, 2) == "--") || indent == 17) << line;
        }
    }
    std::string flat;  // the text with each run of blanks and line breaks as one space
    for (const char c : usage) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || (!flat.empty() && flat.back() != ' ')) flat += blank ? ' ' : c;
    }
    EXPECT_NE(flat.find("--csv FILE write " + TrajectoryCsvHeader() + " of every"),
              std::string::npos);
    const std::string diagnostics = flat.substr(flat.find("--diagnostics FILE write "));
    for (const DiagnosticsColumn& column : DiagnosticsColumns()) {
        const std::string name = column.name;
        const std::string stem = name.substr(0, name.size() - 1);
        EXPECT_TRUE(diagnostics.find(name) != std::string::npos ||
                    diagnostics.find(stem + "x..z") != std::string::npos)
            << name;
    }
    EXPECT_NE(flat.find("--law LAW force formula: E, PE or PES (default PE)"), std::string::npos);
}

TEST(RunUsage, LongListsBreakAfterACommaAndWordsAtSpaces) {
    const std::string usage = Usage();
    // The diagnostics' list breaks inside the list, after a comma.
    EXPECT_NE(usage.find(",\n                 gyration_radius,"), std::string::npos) << usage;
    // A long option's help starts on the next line, in the help column.
    EXPECT_NE(usage.find("\n  --checkpoint-every K\n                 passes between"),
              std::string::npos);
    // A short one beside it.
    EXPECT_NE(usage.find("\n  --no-blockade  let gravons"), std::string::npos);
}

}  // namespace
}  // namespace korvelan
