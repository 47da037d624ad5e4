/*
 * Turns the command line into an AppOptions, refuses bad input before any work starts, and holds
 * the help text. ParseAppOptions walks the arguments once, storing values as it meets them, and
 * tests combinations only after the loop, so a clash is found whichever option came first. It asks
 * CannotWriteFile about the recording and the screenshot, which are written late in a run.
 * Failures come back as text in _Error; nothing here prints or exits.
 */
#include "apps/CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

// Looks at the folder and creates nothing, so a file already at _Path is left as it was. The
// answer holds for the moment of the call only: the later write can still fail and has to report
// that itself.
std::string CannotWriteFile(const std::string& _Path)
{
    namespace fs = std::filesystem;
    const fs::path path(_Path);
    std::error_code ec;
    // A path that does not exist yet is the usual case and simply answers false here; the error
    // code is not read until the folder's status has replaced it.
    if (fs::is_directory(path, ec))
        return "it is a folder";
    // A bare name such as "shot.png" has an empty parent path, which stands for the current
    // folder; "out/shot.png" gives "out".
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    const fs::file_status status = fs::status(folder, ec);
    if (ec)
        return ec.message();
    // The parent exists but is something else, as in "notes.txt/shot.png" where notes.txt is a
    // plain file.
    if (!fs::is_directory(status))
        return std::strerror(ENOTDIR);
    // Adding an entry to a folder takes both write and search permission on it, hence the two
    // flags. errno has to be read before another call can change it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::strerror(errno);
    return {};
}

