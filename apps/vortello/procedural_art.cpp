/*
 * Draws a sprite's picture from nothing but its name. The name is first reduced to a subject, so
 * that sprites of the same thing share their colours, then sorted into a kind by the words it
 * holds, and the painter for that kind lays shapes on a float canvas that is finally turned into
 * 8-bit RGBA. Colours and variations come from pseudo-random draws seeded with a hash of the name,
 * so a name keeps its look from run to run. Shapes blend over what is already there, so the order
 * of fills decides what shows. The order of draws matters as much: an added or removed draw shifts
 * the values of those after it.
 */
#include "procedural_art.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace vortello::desktop {

namespace {

// Straight colour, not premultiplied by alpha, with channels meant to lie in 0 to 1. The default
// is opaque black, which is why the canvas has to clear alpha itself.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// The hue is a fraction of a full turn and wraps, so callers may add offsets without checking. A
// hue of 1.2 becomes 0.2, which falls in sector 1 with f = 0.2 and yields {q, v, p}, a yellowish
// green.
Rgba Hsv(float h, float s, float v, float a = 1.0f) {
    h = h - std::floor(h);
    const float i = std::floor(h * 6.0f);
    const float f = h * 6.0f - i;
    const float p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // A tiny negative hue can round to exactly 1 after wrapping and give sector 6; the remainder
    // brings it back to sector 0.
    switch (static_cast<int>(i) % 6) {
        case 0: return {v, t, p, a};
        case 1: return {q, v, p, a};
        case 2: return {p, v, t, a};
        case 3: return {p, q, v, a};
        case 4: return {t, p, v, a};
        default: return {v, p, q, a};
    }
}

// Alpha is interpolated along with the colour. t is not clamped, so a gradient asked slightly
// beyond its ends extrapolates, and out-of-range results are only cut when the picture is
// converted to bytes.
Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Factors above 1 brighten until a channel reaches its cap, after which the colour drifts towards
// white; alpha is left alone.
Rgba Shade(Rgba c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }

// A few independent pseudo-random numbers from the name, each in [0, 1).
class NameDice {
public:
    // An all-zero state would yield zeros for ever, so the lowest bit is forced on. Two seeds that
    // differ only in that bit therefore give the same sequence.
    explicit NameDice(std::uint64_t seed) : state_(seed | 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        // The top 24 bits are used because a float holds 24 bits exactly. The largest result is
        // (2^24 - 1) / 2^24, so it cannot round up to 1 and index code may rely on that.
        return static_cast<float>(state_ >> 40) / static_cast<float>(1ULL << 24);
    }

private:
    std::uint64_t state_;
};

// Where a shape can touch: pixels wholly outside are never tested.
struct Box {
    // Must enclose the whole shape, since whatever sticks out by more than the loop's margin is
    // cut off. It may reach beyond the canvas.
    float x0, y0, x1, y1;
};

// Float RGBA canvas; shapes are painted with 4x4 supersampled coverage so edges stay smooth when the
// picture is scaled. A shape is anything with `bool operator()(float x, float y)` and `Box Bounds()`,
// a paint anything giving the colour at a point (FillWith); both are inlined into the loop.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h)) {
        // Rgba starts out opaque, so without this the unpainted area would come out black instead
        // of transparent.
        for (auto& p : px_) p.a = 0.0f;
    }
    int W() const { return w_; }
    int H() const { return h_; }

    template <class Shape>
    void Fill(const Shape& inside, Rgba colour) {
        FillWith(inside, [colour](float, float) { return colour; });
    }
    // The shape decides coverage and the paint is asked once for each touched pixel, at its
    // centre. Edges of the shape are therefore smoothed, while a sudden colour change inside the
    // paint, such as a stripe, is not.
    template <class Shape, class Paint>
    void FillWith(const Shape& inside, const Paint& colour) {
        const Box b = inside.Bounds();
        // A pixel's probes reach from its corner to the next, so the one before the box can touch it.
        const int x0 = std::max(static_cast<int>(std::floor(b.x0)) - 1, 0);
        const int y0 = std::max(static_cast<int>(std::floor(b.y0)) - 1, 0);
        const int x1 = std::min(static_cast<int>(std::ceil(b.x1)) + 1, w_);
        // Clamping to the canvas lets shapes hang over its sides. For an ellipse centred at x = 72
        // with radius 44 the box runs from 28 to 116, so columns 27 to 116 are visited.
        const int y1 = std::min(static_cast<int>(std::ceil(b.y1)) + 1, h_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Whole pixels inside or outside are settled by five probes; only edges get 16 samples.
                const float fx = static_cast<float>(x), fy = static_cast<float>(y);
                const int probes = inside(fx + 0.5f, fy + 0.5f) + inside(fx, fy) + inside(fx + 1, fy) +
                                   inside(fx, fy + 1) + inside(fx + 1, fy + 1);
                int hits = probes == 5 ? 16 : 0;
                if (probes != 0 && probes != 5) {
                    // Samples sit at 1/8, 3/8, 5/8 and 7/8 of the pixel in both directions. An
                    // upright edge through the pixel's middle gives 8 hits of 16, which halves the
                    // alpha below.
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx)
                            hits += inside(fx + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                           fy + (static_cast<float>(sy) + 0.5f) / 4.0f);
                }
                if (hits == 0) continue;
                Rgba c = colour(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                c.a *= static_cast<float>(hits) / 16.0f;
                Over(px_[static_cast<std::size_t>(y * w_ + x)], c);
            }
    }

    // Writes rows from the top, four bytes per pixel in the order red, green, blue, alpha, with
    // colour still not premultiplied.
    Picture Take() const {
        Picture p{w_, h_, {}};
        p.rgba.reserve(px_.size() * 4);
        for (const Rgba& c : px_) {
            p.rgba.push_back(Byte(c.r));
            p.rgba.push_back(Byte(c.g));
            p.rgba.push_back(Byte(c.b));
            p.rgba.push_back(Byte(c.a));
        }
        return p;
    }

