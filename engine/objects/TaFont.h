// CTaFont: a bitmap font -- one page texture holding every glyph and the
// glyph metrics of a ".abc" file -- and the engine's text layout: it reads a
// wide text written in a small bracket markup ([br /] breaks a line,
// [font color="#RRGGBB"] ... [/font] colours), breaks it into lines of words
// inside a box, aligns the lines and builds one vertex buffer of glyph quads
// ("Font VB", six vertices per visible character) that the caller owns and
// draws with RenderText. Text zones, billboards and GUI controls use it.
//
// The ".abc" file (little-endian, no padding), read and checked in LoadGlyph:
//
//   offset      size      content
//   0           4         version, int32; must be 5
//   4           4 × 4     height, top padding, bottom padding, advance Y (floats)
//   20          2         N, the highest character code, uint16
//   22          2(N + 1)  the glyph index of each code 0 to N, int16, each in [0, G)
//   24 + 2N     4         G, the glyph count, uint32
//   28 + 2N     24 × G    the glyph records (SGlyph)
//
// A file shorter than its declared sizes, or whose index table names a glyph
// outside [0, G), is refused with a line naming it: the layout indexes the
// glyphs with those entries.
//
// Costs: a loaded font holds its file bytes plus copies of the index table
// and glyphs. Layout runs only when a caller builds a buffer (never per
// frame) and allocates its words and lines then. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "math/TaColor.h"
#include "math/TaMatrix44.h"
#include "math/geometry/TaAABB2.h"

#include <cstddef>
#include <cstdint>

class CTaDriverVertexBuffer;
class CTaTexture;

class CTaFont : public CTaResource
{
public:
    static constexpr int32_t VERSION = 5;
    // The fixed part of a ".abc" file: 28 bytes besides the index table and glyphs.
    static constexpr size_t FILE_FIXED_BYTES = 28;

    // One glyph, as in the file (24 bytes).
    struct SGlyph
    {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f; // texture coordinates
        int16_t lead = 0;    // pen advance before the quad
        int16_t width = 0;   // width of the quad
        int16_t advance = 0; // from the quad's left edge to the next pen position
        int16_t unused = 0;
    };

    // A font vertex (32 bytes): position, texture coordinate, colour.
    struct SVertex
    {
        float x, y;
        float u, v;
        float r, g, b, a;
    };

    // One markup token: its type and its [start, end) in the text.
    struct StringUnit
    {
        enum EType : int32_t
        {
            e_open_tag = 0,
            e_close_tag = 1,
            e_empty_tag = 2,
            e_text = 3,
            e_end = 4,
        };
        int32_t type = e_end;
        int32_t start = 0;
        int32_t end = 0;
    };

    // A word of a line: its text, colour, width (scaled) and height (height × scale y).
    struct SWord
    {
        TTaString<wchar_t> text;
        CTaRGBA<float> colour;
        float width = 0.0f;
        float height = 0.0f;
    };

    // A line: its words and the sum of their widths.
    struct SLine
    {
        CTaArray<SWord> words;
        float width = 0.0f;
    };

    // A parsed tag: its name and name/value attribute pairs.
    struct STag
    {
        struct SAttribute
        {
            TTaString<wchar_t> name;
            TTaString<wchar_t> value;
        };
        TTaString<wchar_t> name;
        CTaArray<SAttribute> attributes;

        // Parses the text between '[' and ']' (count characters).
        void Parse(const wchar_t* text, int32_t count);
    };

    // Alignment flags of CreateVertexBuffer (a bit set; the nine
    // combinations of the table hold, any other value is left and top).
    enum EAlignFlags : int32_t
    {
        e_align_center_horizontal = 1,
        e_align_right = 2,
        e_align_top = 4,
        e_align_center_vertical = 8,
        e_align_bottom = 16,
    };

    // Unloaded, of type "resource_type_font", scale 1, no metrics.
    explicit CTaFont(const CTaIdentifier& name);
    // Unloads the font.
    ~CTaFont() override;

