/*
 * Builds small interface pieces from engine objects and components and returns references, so the
 * caller can go on adjusting them. MakeRect and MakeStretched create objects, the first at a set
 * size through Place, the second over its whole parent, while AddRounded and AddCircle put an
 * image on an existing object. MakeButton and MakeCoin are put together from these.
 */
#include "content/InterfaceParts.h"

// With both anchors on one point the size delta is the plain size. The pivot is that point too, so
// _Position is the gap between matching corners: c_TopRight with {-20, -20} leaves 20 units free
// to the right and above.
RectTransform& Place(GameObject& _Object, Vector2 _Anchor, Vector2 _Position, Vector2 _Size)
{
    RectTransform& rect = RectTransform::Require(_Object);
    rect.SetAnchors(_Anchor, _Anchor);
    rect.SetPivot(_Anchor);
    rect.SetSizeDelta(_Size);
    rect.SetAnchoredPosition(_Position);
    return rect;
}

GameObject& MakeRect(World& _World, const std::string& _Name, Transform& _Parent, Vector2 _Anchor,
                     Vector2 _Position, Vector2 _Size)
{
    GameObject& object = CreateUIObject(_World, _Name, &_Parent);
    Place(object, _Anchor, _Position, _Size);
    return object;
}

GameObject& MakeStretched(World& _World, const std::string& _Name, Transform& _Parent)
{
    GameObject& object = CreateUIObject(_World, _Name, &_Parent);
    RectTransform& rect = RectTransform::Require(object);
    rect.SetAnchors(Vector2::zero(), Vector2::one());
    rect.Stretch();
    return object;
}

Image& AddRounded(GameObject& _Object, Color _Color, float _Radius)
{
    Image& image = _Object.AddComponent<Image>();
    image.SetSprite(UISprites::RoundedRect(_Radius));
    // Sliced drawing stretches the middle of the sprite and leaves its corners alone, so they stay
    // round on a wide plate.
    image.SetType(ImageType::Sliced);
    image.SetColor(_Color);
    return image;
}

Image& AddCircle(GameObject& _Object, Color _Color, float _Diameter)
{
    Image& image = _Object.AddComponent<Image>();
    image.SetSprite(UISprites::Circle(_Diameter));
    image.SetColor(_Color);
    return image;
}

Text& AddLabel(World& _World, const std::string& _Name, Transform& _Parent, const std::string& _Text, int _Size,
               TextAnchor _Alignment, Color _Color, bool _Outline)
{
    GameObject& object = MakeStretched(_World, _Name, _Parent);
    Text& text = object.AddComponent<Text>();
    text.SetText(_Text);
    text.SetFontSize(_Size);
    text.SetBold(true);
    text.SetAlignment(_Alignment);
    text.SetColor(_Color);
    text.SetWrap(false);
    // Lets presses through to what lies behind the text; on a button that is the plate.
    text.SetRaycastTarget(false);
    if (_Outline)
        text.SetOutline(true);
    return text;
}

Button& MakeButton(World& _World, const std::string& _Name, Transform& _Parent, Vector2 _Anchor, Vector2 _Position,
                   Vector2 _Size, Color _Color, const std::string& _Label, int _FontSize)
{
    GameObject& object = MakeRect(_World, _Name, _Parent, _Anchor, _Position, _Size);
    // Half the height as radius gives fully round ends: 50 on a plate 100 high.
    Image& plate = AddRounded(object, _Color, _Size.y * 0.5f);
    Button& button = object.AddComponent<Button>();
    button.SetTargetGraphic(&plate);
    AddLabel(_World, "Label", object.transform(), _Label, _FontSize, TextAnchor::MiddleCenter);
    return button;
}

GameObject& MakeCoin(World& _World, const std::string& _Name, Transform& _Parent, Vector2 _Anchor, Vector2 _Position,
                     float _Diameter)
{
    GameObject& coin = MakeRect(_World, _Name, _Parent, _Anchor, _Position, {_Diameter, _Diameter});
    AddCircle(coin, c_CoinColor, _Diameter).SetRaycastTarget(false);
    // On a coin of 100 the glint is 28 across, 22 in from the left and 19 down.
    const float glint = _Diameter * 0.28f;
    GameObject& shine = MakeRect(_World, "Glint", coin.transform(), c_TopLeft, {_Diameter * 0.22f, -_Diameter * 0.19f},
                                 {glint, glint});
    AddCircle(shine, Color(1.0f, 1.0f, 1.0f, 0.9f), glint).SetRaycastTarget(false);
    return coin;
}
