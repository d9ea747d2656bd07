// Laying out a 2,000-character paragraph of DejaVu Sans at 16 pixels in a
// 300-unit box with wrapping, beside FreeType's advances and a greedy wrap
// over them, in the same run:
//   BM_FontLayoutVertices   the font's whole layout: markup tokens, lines,
//                           alignment and the 6 vertices of every glyph
//                           (no display device: the buffer is not uploaded)
//   BM_FontLayoutLines      the font's line breaking alone (ComputeRealHeight)
//   BM_FreeTypeGreedyWrap   FT_Get_Advance for every character (hinted, as
//                           the packer measured them) and the same greedy wrap
//   BM_TableGreedyWrap      the greedy wrap over advances already in a table
// The font is the tests' packer output (support/TaFontPacker.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_ADVANCES_H

#include "objects/TaFont.h"
#include "render/TaDriverVertexBuffer.h"
#include "support/TaFontPacker.h"

namespace
{

constexpr float kBoxWidth = 300.0f;

// 2,000 characters of running text, words of 1 to 14 letters.
const std::wstring& Paragraph()
{
    static const std::wstring s_text = [] {
        static const wchar_t* const kWords[] = {
            L"the",      L"quick",    L"brown",     L"fox",  L"jumps",        L"over",    L"a",
            L"lazy",     L"dog",      L"while",     L"text", L"layout",       L"breaks",  L"every",
            L"paragraph", L"into",    L"lines",     L"of",   L"words",        L"inside",  L"its",
            L"box,",     L"measuring", L"advances", L"and",  L"typographical", L"spacing.", L"Zones"};
        std::wstring text;
        for (size_t i = 0; text.size() < 2000; i = (i * 7 + 3) % (sizeof(kWords) / sizeof(kWords[0])))
        {
            if (!text.empty())
                text += L' ';
            text += kWords[i];
        }
        text.resize(2000);
        return text;
    }();
    return s_text;
}

struct SFonts
{
    CTaFont font{CTaIdentifier("dejavu.abc")};
    bool loaded = false;
    SFonts()
    {
        ta_font_test::SPackedFont packed;
        if (!ta_font_test::PackFont(ta_font_test::DEJAVU_SANS, 16, 255, packed))
            return;
        const std::vector<uint8_t> bytes = packed.abc.Bytes();
        uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.size()));
        std::memcpy(copy, bytes.data(), bytes.size());
        loaded = font.LoadGlyph(copy, bytes.size(), "dejavu.abc");
    }
};

// The packed font, or null after marking the benchmark skipped.
CTaFont* FontOrSkip(benchmark::State& state)
{
    static SFonts s_fonts;
    if (s_fonts.loaded)
        return &s_fonts.font;
    state.SkipWithError("DejaVu Sans not found");
    return nullptr;
}

// FreeType's face of the same font; false after marking the benchmark skipped.
bool FaceOrSkip(benchmark::State& state, const ta_font_test::CFreeTypeFace& face)
{
    if (face.IsOpen())
        return true;
    state.SkipWithError("DejaVu Sans not found");
    return false;
}

const CTaAABB2 kBox(CTaVector2(0, 0), CTaVector2(kBoxWidth, 1000));

// The greedy wrap of the layout over advances from `advance(code)`: the
// number of lines.
template <class FAdvance>
int GreedyLines(const std::wstring& text, FAdvance advance)
{
    const float space = advance(L' ');
    int lines = 0, onLine = 0;
    float lineWidth = 0;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && text[i] == L' ')
            ++i;
        if (i == text.size())
            break;
        float width = 0;
        while (i < text.size() && text[i] != L' ')
            width += advance(text[i++]);
        if (lines == 0 || float(onLine - 1) * space + lineWidth + space + width > kBoxWidth)
        {
            ++lines;
            onLine = 0;
            lineWidth = 0;
        }
        lineWidth += width;
        ++onLine;
    }
    return lines;
}

void BM_FontLayoutVertices(benchmark::State& state)
{
    CTaFont* font = FontOrSkip(state);
    if (!font)
        return;
    const TTaString<wchar_t> text(Paragraph().c_str());
    for (auto _ : state)
    {
        int32_t count = 0;
        CTaDriverVertexBuffer* buffer = font->CreateVertexBuffer(text, 4, kBox, true, count);
        benchmark::DoNotOptimize(count);
        CTaFont::DestroyVertexBuffer(buffer);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(Paragraph().size()));
}

void BM_FontLayoutLines(benchmark::State& state)
{
    CTaFont* font = FontOrSkip(state);
    if (!font)
        return;
    const TTaString<wchar_t> text(Paragraph().c_str());
    float height = 0;
    for (auto _ : state)
    {
        font->ComputeRealHeight(text, kBox, true, height);
        benchmark::DoNotOptimize(height);
    }
    state.counters["lines"] = height / font->GetAdvanceY();
    state.SetItemsProcessed(state.iterations() * int64_t(Paragraph().size()));
}

void BM_FreeTypeGreedyWrap(benchmark::State& state)
{
    ta_font_test::CFreeTypeFace face(ta_font_test::DEJAVU_SANS, 16);
    if (!FaceOrSkip(state, face))
        return;
    FT_Face f = face.Face();
    int lines = 0;
    for (auto _ : state)
    {
        lines = GreedyLines(Paragraph(), [f](wchar_t c) {
            FT_Fixed advance = 0;
            // Scaled advances come in 16.16 fixed point.
            FT_Get_Advance(f, FT_Get_Char_Index(f, FT_ULong(c)), FT_LOAD_DEFAULT, &advance);
            return float((advance + 0x8000) >> 16);
        });
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * int64_t(Paragraph().size()));
}

void BM_TableGreedyWrap(benchmark::State& state)
{
    ta_font_test::CFreeTypeFace face(ta_font_test::DEJAVU_SANS, 16);
    if (!FaceOrSkip(state, face))
        return;
    std::vector<float> table(256);
    for (uint32_t c = 0; c < 256; ++c)
        table[c] = float(face.Advance(c));
    int lines = 0;
    for (auto _ : state)
    {
        lines = GreedyLines(Paragraph(), [&table](wchar_t c) { return table[uint32_t(c) & 0xFF]; });
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = lines;
    state.SetItemsProcessed(state.iterations() * int64_t(Paragraph().size()));
}

} // namespace

BENCHMARK(BM_FontLayoutVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontLayoutLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeTypeGreedyWrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableGreedyWrap)->Unit(benchmark::kMicrosecond);
