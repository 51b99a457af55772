/*
 * Tests the engine's log by calling LogMessage and reading back the two files it keeps in the
 * test's data folder. One is a UTF-8 text log that begins with a byte-order mark; the other is an
 * HTML log whose rows go before a single closing tail. Each LogTest calls RestartLogFiles after
 * the fixture sets a fresh folder, so the files are started anew there. MaskTimes blanks the
 * varying time stamps so whole lines can be compared, and Count counts non-overlapping
 * occurrences. The cases cover the layouts, escaping, UTF-8 handling and cutting, messages held
 * until a folder is known, deleted files, write failures, symbolic links, threads and file
 * permissions.
 */
#include "engine/app/core/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "DataFolderFixture.h"

namespace {

class LogTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        Engine::RestartLogFiles();
    }

    // The time stamps vary: "[  0:01.25]" becomes "[T]" and the time cell's content "T".
    static std::string MaskTimes(std::string text)
    {
        // digit checks bounds, so a stamp near the end of the text can't be read past its end.
        auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
        // Looks for the d:dd.dd] shape around each colon. In [  0:01.25] the colon has 0 before it
        // and 01, a dot, 25 and ] after it, so everything from just after [ up to ] becomes T, and
        // the scan carries on after that T.
        for (size_t i = 1; i + 6 < text.size(); ++i) {
            if (text[i] == ':' && digit(i - 1) && digit(i + 1) && digit(i + 2) && text[i + 3] == '.' &&
                digit(i + 4) && digit(i + 5) && text[i + 6] == ']') {
                size_t open = text.rfind('[', i);
                text.replace(open + 1, i + 6 - open - 1, 1, 'T');
                i = open + 1;
            }
        }
        const std::string cell = "<td id=\"time\">";
        // Each time cell's content up to its </td> becomes T, which also hides the symbol span the
        // HTML time cell holds.
        for (size_t at = text.find(cell); at != std::string::npos; at = text.find(cell, at + 1)) {
            size_t end = text.find("</td>", at);
            text.replace(at + cell.size(), end - at - cell.size(), 1, 'T');
        }
        return text;
    }

    static size_t Count(const std::string& text, const std::string& piece)
    {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            ++n;
        return n;
    }
};

// Every HTML check expects this tail exactly once, at the very end of the file.
constexpr char kTail[] = "</table></body></html>";

TEST_F(LogTest, TextLogHasOneSignatureAndOneFormattedLinePerMessage)
{
    Engine::LogMessage("C:\\src/game\\chars/TCustomer.cpp", 42, "TCustomer::Update", 1, "%s(%2d): %s", "Vlad", 3,
                       "waiting");
    Engine::LogMessage("Plain.cpp", 7, "F", 3, "second %d", 2);

    std::string text = ReadFile("log.txt");
    // EF BB BF is the UTF-8 byte-order mark; it must sit at offset 0 and appear only once.
    ASSERT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(Count(text, "\xEF\xBB\xBF"), 1u);
    EXPECT_EQ(MaskTimes(text.substr(3)),
              "[TCustomer.cpp                      ][  42][TCustomer::Update                            ][T]:I: "
              "Vlad( 3): waiting\n"
              "[Plain.cpp                          ][   7][F                                            ][T]:E: "
              "second 2\n");
}

