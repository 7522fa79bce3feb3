// A few bodies fall onto a ledge and a sensor strip; every touch is reported as text.
#include <cstdio>
#include <string>

#include "engine/collider.h"
#include "engine/rigidbody.h"
#include "engine/scene.h"

namespace {

using namespace vortello::engine;

// Only the falling bodies carry this component, so each line is told from the body's side:
// Object() is the body, and the other party is the ledge, the strip or another body.
class TouchReporter : public ComponentOf<TouchReporter> {
public:
    std::string_view TypeName() const override { return "TouchReporter"; }
    void OnCollisionEnter(const Collision& collision) override {
        std::printf("t=%.3f s: %s touched %s\n", World().Clock().time, Object().Name().c_str(),
                    collision.other->Name().c_str());
    }
    void OnTriggerEnter(Collider& other) override {
        std::printf("t=%.3f s: %s entered %s\n", World().Clock().time, Object().Name().c_str(),
                    other.Object().Name().c_str());
    }
};

GameObject& AddBox(Scene& scene, const char* name, Vector2 position, Vector2 size, bool trigger) {
    GameObject& object = scene.CreateObject(name);
    object.SetPosition(position);
    auto& collider = object.AddComponent<BoxCollider>();
    collider.size = size;
    collider.isTrigger = trigger;
    return object;
}

}  // namespace

int main() {
    Scene scene;
    AddBox(scene, "ledge", {0.0f, -3.0f}, {12.0f, 0.5f}, false);
    AddBox(scene, "sensor strip", {0.0f, 0.0f}, {12.0f, 0.2f}, true);
    const float gravityScales[] = {1.0f, 0.6f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        // The x positions come out as -3, 0 and 3, all at y = 3, so each body starts above both
        // the strip at y = 0 and the ledge at y = -3 and differs from its neighbours only in
        // gravity scale.
        GameObject& body = AddBox(scene, ("body " + std::to_string(i + 1)).c_str(),
                                  {-3.0f + 3.0f * static_cast<float>(i), 3.0f}, {0.5f, 0.5f}, false);
        body.AddComponent<Rigidbody>().gravityScale = gravityScales[i];
        body.AddComponent<TouchReporter>();
    }
    // 240 steps of 1/60 s simulate 4 seconds, however long the loop itself takes to run.
    for (int frame = 0; frame < 240; ++frame) scene.Step(1.0 / 60.0);
    for (GameObject* root : scene.Roots()) {
        // The ledge and the strip have no Rigidbody, so the null result leaves them out of the
        // final report.
        if (auto* body = root->GetComponent<Rigidbody>())
            std::printf("%s: y = %.3f, falling at %.3f units/s\n", root->Name().c_str(), root->Position().y,
                        -body->velocity.y);
    }
    return 0;
}