private:
    // Rounds half away from zero as std::lround does, without its call: a float plus a half is exact
    // in a double.
    static std::uint8_t Byte(float v) {
        // The clamp comes first because converting an out-of-range value to a byte would be
        // undefined. 0.5 becomes 127.5, plus a half is 128; 1.0 becomes 255.5, which truncates to
        // 255.
        return static_cast<std::uint8_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5);
    }
    // Source-over blending for straight alpha: the colours are weighted by their alphas and
    // divided by the combined alpha. White at alpha 0.5 over a transparent pixel stays pure white
    // at 0.5, so smoothed edges get no dark fringe; over opaque black it becomes mid grey at alpha
    // 1.
    static void Over(Rgba& dst, Rgba src) {
        const float a = src.a + dst.a * (1 - src.a);
        // With both sides transparent there is no colour to keep, and the divisions below would be
        // by zero.
        if (a <= 0.0f) return;
        dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
        dst.a = a;
    }

    int w_, h_;
    // Row by row, pixel (x, y) at y * w_ + x.
    std::vector<Rgba> px_;
};

// Dividing by the radii reduces the test to a unit circle, so both must be nonzero. Points on the
// edge count as inside.
struct Ellipse {
    float cx, cy, rx, ry;
    bool operator()(float x, float y) const {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    }
    Box Bounds() const { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
};

// The corners may run in either direction and the outline may be concave, as a star's is; the last
// corner joins back to the first.
struct Polygon {
    std::vector<std::array<float, 2>> points;
    bool operator()(float x, float y) const {
        bool in = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& a = points[i];
            const auto& b = points[j];
            // Counts the edges crossed by a ray going right from the point, an odd number meaning
            // inside. The first comparison passes only if the edge's ends lie on different sides
            // of y, which counts a shared corner consistently and also rules out level edges,
            // whose division would be by zero.
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
        }
        return in;
    }
    Box Bounds() const {
        // Starts from the first corner, so the polygon must have at least one.
        Box b{points[0][0], points[0][1], points[0][0], points[0][1]};
        for (const auto& p : points)
            b = {std::min(b.x0, p[0]), std::min(b.y0, p[1]), std::max(b.x1, p[0]), std::max(b.y1, p[1])};
        return b;
    }
};

struct RoundRect {
    float x0, y0, x1, y1, radius;
    bool operator()(float x, float y) const {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // The nearest point of the rectangle shrunk by the radius: along the straight sides it
        // lies straight across, and only in the corners does the distance test bite. For (2,
        // 2)-(190, 94) with radius 22, the point (4, 4) maps to (24, 24), and 400 + 400 exceeds
        // 484, so it is outside. The radius must not exceed half the shorter side, or the clamp
        // limits cross.
        const float cx = std::clamp(x, x0 + radius, x1 - radius);
        const float cy = std::clamp(y, y0 + radius, y1 - radius);
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    }
    Box Bounds() const { return {x0, y0, x1, y1}; }
};

// Compares squared distances, which avoids a square root. Both rims belong to the ring.
struct Ring {
    float cx, cy, outer, inner;
    bool operator()(float x, float y) const {
        const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 <= outer * outer && d2 >= inner * inner;
    }
    Box Bounds() const { return {cx - outer, cy - outer, cx + outer, cy + outer}; }
};

