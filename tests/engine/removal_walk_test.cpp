// The end-of-frame removal walks only the trees that hold something destroyed; whatever was
// destroyed must still be gone at the end of that frame, wherever it sits or moves to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace vortello::engine {
namespace {

// Labels in the order their OnDestroy ran, shared by all parts and cleared between the steps of a
// case.
std::vector<std::string> destroyed;

class Part : public ComponentOf<Part> {
public:
    explicit Part(std::string name) : label(std::move(name)) {}
    std::string_view TypeName() const override { return "Part"; }
    void OnDestroy() override {
        destroyed.push_back(label);
        // The label is logged first, so a part destroyed from the hook comes after it in the list.
        // Emptying the member before the call means the hook runs at most once and may itself
        // touch this part.
        if (onDestroy) std::exchange(onDestroy, nullptr)();
    }
    std::string label;
    std::function<void()> onDestroy;
};

// Two roots: "first" holds "early" (with "deep" under it) and then "late", while "second" stands
// alone. Members initialise in declaration order, so the scene must come before the references and
// a parent before its children.
struct Tree {
    Scene scene;
    GameObject& first = scene.CreateObject("first");
    GameObject& early = scene.CreateObject("early", &first);
    GameObject& deep = scene.CreateObject("deep", &early);
    GameObject& late = scene.CreateObject("late", &first);
    GameObject& second = scene.CreateObject("second");
    Tree() {
        for (GameObject* o : {&first, &early, &deep, &late, &second}) o->AddComponent<Part>(o->Name());
    }
    Part& PartOf(GameObject& o) { return *o.GetComponent<Part>(); }
};

TEST(RemovalWalkTest, WhatIsDestroyedGoesByTheEndOfTheFrameWhereverItIs) {
    const struct {
        const char* where;
        std::function<void(Tree&)> destroy;
        std::vector<std::string> gone;
    } cases[] = {
        {"a component deep in a live tree", [](Tree& t) { t.scene.Destroy(t.PartOf(t.deep)); }, {"deep"}},
        {"an object deep in a live tree", [](Tree& t) { t.scene.Destroy(t.deep); }, {"deep"}},
        {"a component whose object then moves to another root",
         [](Tree& t) {
             // The destroy comes before the move, so the pending removal has to follow the object
             // out of the tree in which it was marked.
             t.scene.Destroy(t.PartOf(t.deep));
             t.deep.SetParent(&t.second);
         },
         {"deep"}},
        {"a component whose object then becomes a root",
         [](Tree& t) {
             t.scene.Destroy(t.PartOf(t.deep));
             t.deep.SetParent(nullptr);
         },
         {"deep"}},
        {"by a removal hook, in a branch already walked",
         [](Tree& t) {
             // "late" comes after the branch holding "deep", so a single pass over the tree would
             // already have gone by when this hook marks the part there.
             t.PartOf(t.late).onDestroy = [&t] { t.scene.Destroy(t.PartOf(t.deep)); };
             t.scene.Destroy(t.PartOf(t.late));
         },
         {"late", "deep"}},
        {"by a removal hook, in a later root",
         [](Tree& t) {
             t.PartOf(t.deep).onDestroy = [&t] { t.scene.Destroy(t.second); };
             t.scene.Destroy(t.PartOf(t.deep));
         },
         {"deep", "second"}},
    };
    for (const auto& c : cases) {
        Tree tree;
        // A plain first frame gets the parts started, and clearing the log leaves just what the
        // case itself destroys.
        tree.scene.Step(1.0 / 60.0);
        destroyed.clear();
        c.destroy(tree);
        tree.scene.Step(1.0 / 60.0);
        EXPECT_EQ(destroyed, c.gone) << c.where;
        for (const std::string& name : c.gone) {
            GameObject* o = tree.scene.FindIncludingInactive(name);
            // Two outcomes are right: a destroyed object is no longer found, while an object that
            // lost just its component is still found but has no Part.
            EXPECT_TRUE(o == nullptr || o->GetComponent<Part>() == nullptr) << c.where << ": " << name;
        }
        destroyed.clear();
        tree.scene.Step(1.0 / 60.0);
        EXPECT_TRUE(destroyed.empty()) << c.where << ": nothing is destroyed twice";
    }
}

}  // namespace
}  // namespace vortello::engine
