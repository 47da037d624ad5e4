#pragma once
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/core/World.h"
#include "engine/ui/UI.h"

#include <string>

// The pieces every screen of the game's interface is made of, on the portrait 1080 x 1920 reference.

// The interface palette: warm orange for the main action, teal for the secondary one, dark glass
// panels so white text reads over the bright arena.
inline constexpr Color c_PlayColor = Color::FromBytes(255, 122, 48);
inline constexpr Color c_SecondaryColor = Color::FromBytes(38, 166, 154);
inline constexpr Color c_PanelColor = Color::FromBytes(20, 28, 48, 170);
inline constexpr Color c_FieldColor = Color::FromBytes(255, 255, 255);
inline constexpr Color c_FieldTextColor = Color::FromBytes(40, 44, 60);
inline constexpr Color c_CoinColor = Color::FromBytes(255, 196, 40);
inline constexpr Color c_HandColor = Color::FromBytes(255, 236, 214);
inline constexpr Color c_DangerColor = Color::FromBytes(255, 84, 36);
inline constexpr Color c_HandShadowColor = Color::FromBytes(40, 30, 30, 140);

inline constexpr Vector2 c_TopLeft{0.0f, 1.0f};
inline constexpr Vector2 c_TopRight{1.0f, 1.0f};
inline constexpr Vector2 c_Top{0.5f, 1.0f};
inline constexpr Vector2 c_Centre{0.5f, 0.5f};
inline constexpr Vector2 c_Bottom{0.5f, 0.0f};

// A rectangle anchored at one point of its parent, its pivot at the same point of itself.
RectTransform& Place(GameObject& _Object, Vector2 _Anchor, Vector2 _Position, Vector2 _Size);
GameObject& MakeRect(World& _World, const std::string& _Name, Transform& _Parent, Vector2 _Anchor,
                     Vector2 _Position, Vector2 _Size);
GameObject& MakeStretched(World& _World, const std::string& _Name, Transform& _Parent);
Image& AddRounded(GameObject& _Object, Color _Color, float _Radius);
Image& AddCircle(GameObject& _Object, Color _Color, float _Diameter);
// Bold, outlined text over the whole parent, so it reads over the arena.
Text& AddLabel(World& _World, const std::string& _Name, Transform& _Parent, const std::string& _Text, int _Size,
               TextAnchor _Alignment, Color _Color = Color::white(), bool _Outline = true);
// A rounded plate of _Color with a centred label.
Button& MakeButton(World& _World, const std::string& _Name, Transform& _Parent, Vector2 _Anchor, Vector2 _Position,
                   Vector2 _Size, Color _Color, const std::string& _Label, int _FontSize);
// A gold coin of that diameter, with its glint.
GameObject& MakeCoin(World& _World, const std::string& _Name, Transform& _Parent, Vector2 _Anchor, Vector2 _Position,
                     float _Diameter);

// A view over the whole canvas with its own canvas group.
template <class V>
V& MakeView(World& _World, const std::string& _Name, Transform& _Canvas, float _FadeIn = 0.3f, float _FadeOut = 0.3f)
{
    GameObject& object = MakeStretched(_World, _Name, _Canvas);
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    V& view = object.AddComponent<V>();
    view.m_Group = &group;
    view.m_FadeInDuration = _FadeIn;
    view.m_FadeOutDuration = _FadeOut;
    return view;
}