TEST_F(LogTest, HtmlLogHasOneHeadAndAppendsRowsBeforeItsSingleTail)
{
    Engine::LogMessage("a/b.cpp", 1, "First", 0, "one <b>&amp;</b>");
    Engine::LogMessage("b.cpp", 2, "Second<T>", 2, "two");

    std::string html = ReadFile("log.html");
    EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>", 0), 0u);
    EXPECT_EQ(Count(html, "<!DOCTYPE"), 1u);
    EXPECT_EQ(Count(html, "<tr>"), 2u);
    EXPECT_EQ(Count(html, kTail), 1u);
    EXPECT_EQ(html.substr(html.size() - (sizeof kTail - 1)), kTail);
    EXPECT_NE(html.find("<style type=\"text/css\">body { background-color: #161616; color: #FF8080; "
                        "font-family: Consolas,\"Courier New\",monospace; } #kind-debug { color: #36FF36; }"),
              std::string::npos);
    EXPECT_NE(html.find("white-space: pre; }</style></head><body><table><tr>"), std::string::npos);

    // Level 0 is debug, so the row has letter D and kind-debug and message-debug cells. The
    // message is escaped, so the & of &amp; itself becomes &amp;amp;. The file cell holds b.cpp
    // from a/b.cpp.
    const std::string first =
        "<tr><td id=\"symbol\">[</td><td id=\"file\">b.cpp</td><td id=\"symbol\">][</td>"
        "<td id=\"line\">1</td><td id=\"symbol\">][</td><td id=\"function\">First</td>"
        "<td id=\"symbol\">][</td><td id=\"time\">T</td><td id=\"symbol\">]:</td>"
        "<td id=\"kind-debug\">D</td><td id=\"symbol\">:</td><td id=\"message-debug\">"
        "one &lt;b&gt;&amp;amp;&lt;/b&gt;</td></tr>";
    EXPECT_NE(MaskTimes(html).find(first), std::string::npos) << html;
    // Unmasked, the time cell starts with the minutes, 0, followed by a colon inside a symbol
    // span.
    EXPECT_NE(html.find("<td id=\"time\">0<span id=\"symbol\">:</span>"), std::string::npos);
    EXPECT_NE(html.find("<td id=\"function\">Second&lt;T&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("<td id=\"kind-warning\">W</td><td id=\"symbol\">:</td><td id=\"message-warning\">two</td></tr>"),
              std::string::npos);
}

TEST_F(LogTest, UnknownLevelsHaveABlankLetterAndNoKindCells)
{
    // Level 7 has no letter. The text log shows a blank, and the HTML row gets no kind or message
    // cells, which leaves the message bare after the ]: symbol.
    Engine::LogMessage("x.cpp", 1, "f", 7, "odd");
    EXPECT_NE(ReadFile("log.txt").find("]: : odd\n"), std::string::npos);
    std::string html = ReadFile("log.html");
    EXPECT_EQ(Count(html, "id=\"kind-"), 0u);
    EXPECT_EQ(Count(html, "id=\"message-"), 0u);
    EXPECT_NE(html.find("<td id=\"symbol\">]:</td>odd</td></tr>"), std::string::npos);
}

TEST_F(LogTest, MessagesAreUtf8AndLongOnesAreCutAtTheBufferSize)
{
    Engine::LogMessage("x.cpp", 1, "f", 1, "z\xC4\x85 \xE2\x99\xA5 stray\xB1");
    std::string text = ReadFile("log.txt");
    // Valid UTF-8 passes through. The lone byte B1 belongs to no sequence, so it is taken as
    // U+00B1 and written as C2 B1, and the HTML gives a numeric reference for each non-ASCII
    // character.
    EXPECT_NE(text.find(": z\xC4\x85 \xE2\x99\xA5 stray\xC2\xB1\n"), std::string::npos);  // stray byte as U+00B1
    std::string html = ReadFile("log.html");
    EXPECT_NE(html.find("z&#261; &#9829; stray&#177;</td>"), std::string::npos);

    Engine::LogMessage("x.cpp", 1, "f", 1, "%s", std::string(3000, 'a').c_str());
    text = ReadFile("log.txt");
    // At most 2047 bytes of a message are kept: a run of 2047 a's appears, but a run of 2048 never
    // does.
    EXPECT_NE(text.find(std::string(2047, 'a') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(2048, 'a')), std::string::npos);

    // A cut inside a multi-byte character drops the incomplete character.
    Engine::LogMessage("x.cpp", 1, "f", 1, "%s%s", std::string(2046, 'b').c_str(), "\xC4\x85");
    text = ReadFile("log.txt");
    EXPECT_NE(text.find(": " + std::string(2046, 'b') + "\n"), std::string::npos);
}

