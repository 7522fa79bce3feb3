#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vortello::desktop {

// What a picture name looks like it shows; decides how its stand-in art is drawn.
enum class ArtKind { Craft, Wall, Background, Gem, Coin, Bullet, Shield, Plate, Overlay, Emblem };

// Pictures of things (not panels or backdrops) keep their shape inside a layout rectangle.
bool KeepsAspect(ArtKind kind);

ArtKind ArtKindOf(std::string_view spriteName);

// Straight (not premultiplied) RGBA bytes, row by row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint32_t At(int x, int y) const;  // 0xRRGGBBAA
};

// The stand-in art for a picture name: the same name always gives the same picture, different names
// give visibly different colours or shapes.
Picture MakeArt(std::string_view spriteName);
Picture MakeArt(std::string_view spriteName, ArtKind kind);

std::uint64_t NameHash(std::string_view name);

// What a picture name shows, whichever screen names it: the shop's card and the flight's picture of a
// craft, world or wall skin (any of its numbered pictures) give one subject, so one look.
std::string ArtSubject(std::string_view spriteName);

}  // namespace vortello::desktop
