// Fonts on the recording device: the ".abc" file through the font manager
// (its size, version, page texture, unreadable and compressed files) and
// damaged files refused before anything is indexed; the layout of a test
// font whose metrics make every quad easy to predict (alignments, wrap,
// vertex layout) and the markup as one table of cases; and DejaVu Sans
// rendered by FreeType, whose advances and a greedy wrap over them are the
// layout's peers.
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"

#include "files/TaCompressedFile.h"
#include "files/TaResourceManagerManager.h"
#include "render/TaDisplayDriverTestSupport.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaTexture.h"
#include "support/TaFontPacker.h"
#include "support/TaLogCatcher.h"
#include "support/TaTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace ta_font_test;

namespace ta_font_tests
{
namespace fs = std::filesystem;

// The layout's protected steps, for the line tests.
class CTestFont : public CTaFont
{
public:
    using CTaFont::CTaFont;
    std::vector<std::vector<std::wstring>> Lines(const wchar_t* text, float boxWidth, bool wrap)
    {
        CTaArray<StringUnit> tokens;
        Tokenize(text, tokens);
        CTaArray<SLine> lines;
        BuildLines(text, tokens, CTaAABB2(CTaVector2(0, 0), CTaVector2(boxWidth, 50)), lines, wrap);
        std::vector<std::vector<std::wstring>> out;
        for (const SLine& line : lines)
        {
            out.emplace_back();
            for (const SWord& word : line.words)
                out.back().push_back(word.text.GetText());
        }
        return out;
    }
};

// A copy of bytes in malloc'd memory, as LoadGlyph takes them.
inline uint8_t* Malloced(const std::vector<uint8_t>& bytes)
{
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
    if (!bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

class FontTest : public ta_render_test::DisplayDriverFixture
{
protected:
    void SetUp() override
    {
        m_folder = ta_test_support::UniqueTestFolder("ta_fonts_");
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        ASSERT_TRUE(Start(TA_RENDER_BACKEND_RECORDING));
        CTaTextureManager::GetInstance()->Initialize(CTaArray<TTaString<char>>(), CTaArray<TTaString<char>>());
        m_font = std::make_unique<CTestFont>(CTaIdentifier("test.abc"));
        ASSERT_TRUE(LoadInto(*m_font, TestFontFile().Bytes()));
    }
    void TearDown() override
    {
        m_font.reset();
        CTaFontManager::DeleteInstance();
        CTaTextureManager::DeleteInstance();
        DisplayDriverFixture::TearDown();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    static bool LoadInto(CTaFont& font, const std::vector<uint8_t>& bytes, const char* source = "test.abc")
    {
        return font.LoadGlyph(Malloced(bytes), bytes.size(), source);
    }

    // A loaded 1 × 1 texture registered under the name.
    static void AddPage(const char* name)
    {
        CTaTexture* texture = new CTaTexture(CTaIdentifier(name));
        const uint32_t pixel = 0xFFFFFFFFu;
        ASSERT_TRUE(texture->LoadFromMemory(1, 1, &pixel));
        ASSERT_TRUE(CTaTextureManager::GetInstance()->AddObject(texture, TTaString<char>(name)));
    }

    // The vertices of a buffer, read back through a lock.
    static std::vector<CTaFont::SVertex> Vertices(CTaDriverVertexBuffer* buffer)
    {
        std::vector<CTaFont::SVertex> vertices;
        if (!buffer)
            return vertices;
        vertices.resize(size_t(buffer->GetVertexCount()));
        const void* data = buffer->Lock(0);
        if (data)
            std::memcpy(vertices.data(), data, vertices.size() * sizeof(CTaFont::SVertex));
        buffer->Unlock();
        return vertices;
    }

    // The quads of a text laid out by the test font: {left, right, bottom, top} each.
    struct SQuad
    {
        float left, right, bottom, top;
        CTaRGBA<float> colour;
        float u;
    };
    std::vector<SQuad> Quads(const wchar_t* text, int32_t flags, float width = 100, bool wrap = false,
                             int32_t* count = nullptr)
    {
        int32_t visible = -1;
        CTaDriverVertexBuffer* buffer =
            m_font->CreateVertexBuffer(text, flags, CTaAABB2(CTaVector2(0, 0), CTaVector2(width, 50)), wrap, visible);
        if (count)
            *count = visible;
        std::vector<SQuad> quads;
        const std::vector<CTaFont::SVertex> v = Vertices(buffer);
        for (size_t i = 0; i + 6 <= v.size(); i += 6)
            quads.push_back({v[i + 1].x, v[i + 4].x, v[i + 1].y, v[i].y,
                             CTaRGBA<float>(v[i].r, v[i].g, v[i].b, v[i].a), v[i].u});
        CTaFont::DestroyVertexBuffer(buffer);
        return quads;
    }

    fs::path m_folder;
    std::unique_ptr<CTestFont> m_font;
};

// The file is 28 + 2N + 24G bytes; through the manager a font loads with its
// page, fails for version 4, a missing page or a file that cannot be read,
// and loads from a compressed file.
TEST_F(FontTest, AbcFilesLoadThroughTheManager)
{
    const SAbcFile good = TestFontFile();
    const std::vector<uint8_t> bytes = good.Bytes();
    EXPECT_EQ(bytes.size(), 28u + 2u * 127u + 24u * 3u);
    SAbcFile old = good;
    old.version = 4;

    ta_test_support::WriteFileBytes(m_folder / "good.abc", bytes);
    ta_test_support::WriteFileBytes(m_folder / "old.abc", old.Bytes());
    ta_test_support::WriteFileBytes(m_folder / "nopage.abc", bytes);
    ta_test_support::WriteFileBytes(m_folder / "gone.abc", bytes);
    ASSERT_TRUE(TaWriteCompressedFile((m_folder / "packed.abc").string().c_str(), bytes.data(), int(bytes.size())));
    for (const char* page : {"good.tga", "old.tga", "gone.tga", "packed.tga"})
        AddPage(page);

    CTaFontManager* fonts = CTaFontManager::GetInstance();
    fonts->Initialize(m_folder.string().c_str());
    EXPECT_EQ(fonts->GetFontCount(), 5);
    fs::remove(m_folder / "gone.abc");

    CTaFont* font = fonts->FindFont(CTaIdentifier("good.abc"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(font->GetHighestCode(), 127);
    EXPECT_EQ(font->GetGlyphCount(), 3u);
    EXPECT_EQ(font->GetHeight(), 10.0f);
    EXPECT_EQ(font->GetAdvanceY(), 12.0f);
    EXPECT_EQ(font->GetPageTexture(), CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier("good.tga")));
    int ram = 0, vram = -1;
    font->GetResourceMemoryUsage(ram, vram);
    EXPECT_EQ(ram, int(sizeof(CTaFont)) + 2 * 128 + 24 * 3);
    EXPECT_EQ(vram, 0);

    ta_test_support::LogCatcher log;
    for (const char* name : {"old.abc", "nopage.abc"})
    {
        CTaFont* bad = fonts->FindFont(CTaIdentifier(name));
        ASSERT_NE(bad, nullptr) << name;
        EXPECT_EQ(bad->GetStatus(), CTaResource::e_status_failed) << name;
        EXPECT_EQ(bad->GetGlyphCount(), 0u) << name;
    }
    EXPECT_EQ(fonts->FindFont(CTaIdentifier("gone.abc")), nullptr);
    CTaFont* packed = fonts->FindFont(CTaIdentifier("packed.abc"));
    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->GetStatus(), CTaResource::e_status_loaded);
    EXPECT_EQ(packed->GetGlyphCount(), 3u);
    EXPECT_EQ(packed->GetAdvance('A'), 8.0f);

    const CTaArray<CTaIdentifier> names = fonts->GetFontNameArray();
    EXPECT_EQ(names.GetCount(), 5);
    EXPECT_GE(names.Find(CTaIdentifier("packed.abc")), 0);
}

// Damaged files are refused with a line naming them, before the reader
// indexes past the bytes: every truncation of a good file, counts beyond the
// size, and index entries negative or not below G. Under ASan an overread
// would stop the test.
TEST_F(FontTest, DamagedAbcFilesAreRefused)
{
    const std::vector<uint8_t> good = TestFontFile().Bytes();
    for (size_t size = 0; size < good.size(); ++size)
    {
        CTaFont font(CTaIdentifier("cut.abc"));
        const std::vector<uint8_t> cut(good.begin(), good.begin() + long(size));
        ta_test_support::LogCatcher log;
        EXPECT_FALSE(LoadInto(font, cut, "Resources\\Fonts\\cut.abc")) << size;
        ASSERT_FALSE(log.Lines().empty()) << size;
        EXPECT_NE(log.Lines().back().find("Resources\\Fonts\\cut.abc"), std::string::npos) << log.Lines().back();
        EXPECT_EQ(font.GetGlyphCount(), 0u);
    }

    struct SCase
    {
        const char* Label;
        SAbcFile File;
        std::vector<uint8_t> Extra; // bytes appended after the file
        bool Loads;
    };
    std::vector<SCase> cases;
    {
        SAbcFile f = TestFontFile();
        cases.push_back({"good, with trailing bytes", f, {1, 2, 3}, true});
        f.index[7] = -1;
        cases.push_back({"negative index", f, {}, false});
        f.index[7] = 3;
        cases.push_back({"index equal to G", f, {}, false});
        f.index[7] = 32767;
        cases.push_back({"index far beyond G", f, {}, false});
        SAbcFile none = TestFontFile();
        none.glyphs.clear();
        none.index.assign(1, 0);
        cases.push_back({"no glyph at all", none, {}, false});
        SAbcFile one = TestFontFile();
        one.index.assign(1, 0);
        cases.push_back({"N 0 and one glyph", one, {}, true});
    }
    for (const SCase& c : cases)
    {
        std::vector<uint8_t> bytes = c.File.Bytes();
        bytes.insert(bytes.end(), c.Extra.begin(), c.Extra.end());
        CTaFont font(CTaIdentifier("case.abc"));
        EXPECT_EQ(LoadInto(font, bytes), c.Loads) << c.Label;
    }

    // Counts that promise more than the file holds: N, then G.
    std::vector<uint8_t> bigN = good;
    bigN[20] = 0xFF, bigN[21] = 0xFF;
    std::vector<uint8_t> bigG = good;
    const size_t gAt = 24 + 2 * 127;
    bigG[gAt] = 4; // 4 glyphs declared, 3 held
    std::vector<uint8_t> hugeG = good;
    hugeG[gAt + 3] = 0xFF;
    for (const std::vector<uint8_t>* bytes : {&bigN, &bigG, &hugeG})
    {
        CTaFont font(CTaIdentifier("count.abc"));
        EXPECT_FALSE(LoadInto(font, *bytes));
    }
}

// "ab cd" in the box (0, 0)-(100, 50): the nine alignments, the flags that
// read as left-top, and wrapping at box widths 30 and 36.
TEST_F(FontTest, LayoutOfTheTestFont)
{
    int32_t count = 0;
    const std::vector<SQuad> quads = Quads(L"ab cd", 4, 100, false, &count);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(quads.size(), 4u);
    const float lefts[4] = {1, 9, 21, 29};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quads[size_t(i)].left, lefts[i]) << i;
        EXPECT_EQ(quads[size_t(i)].right, lefts[i] + 6) << i;
        EXPECT_EQ(quads[size_t(i)].bottom, 38.0f) << i;
        EXPECT_EQ(quads[size_t(i)].top, 48.0f) << i;
    }
    int32_t visible = 0;
    CTaDriverVertexBuffer* buffer =
        m_font->CreateVertexBuffer(L"ab cd", 4, CTaAABB2(CTaVector2(0, 0), CTaVector2(100, 50)), false, visible);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetVertexCount(), 24);
    EXPECT_EQ(buffer->GetVertexSize(), 32);
    EXPECT_EQ(buffer->GetStride(), 32);
    EXPECT_NE(buffer->GetUsageFlags() & TA_DRIVER_BUFFER_DYNAMIC, 0u);
    // Two triangles: top-left, bottom-left, top-right, bottom-left, bottom-right, top-right.
    const std::vector<CTaFont::SVertex> v = Vertices(buffer);
    const float expected[6][4] = {{1, 48, 0, 0},   {1, 38, 0, 0.5f}, {7, 48, 0.25f, 0},
                                  {1, 38, 0, 0.5f}, {7, 38, 0.25f, 0.5f}, {7, 48, 0.25f, 0}};
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(v[size_t(k)].x, expected[k][0]) << k;
        EXPECT_EQ(v[size_t(k)].y, expected[k][1]) << k;
        EXPECT_EQ(v[size_t(k)].u, expected[k][2]) << k;
        EXPECT_EQ(v[size_t(k)].v, expected[k][3]) << k;
        EXPECT_EQ(v[size_t(k)].a, 1.0f) << k;
    }
    CTaFont::DestroyVertexBuffer(buffer);
    EXPECT_EQ(buffer, nullptr);

