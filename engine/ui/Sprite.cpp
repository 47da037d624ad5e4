/*
 * Draws white rounded rectangles and circles into textures at run time and caches one sprite per
 * whole-number size. A request rounds its size to a cache key; on a miss it picks a texture size,
 * shades a quarter of it from the distance to the shape's edge, mirrors the rest and stores the
 * sprite. The pixels per unit are worked out from the final texture size, so a capped texture
 * still measures the requested size.
 */
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace
{
// Shapes are drawn at two texture pixels per unit so that they stay crisp on dense screens.
constexpr float c_PixelsPerUnit = 2.0f;
constexpr int c_MaxTextureSize = 512;

// The distance is in texture pixels, negative inside the shape: -0.5 gives 1, the edge itself 0.5,
// and 0.5 outside gives 0, which makes a one-pixel soft edge.
float Coverage(float _Distance) { return Mathf::Clamp01(0.5f - _Distance); }

TexturePtr MakeTexture(int _Size, const char* _Name)
{
    auto texture = std::make_shared<Texture2D>(_Size, _Size, Color::clear());
    texture->SetName(_Name);
    texture->SetFilterMode(FilterMode::Bilinear);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    return texture;
}

// Both shapes are symmetric about the texture's middle lines: _Shade(x, y) is worked out over the
// bottom-left quarter and copied to the three mirrored pixels.
template <class Shade>
void ShadeMirrored(Texture2D& _Texture, Shade&& _Shade)
{
    // The width serves as the height too, so the texture must be square.
    const int size = _Texture.width();
    std::vector<uint8_t>& pixels = _Texture.rawData();
    auto at = [&](int _X, int _Y) { return static_cast<size_t>((_Y * size + _X) * 4); };
    // Rounding up includes the middle row and column of an odd size: 5 shades 0 to 2.
    for (int y = 0; y < (size + 1) / 2; ++y)
        for (int x = 0; x < (size + 1) / 2; ++x)
        {
            _Texture.SetPixel(x, y, _Shade(x, y));
            const size_t from = at(x, y);
            for (const size_t to : {at(size - 1 - x, y), at(x, size - 1 - y), at(size - 1 - x, size - 1 - y)})
                std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                            pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
}
} // namespace

const Sprite& UISprites::RoundedRect(float _Radius)
{
    // Entries are never erased and a std::map doesn't move its elements, so the returned
    // references stay valid as the cache grows.
    static std::map<int, Sprite> cache;
    const int key = std::max(1, Mathf::RoundToInt(_Radius));
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    // A key of 8 gives a radius of 16 and a texture of 34; the cap gives 254 and 510.
    const int radius = std::min(Mathf::RoundToInt(static_cast<float>(key) * c_PixelsPerUnit), c_MaxTextureSize / 2 - 2);
    const int size = radius * 2 + 2; // two stretchable pixels in the middle
    TexturePtr texture = MakeTexture(size, "UI/RoundedRect");
    const float r = static_cast<float>(radius);
    const float inner0 = r, inner1 = static_cast<float>(size) - r;
    ShadeMirrored(*texture, [&](int _X, int _Y) {
        const float px = static_cast<float>(_X) + 0.5f, py = static_cast<float>(_Y) + 0.5f;
        // Zero between the two inner lines (16 and 18 for a radius of 16), so the straight edges
        // are measured squarely and only the corners are round.
        const float dx = std::max({inner0 - px, 0.0f, px - inner1});
        const float dy = std::max({inner0 - py, 0.0f, py - inner1});
        const float d = std::sqrt(dx * dx + dy * dy) - r;
        return Color::white().WithAlpha(Coverage(d));
    });
    texture->Apply();
    Sprite sprite;
    sprite.texture = texture;
    sprite.border = {r, r, r, r};
    // Normally 2; a key of 200 is capped at 254 pixels and gets 1.27, which keeps the corner 200
    // units wide.
    sprite.pixelsPerUnit = static_cast<float>(radius) / static_cast<float>(key);
    return cache.emplace(key, sprite).first->second;
}

const Sprite& UISprites::Circle(float _Diameter)
{
    static std::map<int, Sprite> cache;
    const int key = std::max(1, Mathf::RoundToInt(_Diameter));
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const int size = std::clamp(Mathf::RoundToInt(static_cast<float>(key) * c_PixelsPerUnit), 2, c_MaxTextureSize);
    TexturePtr texture = MakeTexture(size, "UI/Circle");
    // Both the centre and the radius, so the circle touches all four sides of the texture.
    const float c = static_cast<float>(size) * 0.5f;
    ShadeMirrored(*texture, [&](int _X, int _Y) {
        const float dx = static_cast<float>(_X) + 0.5f - c, dy = static_cast<float>(_Y) + 0.5f - c;
        return Color::white().WithAlpha(Coverage(std::sqrt(dx * dx + dy * dy) - c));
    });
    texture->Apply();
    Sprite sprite;
    sprite.texture = texture;
    sprite.pixelsPerUnit = static_cast<float>(size) / static_cast<float>(key);
    return cache.emplace(key, sprite).first->second;
}