// A test of its own over the rows from top down (a whole canvas, a skyline).
template <class Test>
struct Region {
    Box box;
    // The callable itself is held by value, but a lambda that captures by reference still depends
    // on its surroundings, so use the region while those live.
    Test test;
    bool operator()(float x, float y) const { return test(x, y); }
    Box Bounds() const { return box; }
};
template <class Test>
Region<Test> Within(Box box, Test test) {
    return {box, std::move(test)};
}
Box Whole(const Canvas& c) { return {0.0f, 0.0f, static_cast<float>(c.W()), static_cast<float>(c.H())}; }
// The test holds beyond the canvas too, so the probes on the right and bottom border agree and
// border pixels get full coverage.
auto Everywhere(const Canvas& c) {
    return Within(Whole(c), [](float, float) { return true; });
}

Polygon Star(float cx, float cy, float outer, float inner, int points) {
    std::vector<std::array<float, 2>> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between the two radii, starting straight up, since y grows downwards.
        // Five points give ten corners 36 degrees apart, the first at (cx, cy - outer).
        const float angle = static_cast<float>(i) * 3.14159265f / static_cast<float>(points) - 1.5707963f;
        const float r = i % 2 == 0 ? outer : inner;
        corners.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return Polygon{std::move(corners)};
}

// Finds a word anywhere, even inside a longer one. The comparison is exact, so the name must
// already be lower case and the words written so.
bool Has(const std::string& lower, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.find(w) != std::string::npos; });
}

// A side view of a small plane facing right (the way the craft flies), filling a 3:2 picture.
bool ContainsDead(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return lower.find("dead") != std::string::npos;
}

// A crashed craft's cross, over whatever shape it has.
void CrossOut(Canvas& c) {
    // The coordinates belong to the 144 by 96 canvas the craft painters share; the two bars are
    // mirror images crossing at (96, 51). This has to be the last fill, or the craft would cover
    // it.
    c.Fill(Polygon{{{78, 34}, {83, 29}, {114, 68}, {109, 73}}}, {0.1f, 0.1f, 0.1f, 1});
    c.Fill(Polygon{{{109, 29}, {114, 34}, {83, 73}, {78, 68}}}, {0.1f, 0.1f, 0.1f, 1});
}

void Eye(Canvas& c, float x, float y) {
    c.Fill(Ellipse(x, y, 9, 9), {1, 1, 1, 1});
    // The pupil sits two pixels right of centre, so the eye looks the way the craft faces.
    c.Fill(Ellipse(x + 2, y, 4.5f, 4.5f), {0.08f, 0.08f, 0.12f, 1});
}

Picture Ball(Rgba body, Rgba accent, bool dead) {
    Canvas c(144, 96);
    // Outlines are made by painting a larger dark shape first and the coloured one over it; radii
    // 44 and 40 leave a rim of 4 pixels. The other painters use the same layering.
    c.Fill(Ellipse(72, 48, 44, 44), Shade(body, 0.45f));
    c.FillWith(Ellipse(72, 48, 40, 40), [&](float, float y) { return Mix(Shade(body, 1.2f), Shade(body, 0.75f), (y - 8) / 80); });
    c.Fill(Polygon{{{34, 44}, {110, 44}, {110, 52}, {34, 52}}}, accent);
    c.Fill(Ellipse(60, 30, 10, 6), {1, 1, 1, 0.5f});
    Eye(c, 92, 36);
    if (dead) CrossOut(c);
    return c.Take();
}

Picture Bee(Rgba body, bool dead) {
    Canvas c(144, 96);
    const Rgba stripe = {0.12f, 0.1f, 0.08f, 1};
    // The pale ellipses and the point at the left go down before the body, which then hides their
    // inner ends.
    c.Fill(Ellipse(62, 24, 22, 16), {0.85f, 0.92f, 1.0f, 0.75f});
    c.Fill(Ellipse(84, 22, 18, 14), {0.85f, 0.92f, 1.0f, 0.75f});
    c.Fill(Polygon{{{6, 56}, {24, 50}, {24, 62}}}, stripe);
    c.Fill(Ellipse(72, 56, 56, 30), Shade(body, 0.45f));
    c.FillWith(Ellipse(72, 56, 52, 26), [&](float x, float) {
        // Stripes are 14 pixels wide, counted from the body's left end at x = 20: columns 20 to 33
        // take the body colour, 34 to 47 the stripe, and so on.
        return static_cast<int>((x - 20) / 14) % 2 == 0 ? body : stripe;
    });
    Eye(c, 108, 48);
    if (dead) CrossOut(c);
    return c.Take();
}

