/*
 * Each override answers with false, an empty string, zero or a default FRect, and each draw call
 * does nothing. The using-declarations bring the base class's other overloads of StringWidth,
 * MeasureString, LayoutString, DrawString and DrawLayout back into scope, so callers can still
 * reach them on a StubFont or on a fake derived from it.
 */
#pragma once
// A font for tests of the font's callers: every operation answers nothing (no
// glyphs, zero metrics, draws nothing). A test's fake derives from it and overrides
// what its subject calls.

#include <string>
#include <vector>

#include "engine/app/core/Font.h"

namespace CoreTest {

class StubFont : public Engine::Font {
public:
    // Load reports failure, so any caller that checks the result sees a font that did not load.
    bool Load(const std::string&, const std::string&) override { return false; }
    std::string GetName() override { return std::string(); }
    std::string GetPath() override { return std::string(); }
    float GetAscent() override { return 0.0f; }
    float GetDescent() override { return 0.0f; }
    float GetPointSize() override { return 0.0f; }
    float GetLineHeight() override { return 0.0f; }
    using Font::StringWidth;
    float StringWidth(const wchar_t*, int) override { return 0.0f; }
    using Font::MeasureString;
    Engine::FRect MeasureString(const wchar_t*, int) override { return Engine::FRect(); }
    using Font::LayoutString;
    Engine::FRect LayoutString(const wchar_t*, int, int, std::vector<Engine::TextLine>&) override
    {
        return Engine::FRect();
    }
    // The output arrays are left untouched, so a subject under test gets no extents unless its
    // fake overrides this.
    void GetCharExtents(const wchar_t*, int, float*, float*, bool) override {}
    using Font::DrawString;
    void DrawString(Engine::Graphics*, float, float, const Engine::Matrix3*, const wchar_t*, int,
                    const Engine::Color&) override
    {
    }
    void DrawString(Engine::Graphics*, float, float, const wchar_t*, int, const Engine::Color&) override {}
    using Font::DrawLayout;
    void DrawLayout(Engine::Graphics*, float, float, const Engine::Matrix3*, const wchar_t*, int, const Engine::FRect&,
                    const std::vector<Engine::TextLine>&, int, const Engine::Color&) override
    {
    }
    void DrawLayout(Engine::Graphics*, float, float, const wchar_t*, int, const Engine::FRect&,
                    const std::vector<Engine::TextLine>&, int, const Engine::Color&) override
    {
    }
    bool HasChar(wchar_t) override { return false; }
};

}  // namespace CoreTest
