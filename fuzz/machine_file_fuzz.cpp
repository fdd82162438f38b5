// Machine files come from slot makers: any bytes must give a machine or a
// list of faults, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "slot/machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmor::MachineLoad load =
        velmor::parseMachine(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    // A machine that loads keeps the promises the game relies on.
    if (load.ok() && (load.machine->linesInfo.lineInfo.size() != 40 || load.machine->wildIconID() < 0))
        __builtin_trap();
    return 0;
}