Picture Craft(NameDice& dice, bool dead, const std::string& lower) {
    Canvas c(144, 96);
    // Both draws happen before the shape is chosen, so the ball, the bee and the plane take their
    // colours from the same places in the sequence.
    const float hue = dice.Next();
    Rgba body = Hsv(hue, 0.75f, 0.95f);
    // Lands 0.45 to 0.55 of a turn from the body, roughly the opposite colour, so trim stands out
    // on any hue.
    Rgba accent = Hsv(hue + 0.45f + dice.Next() * 0.1f, 0.8f, 0.9f);
    // Moves 70 percent of the way to grey; the remaining 30 percent still hints at the craft's own
    // colour.
    if (dead) body = Mix(body, {0.35f, 0.35f, 0.35f, 1}, 0.7f), accent = Mix(accent, {0.25f, 0.25f, 0.25f, 1}, 0.7f);
    // The crafts the shop names after what they are keep that shape; the others are planes.
    if (lower.ends_with("/ball")) return Ball(body, accent, dead);
    // The yellow is mixed in after any greying, so a crashed bee is still mostly yellow.
    if (lower.ends_with("/bee")) return Bee(Mix(body, {1.0f, 0.8f, 0.1f, 1}, 0.7f), dead);
    const Rgba outline = Shade(body, 0.45f);
    c.Fill(Polygon{{{4, 50}, {34, 50}, {22, 6}, {4, 6}}}, outline);
    c.Fill(Polygon{{{8, 47}, {31, 47}, {21, 11}, {8, 11}}}, accent);
    c.Fill(Ellipse(70, 52, 64, 22), outline);
    c.FillWith(Ellipse(70, 52, 60, 18), [&](float, float y) { return Mix(Shade(body, 1.15f), Shade(body, 0.75f), (y - 34) / 36); });
    c.Fill(Polygon{{{14, 52}, {128, 52}, {128, 58}, {14, 58}}}, accent);
    c.Fill(Polygon{{{52, 56}, {88, 56}, {66, 94}, {42, 94}}}, outline);
    c.Fill(Polygon{{{56, 58}, {84, 58}, {65, 90}, {46, 90}}}, Shade(accent, 0.9f));
    c.Fill(Ellipse(98, 42, 16, 10), {0.1f, 0.15f, 0.25f, 1});
    c.Fill(Ellipse(99, 41, 12.5f, 7), {0.65f, 0.85f, 1.0f, 1});
    c.Fill(Ellipse(138, 52, 4, 26), {0.2f, 0.2f, 0.22f, 0.9f});
    if (dead) CrossOut(c);
    return c.Take();
}

// The skins of the catalogue in the colours their names promise, so each is recognisably its own.
std::optional<Rgba> SkinColour(const std::string& lower) {
    // Words must be lower case, and the stated size must match the entries: one too few would
    // leave a null word for the search below to trip over.
    static const std::array<std::pair<const char*, Rgba>, 14> colours = {{
        {"warden", {0.58f, 0.60f, 0.63f, 1}},   {"frost", {0.62f, 0.85f, 0.98f, 1}},
        {"rust", {0.72f, 0.36f, 0.14f, 1}},     {"whisper", {0.72f, 0.64f, 0.88f, 1}},
        {"bunless", {0.88f, 0.66f, 0.34f, 1}},  {"ecto", {0.42f, 0.86f, 0.28f, 1}},
        {"stellar", {0.28f, 0.24f, 0.62f, 1}},  {"timber", {0.55f, 0.35f, 0.18f, 1}},
        {"rocklock", {0.34f, 0.32f, 0.29f, 1}}, {"infernal", {0.88f, 0.18f, 0.08f, 1}},
        {"hydro", {0.12f, 0.44f, 0.82f, 1}},    {"crystal", {0.70f, 0.97f, 0.95f, 1}},
        {"blush", {0.96f, 0.55f, 0.70f, 1}},    {"veilglass", {0.50f, 0.78f, 0.70f, 1}},
    }};
    // The first match wins, so the order matters for a name that holds two of the words.
    for (const auto& [word, colour] : colours)
        if (lower.find(word) != std::string::npos) return colour;
    return std::nullopt;
}

