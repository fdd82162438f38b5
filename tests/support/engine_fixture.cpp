/*
 * Creates the engine before the runner, which holds on to it; seed and step make runs repeatable.
 */
#include "support/engine_fixture.h"

namespace velmor::testing {

EngineTest::EngineTest(float step, uint64_t seed) {
    EngineConfig config;
    config.seed = seed;
    config.rethrowErrors = true;
    engine_ = std::make_unique<Engine>(config);
    runner_ = std::make_unique<HeadlessRunner>(*engine_, step);
}

}  // namespace velmor::testing
