/*
 * Builds two small scenes that load each other in turn, alike but for their colors. Each gets a
 * camera, a coin, a label and a director, which finds the coin and the label by name. The director
 * turns the coin each frame, while its Tick routine sends itself ShowSeconds and asks for the
 * other scene.
 */
#include "app/demo_scene.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"

namespace velmor {

namespace {

// Spins a coin sprite, counts seconds on a label and swaps scenes every 3 s.
class DemoDirector : public Behavior {
public:
    // Filled in by buildDemo after the component is added; Tick first reads it at second 3.
    std::string nextScene;

    void onStart() override {
        log::info("demo scene '", engine().activeScene(), "' started");
        // Started by name, so it must match the addRoutine entry in declareOperations.
        startRoutine("Tick");
    }

    void onFrame() override {
        if (GameObject coin = engine().find("Coin")) {
            Vec3 r = coin.localEulerAngles();
            // 180 degrees a second, whatever the frame rate: a full turn takes 2 s, and a frame of
            // 1/60 s adds 3 degrees.
            coin.setLocalEulerAngles({r.x, r.y + 180 * engine().deltaTime(), r.z});
        }
    }

    Routine Tick() {
        for (int second = 1;; ++second) {
            co_await waitSeconds(1.0f);
            engine().sendMessage(object(), "ShowSeconds", second);
            // Seconds 1 and 2 only update the label; at 3 the label is updated first, then the
            // scene change is asked for.
            if (second % 3 == 0) engine().loadScene(nextScene);
        }
    }

protected:
    void declareOperations(Operations& ops) override {
        ops.addRoutine("Tick", [this] { return Tick(); });
        ops.add("ShowSeconds", [this](int s) {
            if (GameObject label = engine().find("Label"))
                label.get<TextMesh>()->text = engine().activeScene() + ": " + std::to_string(s) + " s";
            log::info("demo: ", s, " s in '", engine().activeScene(), "'");
        });
    }
};

void buildDemo(Engine& e, const char* next, Color background, Color coinColor) {
    GameObject cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographicSize = 5.12f;
    camera.aspect = 600.0f / 1024.0f;
    camera.background = background;

    SpriteDesc coinArt{"demo coin", 160, 160, 100};
    coinArt.layers.push_back({ArtShape::Ellipse, {0, 0, 1, 1}, coinColor, coinColor * Color(0.7f, 0.7f, 0.7f), true});
    coinArt.layers.push_back({ArtShape::Glyph, {0.15f, 0.15f, 0.7f, 0.7f}, Color::white()});
    coinArt.layers.back().text = "V";
    GameObject coin = e.create("Coin");
    coin.add<SpriteRenderer>().sprite = e.assets().addSprite(coinArt);

    GameObject label = e.create("Label");
    label.setPosition({0, -2.5f, 0});
    label.add<TextMesh>().text = "Velmor Slots";

    auto& director = e.create("Director").add<DemoDirector>();
    director.nextScene = next;
}

}  // namespace

// Only registers the builders; each name passed as next must be registered here too.
void registerDemoScenes(Engine& engine) {
    engine.registerScene("DemoA", [](Engine& e) { buildDemo(e, "DemoB", Color(0.05f, 0.1f, 0.25f), Color::rgb8(255, 196, 0)); });
    engine.registerScene("DemoB", [](Engine& e) { buildDemo(e, "DemoA", Color(0.25f, 0.05f, 0.1f), Color::rgb8(120, 220, 255)); });
}

}  // namespace velmor