TEST_F(LogTest, MessagesBeforeTheFolderIsKnownWaitAndNeverLandInTheCurrentDirectory)
{
    std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::create_directory(mFolder / "cwd");
    std::filesystem::current_path(mFolder / "cwd");
    // The current directory becomes an empty folder, so any file written there instead of the data
    // folder would show.
    Engine::SetAppDataFolder(L"");

    Engine::LogMessage("x.cpp", 1, "f", 1, "early");
    EXPECT_FALSE(Exists("cwd/log.txt"));
    EXPECT_FALSE(Exists("cwd/log.html"));
    EXPECT_TRUE(std::filesystem::is_empty(mFolder / "cwd"));

    Engine::SetAppDataFolder(Engine::Utf8ToWide(mFolder.string()));
    Engine::LogMessage("x.cpp", 2, "f", 1, "late");
    std::filesystem::current_path(cwd);

    // After the folder is set, the held message is written before the new one, and the files still
    // get one mark, two rows and one tail.
    std::string text = ReadFile("log.txt");
    EXPECT_EQ(Count(text, "\xEF\xBB\xBF"), 1u);
    EXPECT_LT(text.find(": early\n"), text.find(": late\n"));
    std::string html = ReadFile("log.html");
    EXPECT_EQ(Count(html, "<tr>"), 2u);
    EXPECT_LT(html.find(">early<"), html.find(">late<"));
    EXPECT_EQ(Count(html, kTail), 1u);
}

TEST_F(LogTest, WaitingMessagesAreWrittenOnceTheFolderIsKnownWithoutALaterOne)
{
    Engine::SetAppDataFolder(L"");
    // This call finds nothing held and no folder, and the next one finds a held message but still
    // no folder. Only the call after SetAppDataFolder writes the message.
    Engine::WritePendingLogMessages();  // no folder yet: they keep waiting
    Engine::LogMessage("x.cpp", 1, "f", 2, "early");
    Engine::WritePendingLogMessages();
    Engine::SetAppDataFolder(Engine::Utf8ToWide(mFolder.string()));
    Engine::WritePendingLogMessages();

    std::string text = ReadFile("log.txt");
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(Count(text, ":W: early\n"), 1u) << text;
    std::string html = ReadFile("log.html");
    EXPECT_EQ(Count(html, "<tr>"), 1u);
    EXPECT_EQ(Count(html, kTail), 1u);

    // Nothing waits any more; later messages follow as usual.
    Engine::WritePendingLogMessages();
    Engine::LogMessage("x.cpp", 2, "f", 1, "late");
    text = ReadFile("log.txt");
    EXPECT_EQ(Count(text, ": early\n"), 1u);
    EXPECT_LT(text.find(": early\n"), text.find(": late\n"));
    EXPECT_EQ(Count(ReadFile("log.html"), "<tr>"), 2u);
}

TEST_F(LogTest, NothingWaitingStartsNoFile)
{
    Engine::WritePendingLogMessages();
    EXPECT_FALSE(Exists("log.txt"));
    EXPECT_FALSE(Exists("log.html"));
}

TEST_F(LogTest, AFileDeletedWhileRunningLosesOnlyItsRows)
{
    Engine::LogMessage("x.cpp", 1, "f", 1, "one");
    std::filesystem::remove(mFolder / "log.html");
    std::filesystem::remove(mFolder / "log.txt");
    Engine::LogMessage("x.cpp", 1, "f", 1, "two");
    EXPECT_FALSE(Exists("log.html"));  // r+ needs the file
    std::string text = ReadFile("log.txt");  // appended afresh, without a signature
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
    EXPECT_NE(text.find(": two\n"), std::string::npos);
}