// The skin decides the colour, so every picture of one skin is recognisably that skin; the picture's
// own name only varies its bricks. A rainbow skin colours each brick in turn.
Picture Wall(NameDice& dice, NameDice& bricks, const std::string& lower) {
    static const std::array<Rgba, 6> palettes = {{{0.70f, 0.27f, 0.20f, 1},
                                                  {0.55f, 0.57f, 0.60f, 1},
                                                  {0.80f, 0.66f, 0.42f, 1},
                                                  {0.42f, 0.62f, 0.80f, 1},
                                                  {0.40f, 0.60f, 0.32f, 1},
                                                  {0.55f, 0.38f, 0.65f, 1}}};
    const bool rainbow = lower.find("rainbow") != std::string::npos;
    const std::optional<Rgba> named = SkinColour(lower);
    // A named skin takes no draw. Otherwise a draw of 0.5 times 6 picks index 3, the fourth
    // palette, and the remainder holds the index within the table.
    const Rgba base = named ? *named : palettes[static_cast<std::size_t>(dice.Next() * palettes.size()) % palettes.size()];
    const Rgba tint = named ? *named : Hsv(dice.Next(), 0.5f, 1.0f);
    // The nested mixes move the base 15 percent towards the tint. For a named skin the two are
    // equal, so the bricks keep exactly the named colour.
    const Rgba brick = Mix(base, Mix(base, tint, 0.5f), 0.3f);
    const Rgba mortar = Shade(brick, 0.45f);
    Canvas c(128, 128);
    c.Fill(Everywhere(c), mortar);
    constexpr int rows = 8, brickWidth = 32, rowHeight = 16;
    for (int row = 0; row < rows; ++row) {
        const int offset = row % 2 == 0 ? 0 : brickWidth / 2;
        // Shifted rows need a column at -1 to fill their left half brick: it spans x = -14.5 to
        // 14.5. In unshifted rows columns -1 and 4 fall outside the canvas, yet they still take a
        // draw, so each row uses six.
        for (int col = -1; col <= 128 / brickWidth; ++col) {
            // An inset of 1.5 on each side leaves bricks of 29 by 13 with 3 pixels of mortar
            // between them.
            const float x0 = static_cast<float>(col * brickWidth + offset) + 1.5f;
            const float y0 = static_cast<float>(row * rowHeight) + 1.5f;
            const float k = 0.85f + bricks.Next() * 0.3f;
            // The hue moves by 1/7 of a turn along a row and 5/7 from one row to the next. A brick
            // rests on two of the row below, whose hues differ from it by 4/7 and 5/7 or by 5/7
            // and 6/7, so touching bricks do not share a hue.
            const Rgba own = rainbow ? Hsv(static_cast<float>(row * 5 + col + 1) / 7.0f, 0.6f, 0.9f * k) : Shade(brick, k);
            c.FillWith(RoundRect(x0, y0, x0 + brickWidth - 3.0f, y0 + rowHeight - 3.0f, 2.0f),
                   [&](float, float y) { return Mix(Shade(own, 1.12f), Shade(own, 0.88f), (y - y0) / rowHeight); });
        }
    }
    // A dark rim keeps neighbouring blocks apart.
    c.Fill(Within(Whole(c), [](float x, float y) { return x < 3 || y < 3 || x > 125 || y > 125; }), Shade(mortar, 0.6f));
    return c.Take();
}

Picture Background(NameDice& dice) {
    Canvas c(256, 144);
    const float hue = dice.Next();
    const Rgba top = Hsv(hue, 0.55f + dice.Next() * 0.2f, 0.45f + dice.Next() * 0.15f);
    const Rgba bottom = Hsv(hue + 0.08f, 0.25f, 0.95f);
    c.FillWith(Everywhere(c), [&](float, float y) { return Mix(top, bottom, y / 144.0f); });
    const float phase = dice.Next() * 6.28f;
    const float wave = 0.02f + dice.Next() * 0.03f;
    const Rgba far = Hsv(hue + 0.5f, 0.35f, 0.55f, 0.55f);
    const Rgba near = Hsv(hue + 0.45f, 0.45f, 0.35f, 0.8f);
    // The hills' crests stay within their wave's height of the line they rise from.
    c.Fill(Within({0, 94, 256, 144}, [&](float x, float y) { return y > 104 + 10 * std::sin(x * wave + phase); }), far);
    // Painted after the farther hills, and less transparent, so it covers their lower part.
    c.Fill(Within({0, 116, 256, 144}, [&](float x, float y) { return y > 122 + 6 * std::sin(x * wave * 1.7f + phase * 2); }),
           near);
    for (int i = 0; i < 4; ++i) {
        // These ranges keep clouds clear of the hills: the lowest centre is just under 68 and the
        // largest half-height under 13, which ends above the highest possible crest at 94.
        const float cx = 20 + dice.Next() * 216, cy = 18 + dice.Next() * 50, r = 8 + dice.Next() * 8;
        const Rgba cloud{1, 1, 1, 0.35f};
        // Where the two ellipses overlap their alphas combine to about 0.58, which makes the cloud
        // denser in the middle.
        c.Fill(Ellipse(cx, cy, r * 2.2f, r * 0.8f), cloud);
        c.Fill(Ellipse(cx - r * 0.6f, cy - r * 0.5f, r, r * 0.8f), cloud);
    }
    return c.Take();
}

Picture Gem(NameDice& dice) {
    Canvas c(128, 128);
    // Keeps the hue between 0.45 and 0.85, from bluish green through blue to magenta.
    const Rgba g = Hsv(0.45f + dice.Next() * 0.4f, 0.7f, 1.0f);
    c.Fill(Polygon{{{34, 30}, {94, 30}, {118, 54}, {64, 114}, {10, 54}}}, Shade(g, 0.4f));
    // The upper facet ends at y = 55 and the lower ones start at 57, so the dark silhouette shows
    // through as a line between them.
    c.Fill(Polygon{{{38, 35}, {90, 35}, {110, 55}, {18, 55}}}, Shade(g, 1.2f));
    c.Fill(Polygon{{{18, 57}, {110, 57}, {64, 106}}}, Shade(g, 0.8f));
    c.Fill(Polygon{{{50, 57}, {78, 57}, {64, 106}}}, g);
    c.Fill(Polygon{{{44, 38}, {60, 38}, {52, 50}}}, {1, 1, 1, 0.7f});
    return c.Take();
}

