/*
 * Turns each frame's keyboard input into edits of one UTF-8 string and shows the result in a
 * linked Text and placeholder. Update reads the keys only while the field is focused; Insert and
 * Erase change the string and finish in Changed, which redraws and then notifies. Focus arrives
 * through the event system's selection or straight from ActivateInputField, and both routes meet
 * in BeginEdit and EndEdit. The caret counts characters, so it is converted to a byte offset
 * before the string is touched.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <cmath>

namespace
{
constexpr float c_RepeatDelay = 0.5f;
constexpr float c_RepeatInterval = 0.05f;
} // namespace

int InputField::Length() const { return Utf8::Length(m_Text); }

void InputField::SetTextWithoutNotify(const std::string& _Text)
{
    m_Text = m_CharacterLimit > 0 ? Utf8::Truncate(_Text, m_CharacterLimit) : _Text;
    // A shorter text can leave the caret past its end, and Insert and Erase rely on it lying
    // within 0..Length().
    m_Caret = std::min(m_Caret, Length());
    Refresh();
}

void InputField::SetText(const std::string& _Text)
{
    // Compares what is stored, after the cut: with a limit of 3 and "abc" stored, setting "abcd"
    // raises nothing.
    const std::string before = m_Text;
    SetTextWithoutNotify(_Text);
    if (m_Text != before)
        onValueChanged.Raise(m_Text);
}

void InputField::SetTextComponent(Text* _Text)
{
    // The old Text would otherwise keep drawing the caret, since Refresh reaches only the current
    // one.
    if (Text* old = m_TextComponent.get(); old && old != _Text)
        old->SetCaret(false, 0, m_CaretColor, m_CaretWidth);
    m_TextComponent = _Text;
    Refresh();
}

void InputField::SetPlaceholder(Graphic* _Placeholder)
{
    m_Placeholder = _Placeholder;
    Refresh();
}

void InputField::SetCharacterLimit(int _Limit)
{
    m_CharacterLimit = std::max(0, _Limit);
    // Passes the present text through the new limit, so a cut raises onValueChanged.
    SetText(m_Text);
}

void InputField::SetCaretPosition(int _Index)
{
    m_Caret = Mathf::Clamp(_Index, 0, Length());
    m_BlinkTime = 0.0f;
    Refresh();
}

void InputField::ActivateInputField()
{
    if (m_Focused)
        return;
    EventSystem* events = EventSystem::current();
    if (events && &events->world() == &world())
        events->SetSelectedGameObject(&gameObject());
    // Selecting the object may already have begun the edit through OnSelect; this covers having no
    // event system for this world, or a selection that did not lead to it.
    if (!m_Focused)
        BeginEdit();
}

void InputField::DeactivateInputField()
{
    if (!m_Focused)
        return;
    EventSystem* events = EventSystem::current();
    if (events && events->currentSelectedGameObject() == &gameObject())
        events->SetSelectedGameObject(nullptr);
    // If clearing the selection already ended the edit through OnDeselect, this call returns at
    // once, so onEndEdit is raised once.
    EndEdit();
}

void InputField::OnSelect()
{
    if (IsInteractable())
        BeginEdit();
}

void InputField::OnDeselect() { EndEdit(); }

void InputField::BeginEdit()
{
    if (m_Focused)
        return;
    m_Focused = true;
    // Counted only on a real change of m_Focused, here and in EndEdit, so repeated calls cannot
    // unbalance what anyFocused() reports.
    ++s_FocusedCount;
    m_TextAtFocus = m_Text;
    m_Caret = Length();
    m_BlinkTime = 0.0f;
    Refresh();
}

void InputField::EndEdit()
{
    if (!m_Focused)
        return;
    m_Focused = false;
    --s_FocusedCount;
    Refresh();
    // Raised last, so a handler already sees the field unfocused.
    onEndEdit.Raise(m_Text);
}

void InputField::OnDisable()
{
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::Changed()
{
    m_BlinkTime = 0.0f;
    Refresh();
    onValueChanged.Raise(m_Text);
}

void InputField::Insert(const std::string& _Typed)
{
    bool changed = false;
    int length = Length();
    for (size_t i = 0; i < _Typed.size();)
    {
        const size_t begin = i;
        const uint32_t c = Utf8::Next(_Typed, i);
        // A single line: no line feeds, tabs or other control characters.
        if (c < 0x20 || c == 0x7F)
            continue;
        if (m_CharacterLimit > 0 && length >= m_CharacterLimit)
            break;
        // The caret moves by one character however many bytes go in: "é" inserts two bytes and
        // adds 1.
        m_Text.insert(Utf8::OffsetOf(m_Text, m_Caret), _Typed, begin, i - begin);
        ++m_Caret;
        ++length;
        changed = true;
    }
    if (changed)
        Changed();
}

void InputField::Erase(int _From, int _To)
{
    // Clamping makes the edge keys harmless: Backspace at caret 0 asks for -1..0, which becomes
    // the empty range 0..0, and Delete at the end is emptied likewise.
    _From = std::max(_From, 0);
    _To = std::min(_To, Length());
    if (_From >= _To)
        return;
    const size_t a = Utf8::OffsetOf(m_Text, _From), b = Utf8::OffsetOf(m_Text, _To);
    m_Text.erase(a, b - a);
    m_Caret = _From;
    Changed();
}

void InputField::Update()
{
    Selectable::Update();
    if (!m_Focused)
        return;
    const float dt = Time::unscaledDeltaTime();
    if (!Input::inputString().empty())
        Insert(Input::inputString());

    // Backspace repeats while held, as keyboards do.
    bool backspace = Input::GetKeyDown(KeyCode::Backspace);
    if (backspace)
        m_RepeatTimer = c_RepeatDelay;
    else if (Input::GetKey(KeyCode::Backspace))
    {
        m_RepeatTimer -= dt;
        if (m_RepeatTimer <= 0.0f)
        {
            backspace = true;
            // Adding the interval instead of assigning it keeps the overshoot: 0.01 left and a
            // 0.03 s frame give -0.02, then 0.03 until the next repeat.
            m_RepeatTimer += c_RepeatInterval;
        }
    }
    if (backspace)
        Erase(m_Caret - 1, m_Caret);
    if (Input::GetKeyDown(KeyCode::Delete))
        Erase(m_Caret, m_Caret + 1);
    if (Input::GetKeyDown(KeyCode::LeftArrow))
        SetCaretPosition(m_Caret - 1);
    if (Input::GetKeyDown(KeyCode::RightArrow))
        SetCaretPosition(m_Caret + 1);
    if (Input::GetKeyDown(KeyCode::Home))
        SetCaretPosition(0);
    if (Input::GetKeyDown(KeyCode::End))
        SetCaretPosition(Length());
    if (Input::GetKeyDown(KeyCode::Escape))
    {
        SetText(m_TextAtFocus);
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return))
    {
        DeactivateInputField();
        return;
    }
    m_BlinkTime += dt;
    Refresh();
}

void InputField::Refresh()
{
    if (Text* t = m_TextComponent.get())
    {
        t->SetText(m_Text);
        const float period = 1.0f / m_BlinkRate;
        // At 0.85 blinks per second the period is about 1.18 s and the caret shows for the first
        // 0.59 s, so setting m_BlinkTime to 0 makes it visible at once.
        const bool blinkOn = std::fmod(m_BlinkTime, period) < period * 0.5f;
        t->SetCaret(m_Focused && blinkOn, m_Caret, m_CaretColor, m_CaretWidth);
    }
    if (Graphic* p = m_Placeholder.get())
        p->SetEnabled(m_Text.empty());
}
