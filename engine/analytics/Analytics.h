#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>

// Event names, parameter keys and enum-like values are compile-time constants: nothing the player typed
// (a name, for one) can reach the event file, because a runtime string does not convert.
class AnalyticsName
{
public:
    consteval AnalyticsName(const char* _Text) : m_Text(_Text)
    {
        if (!IsShortIdentifier(_Text))
            AnalyticsNamesAreShortLowerCaseIdentifiers();
    }
    const char* c_str() const { return m_Text; }

    static constexpr int c_MaxLength = 32;

private:
    static constexpr bool IsShortIdentifier(const char* _Text)
    {
        int length = 0;
        for (const char* c = _Text; *c; ++c, ++length)
        {
            const bool allowed = (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '_';
            if (!allowed || length >= c_MaxLength)
                return false;
        }
        return length > 0;
    }
    // Deliberately never defined and not constexpr: reaching it fails the compile-time check.
    static void AnalyticsNamesAreShortLowerCaseIdentifiers();

    const char* m_Text;
};

// A parameter value: a number, a flag, or a constant tag such as "colossal".
class AnalyticsValue
{
public:
    enum class Kind
    {
        Integer,
        Real,
        Flag,
        Tag,
    };

    template <class N>
        requires(std::is_integral_v<N> && !std::is_same_v<N, bool>)
    constexpr AnalyticsValue(N _Value) : m_Kind(Kind::Integer), m_Integer(static_cast<int64_t>(_Value))
    {
    }
    template <class N>
        requires std::is_floating_point_v<N>
    constexpr AnalyticsValue(N _Value) : m_Kind(Kind::Real), m_Real(static_cast<double>(_Value))
    {
    }
    constexpr AnalyticsValue(bool _Value) : m_Kind(Kind::Flag), m_Flag(_Value) {}
    consteval AnalyticsValue(const char* _Tag) : m_Kind(Kind::Tag), m_Tag(AnalyticsName(_Tag)) {}

    Kind kind() const { return m_Kind; }
    int64_t integer() const { return m_Integer; }
    double real() const { return m_Real; }
    bool flag() const { return m_Flag; }
    const char* tag() const { return m_Tag.c_str(); }

private:
    Kind m_Kind;
    int64_t m_Integer = 0;
    double m_Real = 0.0;
    bool m_Flag = false;
    AnalyticsName m_Tag = "none";
};

struct AnalyticsParam
{
    AnalyticsName key;
    AnalyticsValue value;
};

// Local, anonymous usage events: one JSON line per event in <data dir>/analytics.jsonl, with a timestamp
// and a random per-run session id. Main thread only.
class Analytics
{
public:
    // Where and whether to record; an empty directory means the user's data directory. Until this is
    // called nothing is recorded, so tests and tools that build the boot scene never write anywhere.
    // Called again, it ends the current session; the next Initialize starts a new one.
    static void Configure(const std::string& _DataDir, bool _Enabled);
    // Opens the event file once and records "app_start"; later calls do nothing.
    static void Initialize();
    // Closes the file; a later Initialize opens a new session.
    static void Shutdown();

    static void LogEvent(AnalyticsName _Name, std::initializer_list<AnalyticsParam> _Params = {});

    static bool IsInitialized();
    // Initialised, enabled and the file is open.
    static bool IsRecording();
    // The open event file and the session id; empty unless recording.
    static std::string FilePath();
    static std::string SessionId();

    static constexpr const char* c_FileName = "analytics.jsonl";
};
