#pragma once
// The gameplay log: time-stamped milestones of play appended to "GameplayLog.txt" in
// the per-user folder, one line an entry, the file opened and closed for each so that
// it survives a crash up to the last line. Times count from the first entry of the run
// on the 32-bit millisecond clock, subtracted unsigned so that its wrap-around keeps
// the right difference. While the per-user folder is unknown, entries are dropped.

// printf-style; nothing for a null format. An entry holds at most 2047 characters.
void GameplayLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// One line with the text; nothing for a null text. Lost silently when the file can't
// be opened or the per-user folder is unknown.
void WriteGameplayLog(const char* text);
// Forgets the time of the run's first entry (tests).
void ResetGameplayLogClock();
