/*
 * Collects input events between frames and turns them into per-frame state. The queueing calls
 * only append; BeginFrame clears last frame's edges (down, up, text, focus lost), applies the
 * queue in order and empties it. Held keys, the pointer position and focus carry over from frame
 * to frame. All of it is static, so every world in the process shares one input state.
 */
#include "engine/input/Input.h"

#include "engine/core/Screen.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<InputEvent>& Queue()
{
    static std::vector<InputEvent> queue;
    return queue;
}
} // namespace

bool Input::s_PointerDown = false;
bool Input::s_PointerHeld = false;
bool Input::s_PointerUp = false;
bool Input::s_PressOnInterface = false;
Vector2 Input::s_PointerPosition;
bool Input::s_KeyDown[KeyCount] = {};
bool Input::s_KeyHeld[KeyCount] = {};
bool Input::s_KeyUp[KeyCount] = {};
std::string Input::s_Text;
bool Input::s_Focused = true;
bool Input::s_FocusLost = false;

// The braces fill InputEvent's members in declaration order, so reordering that struct changes
// what these calls store.
void Input::QueuePointerDown(Vector2 _Position) { Queue().push_back({InputEvent::PointerDown, _Position}); }
void Input::QueuePointerMove(Vector2 _Position) { Queue().push_back({InputEvent::PointerMove, _Position}); }
void Input::QueuePointerUp(Vector2 _Position) { Queue().push_back({InputEvent::PointerUp, _Position}); }
void Input::QueueKey(KeyCode _Key, bool _Down) { Queue().push_back({InputEvent::Key, {}, _Key, _Down}); }
void Input::QueueText(const std::string& _Utf8) { Queue().push_back({InputEvent::Text, {}, KeyCode::None, false, _Utf8}); }
void Input::QueueFocus(bool _Focused) { Queue().push_back({InputEvent::Focus, {}, KeyCode::None, _Focused}); }

void Input::QueueEvent(const InputEvent& _Event) { Queue().push_back(_Event); }
const std::vector<InputEvent>& Input::queued() { return Queue(); }
void Input::ClearQueue() { Queue().clear(); }

void Input::MarkPointerPressOnInterface()
{
    // Tests the edge, not the held state, so a press that went down and up within one frame can
    // still be claimed.
    if (s_PointerDown)
        s_PressOnInterface = true;
}

void Input::BeginFrame()
{
    // A press that went up last frame has had its last frame.
    if (!s_PointerHeld)
        s_PressOnInterface = false;
    s_PointerDown = false;
    s_PointerUp = false;
    // Only the edges are cleared; s_KeyHeld must survive, as it decides below whether an event is
    // a change.
    std::fill(std::begin(s_KeyDown), std::end(s_KeyDown), false);
    std::fill(std::begin(s_KeyUp), std::end(s_KeyUp), false);
    s_Text.clear();
    s_FocusLost = false;
    for (const InputEvent& e : Queue())
    {
        switch (e.kind)
        {
        case InputEvent::PointerDown:
            s_PointerPosition = e.position;
            // A second down without an up between them moves the pointer but starts no new press,
            // so the first press keeps its owner.
            if (!s_PointerHeld)
            {
                s_PointerDown = true;
                s_PressOnInterface = false;
            }
            s_PointerHeld = true;
            break;
        case InputEvent::PointerMove: s_PointerPosition = e.position; break;
        case InputEvent::PointerUp:
            s_PointerPosition = e.position;
            if (s_PointerHeld)
                s_PointerUp = true;
            s_PointerHeld = false;
            break;
        case InputEvent::Key:
        {
            const int k = Index(e.key);
            // Edges come from changes against the held state, so repeated downs for a held key
            // report nothing new. Down and up in one frame set both edges and leave the key not
            // held.
            if (e.down && !s_KeyHeld[k])
                s_KeyDown[k] = true;
            if (!e.down && s_KeyHeld[k])
                s_KeyUp[k] = true;
            s_KeyHeld[k] = e.down;
            break;
        }
        case InputEvent::Text: s_Text += e.text; break;
        case InputEvent::Focus:
            // Lost and found again before the frame still counts as lost: the game should hear of it.
            if (!e.down && s_Focused)
                s_FocusLost = true;
            s_Focused = e.down;
            break;
        case InputEvent::Resize: Screen::SetSize(e.width, e.height); break;
        case InputEvent::Hold: break; // the time scale was read before the frame began: a player applies it
        }
    }
    Queue().clear();
}

// Held keys and the pointer are let go without an up edge, and events still waiting are dropped.
void Input::Reset()
{
    Queue().clear();
    s_PointerDown = s_PointerHeld = s_PointerUp = s_PressOnInterface = false;
    s_PointerPosition = {};
    std::fill(std::begin(s_KeyDown), std::end(s_KeyDown), false);
    std::fill(std::begin(s_KeyHeld), std::end(s_KeyHeld), false);
    std::fill(std::begin(s_KeyUp), std::end(s_KeyUp), false);
    s_Text.clear();
    s_Focused = true;
    s_FocusLost = false;
}
