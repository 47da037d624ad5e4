/*
 * Saves a run's input as text, reads it back and replays it. InputRecorder copies the queued
 * events for each frame, adding screen size and hold changes; InputPlayer puts them back into the
 * queue at the same frame numbers. Both must act before the frame begins, because
 * Input::BeginFrame empties the queue. The writer and the parser share one fixed order of header
 * lines, followed by the announced number of events and a closing "end". Parsing stops at the
 * first failure and explains it in _Why.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/NumberText.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
// The parser compares this word by word, so a change here makes existing recordings unreadable.
constexpr const char* c_Magic = "shockwave-arena input recording 1";
constexpr int c_MaxScreen = 16384; // pixels a side

// Key names in the file, by KeyCode value.
constexpr const char* c_KeyNames[] = {"None",  "Space", "Escape", "Return", "Backspace", "Delete",
                                      "Tab",   "LeftArrow", "RightArrow", "UpArrow", "DownArrow", "Home",
                                      "End",   "W",     "A",      "S",      "D",         "F1",
                                      "F2",    "F3",    "F11",    "Back"};
// This checks the number of names, not their order: a key inserted mid-enum needs its name at the
// same place.
static_assert(std::size(c_KeyNames) == static_cast<size_t>(KeyCode::Count), "a key without a name in recordings");

// Indexed by InputEvent::Kind, so the order must match that enum. ParseEvent compares against its
// own literals, so a renamed kind has to change there too.
constexpr const char* c_KindNames[] = {"down", "move", "up", "key", "text", "focus", "screen", "hold"};

// Shortest text that reads back as the same float.
std::string FloatText(float _Value)
{
    // Nine significant digits are enough to bring any finite float back unchanged: 0.1f is written
    // as 0.100000001.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(_Value));
    return text;
}

// Hex keeps typed text a single word, whatever blanks or line breaks it holds. The unsigned char
// in the loop keeps bytes above 127 from turning negative and indexing outside the digits: byte c3
// gives 12 and 3, hence "c3".
std::string Hex(const std::string& _Bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : _Bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Leaves _Out untouched on failure.
bool FromHex(const std::string& _Text, std::string& _Out)
{
    if (_Text.size() % 2 != 0)
        return false;
    std::string out;
    for (size_t i = 0; i < _Text.size(); i += 2)
    {
        unsigned value = 0;
        const auto result = std::from_chars(_Text.data() + i, _Text.data() + i + 2, value, 16);
        // The end pointer must be checked as well: for "4g" the conversion succeeds on the 4 alone
        // and stops at the g.
        if (result.ec != std::errc() || result.ptr != _Text.data() + i + 2)
            return false;
        out += static_cast<char>(value);
    }
    _Out = out;
    return true;
}

// Splits at any run of whitespace, so extra blanks between words do not matter and a blank line
// gives no words.
std::vector<std::string> Words(const std::string& _Line)
{
    std::vector<std::string> words;
    std::istringstream in(_Line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Reads the file's lines one after the other, each failure naming the line.
class Reader
{
public:
    explicit Reader(const std::string& _Text) : m_In(_Text) {}
    // Hands out the next line as words. _Expected only describes, for the error text, what the
    // caller was waiting for.
    bool Next(std::vector<std::string>& _Words, const std::string& _Expected, std::string& _Why)
    {
        std::string line;
        if (!std::getline(m_In, line))
        {
            _Why = "the file ends after line " + std::to_string(m_Line) + " where " + _Expected + " should follow (truncated?)";
            return false;
        }
        ++m_Line;
        // Files are read in binary, so a carriage return can remain. Splitting would drop it
        // anyway; removing it here keeps it out of quoted error lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_Text = line;
        // The stream is at its end here only if the line had no line break. Without this check
        // "frames 1200" cut to "frames 12" would pass as a valid number. A bare "end" is let
        // through, since nothing is lost by then.
        _Words = Words(line);
        // Every line the game writes ends in a line break: one cut short is a file cut short.
        if (m_In.eof() && _Words != std::vector<std::string>{"end"})
        {
            _Why = "the file ends in the middle of line " + std::to_string(m_Line) + " (\"" + line + "\"), where " +
                   _Expected + " should be (truncated?)";
            return false;
        }
        return true;
    }
    // "line 3 ("frames x"): <what>"
    std::string Fail(const std::string& _What) const
    {
        // Quotes the line last read, so a caller can still reject a value after Field has accepted
        // it and name the right line.
        return "line " + std::to_string(m_Line) + " (\"" + m_Text + "\"): " + _What;
    }
    // Blank lines after the last one read are allowed; anything else counts as more content. It
    // consumes what it looks at, so it belongs at the very end.
    bool AtEnd()
    {
        std::string rest;
        while (std::getline(m_In, rest))
            if (!Words(rest).empty())
                return false;
        return true;
    }

private:
    std::istringstream m_In;
    int m_Line = 0;
    std::string m_Text;
};

// "name value": the value as a number within [_Min, _Max].
template <class T>
bool Field(Reader& _Reader, const char* _Name, T _Min, T _Max, T& _Out, std::string& _Why)
{
    // Both limits are inclusive, and _Out is written only on success. T is deduced from the limits
    // and the target together, so callers whose literals have another type name it explicitly.
    std::vector<std::string> w;
    if (!_Reader.Next(w, std::string("\"") + _Name + "\"", _Why))
        return false;
    T value{};
    if (w.size() != 2 || w[0] != _Name)
        _Why = _Reader.Fail(std::string("expected \"") + _Name + " <number>\"");
    else if (!ParseNumber(w[1], value) || value < _Min || value > _Max)
        _Why = _Reader.Fail(std::string(_Name) + " must be a whole number from " + std::to_string(_Min) + " to " +
                            std::to_string(_Max) + ", got \"" + w[1] + "\"");
    else
    {
        _Out = value;
        return true;
    }
    return false;
}

bool Flag(Reader& _Reader, const char* _Name, bool& _Out, std::string& _Why)
{
    int value = 0;
    if (!Field(_Reader, _Name, 0, 1, value, _Why))
        return false;
    _Out = value == 1;
    return true;
}

// Expects the whole line, with the frame number in _Words[0] and at least two words, which the
// caller checks. On success _What stays as it was; the caller relies on that, taking an empty text
// to mean success.
bool ParseEvent(const std::vector<std::string>& _Words, InputEvent& _Out, std::string& _What)
{
    const std::string& kind = _Words[1];
    InputEvent e;
    if (kind == "down" || kind == "move" || kind == "up")
    {
        e.kind = kind == "down" ? InputEvent::PointerDown : kind == "move" ? InputEvent::PointerMove : InputEvent::PointerUp;
        if (_Words.size() != 4 || !ParseNumber(_Words[2], e.position.x) || !ParseNumber(_Words[3], e.position.y))
        {
            _What = kind + " needs the pointer's x and y as finite numbers";
            return false;
        }
    }
    else if (kind == "key" || kind == "focus" || kind == "hold")
    {
        // The flag is the last word: "12 key Space 1" has it at index 3, "12 focus 0" at index 2.
        // One more than that index is therefore the exact word count.
        const size_t flag = kind == "key" ? 3 : 2;
        if (_Words.size() != flag + 1 || (_Words[flag] != "0" && _Words[flag] != "1"))
        {
            _What = kind == "key" ? "key needs a key name and 0 or 1" : kind + " needs 0 or 1";
            return false;
        }
        e.kind = kind == "key" ? InputEvent::Key : kind == "focus" ? InputEvent::Focus : InputEvent::Hold;
        e.down = _Words[flag] == "1";
        if (kind == "key")
        {
            // The search starts at 1 to leave out None, which is refused as an unknown key.
            // Reaching the end of the table means no name matched.
            size_t k = 1;
            while (k < std::size(c_KeyNames) && _Words[2] != c_KeyNames[k])
                ++k;
            if (k == std::size(c_KeyNames))
            {
                _What = "unknown key \"" + _Words[2] + "\"";
                return false;
            }
            e.key = static_cast<KeyCode>(k);
        }
    }
    else if (kind == "text")
    {
        e.kind = InputEvent::Text;
        if (_Words.size() != 3 || !FromHex(_Words[2], e.text))
        {
            _What = "text needs its UTF-8 bytes as hex digits";
            return false;
        }
    }
    else if (kind == "screen")
    {
        e.kind = InputEvent::Resize;
        // The same limits apply as for the header's screen line, so a size change during the run
        // cannot exceed what the start allows.
        if (_Words.size() != 4 || !ParseNumber(_Words[2], e.width) || !ParseNumber(_Words[3], e.height) || e.width < 1 ||
            e.height < 1 || e.width > c_MaxScreen || e.height > c_MaxScreen)
        {
            _What = "screen needs the width and height in pixels from 1 to " + std::to_string(c_MaxScreen);
            return false;
        }
    }
    else
    {
        _What = "unknown event \"" + kind + "\" (down, move, up, key, text, focus, screen, hold)";
        return false;
    }
    _Out = e;
    return true;
}
} // namespace

// Each header line here has its counterpart in ParseInputRecording, in the same order; change both
// together. The scene name is written as it is, and the parser takes exactly one word for it.
std::string FormatInputRecording(const InputRecording& _Recording)
{
    std::string out = std::string(c_Magic) + "\n";
    out += "seed " + std::to_string(_Recording.seed) + "\n";
    out += "scene " + _Recording.scene + "\n";
    out += "start " + std::to_string(_Recording.start ? 1 : 0) + "\n";
    out += "shop " + std::to_string(_Recording.shop ? 1 : 0) + "\n";
    out += "bots " + std::to_string(_Recording.bots) + "\n";
    out += "screen " + std::to_string(_Recording.screenWidth) + " " + std::to_string(_Recording.screenHeight) + "\n";
    out += "rate " + std::to_string(_Recording.rate) + "\n";
    out += "frames " + std::to_string(_Recording.frames) + "\n";
    out += "inputs " + std::to_string(_Recording.inputs.size()) + "\n";
    for (const InputRecording::Entry& entry : _Recording.inputs)
    {
        const InputEvent& e = entry.event;
        // An event line starts with frame and kind, then what the kind needs: a press at (270,
        // 480) on frame 12 becomes "12 down 270 480".
        out += std::to_string(entry.frame) + " " + c_KindNames[e.kind];
        switch (e.kind)
        {
        case InputEvent::PointerDown:
        case InputEvent::PointerMove:
        case InputEvent::PointerUp: out += " " + FloatText(e.position.x) + " " + FloatText(e.position.y); break;
        case InputEvent::Key:
            out += std::string(" ") + c_KeyNames[static_cast<int>(e.key)] + (e.down ? " 1" : " 0");
            break;
        case InputEvent::Text: out += " " + Hex(e.text); break;
        case InputEvent::Focus:
        case InputEvent::Hold: out += e.down ? " 1" : " 0"; break;
        case InputEvent::Resize: out += " " + std::to_string(e.width) + " " + std::to_string(e.height); break;
        }
        out += "\n";
    }
    // The closing line lets the parser tell a complete file from one cut off between two events.
    out += "end\n";
    return out;
}

bool ParseInputRecording(const std::string& _Text, InputRecording& _Out, std::string& _Why)
{
    Reader reader(_Text);
    // Everything is gathered here and moved to _Out at the very end, so a failed parse leaves the
    // caller's recording as it was.
    InputRecording r;
    std::vector<std::string> w;
    if (!reader.Next(w, std::string("\"") + c_Magic + "\"", _Why))
        return false;
    if (w != Words(c_Magic))
    {
        _Why = reader.Fail(std::string("not an input recording: the first line should be \"") + c_Magic + "\"");
        return false;
    }
    if (!Field<uint32_t>(reader, "seed", 0, UINT32_MAX, r.seed, _Why))
        return false;
    if (!reader.Next(w, "\"scene\"", _Why))
        return false;
    if (w.size() != 2 || w[0] != "scene")
    {
        _Why = reader.Fail("expected \"scene <name>\"");
        return false;
    }
    r.scene = w[1];
    if (!Flag(reader, "start", r.start, _Why) || !Flag(reader, "shop", r.shop, _Why) ||
        !Field(reader, "bots", -1, 100000, r.bots, _Why))
        return false;
    // The range check above has to admit -1, which lets 0 through too, so 0 is turned away
    // separately.
    if (r.bots == 0)
    {
        _Why = reader.Fail("bots must be -1 (the game's own number) or at least 1");
        return false;
    }
    if (!reader.Next(w, "\"screen\"", _Why))
        return false;
    if (w.size() != 3 || w[0] != "screen" || !ParseNumber(w[1], r.screenWidth) || !ParseNumber(w[2], r.screenHeight) ||
        r.screenWidth < 1 || r.screenHeight < 1 || r.screenWidth > c_MaxScreen || r.screenHeight > c_MaxScreen)
    {
        _Why = reader.Fail("expected \"screen <width> <height>\" in pixels from 1 to " + std::to_string(c_MaxScreen));
        return false;
    }
    int64_t count = 0;
    if (!Field(reader, "rate", 1, 1000, r.rate, _Why) || !Field<int64_t>(reader, "frames", 0, INT64_MAX / 2, r.frames, _Why) ||
        !Field<int64_t>(reader, "inputs", 0, 100000000, count, _Why))
        return false;
    // Frames count from 1. Several events may share a frame, so equal numbers pass and only a step
    // backwards fails: 3, 3, 7 is accepted, 3, 7, 5 is not. A run of 0 frames can hold no inputs,
    // as no number is both at least 1 and at most 0.
    int64_t lastFrame = 1;
    // The list grows as lines are read and nothing is reserved from the announced count, so a
    // wrong count costs no memory before the missing line is noticed.
    for (int64_t i = 0; i < count; ++i)
    {
        if (!reader.Next(w, "input " + std::to_string(i + 1) + " of " + std::to_string(count), _Why))
            return false;
        InputRecording::Entry entry;
        std::string what;
        if (w.size() < 2 || !ParseNumber(w[0], entry.frame))
            what = "expected \"<frame> <event> ...\"";
        else if (entry.frame < lastFrame || entry.frame > r.frames)
            what = "frame " + w[0] + " is out of order: frames go from " + std::to_string(lastFrame) + " to the run's " +
                   std::to_string(r.frames);
        else
            ParseEvent(w, entry.event, what);
        // Gathers the outcome of all three branches above, including ParseEvent, whose return
        // value is not looked at.
        if (!what.empty())
        {
            _Why = reader.Fail(what);
            return false;
        }
        lastFrame = entry.frame;
        r.inputs.push_back(std::move(entry));
    }
    if (!reader.Next(w, "\"end\"", _Why))
        return false;
    if (w.size() != 1 || w[0] != "end")
    {
        _Why = reader.Fail("expected \"end\" after the " + std::to_string(count) + " inputs the file announced");
        return false;
    }
    // More events than announced are already caught at the "end" check; this finds content after
    // it, such as a second recording appended to the first.
    if (!reader.AtEnd())
    {
        _Why = "something follows the \"end\" line";
        return false;
    }
    _Out = std::move(r);
    return true;
}

bool WriteInputRecording(const std::string& _Path, const InputRecording& _Recording, std::string& _Why)
{
    // Binary mode keeps line breaks as written on every platform, and an existing file is
    // replaced.
    std::ofstream out(_Path, std::ios::binary | std::ios::trunc);
    if (out)
        out << FormatInputRecording(_Recording);
    // Closing flushes what is still buffered and marks the stream as failed if that does not work,
    // so the test must come after it. A failed open ends up in the same test.
    out.close();
    if (!out)
    {
        _Why = "cannot be written";
        return false;
    }
    return true;
}

bool ReadInputRecording(const std::string& _Path, InputRecording& _Out, std::string& _Why)
{
    // Folders are sorted out first because some platforms let a stream open one and fail only on
    // reading. With the error code the call does not throw; a missing path simply goes on to fail
    // at opening.
    std::error_code error;
    if (std::filesystem::is_directory(_Path, error))
    {
        _Why = "is a folder";
        return false;
    }
    std::ifstream in(_Path, std::ios::binary);
    if (!in)
    {
        _Why = "cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
    {
        _Why = "cannot be read";
        return false;
    }
    return ParseInputRecording(text.str(), _Out, _Why);
}

// Remembers the size and hold state at the start, so Capture adds an event only when one of them
// differs later.
InputRecorder::InputRecorder(InputRecording& _Into)
    : m_Recording(_Into), m_Width(Screen::width()), m_Height(Screen::height()), m_Held(Time::held())
{
}

// Call it with rising frame numbers, before the frame takes its input: entries are appended as
// they come, and the parser refuses a frame number that goes backwards.
void InputRecorder::Capture(int64_t _Frame)
{
    // Size and hold changes are placed ahead of the frame's queued events, so a replay meets them
    // in that order.
    if (Screen::width() != m_Width || Screen::height() != m_Height)
    {
        m_Width = Screen::width();
        m_Height = Screen::height();
        InputEvent resize;
        resize.kind = InputEvent::Resize;
        resize.width = m_Width;
        resize.height = m_Height;
        m_Recording.inputs.push_back({_Frame, resize});
    }
    if (Time::held() != m_Held)
    {
        m_Held = Time::held();
        InputEvent hold;
        hold.kind = InputEvent::Hold;
        hold.down = m_Held;
        m_Recording.inputs.push_back({_Frame, hold});
    }
    for (const InputEvent& e : Input::queued())
        m_Recording.inputs.push_back({_Frame, e});
    // Frames without input count too: with a last event on frame 40 and capture going on to frame
    // 100, the run is 100 frames long.
    m_Recording.frames = std::max(m_Recording.frames, _Frame);
}

// Expects rising frame numbers. With entries on frames 3, 3 and 7, Feed(3) delivers two, Feed(5)
// none and Feed(7) one.
void InputPlayer::Feed(int64_t _Frame)
{
    // Whatever live input has gathered is dropped first, so that only recorded events reach the
    // frame.
    Input::ClearQueue();
    const auto& inputs = m_Recording.inputs;
    while (m_Next < inputs.size() && inputs[m_Next].frame <= _Frame)
    {
        const InputEvent& e = inputs[m_Next].event;
        if (inputs[m_Next].frame == _Frame && e.kind == InputEvent::Hold)
            Time::SetHeld(e.down); // before the frame reads the time scale
        else if (inputs[m_Next].frame == _Frame)
            Input::QueueEvent(e);
        // Moves on even when nothing was delivered: entries of a frame that was skipped are passed
        // over, not applied late.
        ++m_Next;
    }
}
