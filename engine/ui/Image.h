#pragma once
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

enum class ImageType
{
    Simple,
    // Nine-slice: the sprite's borders keep their size, the middle stretches.
    Sliced,
    // Only a fraction is drawn: a bar or a pie.
    Filled,
};

enum class FillMethod
{
    Horizontal,
    Vertical,
    Radial360,
};

// Where a fill starts. Horizontal: Left or Right; Vertical: Bottom or Top; Radial360: any of the four.
enum class FillOrigin
{
    Bottom,
    Right,
    Top,
    Left,
};

// A sprite (or plain colour) over the rectangle.
class Image : public Graphic
{
public:
    Image() : Graphic(UIRole_Image) {}

    // The sprite, the type and the pixel density decide the sizes offered to the layout: their setters
    // mark it for a rebuild.
    const Sprite& sprite() const { return m_Sprite; }
    void SetSprite(const Sprite& _Sprite) { SetLayoutInput(m_Sprite, _Sprite); }
    ImageType type() const { return m_Type; }
    void SetType(ImageType _Type) { SetLayoutInput(m_Type, _Type); }
    bool preserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool _On) { m_PreserveAspect = _On; }
    bool fillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool _On) { m_FillCenter = _On; }
    // Scales the sliced borders: 2 draws them at half their size.
    float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float _M) { SetLayoutInput(m_PixelsPerUnitMultiplier, _M > 0.0f ? _M : 1.0f); }

    FillMethod fillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod _Method) { m_FillMethod = _Method; }
    FillOrigin fillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(FillOrigin _Origin) { m_FillOrigin = _Origin; }
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float _Amount) { m_FillAmount = Mathf::Clamp01(_Amount); }
    bool fillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool _On) { m_FillClockwise = _On; }

    // Layout sizes in reference units: the sprite's size (the borders when sliced), 0 without one.
    float minSize(RectAxis _Axis) const;
    float preferredSize(RectAxis _Axis) const;

    const Texture2D* mainTexture() const override { return m_Sprite.texture.get(); }
    void PopulateMesh(UIMesh& _Mesh) const override;

private:
    Rect DrawingRect() const;
    void AddSimple(UIMesh& _Mesh, const Rect& _R) const;
    void AddSliced(UIMesh& _Mesh, const Rect& _R) const;
    void AddFilled(UIMesh& _Mesh, const Rect& _R) const;
    void AddRadial(UIMesh& _Mesh, const Rect& _R) const;

    Sprite m_Sprite;
    ImageType m_Type = ImageType::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    float m_PixelsPerUnitMultiplier = 1.0f;
    FillMethod m_FillMethod = FillMethod::Radial360;
    FillOrigin m_FillOrigin = FillOrigin::Bottom;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
};