    struct SCase
    {
        int32_t Flags;
        float FirstLeft, Bottom;
    };
    const SCase cases[] = {{4, 1, 38},  {5, 33, 38},  {6, 65, 38}, {8, 1, 19}, {9, 33, 19}, {10, 65, 19},
                           {16, 1, 0},  {17, 33, 0},  {18, 65, 0}, {0, 1, 38}, {3, 1, 38},  {7, 1, 38},
                           {12, 1, 38}, {-1, 1, 38}};
    for (const SCase& c : cases)
    {
        const std::vector<SQuad> q = Quads(L"ab cd", c.Flags);
        ASSERT_EQ(q.size(), 4u) << c.Flags;
        EXPECT_EQ(q[0].left, c.FirstLeft) << c.Flags;
        EXPECT_EQ(q[0].bottom, c.Bottom) << c.Flags;
        EXPECT_EQ(q[2].left - q[0].left, 20.0f) << c.Flags;
    }

    // Wrap: at width 30 "cd" starts line 1 at y 26, at 36 it keeps to line 0;
    // without wrap nothing moves.
    std::vector<SQuad> q = Quads(L"ab cd", 4, 30, true);
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[2].left, 1.0f);
    EXPECT_EQ(q[2].bottom, 26.0f);
    EXPECT_EQ(q[0].bottom, 38.0f);
    q = Quads(L"ab cd", 4, 36, true);
    EXPECT_EQ(q[2].left, 21.0f);
    EXPECT_EQ(q[2].bottom, 38.0f);
    q = Quads(L"ab cd", 4, 10, false);
    EXPECT_EQ(q[2].bottom, 38.0f);
    // A word wider than the box keeps a line of its own.
    EXPECT_EQ(m_font->Lines(L"abcdef g", 10, true), (std::vector<std::vector<std::wstring>>{{L"abcdef"}, {L"g"}}));

    // The slant moves the top corners only.
    int32_t slanted = 0;
    m_font->SetSlantFactor(3);
    buffer = m_font->CreateVertexBuffer(L"a", 4, CTaAABB2(CTaVector2(0, 0), CTaVector2(100, 50)), false, slanted);
    const std::vector<CTaFont::SVertex> s = Vertices(buffer);
    CTaFont::DestroyVertexBuffer(buffer);
    m_font->SetSlantFactor(0);
    EXPECT_EQ(s[0].x, 4.0f); // top-left
    EXPECT_EQ(s[1].x, 1.0f); // bottom-left
    EXPECT_EQ(s[2].x, 10.0f);
    EXPECT_EQ(s[4].x, 7.0f);
}

