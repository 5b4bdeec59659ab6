// raylib's warning lines during one call, as raylib would print them, for tests of what the
// engine writes to its log.
#pragma once

#include <cstdarg>  // va_list of raylib's log callback
#include <cstdio>   // vsnprintf
#include <string>
#include <vector>

#include "raylib.h"  // SetTraceLogCallback, SetTraceLogLevel

// Warning lines raylib's log got while a capture ran
inline std::vector<std::string> captured_warnings;

// raylib's log callback during a capture: keeps the warnings
inline void CaptureWarning(int level, const char *format, va_list args)
{
    if (level != LOG_WARNING) return;
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    captured_warnings.push_back(line);
}

// Warnings logged while `call` runs; the log level is left at `level_after`
template <typename Call>
std::vector<std::string> WarningsOf(Call call, int level_after = LOG_NONE)
{
    captured_warnings.clear();
    SetTraceLogLevel(LOG_WARNING);
    SetTraceLogCallback(CaptureWarning);
    call();
    SetTraceLogCallback(nullptr);
    SetTraceLogLevel(level_after);
    return captured_warnings;
}
