/*
 * Tests a Result type that carries either a value or a reason for failing. A reason type can
 * supply its own sentence through a describe friend, while a plain failure is simply its sentence.
 * A held value can be moved out. Result<void> records only success or why not. message() is empty
 * whenever the Result holds a value, and why() returns the reason object itself, so callers can
 * test its kind as well as read its text.
 */
#include "result/result.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace codeforge {
namespace {

enum class DoorFailure { Locked, Missing };

/// A reason with a kind to test and a sentence to show.
struct DoorError {
    DoorFailure failure;
    std::string door;

    // The sentence built here is what message() returns for a failed Result of this reason, for
    // example "the front door is locked" for a Locked failure on "the front door".
    friend std::string describe(const DoorError& error)
    {
        return error.door + (error.failure == DoorFailure::Locked ? " is locked" : " is not there");
    }
};

// Maps a negative door to Missing, zero to Locked, and any positive door n to n times 10. So
// open(4) gives 40, and open(-2) fails with "door -2" as the door text.
Result<int, DoorError> open(int door)
{
    if (door < 0) {
        return failed(DoorError{DoorFailure::Missing, "door " + std::to_string(door)});
    }
    if (door == 0) {
        return failed(DoorError{DoorFailure::Locked, "the front door"});
    }
    return door * 10;
}

TEST(Result, HoldsTheValueOrAReasonThatDescribesItself)
{
    const Result<int, DoorError> opened = open(4);
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened, 40);
    EXPECT_EQ(opened.message(), "");

    const Result<int, DoorError> locked = open(0);
    ASSERT_FALSE(locked);
    EXPECT_EQ(locked.why().failure, DoorFailure::Locked) << "the kind is told beside the text";
    EXPECT_EQ(locked.message(), "the front door is locked");
    EXPECT_EQ(open(-2).message(), "door -2 is not there");
}

TEST(Result, APlainFailureIsItsSentence)
{
    const auto half = [](int n) -> Result<int> {
        if (n % 2 != 0) {
            return failed(std::to_string(n) + " is odd");
        }
        return n / 2;
    };
    EXPECT_EQ(*half(8), 4);
    EXPECT_EQ(half(7).message(), "7 is odd");
    // why() on a plain Result<int> yields a Failure that compares equal to one built from the same
    // sentence.
    EXPECT_EQ(half(7).why(), Failure{"7 is odd"});
}

TEST(Result, AValueCanBeMovedOut)
{
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    // Calling value() on the Result as an rvalue hands over the move-only unique_ptr instead of
    // copying it.
    const std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 5);
}

TEST(Result, SomethingDoneOrWhyNot)
{
    const auto check = [](bool fine) -> Result<void> {
        if (!fine) {
            return failed(std::string("not fine"));
        }
        return {};
    };
    EXPECT_TRUE(check(true));
    EXPECT_EQ(check(true).message(), "");
    EXPECT_FALSE(check(false));
    EXPECT_EQ(check(false).message(), "not fine");
}

} // namespace
} // namespace codeforge