// The markup: line breaks, colours, tag stacks, text runs with brackets,
// blank texts, and codes the font does not cover.
TEST_F(FontTest, MarkupCases)
{
    typedef std::vector<std::vector<std::wstring>> Lines;
    const CTaRGBA<float> white(1, 1, 1, 1), green(0, 1, 0, 1);
    const std::wstring nested10 = [] {
        std::wstring s;
        for (int i = 0; i < 10; ++i)
            s += L"[font color=\"#00FF00\"]";
        return s;
    }();
    struct SCase
    {
        const char* Label;
        std::wstring Text;
        Lines Expected;
        std::vector<CTaRGBA<float>> Colours; // of the quads, in order (empty: not checked)
    };
    const SCase cases[] = {
        {"[br /] breaks", L"x[br /]y", {{L"x"}, {L"y"}}, {}},
        {"[br/] does not", L"x[br/]y", {{L"x", L"y"}}, {}},
        {"[br] does not", L"x[br]y", {{L"x", L"y"}}, {}},
        {"two breaks, three lines", L"A[br /][br /]B", {{L"A"}, {}, {L"B"}}, {}},
        {"a leading break", L"[br /]A", {{}, {L"A"}}, {}},
        {"quoted colour", L"[font color=\"#00FF00\"]x[/font]y", {{L"x", L"y"}}, {green, white}},
        {"unquoted colour", L"[font color=#00FF00]x", {{L"x"}}, {white}},
        {"the last colour wins", L"[font color=\"#FF0000\" color=\"#00FF00\"]x", {{L"x"}}, {green}},
        {"a tag splits a word", L"Hel[font color=\"#00FF00\"]lo[/font]", {{L"Hel", L"lo"}}, {white, white, white, green, green}},
        {"an eleventh tag changes nothing", nested10 + L"[font color=\"#FF0000\"]x", {{L"x"}}, {green}},
        {"an unmatched closing tag", L"[font color=\"#00FF00\"]a[/b]b", {{L"a", L"b"}}, {green, green}},
        {"a closing tag of another name", L"[b][font color=\"#00FF00\"][/b]x", {{L"x"}}, {green}},
        {"a lone [ at the end: a text run of its own", L"ab[", {{L"ab", L"["}}, {}},
        {"a second [ before ]", L"a[b[c", {{L"a", L"[b[", L"c"}}, {}},
        {"spaces around words", L"  a   b  ", {{L"a", L"b"}}, {}},
        {"unknown tags", L"[x y=\"1\"]a[/x][z /]b", {{L"a", L"b"}}, {}},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_font->Lines(c.Text.c_str(), 100, false), c.Expected) << c.Label;
        if (c.Colours.empty())
            continue;
        const std::vector<SQuad> quads = Quads(c.Text.c_str(), 4);
        ASSERT_EQ(quads.size(), c.Colours.size()) << c.Label;
        for (size_t i = 0; i < quads.size(); ++i)
        {
            EXPECT_EQ(quads[i].colour.r, c.Colours[i].r) << c.Label << " " << i;
            EXPECT_EQ(quads[i].colour.g, c.Colours[i].g) << c.Label << " " << i;
            EXPECT_EQ(quads[i].colour.b, c.Colours[i].b) << c.Label << " " << i;
        }
    }

    // Hel and lo stand one space apart: Hel's pen ends at 24, the space adds 4.
    const std::vector<SQuad> split = Quads(L"Hel[font color=\"#00FF00\"]lo[/font]", 4);
    ASSERT_EQ(split.size(), 5u);
    EXPECT_EQ(split[2].left, 17.0f);
    EXPECT_EQ(split[3].left, 29.0f);

    // Only blanks and tags: no buffer, count 0, the height untouched.
    for (const wchar_t* blank : {L"", L"   ", L" \t\n ", L"[br /][font color=\"#00FF00\"] [/font]"})
    {
        int32_t count = -1;
        CTaDriverVertexBuffer* buffer =
            m_font->CreateVertexBuffer(blank, 4, CTaAABB2(CTaVector2(0, 0), CTaVector2(100, 50)), true, count);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(count, 0);
        float height = -5;
        m_font->ComputeRealHeight(blank, CTaAABB2(CTaVector2(0, 0), CTaVector2(100, 50)), true, height);
        EXPECT_EQ(height, -5.0f);
    }
    float height = 0;
    m_font->ComputeRealHeight(L"A[br /][br /]B", CTaAABB2(CTaVector2(0, 0), CTaVector2(100, 50)), true, height);
    EXPECT_EQ(height, 36.0f);

    // Codes above N (127), also above 0xFFFF, draw glyph 0; 'A' its own.
    const std::vector<SQuad> codes = Quads(L"A\u00E9\U0001F600A", 4);
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_EQ(codes[0].u, 0.5f);
    EXPECT_EQ(codes[1].u, 0.0f);
    EXPECT_EQ(codes[2].u, 0.0f);
    EXPECT_EQ(codes[3].u, 0.5f);
    float width = 0, h = 0;
    m_font->ComputeTextSize(TTaString<wchar_t>(L"a \U0001F600"), width, h);
    EXPECT_EQ(width, 20.0f);
    EXPECT_EQ(h, 10.0f);
    m_font->ComputeTextSize(TTaString<char>("a \xE9"), width, h);
    EXPECT_EQ(width, 20.0f);
}

