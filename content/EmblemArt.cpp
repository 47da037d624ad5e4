#include "content/EmblemArt.h"

#include "engine/core/Vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int c_Size = 64;
constexpr int c_Samples = 4; // per axis, for soft edges
constexpr float c_TwoPi = 2.0f * Mathf::PI;
// The dark rim round the white, in picture units (the picture spans -1 to 1): some 3 pixels.
constexpr float c_Rim = 0.085f;
constexpr float c_Far = 1e6f;
constexpr std::array<const char*, c_EmblemCount> c_EmblemNames = {"Star",  "Heart", "Bolt",    "Crown", "Skull",
                                                                  "Flame", "Moon",  "Diamond", "Paw"};

// What one sample of the picture falls on: the shape, and within it the white (the rest is the rim
// and the marks drawn in the rim's colour).
struct Sample
{
    bool shape = false;
    bool white = false;
};

// ---- the star, kept as it was first drawn ----

// Inside the five-pointed star of outer radius 1 and inner radius _Inner, centred on the origin, point up.
bool InsideStar(Vector2 _P, float _Inner)
{
    const float r = _P.magnitude();
    if (r < 1e-4f)
        return true;
    // Angle from the upward point, folded into one half of one point.
    float a = std::atan2(_P.x, _P.y);
    const float sector = c_TwoPi / 5.0f;
    a = std::fabs(a - sector * std::round(a / sector));
    // The edge runs straight from the point (angle 0, radius 1) to the notch (half a sector, _Inner).
    const Vector2 tip{0.0f, 1.0f};
    const Vector2 notch{_Inner * std::sin(sector * 0.5f), _Inner * std::cos(sector * 0.5f)};
    const Vector2 q{r * std::sin(a), r * std::cos(a)};
    const Vector2 edge = notch - tip;
    const float side = edge.x * (q.y - tip.y) - edge.y * (q.x - tip.x);
    return side <= 0.0f;
}

Sample Star(Vector2 _P)
{
    // The rim is the star shrunk about its middle.
    const Vector2 centred = _P * 1.05f + Vector2{0.0f, 0.05f};
    return {InsideStar(centred, 0.45f), InsideStar(centred * 1.3f, 0.45f)};
}

// ---- shapes by signed distance (negative inside), so that the rim is one width all round ----

float Circle(Vector2 _P, Vector2 _Centre, float _Radius) { return (_P - _Centre).magnitude() - _Radius; }

// A stroke of half-width _Radius from _A to _B.
float Stroke(Vector2 _P, Vector2 _A, Vector2 _B, float _Radius)
{
    const Vector2 ab = _B - _A;
    const float t = Mathf::Clamp01(Vector2::Dot(_P - _A, ab) / Vector2::Dot(ab, ab));
    return (_P - (_A + ab * t)).magnitude() - _Radius;
}

// A box of half-size _Half with corners rounded by _Round.
float RoundBox(Vector2 _P, Vector2 _Centre, Vector2 _Half, float _Round)
{
    const Vector2 q{std::fabs(_P.x - _Centre.x) - _Half.x + _Round, std::fabs(_P.y - _Centre.y) - _Half.y + _Round};
    const Vector2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return outside.magnitude() + std::min(std::max(q.x, q.y), 0.0f) - _Round;
}

// Any simple polygon, corners in either turning order: the distance to the nearest edge, negative when
// a ray from the point crosses the outline an odd number of times.
float Polygon(Vector2 _P, const std::vector<Vector2>& _Corners)
{
    float nearest = c_Far;
    bool inside = false;
    for (size_t i = 0, j = _Corners.size() - 1; i < _Corners.size(); j = i++)
    {
        const Vector2 a = _Corners[i];
        const Vector2 b = _Corners[j];
        nearest = std::min(nearest, Stroke(_P, a, b, 0.0f));
        if ((a.y > _P.y) != (b.y > _P.y) && _P.x < a.x + (b.x - a.x) * (_P.y - a.y) / (b.y - a.y))
            inside = !inside;
    }
    return inside ? -nearest : nearest;
}

// Two shapes joined with a rounded valley _Round wide where they meet.
float SmoothUnion(float _A, float _B, float _Round)
{
    const float h = std::max(_Round - std::fabs(_A - _B), 0.0f) / _Round;
    return std::min(_A, _B) - h * h * _Round * 0.25f;
}

