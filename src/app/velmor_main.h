// The whole of `velmor` after the command line is split: options, data
// folder, script check, services, scenes, the frame loop, the state dump.
// Exit codes: 0 done, 1 the game could not start (no display...), 2 a bad
// option or script line (one line on standard error names it).
#pragma once

#include <string>
#include <vector>

namespace velmor {

class Engine;
struct LoopReport;

// `moreScenes`, when given, registers scenes beside the game's (an example program's); `report`, when given,
// receives the frame loop's report of the run (benchmarks).
int runVelmor(const std::vector<std::string>& args, void (*moreScenes)(Engine&) = nullptr,
              LoopReport* report = nullptr);

}  // namespace velmor
