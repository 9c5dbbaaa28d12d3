#pragma once

// Rows of a table-driven test carry a name that says what they show;
// GoogleTest reports a failing row under that name.

#include <string>

#include <gtest/gtest.h>

namespace codeforge::testing {

/// "HiRom upper bound" -> "HiRom_upper_bound", a valid GoogleTest name.
struct RowName {
    template <typename Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const
    {
        std::string name;
        for (const char c : std::string(info.param.name)) {
            const bool alphanumeric =
                (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            name += alphanumeric ? c : '_';
        }
        return name;
    }
};

} // namespace codeforge::testing
