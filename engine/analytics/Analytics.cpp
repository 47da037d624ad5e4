/*
 * Appends usage events to a local file, one JSON object per line. The static methods share one
 * process-wide state: Configure stores the directory and the switch, Initialize opens the file and
 * writes the first event, and LogEvent appends to it. The open file is the sign that recording is
 * on, so a disabled run, a missing directory or a failed write each turn LogEvent into a no-op.
 */
#include "engine/analytics/Analytics.h"

#include "engine/core/Log.h"
#include "engine/store/DataDirectory.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{
struct AnalyticsState
{
    bool configured = false;
    bool enabled = false;
    std::string dataDir;
    bool initialized = false;
    std::string path;
    std::string sessionId;
    std::ofstream file;
};

AnalyticsState& State()
{
    // Built on the first call, so code that runs during static initialisation still finds it
    // constructed.
    static AnalyticsState state;
    return state;
}

// Not the engine's generator: seeded runs must replay the same draws whether analytics is on or off.
std::string NewSessionId()
{
    std::random_device device;
    // Two draws of eight hex digits fill 16 characters; the 17th holds the terminator.
    char text[17];
    std::snprintf(text, sizeof(text), "%08x%08x", static_cast<unsigned>(device()), static_cast<unsigned>(device()));
    return text;
}

// UTC, ISO 8601 with milliseconds: 2024-05-01T12:34:56.789Z.
std::string Timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part below a whole second: 5250 ms leaves 250.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 print as 2024-05.
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& _Value)
{
    switch (_Value.kind())
    {
    case AnalyticsValue::Kind::Integer: return _Value.integer();
    case AnalyticsValue::Kind::Real: return _Value.real();
    case AnalyticsValue::Kind::Flag: return _Value.flag();
    case AnalyticsValue::Kind::Tag: return _Value.tag();
    }
    // Reached only by a kind outside the enumeration, which becomes a JSON null.
    return nullptr;
}

#if defined(__ANDROID__)
constexpr AnalyticsValue c_Platform = "android";
#elif defined(__linux__)
constexpr AnalyticsValue c_Platform = "linux";
#else
constexpr AnalyticsValue c_Platform = "other";
#endif
} // namespace

void Analytics::Configure(const std::string& _DataDir, bool _Enabled)
{
    // Ending the session also clears the initialized flag, without which the next Initialize would
    // return early and ignore the new settings.
    Shutdown();
    AnalyticsState& state = State();
    state.configured = true;
    state.enabled = _Enabled;
    state.dataDir = _DataDir;
}

void Analytics::Initialize()
{
    AnalyticsState& state = State();
    if (state.initialized)
        return;
    // Set before the early returns below, so a disabled or failed start is not tried again until
    // Shutdown clears it.
    state.initialized = true;
    if (!state.configured || !state.enabled)
    {
        Log::Info(state.configured ? "Analytics: disabled" : "Analytics: not configured, nothing is recorded");
        return;
    }
    // The same folder as the saved progress; the resolver logs why when there is none.
    const std::filesystem::path dir = DataDirectory::Resolve(state.dataDir);
    if (dir.empty())
    {
        Log::Info("Analytics: no data directory, nothing is recorded");
        return;
    }
    const std::string path = (dir / c_FileName).string();
    // Append mode keeps the lines of earlier sessions.
    state.file.open(path, std::ios::out | std::ios::app);
    if (!state.file)
    {
        Log::Error("Analytics: cannot open \"" + path + "\" for writing, nothing is recorded");
        return;
    }
    state.path = path;
    state.sessionId = NewSessionId();
    Log::Info("Analytics: session " + state.sessionId + ", events go to \"" + path + "\"");
    // Comes last because LogEvent needs the open file and writes the session id into the line.
    LogEvent("app_start", {{"platform", c_Platform}});
}

void Analytics::Shutdown()
{
    AnalyticsState& state = State();
    if (state.file.is_open())
        state.file.close();
    // A failed write or close leaves error bits on the stream, which the next session must not
    // inherit.
    state.file.clear();
    state.initialized = false;
    state.path.clear();
    state.sessionId.clear();
}

void Analytics::LogEvent(AnalyticsName _Name, std::initializer_list<AnalyticsParam> _Params)
{
    AnalyticsState& state = State();
    if (!state.file.is_open())
        return;
    // The ordered variant writes keys in the order they are added: ts, session, event, data.
    nlohmann::ordered_json line;
    line["ts"] = Timestamp();
    line["session"] = state.sessionId;
    line["event"] = _Name.c_str();
    // Starting from an explicit object makes an event without parameters write {} instead of null.
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const AnalyticsParam& param : _Params)
        data[param.key.c_str()] = ToJson(param.value);
    line["data"] = std::move(data);
    state.file << line.dump() << '\n';
    // Without the flush the line could sit in the buffer, and a write error would go unseen by the
    // check below.
    state.file.flush();
    if (!state.file)
    {
        // One error, then silence: a full disk must not flood the log every event.
        Log::Error("Analytics: writing to \"" + state.path + "\" failed, recording stops");
        state.file.close();
    }
}

bool Analytics::IsInitialized() { return State().initialized; }

bool Analytics::IsRecording() { return State().file.is_open(); }

std::string Analytics::FilePath() { return State().path; }

std::string Analytics::SessionId() { return State().sessionId; }
