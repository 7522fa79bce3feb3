#include "game/wall_templates.h"

#include "engine/math.h"

#include "engine/audio_source.h"
#include "engine/collider.h"
#include "engine/rect_layout.h"
#include "engine/sprite_renderer.h"
#include "flight/wall.h"
#include "flight/wall_manager.h"
#include "progress/configuration.h"

namespace vortello::game {

namespace {

// The catalogue's shop picture lives in "Graphics/Shop/Walls/<folder>/<id>"; the flight pictures
// of the same skin in "Graphics/Game/Walls/<folder>/".
std::string SkinFolder(const ShopElementInterface& skin) {
    const std::string& path = skin.imagePath;
    const std::size_t end = path.rfind('/');
    const std::size_t begin = end == std::string::npos ? std::string::npos : path.rfind('/', end - 1);
    if (begin == std::string::npos) return skin.id;
    return path.substr(begin + 1, end - begin - 1);
}

engine::GameObject& BuildWallBlock(engine::Scene& scene, engine::GameObject& parent, const ShopElementInterface& skin) {
    using Look = WallSkinLook;
    engine::GameObject& block = scene.CreateObject(skin.id, &parent);
    block.SetTag("Wall");
    const std::vector<std::string> pictures = WallSkinPictures(SkinFolder(skin), skin.id);

    auto& renderer = block.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = pictures.front();
    renderer.size = Look::kPictureSize;
    renderer.sortingOrder = 5;
    // The solid outline comes first: the bullet switches off a block's first collider.
    auto& outline = block.AddComponent<engine::PolygonCollider>();
    for (int corner = 0; corner < 8; ++corner)
        outline.points.push_back(engine::Rotate({Look::kOutlineRadius, 0.0f}, 22.5f + 45.0f * static_cast<float>(corner)));
    auto& trigger = block.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.offset = Look::kTriggerOffset;
    trigger.size = Look::kTriggerSize;
    // Spinning, turning and pulsing blocks would otherwise swing or shrink the score line past the
    // craft, and their group would score nothing or twice.
    trigger.upright = true;
    // In world units on a block: its height places a gem above the group.
    block.AddComponent<engine::RectLayout>().size = Look::kPictureSize;

    auto& wall = block.AddComponent<Wall>();
    wall.spriteList = std::make_shared<const std::vector<std::string>>(pictures);
    wall.spriteBounds = Look::kPictureSize;
    block.SetActive(false);
    return block;
}

engine::GameObject& BuildGemTemplate(engine::Scene& scene, engine::GameObject& parent) {
    // Picture, tag and solid touch area of the in-flight gem; its mover joins it with the gem itself.
    engine::GameObject& gem = scene.CreateObject("Gem", &parent);
    gem.SetTag("Gem");
    auto& renderer = gem.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = "Graphics/Game/Gem";
    renderer.size = {0.6f, 0.6f};
    renderer.sortingOrder = 6;
    gem.AddComponent<engine::BoxCollider>().size = {0.5f, 0.5f};
    gem.SetActive(false);
    return gem;
}

engine::GameObject& TemplatesHolder(GameParts& parts) {
    if (engine::GameObject* holder = parts.game->FindChild("Templates")) return *holder;
    return parts.scene->CreateObject("Templates", parts.game);
}

}  // namespace

std::vector<std::string> WallSkinPictures(const std::string& folder, const std::string& id) {
    std::vector<std::string> pictures;
    for (int k = 1; k <= WallSkinLook::kPictures; ++k)
        pictures.push_back("Graphics/Game/Walls/" + folder + "/" + id + "_" + std::to_string(k));
    return pictures;
}

void BuildWallTemplates(GameParts& parts, WallManager& walls) {
    engine::Scene& scene = *parts.scene;
    engine::GameObject& templates = TemplatesHolder(parts);
    engine::GameObject& holder = scene.CreateObject("Walls", &templates);
    walls.wallsList.clear();
    for (const ShopElementInterface& skin :
         Configuration::shopList().at(Configuration::SHOP_CATEGORY_BLOCKS).elements)
        walls.wallsList.push_back(&BuildWallBlock(scene, holder, skin));
    walls.wall = walls.wallsList.empty() ? nullptr : walls.wallsList.front();
    walls.gem = &BuildGemTemplate(scene, templates);

    engine::GameObject& sound = scene.CreateObject("GemSound", parts.game);
    auto& audio = sound.AddComponent<engine::AudioSource>();
    audio.clip = "Sounds/Gem";
    walls.gemAudioData = &audio;
}

}  // namespace vortello::game
