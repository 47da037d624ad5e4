#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FSMManager;
class PauseView;
class QuitView;

// Esc and the back key, and the window losing focus. During a match (the glide in, the match, the
// match going on after the user's fall) Esc and back pause and resume, and a lost focus pauses; in the
// main menu Esc and back ask whether to quit, and answer "stay" when asked again. A key that a text
// field was using (Esc restores the name being typed) is the field's.
class PauseInput : public Behaviour
{
public:
    // Looked up before the first frame (the phase machine comes after the interface); without the phase machine or the pause screen the keys do nothing.
    Ref<FSMManager> m_FSMManager;
    Ref<PauseView> m_PauseView;
    Ref<QuitView> m_QuitView;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool m_TextFieldWasFocused = false;
};
