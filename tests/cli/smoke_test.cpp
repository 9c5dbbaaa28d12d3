// The built codeforge-cli program itself: a batch through a pipe and its exit
// status, the one check that main() wires standard input and output up.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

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

/// A shell command run in a fresh folder of its own, which it starts in.
class InFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("codeforge-smoke-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    /// `command` run by sh in the folder, with CLI standing for the program.
    [[nodiscard]] ProgramRun run(const std::string& command) const
    {
        return shell("cd '" + m_dir.string() + "' && CLI='" CODEFORGE_CLI_PATH "' && " + command);
    }

private:
    std::filesystem::path m_dir;
};

TEST_F(InFolder, OutputIntoAFifoADeviceOrStandardOutputIsWrittenIntoThem)
{
    // A FIFO's reader gets the file, and the FIFO stays one (it was once
    // renamed over, so the reader got nothing); /dev/stdout is the program's
    // standard output, as after a shell's ">".
    const std::string cheats = "printf '7E0DBE09\n' > in.txt && ";
    const ProgramRun fifo = run(cheats + "mkfifo out.fifo && (cat out.fifo > got &) && "
                                         "\"$CLI\" cheats in.txt --to plain -o out.fifo && "
                                         "while [ ! -s got ]; do sleep 0.01; done; "
                                         "cat got; test -p out.fifo && echo still a FIFO");
    EXPECT_EQ(fifo.out, "7E0DBE09\nstill a FIFO\n");
    const ProgramRun stdoutName =
        run(cheats + "\"$CLI\" cheats in.txt --to plain -o /dev/stdout | cat");
    EXPECT_EQ(stdoutName.status, 0);
    EXPECT_EQ(stdoutName.out, "7E0DBE09\n");
}

TEST_F(InFolder, AReaderThatGoesAwayStopsTheProgramQuietly)
{
    // Whether the shell left SIGPIPE to kill it or told it to ignore that
    // signal, the program stops at the first refused write, says nothing and
    // exits 141, as a pipeline expects of a program whose reader went away.
    const std::vector<std::string> commands{
        "yes 3C6D-7DDD 2>/dev/null | \"$CLI\" decode -",
        "yes 7E0DBE09 2>/dev/null | \"$CLI\" convert - --format tsv",
        "\"$CLI\" cheats big.txt --to retroarch",
    };
    for (const std::string& command : commands) {
        for (const std::string ignored : {"", "trap '' PIPE; "}) {
            std::string line = "yes 7E0DBE09 | head -n 100000 > big.txt && (";
            line.append(ignored).append(command).append(
                " 2>err; echo $? > status) | head -c 10 >/dev/null; cat status err");
            const ProgramRun stopped = run(line);
            EXPECT_EQ(stopped.out, "141\n") << ignored << command;
        }
    }
}

} // namespace
