#pragma once
#include "engine/core/Color.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIBehaviour.h"

class Graphic;

// Tints for each state of a Selectable, multiplied into its target graphic.
struct ColorBlock
{
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f; // seconds of real time
};

// Base of the controls: an interactable switch, press and disabled tints on a target graphic (the
// object's own by default), and an optional squash of its branch while it is held.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
public:
    Selectable() : UIBehaviour(UIRole_Selectable) {}
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool _On) { m_Interactable = _On; }
    // Its own switch and every canvas group above it.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return m_TargetGraphic.get(); }
    void SetTargetGraphic(Graphic* _Graphic);
    const ColorBlock& colors() const { return m_Colors; }
    void SetColors(const ColorBlock& _Colors) { m_Colors = _Colors; }
    // The scale of the branch while fully pressed (1: no squash).
    float pressedScale() const { return m_PressedScale; }
    void SetPressedScale(float _Scale) { m_PressedScale = _Scale; }
    // Applied when drawing, about the rectangle's centre, so it never fights scale animations.
    float visualScale() const;
    // Held down by the pointer, which is still over it.
    bool isPressed() const;

    void OnPointerDown(const PointerEventData& _Event) override;
    void OnPointerUp(const PointerEventData& _Event) override;
    void OnSelect() override {}
    void OnDeselect() override {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // IsInteractable for an object known to be active (or not): the hooks below run only on active ones.
    bool InteractableWhere(bool _Active) const;
    bool PressedIf(bool _Interactable) const;
    Color TargetTint(bool _Interactable) const;
    void ApplyTint() const;

    bool m_Interactable = true;
    mutable CanvasGroupChain m_Groups; // asked several times a frame
    mutable Ref<Graphic> m_TargetGraphic;
    bool m_TargetChosen = false;
    ColorBlock m_Colors;
    Color m_Tint = Color::white();
    float m_PressedScale = 1.0f;
    float m_Press = 0.0f; // 0 released .. 1 fully squashed
    bool m_PointerDown = false;
};
