#pragma once

// The tests' synthetic images are rom/sampleimage.h's, under the tests' own
// namespace.

#include "rom/sampleimage.h"

namespace codeforge::testing {
using namespace codeforge::sample; // NOLINT(google-build-using-namespace)
} // namespace codeforge::testing
