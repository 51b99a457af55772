// The edit box: key sequences through the window's messages (the Ctrl characters
// through SDL key events and the platform's event translator), the clipboard through
// SDL's dummy video driver, a stub font with one character without a glyph, and the
// box's edge cases with its mends.

#include <SDL2/SDL.h>

#include <algorithm>
#include <clocale>
#include <cstring>

#include "engine/app/core/WinServices.h"
#include "engine/widgets/EditListener.h"
#include "engine/widgets/EditWidget.h"
#include "platform/Clipboard.h"
#include "platform/EventTranslator.h"
#include "tests/renderer/RecordingRenderer.h"
#include "tests/platform/SdlEvents.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

using WidgetTest::InputFixture;
namespace Vk = Platform::Vk;

// The real services (their clipboard is SDL's), with a locale name of the test's
// choosing.
class LocaleServices : public Engine::WinServices {
public:
    std::string GetLocaleName() override { return mLocale; }
    std::string mLocale = "C";
};

class EditWidgetTest : public InputFixture {
protected:
    void SetUp() override
    {
        InputFixture::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        services = std::make_shared<LocaleServices>();
        system.mOSServices = services;
        edit = std::make_shared<Engine::EditWidget>(5, &listener);
        edit->SetWeakSelf(edit);
        edit->SetFont(&font, nullptr);
        edit->Resize(100, 100, 200, 30);
        AddTopLevel(edit);
        Click(101, 110);  // focus, cursor at 0
    }
    void TearDown() override
    {
        edit.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Ctrl+letter as SDL delivers it, through the event translator.
    void Ctrl(SDL_Keycode key, SDL_Scancode scancode)
    {
        Platform::EventTranslator translator;
        std::vector<Platform::WindowMessage> messages;
        const SDL_Event events[] = {SdlEvents::Key(0, SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL),
                                    SdlEvents::Key(0, SDL_KEYDOWN, key, scancode, KMOD_LCTRL),
                                    SdlEvents::Key(0, SDL_KEYUP, key, scancode, KMOD_LCTRL),
                                    SdlEvents::Key(0, SDL_KEYUP, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE)};
        for (const SDL_Event& e : events)
            translator.Translate(e, messages);
        for (const Platform::WindowMessage& m : messages)
            input->HandleMessage(m);
    }
    void Copy() { Ctrl(SDLK_c, SDL_SCANCODE_C); }
    void Cut() { Ctrl(SDLK_x, SDL_SCANCODE_X); }
    void Paste() { Ctrl(SDLK_v, SDL_SCANCODE_V); }
    void Undo() { Ctrl(SDLK_z, SDL_SCANCODE_Z); }
    std::string Clipboard()
    {
        std::string text;
        Platform::GetClipboardText(text);
        return text;
    }
    void State(const std::wstring& text, int cursor, int hilite)
    {
        EXPECT_EQ(edit->GetText(), text);
        EXPECT_EQ(edit->GetCursor(), cursor);
        EXPECT_EQ(edit->GetHilite(), hilite);
    }

    struct Listener : Engine::EditListener {
        bool allowText = true;
        std::vector<std::wstring> entered;
        void EditWidgetText(int, const std::wstring& text) override { entered.push_back(text); }
        bool AllowText(int id, std::wstring& text, bool& flag) override
        {
            EditListener::AllowText(id, text, flag);
            return allowText;
        }
    } listener;
    WidgetTest::StubFont font;
    std::shared_ptr<LocaleServices> services;
    std::shared_ptr<Engine::EditWidget> edit;
};

TEST_F(EditWidgetTest, ShiftSelectsAndAPlainArrowCollapsesToTheSelectionsStart)
{
    Type(L"abc");
    ShiftKey(Vk::Left);
    ShiftKey(Vk::Left);
    State(L"abc", 1, 3);
    Key(Vk::Left);
    State(L"abc", 1, -1);
    ShiftKey(Vk::End);
    Key(Vk::Right);
    State(L"abc", 3, -1);
    Key(Vk::Home);
    State(L"abc", 0, -1);
    Key(Vk::Return);
    EXPECT_EQ(listener.entered, (std::vector<std::wstring>{L"abc"}));
}

TEST_F(EditWidgetTest, ControlArrowsMoveByWords)
{
    Type(L"ab cd");
    CtrlKey(Vk::Left);
    State(L"ab cd", 3, -1);
    Key(Vk::Home);
    CtrlKey(Vk::Right);
    State(L"ab cd", 3, -1);
    Key(Vk::Right);
    CtrlKey(Vk::Right);
    State(L"ab cd", 5, -1);
}

TEST_F(EditWidgetTest, UndoTakesBackARunOfTypingInOneStepAndASecondRedoesIt)
{
    Type(L"xy");
    Key(Vk::Home);  // a jump elsewhere: the next typing is a step of its own
    Type(L"abc");
    Undo();
    State(L"xy", 0, -1);
    Undo();
    State(L"abcxy", 3, -1);
    // Backspace at the start and Delete at the end change nothing, but each still
    // counts as an edit and takes the undo step.
    Key(Vk::End);
    Key(Vk::Delete);
    State(L"abcxy", 5, -1);
    Key(Vk::Home);
    Key(Vk::Back);
    State(L"abcxy", 0, -1);
    Undo();
    EXPECT_EQ(edit->GetText(), L"abcxy");
}

TEST_F(EditWidgetTest, CopyCutAndPasteGoThroughTheSystemClipboard)
{
    Type(L"ab cd");
    Platform::SetClipboardText("kept");
    Copy();  // nothing selected: the clipboard stays
    EXPECT_EQ(Clipboard(), "kept");
    ShiftKey(Vk::Left);
    ShiftKey(Vk::Left);
    Copy();
    EXPECT_EQ(Clipboard(), "cd");
    State(L"ab cd", 3, 5);
    Cut();
    State(L"ab ", 3, -1);
    Key(Vk::Home);
    Paste();
    State(L"cdab ", 2, -1);
    Undo();
    State(L"ab ", 0, -1);

    // Only the first line, and only characters the font has.
    Platform::SetClipboardText("x#y\nsecond");
    Key(Vk::End);
    Paste();
    EXPECT_EQ(edit->GetText(), L"ab xy");
}

TEST_F(EditWidgetTest, AnAstralCharacterStaysWholeThroughCopyAndPaste)
{
    const std::wstring smile(1, static_cast<wchar_t>(0x1F600));
    Type(smile + L"a");
    ShiftKey(Vk::Home);
    Copy();
    EXPECT_EQ(Clipboard(), "\xF0\x9F\x98\x80"
                           "a");
    Key(Vk::End);
    Paste();
    EXPECT_EQ(edit->GetText(), smile + L"a" + smile + L"a");
    EXPECT_EQ(edit->GetCursor(), 4);
}

TEST_F(EditWidgetTest, MaximumLengthCutsAPasteAndTheCursorEndsThere)
{
    edit->SetMaxChars(8);
    Platform::SetClipboardText("abcdefghijklmnopqrst");
    Paste();
    State(L"abcdefgh", 8, -1);
    Type(L"z");
    State(L"abcdefgh", 8, -1);
}

TEST_F(EditWidgetTest, ARefusingListenerMakesEveryKeyANoOp)
{
    Type(L"ab");
    ShiftKey(Vk::Left);
    listener.allowText = false;
    for (int vk : {Vk::Back, Vk::Delete, Vk::Left, Vk::Home})
        Key(vk);
    Type(L"q");
    Cut();
    State(L"ab", 1, 2);
}

TEST_F(EditWidgetTest, SetTextSelectsAllAndLettersAsKeysDoNothing)
{
    edit->SetText(L"old", true);
    State(L"old", 3, 0);
    for (int vk = 'A'; vk <= 'Y'; ++vk)
        Key(vk);
    State(L"old", 3, 0);
    Type(L"n");
    State(L"n", 1, -1);
}

TEST_F(EditWidgetTest, ASelectionEndBeyondACutTextIsClampedWithTheCursor)
{
    // A text set longer than the maximum is cut only by the next key.
    edit->SetMaxChars(8);
    edit->SetText(L"abcdefghij", true);
    Click(100 + 4 + 200, 110);  // past the end: cursor 10
    ASSERT_EQ(edit->GetCursor(), 10);
    ShiftKey(Vk::Left);
    EXPECT_EQ(edit->GetText(), L"abcdefgh");
    EXPECT_LE(edit->GetHilite(), 8);
    EXPECT_LE(edit->GetCursor(), 8);
    Engine::Graphics g;
    edit->Draw(&g);  // reads positions up to the selection's ends
}

TEST_F(EditWidgetTest, CharactersWithoutAGlyphTakeNoWidthInTheCaretPositions)
{
    edit->SetText(L"a#b", true);
    EXPECT_EQ(edit->GetCharPositions(), (std::vector<float>{0, 10, 10, 20}));

    // The caret after '#' is drawn where 'b' starts: pass 1 clips to it.
    Key(Vk::End);
    Key(Vk::Left);
    ASSERT_EQ(edit->GetCursor(), 2);
    ASSERT_TRUE(edit->IsCursorVisible());
    font.draws.clear();
    Engine::Graphics g;
    g.Translate(100, 100);
    edit->Draw(&g);
    ASSERT_EQ(font.draws.size(), 2u);
    EXPECT_EQ(font.draws[0].text, L"a#b");
    EXPECT_FLOAT_EQ(font.draws[1].clip.x, 100 + 4 + 10);
    EXPECT_FLOAT_EQ(font.draws[1].clip.width, 2);
    EXPECT_FLOAT_EQ(font.draws[1].clip.y, 100 + 7);
    EXPECT_FLOAT_EQ(font.draws[1].clip.height, 16);
    EXPECT_EQ(font.draws[1].color, 0xFFFFFFFFu);  // selected-text colour while focused
    EXPECT_FLOAT_EQ(font.draws[0].y, 100 + 7 + 12);
}

TEST_F(EditWidgetTest, DrawingGivesTheRendererItsClipRectangleBack)
{
    // The passes clip the renderer to the text area and the caret; the outline and the
    // widgets drawn after the box (the button beside it) need the whole clip again.
    auto renderer = std::make_shared<RendererTest::RecordingRenderer>();
    RendererTest::TestHost host{renderer};
    const std::shared_ptr<Engine::Renderer> saved = system.mRenderer;
    system.mRenderer = renderer;
    edit->SetText(L"ab", true);
    Engine::Graphics g;
    g.SetClipRect(10, 20, 500, 400);
    const Engine::FRect before = renderer->GetClipRect();
    renderer->ClearLogs();
    edit->Draw(&g);
    EXPECT_NE(std::count(renderer->calls.begin(), renderer->calls.end(), "SetClipRect"), 0);
    EXPECT_EQ(renderer->GetClipRect(), before);
    EXPECT_EQ(g.GetClipRect(), Engine::FRect(10, 20, 500, 400));
    system.mRenderer = saved;
}

TEST_F(EditWidgetTest, WordCharactersComeFromTheUsersLocaleWithoutTouchingTheGlobalOne)
{
    std::setlocale(LC_ALL, "C");
    const std::locale global;
    EXPECT_TRUE(edit->IsWordChar(L'_'));
    EXPECT_TRUE(edit->IsWordChar(L'7'));
    EXPECT_FALSE(edit->IsWordChar(L' '));
    EXPECT_FALSE(edit->IsWordChar(static_cast<wchar_t>(0xE9)));  // the C rules

    services->mLocale = "C.UTF-8";
    auto box = std::make_shared<Engine::EditWidget>(6, nullptr);
    EXPECT_TRUE(box->IsWordChar(static_cast<wchar_t>(0xE9)));
    EXPECT_FALSE(box->IsWordChar(L'-'));
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_EQ(std::locale().name(), global.name());
}

TEST_F(EditWidgetTest, FocusShowsTheCaretWhichBlinksEvery41Updates)
{
    EXPECT_TRUE(edit->HasFocus());
    EXPECT_TRUE(edit->IsCursorVisible());
    for (int i = 0; i < 41; ++i)
        manager->UpdateFrame();
    EXPECT_FALSE(edit->IsCursorVisible());
    manager->SetFocus(nullptr);
    EXPECT_FALSE(edit->IsCursorVisible());
    // Without a font the box takes no input.
    edit->SetFont(nullptr, nullptr);
    manager->SetFocus(edit.get());
    Type(L"abc");
    EXPECT_EQ(edit->GetText(), L"");
}

TEST_F(EditWidgetTest, DraggingSelectsBetweenThePressAndTheLastPoint)
{
    Type(L"abcdef");
    Press(100 + 4 + 10, 110);  // between 'a' and 'b'
    MoveTo(100 + 4 + 40, 110);
    Release(100 + 4 + 40, 110);
    State(L"abcdef", 4, 1);
    Click(100 + 4 + 20, 110);
    State(L"abcdef", 2, -1);
}

}  // namespace
