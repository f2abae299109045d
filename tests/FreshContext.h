#pragma once

#include "engine/core/Context.h"

#include <gtest/gtest.h>

#include <memory>

/// Gives every test a context of its own, made as the test starts and gone as it ends, so the
/// services a test without an engine touches (the store in use, the bus, the random source, the
/// report, ...) start fresh and nothing one test leaves reaches the next. An engine a test makes has
/// a context of its own inside this one, current while it lives.
///
/// Every test binary is linked with `FreshContext.cpp`, which installs it before main runs the tests.
class FreshContext final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { context_ = std::make_unique<Context>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { context_.reset(); }

    /// Puts one in every test of the binary; gtest owns the listener from then on.
    static bool install()
    {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshContext);
        return true;
    }

private:
    std::unique_ptr<Context> context_;
};
