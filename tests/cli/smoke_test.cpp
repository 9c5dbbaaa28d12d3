// The built codeforge-cli program itself: a batch through a pipe and its exit
// status, the one check that main() wires standard input and output up.

#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

struct ProgramRun {
    int status;
    std::string out;
};

ProgramRun shell(const std::string& command)
{
    ProgramRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.out.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CliProgram, DecodesABatchFromAPipe)
{
    const ProgramRun run =
        shell("printf '3C6D-7DDD\\r\\nDD62-3B1' | '" CODEFORGE_CLI_PATH "' decode - --format tsv");
    EXPECT_EQ(run.out, "code\taddress\tvalue\tpatch\tmapping\tdecimal\n"
                       "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n"
                       "DD62-3B1\tXXXX\tXX\tInvalid character=XX\tHiRom\t1496\n");
    EXPECT_EQ(run.status, 1);
}

TEST(CliProgram, UsageErrorGoesToStandardError)
{
    const ProgramRun run = shell("'" CODEFORGE_CLI_PATH "' decode --format xml 3C6D-7DDD 2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out.rfind("codeforge-cli: ", 0), 0U) << run.out;
}

// One contract for every command: input that cannot be read and output
// that cannot be written are one line in our words and status 2.
TEST(CliProgram, ClosedInputAndFullOutputAreOneLineAndStatusTwo)
{
    const std::string program = "'" CODEFORGE_CLI_PATH "'";
    for (const std::string command :
         {"decode -", "encode -", "convert -", "cheats - --to plain", "session"}) {
        std::string line = program;
        line.append(" ").append(command).append(" <&- 2>&1");
        const ProgramRun run = shell(line);
        EXPECT_EQ(run.status, 2) << command;
        EXPECT_EQ(run.out, "codeforge-cli: standard input cannot be read\n") << command;
    }
    for (const std::string command :
         {"decode 3C6D-7DDD", "encode 8200 EA", "details EA", "convert 3C6D-7DDD",
          "cheats - --to plain", "--help", "--version", "rom --help"}) {
        for (const std::string output : {">/dev/full", ">&-"}) {
            std::string line = "printf '3C6D-7DDD x\\n' | ";
            line.append(program).append(" ").append(command).append(" 2>&1 ").append(output);
            const ProgramRun run = shell(line);
            EXPECT_EQ(run.status, 2) << command << " " << output;
            EXPECT_EQ(run.out, "codeforge-cli: standard output cannot be written\n")
                << command << " " << output;
        }
    }
}

TEST(CliProgram, AByteOrderMarkOpeningABatchIsSkipped)
{
    const ProgramRun run = shell("printf '\\357\\273\\2773C6D-7DDD\\n' | '" CODEFORGE_CLI_PATH
                                 "' decode - --format tsv");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "code\taddress\tvalue\tpatch\tmapping\tdecimal\n"
                       "3C6D-7DDD\t8200\tEA\t8000=EA\tHiRom\t234\n");
}

} // namespace
