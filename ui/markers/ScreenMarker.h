#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

class CanvasGroup;
class Image;
class RectTransform;
class Text;
class Transform;

namespace CustomPackages
{
// One hazard marker of the screen's margin: an arrow image that ScreenMarkersManager places and turns
// towards its target, faded in and out through its canvas group, with a text label that pulses and stays
// upright. The characters' edge markers are the other, global ScreenMarker (ui/ScreenMarker.h).
class ScreenMarker : public Behaviour
{
public:
    // Set by the marker's template.
    Ref<Text> m_Text;
    Ref<RectTransform> m_TextTr;
    Color m_FromColor = Color::white();
    Color m_ToColor = Color::white();

    // Keeps the target, takes the marker's parts, hides it and starts the text pulse. False (and a
    // logged error naming the marker) when the marker has no image or no canvas group.
    bool Init(Transform* _Target);
    // Fade in / out over _Duration seconds; nothing when already shown / hidden.
    void Show(float _Duration);
    void Hide(float _Duration);
    void SetColor(const Color& _C);

    RectTransform* Rt() const { return m_Rt.get(); }
    Transform* Target() const { return m_Target.get(); }
    Image* GetImage() const { return m_Image.get(); }
    CanvasGroup* Group() const { return m_CanvasGroup.get(); }
    bool IsActive() const { return m_IsActive; }
    bool IsFading() const;

protected:
    void LateUpdate() override;

private:
    void StartFade(float _Alpha, float _Duration);
    Sequence LerpAlpha(float _Alpha, float _Duration);

    Ref<Transform> m_Target;
    Ref<RectTransform> m_Rt;
    Ref<Image> m_Image;
    Ref<CanvasGroup> m_CanvasGroup;
    bool m_IsActive = false;
    SequenceHandle m_LerpAlphaRoutine;
    SequenceHandle m_PulseRoutine;
};
} // namespace CustomPackages
