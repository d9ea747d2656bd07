// The tests' font packer: writes ".abc" metrics files field by field, and
// renders a real font (DejaVu Sans, Debian fonts-dejavu-core) with FreeType
// into such a file and its page of glyph cells. A glyph's lead is its
// bitmap's left bearing, its width the bitmap's width and its advance
// FreeType's advance minus the lead, so that a character's advance in the
// engine is FreeType's. Each cell is the font's full line height (ascender
// above the baseline, descender below) so the engine's quads, which span
// the cell height, show the glyph at its baseline. Cells are one texel
// apart. Tests and benchmarks only: the engine never links FreeType.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ta_font_test
{

constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph record as the file holds it.
struct SAbcGlyph
{
    float left = 0, top = 0, right = 0, bottom = 0;
    int16_t lead = 0, width = 0, advance = 0, unused = 0;
};

// The fields of a ".abc" file; Bytes() lays them out little-endian.
struct SAbcFile
{
    int32_t version = 5;
    float height = 0, topPadding = 0, bottomPadding = 0, advanceY = 0;
    std::vector<int16_t> index; // codes 0 to N
    std::vector<SAbcGlyph> glyphs;

    std::vector<uint8_t> Bytes() const
    {
        std::vector<uint8_t> out;
        auto put = [&out](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            out.insert(out.end(), b, b + n); // the test machines are little-endian
        };
        put(&version, 4);
        for (float f : {height, topPadding, bottomPadding, advanceY})
            put(&f, 4);
        const uint16_t highest = uint16_t(index.empty() ? 0 : index.size() - 1);
        put(&highest, 2);
        for (int16_t i : index)
            put(&i, 2);
        const uint32_t count = uint32_t(glyphs.size());
        put(&count, 4);
        for (const SAbcGlyph& g : glyphs)
        {
            put(&g.left, 4);
            put(&g.top, 4);
            put(&g.right, 4);
            put(&g.bottom, 4);
            put(&g.lead, 2);
            put(&g.width, 2);
            put(&g.advance, 2);
            put(&g.unused, 2);
        }
        return out;
    }
};

// The test font: every glyph lead 1, width 6, advance 7 (glyph 0); the space
// lead 0, advance 4 (glyph 1); 'A' a glyph of its own texture corner (glyph
// 2); height 10, advance Y 12; codes 0 to 127.
inline SAbcFile TestFontFile()
{
    SAbcFile file;
    file.height = 10;
    file.advanceY = 12;
    file.index.assign(128, 0);
    file.index[32] = 1;
    file.index[65] = 2;
    SAbcGlyph glyph;
    glyph.left = 0.0f, glyph.top = 0.0f, glyph.right = 0.25f, glyph.bottom = 0.5f;
    glyph.lead = 1, glyph.width = 6, glyph.advance = 7;
    SAbcGlyph space;
    space.advance = 4;
    SAbcGlyph a = glyph;
    a.left = 0.5f, a.right = 0.75f;
    file.glyphs = {glyph, space, a};
    return file;
}

// FreeType's face of a font file at a pixel size.
class CFreeTypeFace
{
public:
    CFreeTypeFace(const char* path, int pixels)
    {
        if (FT_Init_FreeType(&m_library) != 0)
            return;
        if (FT_New_Face(m_library, path, 0, &m_face) != 0)
        {
            m_face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(pixels));
    }
    ~CFreeTypeFace()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    CFreeTypeFace(const CFreeTypeFace&) = delete;
    CFreeTypeFace& operator=(const CFreeTypeFace&) = delete;

    bool IsOpen() const { return m_face != nullptr; }
    FT_Face Face() const { return m_face; }

    // FreeType's hinted advance of a code in whole pixels (its glyph 0 for
    // codes the font lacks), cached per code.
    int Advance(uint32_t code)
    {
        auto found = m_advances.find(code);
        if (found != m_advances.end())
            return found->second;
        int advance = 0;
        if (FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, code), FT_LOAD_DEFAULT) == 0)
            advance = int((m_face->glyph->advance.x + 32) >> 6);
        m_advances[code] = advance;
        return advance;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::map<uint32_t, int> m_advances;
};

// A rendered font: its metrics file and its page (ARGB words, rows top first).
struct SPackedFont
{
    SAbcFile abc;
    unsigned pageWidth = 0, pageHeight = 0;
    std::vector<uint32_t> page;
};

