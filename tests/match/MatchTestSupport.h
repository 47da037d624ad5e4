#pragma once
#include "engine/core/Log.h"

#include <string>

// Whether a line of that level containing the text was logged.
inline bool Logged(const LogCapture& _Log, LogLevel _Level, const std::string& _Text)
{
    for (const LogEntry& entry : _Log.Entries())
        if (entry.level == _Level && entry.message.find(_Text) != std::string::npos)
            return true;
    return false;
}