// DejaVu Sans at 16 pixels from FreeType: the measured width of a pangram is
// the sum of FreeType's advances, and a paragraph wrapped at 300 units
// breaks where a greedy wrap over those advances breaks.
TEST_F(FontTest, DejaVuMatchesFreeType)
{
    SPackedFont packed;
    ASSERT_TRUE(PackFont(DEJAVU_SANS, 16, 255, packed));
    CTestFont font(CTaIdentifier("dejavu.abc"));
    ASSERT_TRUE(LoadInto(font, packed.abc.Bytes()));
    CFreeTypeFace face(DEJAVU_SANS, 16);
    ASSERT_TRUE(face.IsOpen());

    for (const std::wstring& pangram : {std::wstring(L"The quick brown fox jumps over the lazy dog."),
                                       std::wstring(L"Portez ce vieux whisky au juge blond qui fume ; 0123456789!")})
    {
        float width = 0, height = 0;
        font.ComputeTextSize(TTaString<wchar_t>(pangram.c_str()), width, height);
        EXPECT_EQ(width, float(FreeTypeWidth(face, pangram)));
        EXPECT_EQ(height, font.GetHeight());
    }

    const std::wstring paragraph =
        L"Typography is the craft of arranging type to make written language legible, readable and appealing "
        L"when displayed. The arrangement of type involves selecting typefaces, point sizes, line lengths, "
        L"line spacing, and letter spacing, and adjusting the space between pairs of letters. Extraordinarily "
        L"long words such as incomprehensibilities still wrap.";
    const std::vector<std::wstring> words = SplitWords(paragraph);
    const std::vector<size_t> starts = GreedyWrap(face, words, 300);
    const std::vector<std::vector<std::wstring>> lines = font.Lines(paragraph.c_str(), 300, true);
    ASSERT_EQ(lines.size(), starts.size());
    ASSERT_GT(lines.size(), 3u);
    size_t word = 0;
    for (size_t l = 0; l < lines.size(); ++l)
    {
        EXPECT_EQ(word, starts[l]) << "line " << l;
        for (const std::wstring& w : lines[l])
            EXPECT_EQ(w, words[word++]) << "line " << l;
    }
    EXPECT_EQ(word, words.size());
}

// The sample's font is the packer's DejaVu Sans at 16 pixels, codes 0 to
// 255. With TA_WRITE_SAMPLE_FONT set the test writes the two files first.
TEST_F(FontTest, SampleFontIsThePackedDejaVu)
{
    const fs::path fonts =
        fs::path(TA_TEST_DATA_DIR) / "../../examples/SampleGame/Generic/Resources/Fonts";
    SPackedFont packed;
    ASSERT_TRUE(PackFont(DEJAVU_SANS, 16, 255, packed));
    if (std::getenv("TA_WRITE_SAMPLE_FONT"))
    {
        ta_test_support::WriteFileBytes(fonts / "dejavusans_16.abc", packed.abc.Bytes());
        ta_test_support::WriteFileBytes(fonts / "dejavusans_16.tga",
                                        TgaBytes(packed.pageWidth, packed.pageHeight, packed.page));
    }
    EXPECT_EQ(ta_test_support::ReadFileBytes(fonts / "dejavusans_16.abc"), packed.abc.Bytes());
    EXPECT_EQ(ta_test_support::ReadFileBytes(fonts / "dejavusans_16.tga"),
              TgaBytes(packed.pageWidth, packed.pageHeight, packed.page));
}

} // namespace ta_font_tests
