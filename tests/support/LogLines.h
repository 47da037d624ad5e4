#pragma once
#include "engine/core/Log.h"

#include <string>
#include <vector>

// Log lines of a level that contain every given piece of text (messages that name a temporary path or a
// value are matched by their pieces).
inline int CountLines(const LogCapture& _Log, LogLevel _Level, const std::vector<std::string>& _Pieces)
{
    int count = 0;
    for (const LogEntry& entry : _Log.Entries())
    {
        bool all = entry.level == _Level;
        for (const std::string& piece : _Pieces)
            all = all && entry.message.find(piece) != std::string::npos;
        count += all ? 1 : 0;
    }
    return count;
}

// Whether a line of that level containing the text was logged.
inline bool Logged(const LogCapture& _Log, LogLevel _Level, const std::string& _Text)
{
    return CountLines(_Log, _Level, {_Text}) > 0;
}