// Renders codes 0 to highest of the font at `pixels` pixels. Codes the font
// lacks draw its glyph 0. False when FreeType cannot open the font.
inline bool PackFont(const char* path, int pixels, uint16_t highest, SPackedFont& out)
{
    CFreeTypeFace face(path, pixels);
    if (!face.IsOpen())
        return false;
    FT_Face f = face.Face();
    const int ascent = int((f->size->metrics.ascender + 63) >> 6);
    const int descent = int((-f->size->metrics.descender + 63) >> 6);
    const int cellHeight = ascent + descent;
    out.abc = SAbcFile();
    out.abc.height = float(cellHeight);
    out.abc.advanceY = float((f->size->metrics.height + 32) >> 6);

    struct SCell
    {
        int lead, advance, width, rows, top;
        std::vector<uint8_t> coverage;
    };
    std::vector<SCell> cells;
    std::map<FT_UInt, int16_t> glyphOf;
    auto render = [&](FT_UInt glyphIndex) -> int16_t {
        auto found = glyphOf.find(glyphIndex);
        if (found != glyphOf.end())
            return found->second;
        SCell cell = {0, 0, 0, 0, 0, {}};
        if (FT_Load_Glyph(f, glyphIndex, FT_LOAD_RENDER) == 0)
        {
            const FT_Bitmap& bitmap = f->glyph->bitmap;
            cell.lead = f->glyph->bitmap_left;
            cell.advance = int((f->glyph->advance.x + 32) >> 6) - cell.lead;
            cell.width = int(bitmap.width);
            cell.rows = int(bitmap.rows);
            cell.top = ascent - f->glyph->bitmap_top;
            cell.coverage.resize(size_t(cell.width) * size_t(cell.rows));
            for (int r = 0; r < cell.rows; ++r)
                std::memcpy(cell.coverage.data() + size_t(r) * size_t(cell.width),
                            bitmap.buffer + ptrdiff_t(r) * bitmap.pitch, size_t(cell.width));
        }
        cells.push_back(cell);
        const int16_t index = int16_t(cells.size() - 1);
        glyphOf[glyphIndex] = index;
        return index;
    };
    render(0); // glyph 0: the font's own missing-glyph shape
    for (uint32_t code = 0; code <= highest; ++code)
    {
        const FT_UInt glyphIndex = FT_Get_Char_Index(f, code);
        out.abc.index.push_back(glyphIndex == 0 ? int16_t(0) : render(glyphIndex));
    }

    // Cells left to right in rows of a 512-texel page, one texel apart.
    out.pageWidth = 512;
    int x = 1, y = 1;
    std::vector<std::pair<int, int>> origins;
    for (const SCell& cell : cells)
    {
        if (x + cell.width + 1 > int(out.pageWidth))
        {
            x = 1;
            y += cellHeight + 1;
        }
        origins.emplace_back(x, y);
        x += cell.width + 1;
    }
    unsigned height = unsigned(y + cellHeight + 1);
    out.pageHeight = 1;
    while (out.pageHeight < height)
        out.pageHeight *= 2;
    out.page.assign(size_t(out.pageWidth) * out.pageHeight, 0x00FFFFFFu);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const SCell& cell = cells[i];
        const auto [cx, cy] = origins[i];
        for (int r = 0; r < cell.rows; ++r)
        {
            const int row = cy + cell.top + r;
            if (row < cy || row >= cy + cellHeight)
                continue; // a glyph taller than the line keeps to its cell
            for (int c = 0; c < cell.width; ++c)
            {
                const uint32_t a = cell.coverage[size_t(r) * size_t(cell.width) + size_t(c)];
                out.page[size_t(row) * out.pageWidth + size_t(cx + c)] = (a << 24) | 0xFFFFFFu;
            }
        }
        SAbcGlyph glyph;
        glyph.left = float(cx) / float(out.pageWidth);
        glyph.top = float(cy) / float(out.pageHeight);
        glyph.right = float(cx + cell.width) / float(out.pageWidth);
        glyph.bottom = float(cy + cellHeight) / float(out.pageHeight);
        glyph.lead = int16_t(cell.lead);
        glyph.width = int16_t(cell.width);
        glyph.advance = int16_t(cell.advance);
        out.abc.glyphs.push_back(glyph);
    }
    return true;
}

// A 32-bit uncompressed TGA of ARGB words given rows top first; the file
// holds them bottom first, as the sample's other pictures do.
inline std::vector<uint8_t> TgaBytes(unsigned width, unsigned height, const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = uint8_t(width & 0xFF);
    out[13] = uint8_t(width >> 8);
    out[14] = uint8_t(height & 0xFF);
    out[15] = uint8_t(height >> 8);
    out[16] = 32;
    out[17] = 0x08; // 8 alpha bits, rows bottom first
    for (unsigned row = height; row-- > 0;)
        for (unsigned x = 0; x < width; ++x)
        {
            const uint32_t p = pixels[size_t(row) * width + x];
            out.push_back(uint8_t(p));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(p >> 16));
            out.push_back(uint8_t(p >> 24));
        }
    return out;
}

// FreeType's advances summed over a text: the width the engine must measure.
inline int FreeTypeWidth(CFreeTypeFace& face, const std::wstring& text)
{
    int width = 0;
    for (wchar_t c : text)
        width += face.Advance(uint32_t(c));
    return width;
}

// A greedy wrap over FreeType's advances, the rule the layout follows: words
// split at spaces; a word goes on a new line when the line's words, the
// spaces between them, one more space and the word exceed the width. Returns
// the index of the first word of each line.
inline std::vector<size_t> GreedyWrap(CFreeTypeFace& face, const std::vector<std::wstring>& words, float width)
{
    std::vector<size_t> starts;
    const float space = float(face.Advance(L' '));
    float lineWidth = 0;
    size_t onLine = 0;
    for (size_t i = 0; i < words.size(); ++i)
    {
        const float w = float(FreeTypeWidth(face, words[i]));
        if (starts.empty() || float(onLine - 1) * space + lineWidth + space + w > width)
        {
            starts.push_back(i);
            lineWidth = 0;
            onLine = 0;
        }
        lineWidth += w;
        ++onLine;
    }
    return starts;
}

// The words of a text split at spaces.
inline std::vector<std::wstring> SplitWords(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text)
    {
        if (c == L' ')
        {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        }
        else
            word += c;
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace ta_font_test