// Takes no draw, so all coins look the same whatever their name.
Picture Coin(NameDice&) {
    Canvas c(128, 128);
    const Rgba gold{1.0f, 0.78f, 0.15f, 1};
    c.Fill(Ellipse(64, 64, 56, 56), Shade(gold, 0.55f));
    c.Fill(Ellipse(64, 64, 51, 51), gold);
    c.Fill(Ring(64, 64, 40, 34), Shade(gold, 0.75f));
    c.Fill(Star(64, 64, 24, 10, 5), Shade(gold, 1.25f));
    return c.Take();
}

Picture Bullet(NameDice& dice) {
    Canvas c(128, 64);
    const Rgba flame = Hsv(0.02f + dice.Next() * 0.1f, 0.9f, 1.0f);
    // Reaches from x = 4 to 76, but the body painted next starts at 28, so only the tail on the
    // left stays visible.
    c.Fill(Ellipse(40, 32, 36, 12), Shade(flame, 1.2f));
    c.Fill(Ellipse(72, 32, 44, 16), {0.3f, 0.3f, 0.35f, 1});
    c.Fill(Ellipse(74, 29, 38, 9), {0.6f, 0.6f, 0.65f, 1});
    return c.Take();
}

Picture Shield(NameDice& dice) {
    Canvas c(128, 128);
    const Rgba s = Hsv(0.5f + dice.Next() * 0.2f, 0.6f, 1.0f, 0.85f);
    // The faint disc covers the ring's area as well; the ring blends over it and ends up at about
    // 0.88 alpha.
    c.Fill(Ellipse(64, 64, 60, 60), Rgba{s.r, s.g, s.b, 0.18f});
    c.Fill(Ring(64, 64, 60, 52), s);
    return c.Take();
}

Picture Plate(NameDice& dice, bool shaded) {
    Canvas c(192, 96);
    const Rgba p = Hsv(0.55f + dice.Next() * 0.15f, shaded ? 0.3f : 0.6f, shaded ? 0.3f : 0.55f);
    // Here the rim is lighter than the face, the reverse of the dark outlines elsewhere.
    c.Fill(RoundRect(2, 2, 190, 94, 22), Shade(p, 1.6f));
    c.FillWith(RoundRect(6, 6, 186, 90, 18), [&](float, float y) { return Mix(Shade(p, 1.25f), Shade(p, 0.8f), y / 96); });
    return c.Take();
}

// Any other picture: a rounded tile in the name's colour with a mark: the usual symbol for the
// common control names, else a shape picked by the name.
Picture Emblem(NameDice& dice, const std::string& lower) {
    Canvas c(128, 128);
    const float hue = dice.Next();
    const Rgba tile = Hsv(hue, 0.55f, 0.7f);
    const Rgba mark = Hsv(hue + 0.5f, 0.35f, 1.0f);
    c.Fill(RoundRect(4, 4, 124, 124, 22), Shade(tile, 0.6f));
    c.FillWith(RoundRect(10, 10, 118, 118, 17), [&](float, float y) { return Mix(Shade(tile, 1.2f), tile, y / 128); });
    // Gives 0 to 3, as a draw stays below 1. It is used only when none of the words below match;
    // the first matching word decides the symbol.
    const int shape = static_cast<int>(dice.Next() * 4.0f);
    if (Has(lower, {"pause"})) {
        c.Fill(RoundRect(38, 30, 56, 98, 4), mark);
        c.Fill(RoundRect(72, 30, 90, 98, 4), mark);
    } else if (Has(lower, {"quit", "close", "exit"})) {
        c.Fill(Polygon{{{34, 44}, {44, 34}, {94, 84}, {84, 94}}}, mark);
        c.Fill(Polygon{{{84, 34}, {94, 44}, {44, 94}, {34, 84}}}, mark);
    } else if (Has(lower, {"play", "start"})) {
        c.Fill(Polygon{{{44, 30}, {98, 64}, {44, 98}}}, mark);
    } else if (Has(lower, {"shield"})) {
        const Rgba metal = Has(lower, {"gold"}) ? Rgba{1.0f, 0.8f, 0.2f, 1} : Rgba{0.85f, 0.88f, 0.94f, 1};
        c.Fill(Polygon{{{30, 26}, {98, 26}, {98, 64}, {64, 104}, {30, 64}}}, Shade(metal, 0.5f));
        c.Fill(Polygon{{{36, 32}, {92, 32}, {92, 62}, {64, 95}, {36, 62}}}, metal);
    } else if (Has(lower, {"gift"})) {
        const Rgba ribbon{0.95f, 0.2f, 0.3f, 1};
        c.Fill(RoundRect(28, 50, 100, 104, 6), mark);
        c.Fill(RoundRect(22, 36, 106, 52, 4), mark);
        c.Fill(RoundRect(56, 36, 72, 104, 2), ribbon);
        c.Fill(Ellipse(52, 30, 12, 8), ribbon);
        c.Fill(Ellipse(76, 30, 12, 8), ribbon);
    } else if (Has(lower, {"vip"})) {
        c.Fill(Star(64, 66, 42, 18, 5), Rgba{1.0f, 0.82f, 0.2f, 1});
    } else if (Has(lower, {"slow", "icy"})) {
        c.Fill(Polygon{{{66, 34}, {66, 94}, {36, 64}}}, mark);
        c.Fill(Polygon{{{96, 34}, {96, 94}, {66, 64}}}, mark);
    } else if (shape == 0) {
        c.Fill(Ellipse(64, 64, 32, 32), mark);
    } else if (shape == 1) {
        c.Fill(Polygon{{{64, 28}, {100, 96}, {28, 96}}}, mark);
    } else if (shape == 2) {
        c.Fill(Star(64, 66, 38, 16, 5), mark);
    } else {
        c.Fill(Polygon{{{64, 26}, {102, 64}, {64, 102}, {26, 64}}}, mark);
    }
    return c.Take();
}

