// A fresh engine on the virtual clock, with exceptions from entry points
// rethrown so a failing component fails the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor::testing {

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(float step = 0.1f, uint64_t seed = 1);

    Engine& engine() { return *engine_; }
    HeadlessRunner& runner() { return *runner_; }
    void frames(int n) { runner_->frames(n); }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace velmor::testing