// A round end of _Radius about _Centre drawn out to a point at _Tip, its sides tangent to the round.
float Teardrop(Vector2 _P, Vector2 _Centre, float _Radius, Vector2 _Tip)
{
    const Vector2 toCentre = _Centre - _Tip;
    const float distance = toCentre.magnitude();
    const Vector2 along = toCentre / distance;
    const Vector2 across{-along.y, along.x};
    // Where a line from the tip touches the round, either side.
    const float reach = std::sqrt(distance * distance - _Radius * _Radius);
    const float sine = _Radius / distance;
    const float cosine = reach / distance;
    const Vector2 toTouch = along * cosine;
    const std::vector<Vector2> sides = {_Tip, _Tip + (toTouch + across * sine) * reach, _Centre,
                                        _Tip + (toTouch - across * sine) * reach};
    return std::min(Circle(_P, _Centre, _Radius), Polygon(_P, sides));
}

Vector2 Mirrored(Vector2 _P) { return {std::fabs(_P.x), _P.y}; }

// White inside the outline less the rim, except on the marks (negative inside a mark).
Sample FromDistance(float _Outline, float _Marks = c_Far) { return {_Outline < 0.0f, _Outline < -c_Rim && _Marks > 0.0f}; }

Sample Heart(Vector2 _P)
{
    const Vector2 tip{0.0f, -0.84f};
    const Vector2 lobe{0.38f, 0.28f};
    constexpr float radius = 0.42f;
    // Straight sides from the tip, tangent to each lobe.
    static const std::vector<Vector2> body = [&]
    {
        const Vector2 toLobe = lobe - tip;
        const float distance = toLobe.magnitude();
        const float turn = -std::asin(radius / distance);
        const Vector2 along = toLobe / distance;
        const Vector2 side{along.x * std::cos(turn) - along.y * std::sin(turn),
                           along.x * std::sin(turn) + along.y * std::cos(turn)};
        const Vector2 touch = tip + side * std::sqrt(distance * distance - radius * radius);
        return std::vector<Vector2>{tip, touch, lobe, {-lobe.x, lobe.y}, {-touch.x, touch.y}};
    }();
    return FromDistance(std::min(Circle(Mirrored(_P), lobe, radius), Polygon(_P, body)));
}

Sample Bolt(Vector2 _P)
{
    static const std::vector<Vector2> bolt = {{-0.10f, 0.92f}, {0.54f, 0.92f},   {0.17f, 0.22f},  {0.64f, 0.22f},
                                              {-0.28f, -0.94f}, {-0.03f, -0.12f}, {-0.58f, -0.12f}};
    return FromDistance(Polygon(_P, bolt));
}

Sample Crown(Vector2 _P)
{
    static const std::vector<Vector2> crown = {{-0.72f, -0.56f}, {0.72f, -0.56f}, {0.78f, 0.38f}, {0.40f, -0.02f},
                                               {0.0f, 0.56f},    {-0.40f, -0.02f}, {-0.78f, 0.38f}};
    const float balls = std::min(Circle(Mirrored(_P), {0.78f, 0.42f}, 0.14f), Circle(_P, {0.0f, 0.62f}, 0.15f));
    // A band across the base, studded with three stones.
    float marks = Stroke(_P, {-0.64f, -0.28f}, {0.64f, -0.28f}, 0.03f);
    for (float x : {-0.36f, 0.0f, 0.36f})
        marks = std::min(marks, Circle(_P, {x, -0.42f}, 0.055f));
    return FromDistance(std::min(Polygon(_P, crown), balls), marks);
}

Sample Skull(Vector2 _P)
{
    const float head = std::min(Circle(_P, {0.0f, 0.16f}, 0.66f), RoundBox(_P, {0.0f, -0.48f}, {0.38f, 0.26f}, 0.1f));
    static const std::vector<Vector2> nose = {{0.0f, -0.10f}, {0.10f, -0.28f}, {-0.10f, -0.28f}};
    float marks = std::min(Circle(Mirrored(_P), {0.27f, 0.06f}, 0.18f), Polygon(_P, nose));
    for (float x : {-0.14f, 0.0f, 0.14f})
        marks = std::min(marks, Stroke(_P, {x, -0.46f}, {x, -0.80f}, 0.03f));
    return FromDistance(head, marks);
}