// A full disk with no old log to empty: the files are made but nothing reaches them.
// The log can't tell of that itself, so the first failure is told on stderr, once.
TEST_F(LogTest, ALogThatCantBeWrittenIsToldOnceOnStderr)
{
    // Makes every write fail with ENOSPC. Three messages give a single stderr line naming log.txt
    // with the system's text for that error, and both files exist but stay empty.
    Engine::SetLogWriteFailure(ENOSPC);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i)
        Engine::LogMessage("x.cpp", 1, "f", 1, "lost %d", i);
    const std::string told = testing::internal::GetCapturedStderr();
    Engine::SetLogWriteFailure(0);

    EXPECT_EQ(told, std::string("The log can't be written: writing log.txt: ") + std::strerror(ENOSPC) + "\n");
    EXPECT_TRUE(Exists("log.txt"));
    EXPECT_EQ(ReadFile("log.txt"), "");
    EXPECT_EQ(ReadFile("log.html"), "");

    // A link in a log file's place: the log is not written through it, and says why.
    Engine::RestartLogFiles();
    std::filesystem::remove(mFolder / "log.txt");
    WriteFile("elsewhere.txt", "kept");
    // log.txt is replaced by a link to another file, whose content must stay as it was. The two
    // messages below give one stderr line between them.
    std::filesystem::create_symlink(mFolder / "elsewhere.txt", mFolder / "log.txt");
    testing::internal::CaptureStderr();
    Engine::LogMessage("x.cpp", 1, "f", 1, "one");
    Engine::LogMessage("x.cpp", 1, "f", 1, "two");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "The log can't be written: log.txt is a symbolic link\n");
    EXPECT_EQ(ReadFile("elsewhere.txt"), "kept");
    EXPECT_EQ(Count(ReadFile("log.html"), "<tr>"), 2u);  // the other file goes on
}

TEST_F(LogTest, ThreadsLogWholeLinesIntoFilesThatAreTheUsersAlone)
{
    // The widest mask: the files are still the user's alone.
    const mode_t mask = ::umask(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Four threads write 25 messages each. Each of the 100 messages must appear exactly once
        // and whole in both files, and the HTML keeps a single tail.
        threads.emplace_back([t] {
            for (int i = 0; i < 25; ++i)
                Engine::LogMessage("x.cpp", t, "f", 1, "thread %d message %d", t, i);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ::umask(mask);

    std::string text = ReadFile("log.txt");
    EXPECT_EQ(Count(text, "\n"), 100u);
    std::string html = ReadFile("log.html");
    EXPECT_EQ(Count(html, "<tr>"), 100u);
    EXPECT_EQ(Count(html, kTail), 1u);
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 25; ++i) {
            std::string message = "thread " + std::to_string(t) + " message " + std::to_string(i);
            EXPECT_EQ(Count(text, ": " + message + "\n"), 1u) << message;
            EXPECT_EQ(Count(html, ">" + message + "<"), 1u) << message;
        }
    }
    for (const char* name : {"log.txt", "log.html"}) {
        EXPECT_EQ(std::filesystem::status(mFolder / name).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;
    }
}

TEST(LogSource, SourceNameIsThePartAfterTheLastSeparator)
{
    // Either separator counts, whichever comes last, and null gives an empty name.
    EXPECT_STREQ(Engine::GetLogSourceName("a\\b/c.cpp"), "c.cpp");
    EXPECT_STREQ(Engine::GetLogSourceName("a/b\\c.cpp"), "c.cpp");
    EXPECT_STREQ(Engine::GetLogSourceName("plain.cpp"), "plain.cpp");
    EXPECT_STREQ(Engine::GetLogSourceName(nullptr), "");
    EXPECT_STREQ(Engine::GetLogLevelLetter(0), "D");
    EXPECT_STREQ(Engine::GetLogLevelLetter(3), "E");
    // Levels outside the known ones give a blank letter, and as level 9 shows, the default message
    // colour 0xC0C0C0.
    EXPECT_STREQ(Engine::GetLogLevelLetter(-1), " ");
    EXPECT_EQ(Engine::GetLogLevelLetterColor(1), 0x3399FFu);
    EXPECT_EQ(Engine::GetLogLevelMessageColor(2), 0xFFFF80u);
    EXPECT_EQ(Engine::GetLogLevelMessageColor(9), 0xC0C0C0u);
}

}  // namespace
