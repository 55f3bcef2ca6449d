// A row of a table of cases that cannot run here.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace quorvex::test {

// Reports the running test as skipped, with why, for one row of its table, which the caller
// then leaves with `continue`: the other rows still run, and a failure among them still fails
// the test.
inline void SkipRow(const std::string& row, const std::string& why)
{
    GTEST_SKIP() << row << ": " << why;
}

}  // namespace quorvex::test
