#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

#include <string>

class Graphic;
class Text;

// A single-line text input. A tap gives it focus (the event system selects it); it then takes typed
// text (Input::inputString), Backspace, Delete, the arrows, Home and End. Return, or a tap anywhere
// else, ends the edit and raises onEndEdit with the text; Escape restores the text it had when the
// edit began and ends it too. The text shows in a Text (with a blinking caret while focused), the
// placeholder while it is empty.
class InputField : public Selectable
{
public:
    const std::string& text() const { return m_Text; }
    // Cut to the character limit; raises onValueChanged when it changes.
    void SetText(const std::string& _Text);
    void SetTextWithoutNotify(const std::string& _Text);
    Text* textComponent() const { return m_TextComponent.get(); }
    void SetTextComponent(Text* _Text);
    Graphic* placeholder() const { return m_Placeholder.get(); }
    void SetPlaceholder(Graphic* _Placeholder);
    // Characters (not bytes); 0 for no limit.
    int characterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int _Limit);
    Color caretColor() const { return m_CaretColor; }
    void SetCaretColor(Color _Color) { m_CaretColor = _Color; }
    float caretWidth() const { return m_CaretWidth; }
    void SetCaretWidth(float _Width) { m_CaretWidth = _Width; }

    bool isFocused() const { return m_Focused; }
    // Some field takes typing: the platform layer shows the on-screen keyboard or starts text input.
    static bool anyFocused() { return s_FocusedCount > 0; }
    int caretPosition() const { return m_Caret; }
    void SetCaretPosition(int _Index);
    void ActivateInputField();
    void DeactivateInputField();

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Update() override;
    // A field switched off or destroyed while focused ends its edit.
    void OnDisable() override;

private:
    void BeginEdit();
    void EndEdit();
    void Insert(const std::string& _Typed);
    void Erase(int _From, int _To);
    void Refresh();
    void Changed();
    int Length() const;

    static inline int s_FocusedCount = 0;
    std::string m_Text;
    std::string m_TextAtFocus;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    int m_CharacterLimit = 0;
    Color m_CaretColor = Color::white();
    float m_CaretWidth = 4.0f;
    float m_BlinkRate = 0.85f; // blinks per second
    bool m_Focused = false;
    int m_Caret = 0;
    float m_BlinkTime = 0.0f;
    float m_RepeatTimer = 0.0f;
};