// Fills _Out in place: options that are absent keep the value the caller passed in, and one given
// twice keeps the last. After a false return _Out may already hold the options read before the bad
// one, so it should not be used. --help only sets a flag; the rest of the line is still parsed and
// can still fail.
bool ParseAppOptions(int _Argc, const char* const* _Argv, AppOptions& _Out, std::string& _Error)
{
    // The scene's text cannot tell an explicit "--scene Boot" from the default, and the difference
    // matters twice: --replay refuses a given scene, and --start or --shop replace only one that
    // was not given.
    bool sceneGiven = false;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < _Argc; ++i)
    {
        const std::string arg = _Argv[i];
        // Takes the next argument as this option's value and moves i onto it, so the loop goes on
        // behind it. With "--seed 7 --shop", i goes from 1 to 2 here and the loop then reads
        // --shop at 3. The value is not inspected: "--scene --shop" asks for a scene called
        // "--shop".
        auto value = [&](std::string& _Value) {
            if (i + 1 >= _Argc)
            {
                _Error = "option " + arg + " needs a value";
                return false;
            }
            _Value = _Argv[++i];
            return true;
        };
        // A name that is empty (--data-dir '') would quietly mean "not given".
        auto name = [&](std::string& _Value, const char* _What) {
            // When the value is missing altogether, _Error has been set already and must not be
            // overwritten.
            if (!value(_Value))
                return false;
            if (_Value.empty())
            {
                _Error = arg + " needs " + _What + ", got an empty one";
                return false;
            }
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h")
            _Out.help = true;
        else if (arg == "--scene")
        {
            if (!value(_Out.scene))
                return false;
            sceneGiven = true;
        }
        else if (arg == "--seed")
        {
            if (!value(v))
                return false;
            // Numbers go through the string v first, so that the message can quote exactly what
            // was typed.
            if (!ParseNumber(v, _Out.seed))
            {
                _Error = "--seed expects a non-negative integer, got \"" + v + "\"";
                return false;
            }
            // Zero is both the default and a valid seed, so only this flag shows that one was
            // asked for.
            _Out.seedGiven = true;
        }
        else if (arg == "--data-dir")
        {
            if (!name(_Out.dataDir, "a folder"))
                return false;
        }
        else if (arg == "--no-analytics")
            _Out.analytics = false;
        else if (arg == "--fullscreen")
            _Out.fullscreen = true;
        else if (arg == "--headless")
            _Out.headless = true;
        else if (arg == "--seconds")
        {
            if (!value(v))
                return false;
            // The range is tested only once parsing has succeeded. Infinity and NaN would pass the
            // comparison with zero, so refusing them rests on ParseNumber.
            if (!ParseNumber(v, _Out.seconds) || _Out.seconds <= 0.0f)
            {
                _Error = "--seconds expects a positive finite number, got \"" + v + "\"";
                return false;
            }
            _Out.secondsGiven = true;
        }
        else if (arg == "--bots")
        {
            if (!value(v))
                return false;
            // Zero is refused too, so the field is either the default -1, meaning the tuning's
            // number, or 1 to c_MaxBots. The replay check below relies on this when it reads bots
            // >= 0 as "given".
            if (!ParseNumber(v, _Out.bots) || _Out.bots < 1 || _Out.bots > c_MaxBots)
            {
                _Error = "--bots expects a whole number from 1 to " + std::to_string(c_MaxBots) + ", got \"" + v + "\"";
                return false;
            }
        }
        else if (arg == "--screenshot")
        {
            if (!name(_Out.screenshot, "a file name"))
                return false;
        }
        else if (arg == "--frames")
        {
            if (!value(v))
                return false;
            if (!ParseNumber(v, _Out.frames) || _Out.frames <= 0)
            {
                _Error = "--frames expects a positive integer, got \"" + v + "\"";
                return false;
            }
        }
        else if (arg == "--bench-render")
            _Out.benchRender = true;
        else if (arg == "--debug-draw")
            _Out.debugDraw = true;
        else if (arg == "--start")
            _Out.start = true;
        else if (arg == "--shop")
            _Out.shop = true;
        else if (arg == "--make-icons")
        {
            if (!name(_Out.makeIcons, "a folder"))
                return false;
        }
        else if (arg == "--make-tiles")
        {
            if (!name(_Out.makeTiles, "a folder"))
                return false;
        }
        else if (arg == "--autopilot")
            _Out.autopilot = true;
        else if (arg == "--record")
        {
            if (!name(_Out.record, "a file name"))
                return false;
        }
        else if (arg == "--replay")
        {
            if (!name(_Out.replay, "a file name"))
                return false;
        }
        else if (arg == "--max-fps")
        {
            if (!value(v))
                return false;
            // Zero is the field's default for the game's own pace and cannot be typed; leaving the
            // option out is how to get it.
            if (!ParseNumber(v, _Out.maxFps) || _Out.maxFps < 1 || _Out.maxFps > 1000)
            {
                _Error = "--max-fps expects a whole number of frames a second from 1 to 1000, got \"" + v + "\"";
                return false;
            }
        }
        else
        {
            // Words without dashes land here as well, since no positional arguments are taken.
            _Error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    if (_Out.start && _Out.shop)
    {
        _Error = "--start and --shop each pick the first phase; give one of them";
        return false;
    }
    if (_Out.headless && !_Out.screenshot.empty())
    {
        _Error = "--headless draws nothing, so --screenshot would write nothing; give one of them";
        return false;
    }
    if (!_Out.replay.empty())
    {
        // The file decides how the run starts, and it is a run of its own.
        const char* clash = !_Out.record.empty() ? "--record" : _Out.seedGiven ? "--seed" : sceneGiven ? "--scene"
                            : _Out.bots >= 0 ? "--bots"
                            : _Out.start ? "--start" : _Out.shop ? "--shop" : _Out.autopilot ? "--autopilot"
                            : !_Out.screenshot.empty() ? "--screenshot" : _Out.benchRender ? "--bench-render"
                            : !_Out.makeIcons.empty() ? "--make-icons" : !_Out.makeTiles.empty() ? "--make-tiles"
                                                                                                    : nullptr;
        // Only the first clash in the chain's order is named: with both --seed and --shop given,
        // the message speaks of --seed. Options missing from the chain, such as --headless,
        // --seconds, --max-fps and --data-dir, may accompany a replay. A new option that changes
        // how a run starts or what feeds it belongs in the chain.
        if (clash)
        {
            _Error = std::string("--replay takes the seed, the scene and the input from its file; ") + clash +
                     " cannot go with it";
            return false;
        }
    }
    if (!_Out.record.empty())
    {
        // Shorter than the replay's chain because seed, scene, bots, --start, --shop and
        // --autopilot are all allowed while recording. --replay needs no entry, as the block above
        // has refused that pair.
        const char* clash = !_Out.screenshot.empty() ? "--screenshot" : _Out.benchRender ? "--bench-render"
                            : !_Out.makeIcons.empty() ? "--make-icons" : !_Out.makeTiles.empty() ? "--make-tiles"
                                                                                                    : nullptr;
        if (clash)
        {
            _Error = std::string("--record records a run played from its start; ") + clash + " cannot go with it";
            return false;
        }
        // The recording is written when the run ends, so a bad path found only then would cost the
        // whole run.
        if (const std::string why = CannotWriteFile(_Out.record); !why.empty())
        {
            _Error = "--record: cannot write \"" + _Out.record + "\": " + why;
            return false;
        }
    }
    // Found out now rather than after the frames were rendered.
    if (!_Out.screenshot.empty())
    {
        if (const std::string why = CannotWriteFile(_Out.screenshot); !why.empty())
        {
            _Error = "--screenshot: cannot write \"" + _Out.screenshot + "\": " + why;
            return false;
        }
    }
    // Both switches act on the match's scene: the boot scene would only hand over to it.
    if ((_Out.start || _Out.shop) && !sceneGiven)
        _Out.scene = "Game";
    // The scene is final from here on, so a recording made with --shop alone stores "Game" and not
    // "Boot".
    return true;
}

// The figures in the text are typed by hand: 199 bots repeats c_MaxBots, and 3 seconds and 120
// frames repeat the defaults in AppOptions. Change them together, and add a line here for each new
// option.
std::string AppHelpText(const std::string& _Program)
{
    return "Usage: " + _Program + " [options]\n"
           "Shockwave Arena: dodge the titan's blows, shove the bots off, be the last one standing.\n\n"
           "  --scene NAME        start in this scene (default Boot; others: Game, Showcase, Lab)\n"
           "  --seed N            seed the random generator (repeatable runs)\n"
           "  --data-dir DIR      keep saved progress in DIR instead of the user's data directory\n"
           "  --no-analytics      write no local analytics events\n"
           "  --fullscreen        open the window full screen\n"
           "  --headless          run without a window for --seconds of game time (a replay: for its frames) and\n"
           "                      print the phase changes\n"
           "  --seconds S         length of a headless run in game seconds (default 3); given to a windowed run,\n"
           "                      it ends that one after S game seconds too\n"
           "  --bots K            bots in the match (1 to 199; default: the tuning's)\n"
           "  --screenshot FILE   render --frames frames, write a PNG to FILE and exit\n"
           "  --frames N          frames to render before the screenshot (default 120)\n"
           "  --bench-render      render --frames frames unpaced and print frames per second and draw calls\n"
           "                      (with --autopilot the autopilot plays the match meanwhile)\n"
           "  --debug-draw        start with every debug drawing on (colliders, navigation mesh, map cells, waves)\n"
           "  --start             development switch: jump the phase machine to GAME once the scene is built\n"
           "                      (the Game scene unless --scene says otherwise)\n"
           "  --shop              development switch: open the shop (phase SHOP) once the scene is built\n"
           "                      (the Game scene unless --scene says otherwise)\n"
           "  --make-icons DIR    photograph the shop's item icons into DIR as PNG files and exit (needs a display;\n"
           "                      scripts/make-icons remakes the shipped ones)\n"
           "  --make-tiles DIR    cut the floors listed in tuning/tilesets.json into tile sets in DIR and exit\n"
           "                      (scripts/make-tiles remakes the shipped ones)\n"
           "  --autopilot         development switch: the simulator's autopilot steers the user's character\n"
           "                      (in the window and headless)\n"
           "  --record FILE       write the run's seed, start settings, bots, screen size and input (pointer, keys,\n"
           "                      text, focus, each stamped with its simulated frame) to FILE when the run ends; the\n"
           "                      run starts from fresh progress kept in memory, so the saved progress is neither\n"
           "                      read nor written and a replay starts from the same place\n"
           "  --replay FILE       play a --record file back (in the window, or with --headless) instead of the live\n"
           "                      input, for the frames it holds; a match plays out as it did. The format is\n"
           "                      described in engine/input/InputRecording.h\n"
           "  --max-fps N         the window draws at most N frames a second; the game simulates 60 frames a\n"
           "                      second whatever the rate, so a match does not depend on it\n"
           "  --help              show this help\n"
           "\n"
           "When a match's outcome is known the game prints arena-sim's line for it on standard output (once the\n"
           "end screen's rewards have landed, or when the match is left sooner).\n";
}
