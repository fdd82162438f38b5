// velmor-demo: the game's executable with the engine demo's two scenes
// ("DemoA", "DemoB") added, for trying the engine and its command line on
// scenes smaller than the slot's. Not shipped.
#include <string>
#include <vector>

#include "app/velmor_main.h"
#include "engine_demo/demo_scene.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return velmor::runVelmor(args, velmor::registerDemoScenes);
}
