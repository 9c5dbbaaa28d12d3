#pragma once

// Table-driven tests: every row carries a name that says what it shows, and
// GoogleTest reports a failing row under that name.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace codeforge::testing {

/// Turns a row's name ("HiRom upper bound") into a test name
/// ("HiRom_upper_bound").
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    std::string name;
    for (const char c : std::string(info.param.name)) {
        const bool alphanumeric =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        name += alphanumeric ? c : '_';
    }
    return name;
}

/// rowName as a function object, for INSTANTIATE_TEST_SUITE_P without naming
/// the row type.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        return rowName(info);
    }
};

} // namespace codeforge::testing

namespace codeforge {
// The test files keep their rows in codeforge's unnamed namespace; this
// template joins them there, so that GoogleTest finds it next to the rows.
namespace {

/// GoogleTest prints a failing row by its name rather than its bytes.
template <typename Row>
requires requires(const Row& row)
{
    row.name;
}
void PrintTo(const Row& row, std::ostream* out)
{
    *out << '"' << row.name << '"';
}

} // namespace

} // namespace codeforge
