#pragma once
// Free operating-system functions: timer period, sleeping, current directory,
// folders and files, message boxes without owner, hand-offs of web addresses and
// e-mail to the desktop, the user's application-data folder and the executable's
// name and folder. Wide paths hold code points; they reach the system as UTF-8.

#include <functional>
#include <string>

#include "platform/MessageBox.h"

namespace Engine {

void BeginTimerPeriod();
void EndTimerPeriod();
void SleepMs(unsigned milliseconds);

bool SetCurrentDir(const std::wstring& path);
// Copies the current directory into the buffer (terminated); false when it can't be
// read or does not fit.
bool GetCurrentDir(wchar_t* buffer, unsigned length);

// A message box without owner window. Style bits and answers are those of
// Platform::MessageBoxStyle and Platform::MessageBoxResult; the two style values are
// combined. Without a display, or under MIREVEIL_NO_DIALOGS, the text goes to stderr
// and the default answer comes back at once.
int ShowMessageBox(const char* text, const char* caption, unsigned style, unsigned moreStyle);

// Creates one folder, for its owner only; true when it was created.
bool MakeDir(const std::wstring& path);
bool RemoveFile(const std::wstring& path);

// Opens a web address in the desktop's browser. Only http, https and mailto
// addresses are handed on; anything else is refused and gives false.
bool OpenURL(const char* url);

// Opens a new e-mail message with the subject and body (UTF-8; "$(...)" variables
// replaced from the string table). True when it was handed to the desktop.
bool SendEmail(const std::string& subject, const std::string& body);

// Whether new e-mail messages can be composed (SendEmail): always, the desktop's
// opener hands mailto addresses to the user's mail program.
bool CanSendEmail();

// Native alerts (title, text, button label: UTF-8) do not exist here: nothing is
// shown and the callback is released without being called.
void ShowNativeAlert(const std::string& title, const std::string& text, const std::string& button,
                     std::function<void()> onDone);

// The user's roaming application-data folder without a trailing separator; empty
// when it can't be found. The UTF-8 form holds the file system's bytes as they are,
// also when they are not valid UTF-8; the wide form is for showing.
std::wstring GetRoamingAppDataFolder();
std::string GetRoamingAppDataFolderUtf8();

// The executable's file name without folder and extension, and its folder without
// the trailing separator.
std::wstring GetExecutableName();
std::wstring GetExecutableDir();

}  // namespace Engine