// The badge that calls for attention (something to collect or to buy): a red disc with a light rim.
Picture Dot() {
    // Uses no draws, so the badge is the same for any name.
    Canvas c(64, 64);
    c.Fill(Ellipse(32, 32, 30, 30), Rgba{1.0f, 0.95f, 0.9f, 1});
    c.Fill(Ellipse(32, 32, 24, 24), Rgba{0.9f, 0.15f, 0.2f, 1});
    return c.Take();
}

// A dimming veil laid over the whole screen (a pause overlay).
Picture Overlay(NameDice& dice) {
    Canvas c(64, 36);
    const Rgba veil = Hsv(dice.Next(), 0.3f, 0.12f, 0.6f);
    // One flat colour, so the small canvas loses nothing when it is stretched.
    c.Fill(Everywhere(c), veil);
    return c.Take();
}

}  // namespace

// Packs red into the highest byte and alpha into the lowest, so opaque red reads 0xFF0000FF. The
// coordinates are not checked and must lie inside the picture.
std::uint32_t Picture::At(int x, int y) const {
    const std::size_t i = static_cast<std::size_t>((y * width + x) * 4);
    return (std::uint32_t{rgba[i]} << 24) | (std::uint32_t{rgba[i + 1]} << 16) | (std::uint32_t{rgba[i + 2]} << 8) |
           std::uint32_t{rgba[i + 3]};
}

// Depends only on the bytes, their order and their case, and unsigned overflow simply wraps. An
// empty name returns the starting value. Changing a constant here would recolour the pictures.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t h = 1469598103934665603ULL;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended into the high bits.
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 1099511628211ULL;
    }
    return h;
}

// Maps sprites of one thing to one name, which seeds their shared colours.
// "Graphics/Shop/Walls/Frost_2" first becomes "Graphics/Game/Walls/Frost_2", then
// "Graphics/Game/Walls/Frost". The folder swap has to come first, because the later steps look
// only for the Game folders. Matching is case-sensitive, and other names pass through unchanged.
std::string ArtSubject(std::string_view spriteName) {
    std::string subject(spriteName);
    // The shop's cards name the flight's crafts, worlds and wall skins from folders of their own.
    for (const char* folder : {"Planes/", "Backgrounds/", "Walls/"}) {
        const std::string shop = std::string("Graphics/Shop/") + folder;
        if (subject.starts_with(shop)) subject = std::string("Graphics/Game/") + folder + subject.substr(shop.size());
    }
    // A wall skin's flight pictures are numbered "_1", "_2", ... after the skin.
    if (subject.starts_with("Graphics/Game/Walls/")) {
        const std::size_t cut = subject.find_last_of('_');
        // The size check is needed because all_of is true for an empty range: "Frost_" would
        // otherwise count as numbered. "Frost_old" keeps its ending as well.
        const bool numbered = cut != std::string::npos && cut + 1 < subject.size() &&
                              std::all_of(subject.begin() + static_cast<std::ptrdiff_t>(cut) + 1, subject.end(),
                                          [](unsigned char ch) { return std::isdigit(ch) != 0; });
        if (numbered) subject.resize(cut);
    }
    // A crashed craft is the same craft.
    if (subject.starts_with("Graphics/Game/Planes/") && subject.ends_with("_Dead")) subject.resize(subject.size() - 5);
    // The continue chooser's life is the shop's additional life.
    if (subject == "Graphics/Game/Shield") subject = "Graphics/Shop/ShieldSilver";
    return subject;
}

