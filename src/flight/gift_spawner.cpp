/*
 * Copies the gift template under this canvas, picks a horizontal position and places the copy
 * above the top edge before switching it on.
 */
#include "flight/gift_spawner.h"

#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "flight/click_to_collect.h"

namespace vortello {

void GiftSpawner::DeclareFields(engine::FieldTable& fields) {
    fields.Add("giftPrefab", giftPrefab, engine::Required);
}


void GiftSpawner::ListMethods(engine::MethodList& methods) {
    methods.Add("SpawnGift", [this] { SpawnGift(); });
}

ClickToCollect* GiftSpawner::SpawnGift() {
    if (giftPrefab == nullptr) return nullptr;
    engine::Scene& scene = World();
    engine::GameObject& gift = scene.Instantiate(*giftPrefab, &Object());
    const auto width = static_cast<float>(scene.ScreenInfo().width);
    const auto height = static_cast<float>(scene.ScreenInfo().height);
    // Without a random source the gift is centred; with one, a screen 1080 wide gives positions
    // between 100 and 980.
    const float x = services_ != nullptr && services_->random != nullptr
                        ? services_->random->Range(EDGE_MARGIN, width - EDGE_MARGIN)
                        : width * 0.5f;
    if (auto* layout = gift.GetComponent<engine::RectLayout>()) {
        // Relative to this canvas's centre, which covers the screen.
        const engine::Rect canvas = Object().GetComponent<engine::RectLayout>() != nullptr
                                        ? Object().GetComponent<engine::RectLayout>()->ScreenRect()
                                        : engine::Rect{0.0f, 0.0f, width, height};
        const engine::Vector2 centre{canvas.x + canvas.width * 0.5f, canvas.y + canvas.height * 0.5f};
        // On a 1080 by 1920 canvas at the origin, x 300 becomes -240 and the height becomes 1920 +
        // 100 - 960 = 1060.
        layout->anchoredPosition = {x - centre.x, height + EDGE_MARGIN - centre.y};
    }
    // Activated last, so a copy of an inactive template does not show before it is in place.
    gift.SetActive(true);
    // Null also when the template has no ClickToCollect, although the gift has then been placed.
    return gift.GetComponent<ClickToCollect>();
}

}  // namespace vortello
