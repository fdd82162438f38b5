// velmor-sim run as a slot maker runs it, in a folder of its own: its exit
// code, output and errors, and its JSON.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/process_run.h"

namespace velmor::testing {

class SimProcessTest : public ::testing::Test {
protected:
    ProcessRun run(const std::string& args) {
        return runProcess(std::string("'") + VELMOR_SIM_PATH + "' " + args, dir_.path());
    }
    nlohmann::json json(const std::string& args) {
        ProcessRun r = run(args + " --json");
        EXPECT_EQ(r.code, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    void write(const std::string& name, const std::string& text) { dir_.write(name, text); }
    std::string read(const std::string& name) { return dir_.read(name); }
    std::string path(const std::string& name) { return dir_.file(name); }

    TempDir dir_;
};

}  // namespace velmor::testing
