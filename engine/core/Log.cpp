/*
 * Hands each message to the live captures and then to stderr with its level in brackets. A
 * LogCapture adds its own address to a shared list when constructed and removes it when destroyed,
 * which is how Log::Write finds it. The quiet flag touches only the stderr half, and errors are
 * printed regardless.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::vector<LogCapture*>& Captures()
{
    // Built on first use, so a static object elsewhere can log or capture during startup.
    static std::vector<LogCapture*> captures;
    return captures;
}
bool g_Quiet = false;

const char* LevelName(LogLevel _Level)
{
    switch (_Level)
    {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void Log::Info(const std::string& _Message) { Write(LogLevel::Info, _Message); }
void Log::Warning(const std::string& _Message) { Write(LogLevel::Warning, _Message); }
void Log::Error(const std::string& _Message) { Write(LogLevel::Error, _Message); }

void Log::Write(LogLevel _Level, const std::string& _Message)
{
    for (LogCapture* capture : Captures())
        capture->m_Entries.push_back({_Level, _Message});
    if (!g_Quiet || _Level == LogLevel::Error)
        std::fprintf(stderr, "[%s] %s\n", LevelName(_Level), _Message.c_str());
}

void Log::SetQuiet(bool _Quiet) { g_Quiet = _Quiet; }

LogCapture::LogCapture() { Captures().push_back(this); }

LogCapture::~LogCapture()
{
    auto& captures = Captures();
    // Removal goes by address, so captures may end in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

int LogCapture::Count(LogLevel _Level, const std::string& _Message) const
{
    // The whole text must match, not a part of it, and Contains inherits that.
    return static_cast<int>(std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& _E) {
        return _E.level == _Level && _E.message == _Message;
    }));
}

bool LogCapture::Contains(LogLevel _Level, const std::string& _Message) const { return Count(_Level, _Message) > 0; }

int LogCapture::CountLevel(LogLevel _Level) const
{
    return static_cast<int>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& _E) { return _E.level == _Level; }));
}

std::string LogValue(float _Value)
{
    char text[32];
    // %g keeps six significant digits: 0.1f prints as 0.1, and 1234567 as 1.23457e+06.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(_Value));
    return text;
}

std::string LogValue(Vector3 _Value)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", static_cast<double>(_Value.x), static_cast<double>(_Value.y),
                  static_cast<double>(_Value.z));
    return text;
}
