#pragma once
// The engine's diagnostic log. LogMessage formats a printf-style message and sends
// it to log.txt and log.html in the per-user data folder and to the debug console.
// Messages are UTF-8 throughout. Any thread may log.
//
// Other diagnostic texts of the engine go to Trace, which discards them.

#include <string>

#include "engine/app/core/StringUtils.h"

namespace Engine {

// Log levels: 0 debug, 1 info, 2 warning, 3 error.
struct ELogLevel {
    enum Type { Debug = 0, Info = 1, Warning = 2, Error = 3 };
};

// The maximum length of one formatted message, its terminating zero included.
constexpr int kLogMessageBufferSize = 2048;

void LogMessage(const char* file, int line, const char* function, int level, const char* format, ...)
    MV_PRINTF_FORMAT(5, 6);

#define MV_LOG(level, ...) ::Engine::LogMessage(__FILE__, __LINE__, __func__, (level), __VA_ARGS__)

// The two file writers. Each starts its file afresh at its first message of the run
// and appends later messages. Before the per-user data folder is known, messages
// wait in memory and are written once it is. A file that can't be opened or written
// loses the message, and the game goes on; the first such failure of the run is told
// on stderr with its reason (the log can't tell it).
void WriteLogText(const std::string& message, const char* function, const char* file, int line, int level);
void WriteLogHtml(const std::string& message, int level, const char* file, int line, const char* function);
// Writes the messages that waited for the per-user data folder, once it is known, so
// that they reach the files even when no later message follows. Nothing when none
// waited.
void WritePendingLogMessages();

// Shows or hides the debug console (created on first use).
void SetConsoleVisible(bool visible);

// Discards the text.
void Trace(const char* format, ...) MV_PRINTF_FORMAT(1, 2);

// The level's letter ("D", "I", "W", "E", " " for other levels) and its colours as
// 0xRRGGBB: the letter's and the message's.
const char* GetLogLevelLetter(int level);
unsigned GetLogLevelLetterColor(int level);
unsigned GetLogLevelMessageColor(int level);

// The part of a source path after its last '/' or '\\'.
const char* GetLogSourceName(const char* file);

// Makes both writers start afresh at their next message (new files, new start
// instants, a failure told again), as at the start of a run. For tests.
void RestartLogFiles();

// For tests: while an error number is set, every write to the log files fails with it
// as on a full disk (the file is opened, and made when missing, but nothing reaches
// it). 0 puts the real writes back.
void SetLogWriteFailure(int error);

}  // namespace Engine