// The tests run in order of priority and the first hit decides, so moving one changes the kind of
// names that hold several words. A name that matches nothing is an Emblem, so each name gets some
// kind.
ArtKind ArtKindOf(std::string_view spriteName) {
    std::string lower = ArtSubject(spriteName);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    // The flight's badges carry their words: a plate, whatever they are about.
    if (Has(lower, {"/badges/"})) return ArtKind::Plate;
    // Icons, whatever folder they are in (the menu's are not plates).
    for (const char* icon : {"/dot", "/vip", "/gift"})
        if (lower.ends_with(icon)) return ArtKind::Emblem;
    // Before the overlays: worlds' names may hold "veil" or "shade" ("PearlveilCove", "Cryptshade").
    if (Has(lower, {"background", "backdrop"})) return ArtKind::Background;
    if (Has(lower, {"overlay", "veil"})) return ArtKind::Overlay;
    // A shaded card is the card itself, dimmed (a collected or closed mission), not a veil.
    if (Has(lower, {"shade"}) && !Has(lower, {"card"})) return ArtKind::Overlay;
    if (Has(lower, {"sky"})) return ArtKind::Background;
    // Ahead of the gem words, so a skin such as "Graphics/Game/Walls/Crystal" is a wall and not a
    // gem.
    if (Has(lower, {"wall", "brick", "block", "pipe", "obstacle", "tower"})) return ArtKind::Wall;
    if (Has(lower, {"plane", "craft", "player", "character", "avatar", "ship", "bird", "jet"})) return ArtKind::Craft;
    // The shop's shields are the additional lives on a tile, whatever their metal.
    if (Has(lower, {"shop/shield"})) return ArtKind::Emblem;
    if (Has(lower, {"gem", "diamond", "crystal"})) return ArtKind::Gem;
    if (Has(lower, {"coin", "gold"})) return ArtKind::Coin;
    if (Has(lower, {"bullet", "missile", "rocket", "shot"})) return ArtKind::Bullet;
    if (Has(lower, {"shield", "ghost"})) return ArtKind::Shield;
    if (Has(lower, {"button", "btn", "panel", "window", "frame", "menu", "card", "plate", "bar", "bubble", "mission"}))
        return ArtKind::Plate;
    return ArtKind::Emblem;
}

Picture MakeArt(std::string_view spriteName) { return MakeArt(spriteName, ArtKindOf(spriteName)); }

// The caller's kind is taken as it is, even if the name suggests another; the name then supplies
// only colours and details.
Picture MakeArt(std::string_view spriteName, ArtKind kind) {
    NameDice dice(NameHash(ArtSubject(spriteName)));
    // Seeded with the full name, unlike the dice above. "Walls/Frost_1" and "Walls/Frost_2" in the
    // Game folder thus agree on colour but differ in the shade of single bricks.
    NameDice own(NameHash(spriteName));
    std::string lower = ArtSubject(spriteName);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    switch (kind) {
        // The crashed state is read from the original name, because the subject has already lost
        // its "_Dead" ending.
        case ArtKind::Craft: return Craft(dice, ContainsDead(spriteName), lower);
        case ArtKind::Wall: return Wall(dice, own, lower);
        case ArtKind::Background: return Background(dice);
        case ArtKind::Gem: return Gem(dice);
        case ArtKind::Coin: return Coin(dice);
        case ArtKind::Bullet: return Bullet(dice);
        case ArtKind::Shield: return Shield(dice);
        // A shaded card is sorted as a plate, and this flag gives it the darker, greyer colours.
        case ArtKind::Plate: return Plate(dice, lower.find("shade") != std::string::npos);
        case ArtKind::Overlay: return Overlay(dice);
        // The dot has no kind of its own, so it is separated from the other emblems here.
        case ArtKind::Emblem: return lower.ends_with("/dot") ? Dot() : Emblem(dice, lower);
    }
    // Reached only with a kind value that no case above names.
    return Emblem(dice, lower);
}

}  // namespace vortello::desktop

namespace vortello::desktop {

// True for kinds drawn as a figure that stretching would distort. Walls, backgrounds, plates and
// overlays fall to the default, and so would a new kind until it is listed here.
bool KeepsAspect(ArtKind kind) {
    switch (kind) {
        case ArtKind::Craft:
        case ArtKind::Gem:
        case ArtKind::Coin:
        case ArtKind::Bullet:
        case ArtKind::Shield:
        case ArtKind::Emblem:
            return true;
        default:
            return false;
    }
}

}  // namespace vortello::desktop
