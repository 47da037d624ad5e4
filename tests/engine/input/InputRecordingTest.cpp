/*
 * Checks the text form of an input recording and its replay. Sample builds one recording with many
 * kinds of event; formatted and parsed, it must come back exactly, and Changed spoils one of its
 * lines at a time for the table of refused texts. SixFrames then runs a fresh world twice, first
 * with a recorder capturing the input ahead of each frame, then with a player feeding the
 * recording in, and what the input reported on each frame must be the same both times.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessDriver.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
InputRecording Sample()
{
    InputRecording r;
    // Above 2147483647, so a reader that went through a signed 32-bit number would lose it.
    r.seed = 4000000000u;
    r.scene = "Game";
    r.start = true;
    r.bots = 12;
    r.screenWidth = 540;
    r.screenHeight = 960;
    r.frames = 40;
    InputEvent down{InputEvent::PointerDown, {270.0f, 250.0f}};
    InputEvent move{InputEvent::PointerMove, {0.1f + 270.0f, 1.0f / 3.0f}}; // no short decimal form
    InputEvent key{InputEvent::Key, {}, KeyCode::Escape, true};
    InputEvent text{InputEvent::Text, {}, KeyCode::None, false, "\xc3\xa9 a"}; // "é a": bytes and a space
    InputEvent focus{InputEvent::Focus, {}, KeyCode::None, false};
    InputEvent resize{InputEvent::Resize};
    resize.width = 1080;
    resize.height = 1920;
    InputEvent hold{InputEvent::Hold, {}, KeyCode::None, true};
    // Frames may repeat but not go back, and the last events fall on frame 40, the run's last. The
    // order within a frame is part of the recording too.
    r.inputs = {{1, down}, {1, move}, {7, key}, {7, text}, {40, focus}, {40, resize}, {40, hold}};
    return r;
}

// The sample's text with line _Line (from 1) replaced, or cut after it when _Replacement is null.
std::string Changed(int _Line, const char* _Replacement)
{
    std::istringstream in(FormatInputRecording(Sample()));
    std::string out, line;
    for (int i = 1; std::getline(in, line); ++i)
    {
        if (i == _Line)
        {
            if (!_Replacement)
                return out;
            line = _Replacement;
        }
        // Each line kept ends in a newline, so a cut made here falls between lines; the case of a
        // cut inside a line takes a substring of the sample instead.
        out += line + "\n";
    }
    return out;
}
} // namespace

TEST(InputRecording, ReadsBackExactlyWhatWasWritten)
{
    const InputRecording written = Sample();
    InputRecording read;
    std::string why;
    ASSERT_TRUE(ParseInputRecording(FormatInputRecording(written), read, why)) << why;
    EXPECT_EQ(read.seed, written.seed);
    EXPECT_EQ(read.scene, "Game");
    EXPECT_TRUE(read.start);
    EXPECT_FALSE(read.shop);
    EXPECT_EQ(read.bots, 12);
    EXPECT_EQ(read.frames, 40);
    // Stops the test on a difference, as the loop below indexes both lists by the same i.
    ASSERT_EQ(read.inputs.size(), written.inputs.size());
    for (size_t i = 0; i < read.inputs.size(); ++i)
    {
        const InputEvent& a = written.inputs[i].event;
        const InputEvent& b = read.inputs[i].event;
        EXPECT_EQ(read.inputs[i].frame, written.inputs[i].frame) << i;
        EXPECT_EQ(b.kind, a.kind) << i;
        // Bit for bit: a pointer a rounding away could press another button.
        EXPECT_EQ(b.position.x, a.position.x) << i;
        EXPECT_EQ(b.position.y, a.position.y) << i;
        EXPECT_EQ(b.key, a.key) << i;
        EXPECT_EQ(b.down, a.down) << i;
        EXPECT_EQ(b.text, a.text) << i;
        EXPECT_EQ(b.width, a.width) << i;
        EXPECT_EQ(b.height, a.height) << i;
    }
}

TEST(InputRecording, RefusesABrokenFileNamingTheLineAndWhatIsWrong)
{
    // Sample lines: 1 magic, 2 seed, 3 scene, 4 start, 5 shop, 6 bots, 7 screen, 8 rate, 9 frames,
    // 10 inputs, 11..17 the inputs, 18 end.
    struct Case
    {
        const char* name;
        std::string text;
        // Only a part of the message, looked for anywhere in it, so a case may leave out the line
        // number or the ending.
        const char* message;
    };
    const std::string sample = FormatInputRecording(Sample());
    const Case cases[] = {
        {"empty", "", "the file ends after line 0"},
        {"another format", "PNG\n", "line 1 (\"PNG\"): not an input recording"},
        {"cut in the header", Changed(5, nullptr), "the file ends after line 4 where \"shop\" should follow (truncated?)"},
        {"cut in the inputs", Changed(13, nullptr), "the file ends after line 12 where input 3 of 7 should follow"},
        {"cut before the end", Changed(18, nullptr), "the file ends after line 17 where \"end\" should follow"},
        {"cut in a line", sample.substr(0, sample.find("7 text") + 3),
         "the file ends in the middle of line 14 (\"7 t\"), where input 4 of 7 should be (truncated?)"},
        {"seed not a number", Changed(2, "seed four"), "line 2 (\"seed four\"): seed must be a whole number"},
        {"field missing", Changed(4, "shop 0"), "line 4 (\"shop 0\"): expected \"start <number>\""},
        {"flag not 0 or 1", Changed(4, "start 2"), "start must be a whole number from 0 to 1"},
        {"no bots", Changed(6, "bots 0"), "line 6 (\"bots 0\"): bots must be -1 (the game's own number) or at least 1"},
        {"screen of nothing", Changed(7, "screen 0 960"), "line 7 (\"screen 0 960\"): expected \"screen <width> <height>\""},
        {"negative frames", Changed(9, "frames -3"), "line 9 (\"frames -3\"): frames must be a whole number"},
        {"unknown event", Changed(11, "1 wheel 3"), "line 11 (\"1 wheel 3\"): unknown event \"wheel\""},
        {"pointer not finite", Changed(11, "1 down nan 250"), "down needs the pointer's x and y as finite numbers"},
        {"unknown key", Changed(13, "7 key Q 1"), "unknown key \"Q\""},
        {"frames go back", Changed(14, "6 key Escape 1"), "line 14 (\"6 key Escape 1\"): frame 6 is out of order"},
        {"text not hex", Changed(14, "7 text zz"), "text needs its UTF-8 bytes as hex digits"},
        {"frame past the run", Changed(15, "41 focus 0"), "frame 41 is out of order: frames go from 7 to the run's 40"},
        {"fewer inputs than announced", Changed(15, "end"), "line 15 (\"end\"): expected \"<frame> <event> ...\""},
        {"screen of nothing wide", Changed(16, "40 screen 0 960"), "screen needs the width and height in pixels"},
        {"hold neither on nor off", Changed(17, "40 hold yes"), "line 17 (\"40 hold yes\"): hold needs 0 or 1"},
        {"more inputs than announced", Changed(18, "40 focus 1"), "line 18 (\"40 focus 1\"): expected \"end\""},
        {"something after the end", sample + "1 up 0 0\n", "something follows the \"end\" line"},
    };
    for (const Case& c : cases)
    {
        InputRecording out;
        // A mark to be found again below: parsing must leave the caller's recording alone unless
        // the whole text is good.
        out.seed = 77;
        std::string why;
        EXPECT_FALSE(ParseInputRecording(c.text, out, why)) << c.name;
        EXPECT_NE(why.find(c.message), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(out.seed, 77u) << c.name << ": a refused file changed the recording";
    }
}

TEST(InputRecording, FilesThatCannotBeReadSaySo)
{
    TempDir dir;
    InputRecording out;
    std::string why;
    EXPECT_FALSE(ReadInputRecording(dir.File("missing.rec"), out, why));
    EXPECT_EQ(why, "cannot be opened");
    EXPECT_FALSE(ReadInputRecording(dir.path().string(), out, why));
    EXPECT_EQ(why, "is a folder");
    ASSERT_TRUE(WriteInputRecording(dir.File("run.rec"), Sample(), why)) << why;
    ASSERT_TRUE(ReadInputRecording(dir.File("run.rec"), out, why)) << why;
    EXPECT_EQ(out.inputs.size(), Sample().inputs.size());
}

// Six frames of a fresh headless world, _Before called ahead of each with the frame about to run; what
// the input said on each frame.
template <class F>
std::vector<std::string> SixFrames(F&& _Before)
{
    // A new driver starts the frame count over, so _Before gets 1 to 6 in both runs; the recorded
    // frame numbers rely on that.
    HeadlessDriver driver;
    std::vector<std::string> seen;
    for (int f = 1; f <= 6; ++f)
    {
        // Until Step runs, frameCount still names the frame before, hence the 1 added.
        _Before(Time::frameCount() + 1);
        driver.Step();
        seen.push_back(std::to_string(Time::frameCount()) + (Input::GetMouseButtonDown() ? " down" : "") +
                       (Input::GetMouseButton() ? " held" : "") + (Input::GetKeyDown(KeyCode::Space) ? " space" : "") +
                       " x" + std::to_string(static_cast<int>(Input::mousePosition().x)) + " screen " +
                       std::to_string(Screen::width()) + (Time::deltaTime() == 0.0f ? " still" : ""));
    }
    return seen;
}

TEST(InputRecording, ARecordedRunPlayedBackSeesTheSameInputOnTheSameFramesAndNoLiveInput)
{
    // Set before the recorder is made, so that the run starts 540 wide and the resize ahead of
    // frame 3 shows as a change.
    Screen::SetSize(540, 960); // as the headless world has it
    InputRecording recording;
    InputRecorder recorder(recording);
    const std::vector<std::string> recorded = SixFrames([&](int64_t _Frame) {
        // Frame 2: a press; frame 4: a move and a key; frame 5: the release.
        if (_Frame == 2)
            Input::QueuePointerDown({10, 20});
        if (_Frame == 4)
        {
            Input::QueuePointerMove({30, 20});
            Input::QueueKey(KeyCode::Space, true);
        }
        if (_Frame == 5)
            Input::QueuePointerUp({30, 20});
        if (_Frame == 3)
            Screen::SetSize(1080, 1920); // the window went full screen
        // A hit-stop of the window's presentation from frame 4 to frame 5.
        if (_Frame == 4)
            Time::SetHeld(true);
        // Set ahead of frame 4 and lifted ahead of frame 6, so frames 4 and 5 are the ones that
        // read "still".
        if (_Frame == 6)
            Time::SetHeld(false);
        // Comes last, once the frame's input, resize and hold are in place, and before Step runs
        // the frame with them.
        recorder.Capture(_Frame);
    });
    EXPECT_EQ(recording.frames, 6);
    // The press, the resize, the move, the key, the hold, the release and the end of the hold.
    EXPECT_EQ(recording.inputs.size(), 7u);

    InputPlayer player(recording);
    const std::vector<std::string> replayed = SixFrames([&](int64_t _Frame) {
        // Were this press let through, frame 1 would already read "down" and "x99", and the
        // comparison would fail.
        Input::QueuePointerDown({99, 99}); // the window's live input, which the replay stands in for
        player.Feed(_Frame);
    });
    // The first run left the screen 1080 wide, yet frames 1 and 2 were recorded at 540. Equal
    // lines therefore need the starting size back, as well as the resize, the hold and the input
    // on their own frames.
    EXPECT_EQ(replayed, recorded);
    // Finished with the run's last frame and not with its last but one.
    EXPECT_TRUE(player.finished(6));
    EXPECT_FALSE(player.finished(5));
}
