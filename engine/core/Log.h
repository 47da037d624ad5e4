#pragma once
#include "engine/core/Vector.h"

#include <string>
#include <vector>

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

struct LogEntry
{
    LogLevel level;
    std::string message;
};

// The engine's log: stderr, plus any capture that is listening (tests read what was logged).
class Log
{
public:
    static void Info(const std::string& _Message);
    static void Warning(const std::string& _Message);
    static void Error(const std::string& _Message);
    static void Write(LogLevel _Level, const std::string& _Message);
    // Quiet mode keeps stderr clean (benchmarks, the simulator); captures still record.
    static void SetQuiet(bool _Quiet);
};

// Values as a log line shows them: numbers in their shortest form ("1.5", "0", "nan"), points as
// "(x, y, z)".
std::string LogValue(float _Value);
std::string LogValue(Vector3 _Value);

// Records every log line written while it lives. Captures nest; each sees everything.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_Entries; }
    bool Contains(LogLevel _Level, const std::string& _Message) const;
    int Count(LogLevel _Level, const std::string& _Message) const;
    int CountLevel(LogLevel _Level) const;
    void Clear() { m_Entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_Entries;
};