Sample Flame(Vector2 _P)
{
    // A tall tongue and a shorter one each side, grown into one another.
    const float middle = Teardrop(_P, {0.0f, -0.38f}, 0.52f, {0.1f, 0.94f});
    const float left = Teardrop(_P, {-0.3f, -0.18f}, 0.26f, {-0.6f, 0.52f});
    const float right = Teardrop(_P, {0.3f, -0.24f}, 0.26f, {0.66f, 0.26f});
    return FromDistance(SmoothUnion(SmoothUnion(middle, left, 0.16f), right, 0.16f));
}

Sample Moon(Vector2 _P)
{
    // A disc with a bite out of its upper right.
    return FromDistance(std::max(Circle(_P, {0.0f, 0.0f}, 0.82f), -Circle(_P, {0.36f, 0.24f}, 0.66f)));
}

Sample Diamond(Vector2 _P)
{
    static const std::vector<Vector2> gem = {
        {-0.42f, 0.58f}, {0.42f, 0.58f}, {0.86f, 0.14f}, {0.0f, -0.86f}, {-0.86f, 0.14f}};
    // The girdle, and the facets from the table's corners down to the point.
    const Vector2 m = Mirrored(_P);
    const float facets = std::min({Stroke(_P, {-0.80f, 0.14f}, {0.80f, 0.14f}, 0.028f),
                                   Stroke(m, {0.42f, 0.58f}, {0.22f, 0.14f}, 0.028f),
                                   Stroke(m, {0.22f, 0.14f}, {0.0f, -0.86f}, 0.028f)});
    return FromDistance(Polygon(_P, gem), facets);
}

Sample Paw(Vector2 _P)
{
    const Vector2 m = Mirrored(_P);
    const float pad = SmoothUnion(Circle(_P, {0.0f, -0.32f}, 0.34f), Circle(m, {0.25f, -0.5f}, 0.25f), 0.3f);
    const float toes = std::min(Circle(m, {0.62f, 0.14f}, 0.19f), Circle(m, {0.24f, 0.48f}, 0.21f));
    return FromDistance(std::min(pad, toes));
}

using Painter = Sample (*)(Vector2);
constexpr std::array<Painter, c_EmblemCount> c_Painters = {&Star,  &Heart, &Bolt,    &Crown, &Skull,
                                                           &Flame, &Moon,  &Diamond, &Paw};

TexturePtr Draw(Emblem _Emblem)
{
    const Painter paint = c_Painters[static_cast<size_t>(_Emblem)];
    const Color rim = Color::FromBytes(30, 30, 44);
    auto texture = std::make_shared<Texture2D>(c_Size, c_Size, Color::clear());
    texture->SetName(std::string("Emblem_") + EmblemName(_Emblem));
    for (int y = 0; y < c_Size; ++y)
        for (int x = 0; x < c_Size; ++x)
        {
            int shape = 0;
            int white = 0;
            for (int sy = 0; sy < c_Samples; ++sy)
                for (int sx = 0; sx < c_Samples; ++sx)
                {
                    const Vector2 p{((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / c_Samples) / c_Size) * 2.0f - 1.0f,
                                    ((static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / c_Samples) / c_Size) * 2.0f - 1.0f};
                    const Sample sample = paint(p);
                    shape += sample.shape ? 1 : 0;
                    white += sample.white ? 1 : 0;
                }
            const float n = c_Samples * c_Samples;
            texture->SetPixel(x, y, Color::Lerp(rim, Color::white(), white / n).WithAlpha(shape / n));
        }
    texture->Apply();
    return texture;
}
} // namespace

const char* EmblemName(Emblem _Emblem)
{
    const int index = static_cast<int>(_Emblem);
    return index >= 0 && index < c_EmblemCount ? c_EmblemNames[static_cast<size_t>(index)] : "Unknown";
}

bool TryParseEmblem(const std::string& _Name, Emblem& _Out)
{
    for (int i = 0; i < c_EmblemCount; ++i)
        if (_Name == c_EmblemNames[static_cast<size_t>(i)])
        {
            _Out = static_cast<Emblem>(i);
            return true;
        }
    return false;
}

TexturePtr EmblemTexture(Emblem _Emblem)
{
    static const std::array<TexturePtr, c_EmblemCount> textures = []
    {
        std::array<TexturePtr, c_EmblemCount> drawn;
        for (int i = 0; i < c_EmblemCount; ++i)
            drawn[static_cast<size_t>(i)] = Draw(static_cast<Emblem>(i));
        return drawn;
    }();
    const int index = static_cast<int>(_Emblem);
    return index >= 0 && index < c_EmblemCount ? textures[static_cast<size_t>(index)] : nullptr;
}
