#include "engine/app/core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/app/core/DebugConsole.h"
#include "engine/app/core/OSServices.h"
#include "engine/app/core/PathUtils.h"
#include "engine/app/core/System.h"
#include "engine/app/core/TextUtils.h"
#include "engine/app/core/Thread.h"
#include "platform/Folders.h"
#include "platform/Time.h"

namespace Engine {

namespace {

struct LevelStyle {
    const char* letter;
    const char* htmlSuffix;  // null: no kind cells
    unsigned letterColor;
    unsigned messageColor;
};

const LevelStyle kLevelStyles[] = {
    {"D", "debug", 0x36FF36, 0x80FF80},
    {"I", "info", 0x3399FF, 0x8AC5FF},
    {"W", "warning", 0xFFFF2D, 0xFFFF80},
    {"E", "error", 0xFF4719, 0xFF704D},
};
const LevelStyle kOtherLevel = {" ", nullptr, 0xE1E1E1, 0xC0C0C0};

const LevelStyle& StyleOf(int level)
{
    return level >= 0 && level <= 3 ? kLevelStyles[level] : kOtherLevel;
}

// Lines and rows logged before the per-user folder is known wait here (up to a
// limit) and are written when the file is started.
constexpr size_t kMaxPendingLines = 512;

const char kHtmlTail[] = "</table></body></html>";
constexpr long kHtmlTailLength = sizeof kHtmlTail - 1;  // 22

// One writer's state: its lock, first-call flag and start instant. Never destroyed,
// so that messages logged during static destruction still find it.
struct Writer {
    CriticalSection lock;
    bool firstCall = true;
    bool startSet = false;
    uint32_t start = 0;
    std::vector<std::string> pending;
};

Writer& TextWriter()
{
    static Writer* writer = new Writer;
    return *writer;
}

Writer& HtmlWriter()
{
    static Writer* writer = new Writer;
    return *writer;
}

std::string Format(const char* format, ...) MV_PRINTF_FORMAT(1, 2);

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    if (needed > 0) {
        out.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return out;
}

struct Elapsed {
    unsigned minutes, seconds, hundredths;
};

Elapsed ElapsedSinceStart(Writer& writer)
{
    uint32_t now = Platform::GetTimeMs();
    if (!writer.startSet) {
        writer.start = now;
        writer.startSet = true;
    }
    uint32_t ms = now - writer.start;
    return {ms / 60000u, (ms / 1000u) % 60u, (ms / 10u) % 100u};
}

void KeepPending(Writer& writer, std::string text)
{
    if (writer.pending.size() < kMaxPendingLines)
        writer.pending.push_back(std::move(text));
}

// A message cut inside a UTF-8 sequence loses the incomplete sequence.
void DropIncompleteTail(std::string& text)
{
    size_t n = text.size();
    size_t back = 0;
    while (back < 4 && back < n && (static_cast<unsigned char>(text[n - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == n)
        return;
    unsigned char lead = static_cast<unsigned char>(text[n - 1 - back]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    if (back + 1 < length)
        text.resize(n - 1 - back);
}

std::string HtmlHead()
{
    static const char* const kRules[][2] = {
        {"body", "background-color: #161616; color: #FF8080; font-family: Consolas,\"Courier New\",monospace;"},
        {"#kind-debug", "color: #36FF36;"},
        {"#kind-warning", "color: #FFFF2D;"},
        {"#kind-error", "color: #FF4719;"},
        {"#kind-info", "color: #3399FF;"},
        {"#message-debug", "color: #80FF80;"},
        {"#message-warning", "color: #FFFF80;"},
        {"#message-error", "color: #FF704D;"},
        {"#message-info", "color: #8AC5FF;"},
        {"#time", "color: #80FF00; text-align: right;"},
        {"#symbol", "color: #C0C0C0;"},
        {"#file", "color: #80C0A0;"},
        {"#function", "color: #D0D030;"},
        {"#line", "color: #FFC070; text-align: right;"},
        {"table", "border-top-style: none; outline: 0 none; padding: 0;"},
        {"tr", "border-top-style: none; outline: 0 none; padding: 0;"},
        {"td", "border-collapse: separate; border-spacing: 0; border-top-style: none; font-size: 10pt; "
               "line-height: 10pt; outline: 0 none; padding: 0 0 0 0; white-space: pre;"},
    };
    std::string head = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"
                       "<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\">"
                       "<title>Log</title><style type=\"text/css\">";
    bool first = true;
    for (const auto& rule : kRules) {
        if (!first)
            head += ' ';
        first = false;
        head += rule[0];
        head += " { ";
        head += rule[1];
        head += " }";
    }
    head += "</style></head><body><table>";
    return head;
}

// A write failure that tests put in place of the system's (0: none).
std::atomic<int> gWriteFailure{0};
// Whether this run already said that the log can't be written.
std::atomic<bool> gFailureTold{false};

// The log can't tell of its own failure: the first one of the run goes to stderr, and
// the game goes on without the file.
void TellFailure(const std::string& why)
{
    if (gFailureTold.exchange(true))
        return;
    std::fprintf(stderr, "The log can't be written: %s\n", why.c_str());
    std::fflush(stderr);
}

// Writes the bytes and closes the file. Stream buffers reach the disk at the close, so
// a full disk may only show there. False, with `why` set, when any of it failed.
bool WriteAndClose(std::FILE* out, const char* name, const std::string& bytes, std::string& why)
{
    errno = 0;
    int number = gWriteFailure.load(std::memory_order_relaxed);
    if (number == 0 && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        number = errno != 0 ? errno : EIO;
    if (std::fclose(out) != 0 && number == 0)
        number = errno != 0 ? errno : EIO;
    if (number == 0)
        return true;
    why = std::string("writing ") + name + ": " + std::strerror(number);
    return false;
}

// Under the writer's lock: adds a line to log.txt in the folder, starting the file at
// the writer's first call with the signature and the lines that waited.
void AppendText(Writer& writer, const std::string& folder, const std::string& text)
{
    std::string bytes;
    if (writer.firstCall) {
        bytes = "\xEF\xBB\xBF";
        for (const std::string& earlier : writer.pending)
            bytes += earlier;
    }
    bytes += text;
    std::string why;
    std::FILE* out = Platform::OpenPrivateFile(folder + "log.txt", writer.firstCall ? "wb" : "ab", &why);
    if (!out || !WriteAndClose(out, "log.txt", bytes, why))
        TellFailure(why);
    writer.pending.clear();
    writer.firstCall = false;
}

// The same for a row of log.html, which starts with its head and the rows that
// waited, and always ends in its closing text.
void AppendHtml(Writer& writer, const std::string& folder, const std::string& row)
{
    const std::string path = folder + "log.html";
    std::string why;
    if (writer.firstCall) {
        std::string bytes = HtmlHead();
        for (const std::string& earlier : writer.pending)
            bytes += earlier;
        bytes += row;
        bytes += kHtmlTail;
        std::FILE* out = Platform::OpenPrivateFile(path, "wb", &why);
        if (!out || !WriteAndClose(out, "log.html", bytes, why))
            TellFailure(why);
    } else if (std::FILE* out = Platform::OpenPrivateFile(path, "r+b", &why)) {
        // The new row overwrites the closing text, which follows it again.
        if (std::fseek(out, -kHtmlTailLength, SEEK_END) == 0) {
            if (!WriteAndClose(out, "log.html", row + kHtmlTail, why))
                TellFailure(why);
        } else {
            std::fclose(out);
            TellFailure("log.html does not end in its closing text");
        }
    } else {
        TellFailure(why);
    }
    writer.pending.clear();
    writer.firstCall = false;
}

}  // namespace

const char* GetLogLevelLetter(int level)
{
    return StyleOf(level).letter;
}

unsigned GetLogLevelLetterColor(int level)
{
    return StyleOf(level).letterColor;
}

unsigned GetLogLevelMessageColor(int level)
{
    return StyleOf(level).messageColor;
}

const char* GetLogSourceName(const char* file)
{
    if (!file)
        return "";
    const char* name = file;
    for (const char* p = file; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

void WriteLogText(const std::string& message, const char* function, const char* file, int line, int level)
{
    Writer& writer = TextWriter();
    ScopedCriticalSection guard(writer.lock);
    Elapsed t = ElapsedSinceStart(writer);
    const char* letter = GetLogLevelLetter(level);
    std::string text = Format("[%-35s][%4d][%-45s][%3u:%02u.%02u]:%s: %s\n", GetLogSourceName(file), line,
                              function ? function : "", t.minutes, t.seconds, t.hundredths, letter,
                              message.c_str());

    std::string folder = GetAppDataFolderUtf8();
    if (folder.empty()) {
        // Not yet known: never fall back on the current directory.
        KeepPending(writer, std::move(text));
    } else {
        AppendText(writer, folder, text);
    }

    if (auto services = System::GetOSServices())
        services->PlatformLog(Format("%s: %s\n", letter, message.c_str()));
}

void WriteLogHtml(const std::string& message, int level, const char* file, int line, const char* function)
{
    Writer& writer = HtmlWriter();
    ScopedCriticalSection guard(writer.lock);
    Elapsed t = ElapsedSinceStart(writer);
    const LevelStyle& style = StyleOf(level);

    std::string row = "<tr><td id=\"symbol\">[</td><td id=\"file\">";
    row += XmlEncode(GetLogSourceName(file));
    row += Format("</td><td id=\"symbol\">][</td><td id=\"line\">%d</td><td id=\"symbol\">][</td>", line);
    row += "<td id=\"function\">";
    row += XmlEncode(function ? function : "");
    row += "</td><td id=\"symbol\">][</td>";
    row += Format("<td id=\"time\">%u<span id=\"symbol\">:</span>%02u<span id=\"symbol\">.</span>%02u</td>",
                  t.minutes, t.seconds, t.hundredths);
    row += "<td id=\"symbol\">]:</td>";
    if (style.htmlSuffix)
        row += Format("<td id=\"kind-%s\">%s</td><td id=\"symbol\">:</td><td id=\"message-%s\">", style.htmlSuffix,
                      style.letter, style.htmlSuffix);
    row += XmlEncode(message.data(), message.size());
    row += "</td></tr>";

    std::string folder = GetAppDataFolderUtf8();
    if (folder.empty()) {
        KeepPending(writer, std::move(row));
        return;
    }
    AppendHtml(writer, folder, row);
}

void WritePendingLogMessages()
{
    std::string folder = GetAppDataFolderUtf8();
    if (folder.empty())
        return;
    {
        Writer& writer = TextWriter();
        ScopedCriticalSection guard(writer.lock);
        if (!writer.pending.empty())
            AppendText(writer, folder, std::string());
    }
    {
        Writer& writer = HtmlWriter();
        ScopedCriticalSection guard(writer.lock);
        if (!writer.pending.empty())
            AppendHtml(writer, folder, std::string());
    }
}

void LogMessage(const char* file, int line, const char* function, int level, const char* format, ...)
{
    char buffer[kLogMessageBufferSize];
    buffer[0] = '\0';
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    std::string raw(buffer);
    DropIncompleteTail(raw);
    // Messages are UTF-8; stray bytes are taken as their own code points, so every
    // output receives well-formed UTF-8.
    std::wstring wide = Utf8ToWide(raw);
    std::string text = WideToUtf8(wide);

    WriteLogText(text, function, file, line, level);
    WriteLogHtml(text, level, file, line, function);
    if (auto console = Console::GetInstance())
        console->Post(file, line, function, level, wide);
}

void SetConsoleVisible(bool visible)
{
    if (auto console = Console::GetInstance())
        if (console->IsVisible() != visible)
            console->SetVisible(visible);
}

void Trace(const char* /*format*/, ...) {}

void RestartLogFiles()
{
    for (Writer* writer : {&TextWriter(), &HtmlWriter()}) {
        ScopedCriticalSection guard(writer->lock);
        writer->firstCall = true;
        writer->startSet = false;
        writer->pending.clear();
    }
    gFailureTold = false;
}

void SetLogWriteFailure(int error)
{
    gWriteFailure = error;
}

}  // namespace Engine
