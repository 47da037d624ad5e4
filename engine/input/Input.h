#pragma once
#include "engine/core/Vector.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

enum class KeyCode
{
    None,
    Space,
    Escape,
    Return,
    Backspace,
    Delete,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    W,
    A,
    S,
    D,
    F1,
    F2,
    F3,
    F11,
    Back, // the back key of phones and remotes
    Count,
};

// One thing the window (or a script) told the input between frames.
struct InputEvent
{
    enum Kind
    {
        PointerDown,
        PointerMove,
        PointerUp,
        Key,
        Text,
        Focus,
        Resize, // the screen took a new size (recordings carry it: the layout and the pointer depend on it)
        Hold,   // recordings only: game time was held still (down) or let go (see Time::SetHeld)
    } kind = PointerMove;
    Vector2 position; // pointer events
    KeyCode key = KeyCode::None;
    bool down = false; // a key's new state, or the focus
    std::string text;  // typed text (UTF-8)
    int width = 0, height = 0; // Resize: the screen's new size in pixels
};

// The primary pointer (first touch or left mouse button), keys and typed text, frame by frame.
// The window feeds it from SDL; tests and the simulator feed it scripted events. Either way the
// events queued before a frame are applied at that frame's start.
class Input
{
public:
    static bool GetMouseButtonDown(int _Button = 0) { return _Button == 0 && s_PointerDown; }
    static bool GetMouseButton(int _Button = 0) { return _Button == 0 && s_PointerHeld; }
    static bool GetMouseButtonUp(int _Button = 0) { return _Button == 0 && s_PointerUp; }
    // Pixels from the bottom-left corner of the screen.
    static Vector3 mousePosition() { return {s_PointerPosition.x, s_PointerPosition.y, 0.0f}; }
    // The current press of the primary pointer went down on an interface control, so it is the
    // interface's and not the game's: the joystick neither starts nor follows it, and its release is
    // no jump. The event system decides on the frame the press goes down (see EventSystem for what
    // counts as a control); the answer then holds, wherever the pointer goes, until and including the
    // frame the press goes up, and is false between presses. Without an event system it stays false.
    // A frame that saw one press go up and the next go down answers for the one that went down.
    static bool IsPointerPressOnInterface() { return s_PressOnInterface; }
    static bool GetKey(KeyCode _Key) { return s_KeyHeld[Index(_Key)]; }
    static bool GetKeyDown(KeyCode _Key) { return s_KeyDown[Index(_Key)]; }
    static bool GetKeyUp(KeyCode _Key) { return s_KeyUp[Index(_Key)]; }
    // Text typed this frame (UTF-8).
    static const std::string& inputString() { return s_Text; }
    // Whether the window has the user's attention (keyboard focus, in the foreground). True without a
    // window. focusLost() is true on the frame it went away.
    static bool hasFocus() { return s_Focused; }
    static bool focusLost() { return s_FocusLost; }

    static void QueuePointerDown(Vector2 _Position);
    static void QueuePointerMove(Vector2 _Position);
    static void QueuePointerUp(Vector2 _Position);
    static void QueueKey(KeyCode _Key, bool _Down);
    static void QueueText(const std::string& _Utf8);
    static void QueueFocus(bool _Focused);
    static void QueueEvent(const InputEvent& _Event);
    // What waits for the next frame's start, in order (a recorder copies it before the frame).
    static const std::vector<InputEvent>& queued();
    // Drops what waits (a replay stands in for the live input).
    static void ClearQueue();
    // The event system hands a press to the interface. Only on the frame the press goes down: later
    // it changes nothing, so that a press is never taken from the joystick halfway.
    static void MarkPointerPressOnInterface();

    static void BeginFrame();
    static void Reset();

private:
    static int Index(KeyCode _Key) { return static_cast<int>(_Key); }
    static constexpr int KeyCount = static_cast<int>(KeyCode::Count);

    static bool s_PointerDown, s_PointerHeld, s_PointerUp;
    static bool s_PressOnInterface;
    static Vector2 s_PointerPosition;
    static bool s_KeyDown[KeyCount], s_KeyHeld[KeyCount], s_KeyUp[KeyCount];
    static std::string s_Text;
    static bool s_Focused, s_FocusLost;
};

// Applies the queued input at the start of each frame.
class InputSystem : public WorldSystem
{
public:
    void OnFrameBegin() override { Input::BeginFrame(); }
};