    // Metrics to their defaults, tables and file bytes freed, no page texture
    // (the texture belongs to the texture manager).
    void ReleaseResource() override;
    // The page "<file name>.tga" from the texture manager, then the whole
    // file (decompressed when compressed) parsed by LoadGlyph. False when the
    // page is missing, the file cannot be read or LoadGlyph refuses it (the
    // page is released then).
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // The object plus 2 × (N + 1) index bytes and 24 bytes per glyph; no video memory.
    void GetResourceMemoryUsage(int& ram, int& vram) const override;
    static EResourceType StaticResourceType() { return e_resource_type_font; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_font); }

    // Parses a whole ".abc" image (the font takes ownership of the malloc'd
    // bytes in every case). False, with an error line naming `source`, for
    // a wrong version, sizes beyond the bytes or an index outside [0, G).
    bool LoadGlyph(uint8_t* bytes, size_t size, const char* source);

    // The glyph quads of the text in the box: null, with count 0, when the
    // text has no visible character; otherwise a buffer of 6 × count vertices
    // that the caller frees with DestroyVertexBuffer.
    CTaDriverVertexBuffer* CreateVertexBuffer(const TTaString<wchar_t>& text, int32_t alignment, const CTaAABB2& box,
                                              bool wrap, int32_t& visibleCount);
    static void DestroyVertexBuffer(CTaDriverVertexBuffer*& buffer);
    // The lines of the laid-out text × advance Y; unchanged without visible text.
    void ComputeRealHeight(const TTaString<wchar_t>& text, const CTaAABB2& box, bool wrap, float& height);
    // Width: the sum of the characters' advances (markup included); height:
    // height × scale y. The narrow form reads bytes as codes 0 to 255.
    void ComputeTextSize(const TTaString<wchar_t>& text, float& width, float& height) const;
    void ComputeTextSize(const TTaString<char>& text, float& width, float& height) const;

    // Draws count glyph quads of the buffer with model × viewProjection,
    // tinted by colour (frozen: the grey technique). Blend and depth states
    // are the caller's.
    void RenderText(CTaDriverVertexBuffer* buffer, int32_t count, const CTaMatrix44& model,
                    const CTaMatrix44& viewProjection, const CTaRGBA<float>& colour, bool frozen) const;
    // Draws the quads' opaque texels in the pick colour, depth on, blending
    // and alpha test off.
    void RenderTextPickBuffer(CTaDriverVertexBuffer* buffer, int32_t count, const CTaMatrix44& model,
                              const CTaMatrix44& viewProjection, const CTaRGBA<float>& pickColour) const;

    // The markup tokens of the text, ending with the end token; the number
    // of visible characters (those of text runs but space, tab and line feed).
    static int32_t Tokenize(const TTaString<wchar_t>& text, CTaArray<StringUnit>& tokens);

    // The glyph a character code draws: glyph 0 above N. Only on a loaded font.
    const SGlyph& GetGlyph(uint32_t code) const;
    // (lead + advance) × scale x.
    float GetAdvance(uint32_t code) const;

    float GetScaleFactorX() const { return m_fScaleX; }
    float GetScaleFactorY() const { return m_fScaleY; }
    void SetScaleFactors(float x, float y)
    {
        m_fScaleX = x;
        m_fScaleY = y;
    }
    float GetSlantFactor() const { return m_fSlant; }
    void SetSlantFactor(float slant) { m_fSlant = slant; }
    float GetHeight() const { return m_fHeight; }
    float GetTopPadding() const { return m_fTopPadding; }
    float GetBottomPadding() const { return m_fBottomPadding; }
    float GetAdvanceY() const { return m_fAdvanceY; }
    void SetAdvanceY(float advance) { m_fAdvanceY = advance; }
    uint16_t GetHighestCode() const { return m_uHighestCode; }
    uint32_t GetGlyphCount() const { return m_uGlyphCount; }
    CTaTexture* GetPageTexture() const { return m_pPageTexture; }

protected:
    void BuildLines(const TTaString<wchar_t>& text, const CTaArray<StringUnit>& tokens, const CTaAABB2& box,
                    CTaArray<SLine>& lines, bool wrap) const;
    // Writes the line's words from the pen (x, y); returns the vertices written.
    SVertex* GenerateLineVertices(const SLine& line, float x, float y, SVertex* out, const SVertex* end) const;
    SVertex* GenerateWordVertices(const SWord& word, float& x, float y, SVertex* out, const SVertex* end) const;
    SVertex* GenerateLetterVertices(wchar_t letter, const CTaRGBA<float>& colour, float& x, float y, SVertex* out,
                                    const SVertex* end) const;

private:
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    float m_fSlant = 0.0f;
    float m_fHeight = 0.0f;
    float m_fTopPadding = 0.0f;
    float m_fBottomPadding = 0.0f;
    float m_fAdvanceY = 0.0f;
    uint16_t m_uHighestCode = 0;
    int16_t* m_pIndexTable = nullptr; // N + 1 entries
    uint32_t m_uGlyphCount = 0;
    SGlyph* m_pGlyphs = nullptr;      // G records
    uint8_t* m_pFileContents = nullptr; // malloc'd
    CTaTexture* m_pPageTexture = nullptr; // not owned
};
