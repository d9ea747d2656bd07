/*
 * Loads a bitmap font from its binary file and turns marked-up text into textured quads for the
 * sprite shader. Loading checks the whole file before it fills the glyph tables, and the metrics
 * and layout code then read those tables. For text, Tokenize splits the string into text and tags,
 * BuildLines gathers the text into coloured words and lines, and the Generate methods write six
 * vertices for each non-blank character. CreateVertexBuffer runs that chain and returns a buffer
 * with a character count, and both must go together to RenderText or RenderTextPickBuffer. A null
 * m_pGlyphs marks a font that is not loaded, and measuring and layout test for it.
 */
#include "objects/TaFont.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaFile.h"
#include "files/TaFileHandle.h"
#include "files/TaFilePath.h"
#include "objects/TaFontManager.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

// The size is also the stride of the records in the file: LoadGlyph steps by sizeof(SGlyph) and
// reads at fixed offsets up to byte 22.
static_assert(sizeof(CTaFont::SGlyph) == 24, "a glyph record is 24 bytes, as in the file");
// Eight floats: position x and y, texture u and v, then r, g, b and a. Changing them means
// changing the FontText vertex declaration too.
static_assert(sizeof(CTaFont::SVertex) == 32, "a font vertex is 32 bytes");

namespace
{
// Built byte by byte, so neither the machine's byte order nor the alignment of p matters. The
// second one matters because the index table starts at byte 22.
uint16_t ReadLe16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t ReadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
float ReadFloat(const uint8_t* p)
{
    const uint32_t bits = ReadLe32(p);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Tokenize uses this test to count the characters that need a quad and GenerateLetterVertices uses
// it to skip quads. The two must agree, since the count sets the size of the vertex array.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n'; }

// A hexadecimal digit; any character but 0-9 and A-F reads as a lower-case letter.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return int(c - L'0');
    if (c >= L'A' && c <= L'F')
        return int(c - L'A') + 10;
    return int(c) - int(L'a') + 10;
}

// The text of characters [start, end) of text.
TTaString<wchar_t> Slice(const wchar_t* text, int32_t start, int32_t end)
{
    return end > start ? TTaString<wchar_t>(text + start, uint32_t(end - start)) : TTaString<wchar_t>();
}

// The next markup token from the cursor, which moves past it.
CTaFont::StringUnit ReadNextToken(const wchar_t* text, int32_t length, int32_t& cursor)
{
    // Tokens hold positions in the text, not copies, so they are only of use together with the
    // same string. Tag tokens include both brackets.
    CTaFont::StringUnit token;
    token.start = cursor;
    if (cursor >= length)
    {
        token.type = CTaFont::StringUnit::e_end;
        token.end = cursor;
        return token;
    }
    if (text[cursor] != L'[')
    {
        int32_t end = cursor;
        while (end < length && text[end] != L'[')
            ++end;
        token.type = CTaFont::StringUnit::e_text;
        token.end = cursor = end;
        return token;
    }
    // Blanks change none of these flags. In "[br /]" the slash is the last non-blank character
    // before ']', which makes an empty tag; in "[/font]" the slash comes before any name, and the
    // letters after it clear lastWasSlash, which makes a close tag. "[/]" counts as empty, because
    // lastWasSlash is tested first.
    bool closing = false, lastWasSlash = false, sawName = false;
    for (int32_t i = cursor + 1; i < length; ++i)
    {
        const wchar_t c = text[i];
        if (c == L']')
        {
            token.type = lastWasSlash ? CTaFont::StringUnit::e_empty_tag
                         : closing    ? CTaFont::StringUnit::e_close_tag
                                      : CTaFont::StringUnit::e_open_tag;
            token.end = cursor = i + 1;
            return token;
        }
        if (c == L'[')
        {
            // A second '[' ends the token as text, both brackets included.
            token.type = CTaFont::StringUnit::e_text;
            token.end = cursor = i + 1;
            return token;
        }
        if (IsBlank(c))
            continue;
        if (c == L'/')
        {
            lastWasSlash = true;
            if (!sawName)
                closing = true;
        }
        else
        {
            sawName = true;
            lastWasSlash = false;
        }
    }
    // The text ends inside the tag: the rest, from the '[', is text.
    token.type = CTaFont::StringUnit::e_text;
    token.end = cursor = length;
    return token;
}

// The colour of a font tag's "color" value "#RRGGBB" into colour; false
// for a value of another shape.
bool ReadColour(const TTaString<wchar_t>& value, CTaRGBA<float>& colour)
{
    // The shape is checked before colour is written, so a refused value leaves the caller's colour
    // as it was. "#FF8000" gives 1.0, 128 / 255 (about 0.502) and 0.0, with alpha 1.
    if (value.GetLength() != 7 || value.GetText()[0] != L'#')
        return false;
    const wchar_t* v = value.GetText() + 1;
    float channels[3];
    for (int k = 0; k < 3; ++k)
        channels[k] = float(HexDigit(v[2 * k]) * 16 + HexDigit(v[2 * k + 1])) / 255.0f;
    colour = CTaRGBA<float>(channels[0], channels[1], channels[2], 1.0f);
    return true;
}

CTaRGBA<float> White() { return CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f); }
} // namespace

// --- tags ----------------------------------------------------------------------------------

void CTaFont::STag::Parse(const wchar_t* text, int32_t count)
{
    // The caller reuses one STag for many tokens, so the results of the previous tag are cleared
    // first.
    name = TTaString<wchar_t>();
    attributes.SetCount(0);
    int32_t i = 0;
    const auto skipBlanks = [&] {
        while (i < count && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    // Skipping a leading slash lets a close tag yield the same name as its open tag, which
    // BuildLines compares.
    if (i < count && text[i] == L'/')
        ++i;
    int32_t start = i;
    // Only a blank ends the name. "br /" therefore gives the name "br", and the lone slash is then
    // read as an attribute without '=' and dropped.
    while (i < count && !IsBlank(text[i]))
        ++i;
    name = Slice(text, start, i);
    // Each pass moves past at least one character, either of a name or the '=' itself, so the loop
    // ends on malformed text too. For color="#FF8000" the name is color and the value is #FF8000
    // without its quotes.
    while (i < count)
    {
        skipBlanks();
        if (i >= count)
            break;
        start = i;
        while (i < count && text[i] != L'=' && !IsBlank(text[i]))
            ++i;
        SAttribute attribute;
        attribute.name = Slice(text, start, i);
        skipBlanks();
        if (i >= count || text[i] != L'=')
            continue; // an attribute without '=' is dropped
        ++i;
        skipBlanks();
        if (i < count)
            ++i; // the opening quote, whatever character it is
        start = i;
        // Only a double quote ends a value, so blanks may stand inside it. Without a closing quote
        // the value runs to the end of the tag.
        while (i < count && text[i] != L'"')
            ++i;
        attribute.value = Slice(text, start, i);
        if (i < count)
            ++i; // the closing quote
        attributes.Add(attribute);
    }
}

// --- the resource --------------------------------------------------------------------------

CTaFont::CTaFont(const CTaIdentifier& name)
    : CTaResource(name, TAID::GetSingleton()->resource_type_font, e_status_unloaded)
{
}

CTaFont::~CTaFont()
{
    Release();
    CTaFont::ReleaseResource();
}

// The pointers are nulled after they are freed, so repeated calls do no harm; LoadGlyph calls this
// before every load and the destructor calls it again. The scale and slant are reset as well, so
// values set before a load do not survive it.
void CTaFont::ReleaseResource()
{
    m_uHighestCode = 0;
    m_uGlyphCount = 0;
    m_fScaleX = m_fScaleY = 1.0f;
    m_fSlant = m_fHeight = m_fTopPadding = m_fBottomPadding = m_fAdvanceY = 0.0f;
    delete[] m_pIndexTable;
    m_pIndexTable = nullptr;
    delete[] m_pGlyphs;
    m_pGlyphs = nullptr;
    // The file block is released with free and the two tables with delete[], each matching how it
    // was allocated.
    std::free(m_pFileContents);
    m_pFileContents = nullptr;
    m_pPageTexture = nullptr;
}

bool CTaFont::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    if (!handle)
        return false;
    const TTaString<char> page = CTaFilePath(handle->GetName(), false).getFileName() + ".tga";
    // The page texture is looked up before the file is read, so a font without its page fails
    // early. Each later failure has to release the texture again.
    CTaTexture* texture = CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(page));
    if (!texture)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Font '%s': page texture '%s' is missing",
              handle->GetName().GetText(), page.GetText());
        return false;
    }
    CTaFile file(handle);
    int size = 0;
    uint8_t* bytes = static_cast<uint8_t*>(file.ReadEntireFile(size));
    if (!bytes)
    {
        texture->Release();
        return false;
    }
    // LoadGlyph takes over bytes whether it succeeds or fails, so they must not be freed here.
    if (!LoadGlyph(bytes, size_t(size), handle->GetName().GetText()))
    {
        texture->Release();
        return false;
    }
    // Set only after LoadGlyph, which begins with ReleaseResource and would clear the pointer
    // again.
    m_pPageTexture = texture;
    return true;
}

// Takes ownership of bytes, which must come from malloc. The layout is the version at 0, four
// floats from 4, the highest character code at 20, the index table from 22, then the glyph count
// and the glyph records. No field is filled until every check has passed, so a refused file leaves
// the font empty.
bool CTaFont::LoadGlyph(uint8_t* bytes, size_t size, const char* source)
{
    ReleaseResource();
    const auto refuse = [&](const char* why) {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_FILES, 0, "Font file '%s' is not valid: %s", source ? source : "", why);
        std::free(bytes);
        return false;
    };
    if (!bytes || size < 22)
        return refuse("it is shorter than its header");
    const int32_t version = int32_t(ReadLe32(bytes));
    if (version != VERSION)
        return refuse("its version is not 5");
    // Held in 64 bits so that the offsets below cannot wrap. A highest code of 255 means 256
    // entries of 2 bytes, which puts the glyph count at 22 + 512 = 534 and needs a file of at
    // least 538 bytes.
    const uint64_t highest = ReadLe16(bytes + 20);
    const uint64_t glyphCountAt = 22 + 2 * (highest + 1);
    if (glyphCountAt + 4 > size)
        return refuse("it is shorter than its index table");
    const uint64_t glyphCount = ReadLe32(bytes + glyphCountAt);
    // Dividing the bytes left avoids a product that a huge count could overflow. The subtraction
    // cannot go below zero because of the check before it.
    if (glyphCount > (size - glyphCountAt - 4) / sizeof(SGlyph))
        return refuse("it is shorter than its glyph records");
    // After this loop GetGlyph can use the table without range checks. The loop runs at least
    // once, so a file with no glyphs is refused too, and glyph 0 exists in every loaded font.
    for (uint64_t c = 0; c <= highest; ++c)
    {
        const int16_t index = int16_t(ReadLe16(bytes + 22 + 2 * c));
        if (index < 0 || uint64_t(index) >= glyphCount)
            return refuse("its index table names a glyph it does not hold");
    }

    m_pFileContents = bytes;
    m_fHeight = ReadFloat(bytes + 4);
    m_fTopPadding = ReadFloat(bytes + 8);
    m_fBottomPadding = ReadFloat(bytes + 12);
    m_fAdvanceY = ReadFloat(bytes + 16);
    m_uHighestCode = uint16_t(highest);
    m_pIndexTable = new int16_t[highest + 1];
    for (uint64_t c = 0; c <= highest; ++c)
        m_pIndexTable[c] = int16_t(ReadLe16(bytes + 22 + 2 * c));
    m_uGlyphCount = uint32_t(glyphCount);
    m_pGlyphs = new SGlyph[glyphCount];
    for (uint64_t g = 0; g < glyphCount; ++g)
    {
        const uint8_t* record = bytes + glyphCountAt + 4 + g * sizeof(SGlyph);
        SGlyph& glyph = m_pGlyphs[g];
        glyph.left = ReadFloat(record);
        glyph.top = ReadFloat(record + 4);
        glyph.right = ReadFloat(record + 8);
        glyph.bottom = ReadFloat(record + 12);
        glyph.lead = int16_t(ReadLe16(record + 16));
        glyph.width = int16_t(ReadLe16(record + 18));
        glyph.advance = int16_t(ReadLe16(record + 20));
        glyph.unused = int16_t(ReadLe16(record + 22));
    }
    return true;
}

void CTaFont::GetResourceMemoryUsage(int& ram, int& vram) const
{
    // The index table has one entry more than the highest code. With a highest code of 255 and 100
    // glyphs the tables add 512 + 2400 bytes to the object itself.
    ram = int(sizeof(CTaFont)) + 2 * (int(m_uHighestCode) + 1) + int(sizeof(SGlyph)) * int(m_uGlyphCount);
    vram = 0;
}

// --- metrics -------------------------------------------------------------------------------

const CTaFont::SGlyph& CTaFont::GetGlyph(uint32_t code) const
{
    // Codes past the table fall back to glyph 0. The font must be loaded, as m_pGlyphs is not
    // tested here.
    if (code > m_uHighestCode)
        return m_pGlyphs[0];
    return m_pGlyphs[m_pIndexTable[code]];
}

float CTaFont::GetAdvance(uint32_t code) const
{
    if (!m_pGlyphs)
        return 0.0f;
    const SGlyph& glyph = GetGlyph(code);
    // The same total by which GenerateLetterVertices moves the pen, so measured and drawn widths
    // agree. The glyph's width plays no part: lead 1 and advance 9 at scale 2 give 20.
    return float(int32_t(glyph.lead) + int32_t(glyph.advance)) * m_fScaleX;
}

// Measures the raw string as a single line: markup counts as ordinary characters and nothing
// wraps. ComputeRealHeight is the one that follows the layout.
void CTaFont::ComputeTextSize(const TTaString<wchar_t>& text, float& width, float& height) const
{
    width = 0.0f;
    const wchar_t* p = text.GetText();
    for (int32_t i = 0; p[i]; ++i)
        width += GetAdvance(uint32_t(p[i]));
    height = m_fHeight * m_fScaleY;
}

void CTaFont::ComputeTextSize(const TTaString<char>& text, float& width, float& height) const
{
    width = 0.0f;
    const char* p = text.GetText();
    // Without the cast, a byte above 127 would turn into a huge code where char is signed, and
    // would measure as glyph 0.
    for (int32_t i = 0; p[i]; ++i)
        width += GetAdvance(uint32_t(static_cast<unsigned char>(p[i])));
    height = m_fHeight * m_fScaleY;
}

// --- layout --------------------------------------------------------------------------------

int32_t CTaFont::Tokenize(const TTaString<wchar_t>& text, CTaArray<StringUnit>& tokens)
{
    // Returns the number of non-blank characters outside tags, which is the number of quads to
    // draw: "a [br /]bc" gives 3. The closing e_end token is added to the list as well.
    const wchar_t* p = text.GetText();
    const int32_t length = text.GetLength();
    int32_t cursor = 0, visible = 0;
    for (;;)
    {
        const StringUnit token = ReadNextToken(p, length, cursor);
        tokens.Add(token);
        if (token.type == StringUnit::e_end)
            return visible;
        if (token.type == StringUnit::e_text)
            for (int32_t i = token.start; i < token.end; ++i)
                visible += IsBlank(p[i]) ? 0 : 1;
    }
}

// Text is split into words at spaces only, so a run of spaces leaves a single gap, while a tab or
// newline stays inside its word and adds its advance. New lines come from br tags and, when wrap
// is set, from the box width.
void CTaFont::BuildLines(const TTaString<wchar_t>& text, const CTaArray<StringUnit>& tokens, const CTaAABB2& box,
                         CTaArray<SLine>& lines, bool wrap) const
{
    static constexpr int32_t MAX_TAGS = 10;
    // One more than MAX_TAGS, because the style stack starts with white, which no close tag
    // removes. This keeps the two stacks in step; open tags nested deeper than ten are added to
    // neither.
    static constexpr int32_t MAX_STYLES = 11;
    const wchar_t* p = text.GetText();
    const float boxWidth = std::fabs(box.GetMax().x - box.GetMin().x);
    const float spaceWidth = GetAdvance(uint32_t(L' '));
    const float wordHeight = m_fHeight * m_fScaleY;

    CTaArray<TTaString<wchar_t>> tagStack;
    CTaArray<CTaRGBA<float>> styleStack;
    styleStack.Add(White());
    bool startNewLine = true;
    STag tag;
    for (const StringUnit& token : tokens)
    {
        switch (token.type)
        {
        case StringUnit::e_text:
        {
            int32_t i = token.start;
            while (i < token.end)
            {
                while (i < token.end && p[i] == L' ')
                    ++i;
                const int32_t start = i;
                while (i < token.end && p[i] != L' ')
                    ++i;
                if (i == start)
                    break;
                SWord word;
                word.text = Slice(p, start, i);
                word.colour = styleStack[styleStack.GetCount() - 1];
                for (int32_t k = start; k < i; ++k)
                    word.width += GetAdvance(uint32_t(p[k]));
                word.height = wordHeight;
                bool newLine = startNewLine || lines.GetCount() == 0;
                if (!newLine && wrap)
                {
                    const SLine& last = lines[lines.GetCount() - 1];
                    // The gaps already in the line, its words, one more gap and the new word must
                    // fit. With two words totalling 30, a space of 5 and a new word of 20, the sum
                    // is 5 + 30 + 5 + 20 = 60, so a box 50 wide starts a new line.
                    newLine = float(last.words.GetCount() - 1) * spaceWidth + last.width + spaceWidth + word.width >
                              boxWidth;
                }
                if (newLine)
                    lines.Add(SLine());
                SLine& line = lines[lines.GetCount() - 1];
                line.width += word.width;
                line.words.Add(word);
                startNewLine = false;
            }
            break;
        }
        case StringUnit::e_empty_tag:
            tag.Parse(p + token.start + 1, token.end - token.start - 2);
            // The line is added at once, even if no word follows, so repeated breaks leave empty
            // lines that still take up height.
            if (tag.name == L"br")
                lines.Add(SLine());
            break;
        case StringUnit::e_open_tag:
        {
            tag.Parse(p + token.start + 1, token.end - token.start - 2);
            // Every open tag adds a style, a copy of the current one unless a font colour changes
            // it, so that its close tag has one to remove.
            CTaRGBA<float> style = styleStack[styleStack.GetCount() - 1];
            if (tag.name == L"font")
                for (const STag::SAttribute& attribute : tag.attributes)
                    if (attribute.name == L"color")
                        ReadColour(attribute.value, style);
            if (tagStack.GetCount() < MAX_TAGS)
                tagStack.Add(tag.name);
            if (styleStack.GetCount() < MAX_STYLES)
                styleStack.Add(style);
            break;
        }
        case StringUnit::e_close_tag:
            tag.Parse(p + token.start + 1, token.end - token.start - 2);
            // Only the innermost open tag can be closed. In "[a][b]x[/a]" the "[/a]" is ignored,
            // because b is on top.
            if (tagStack.GetCount() > 0 && tag.name == tagStack[tagStack.GetCount() - 1])
            {
                tagStack.SetCount(tagStack.GetCount() - 1);
                if (styleStack.GetCount() > 1)
                    styleStack.SetCount(styleStack.GetCount() - 1);
            }
            break;
        default: break;
        }
    }
}

CTaFont::SVertex* CTaFont::GenerateLetterVertices(wchar_t letter, const CTaRGBA<float>& colour, float& x, float y,
                                                  SVertex* out, const SVertex* end) const
{
    const SGlyph& glyph = GetGlyph(uint32_t(letter));
    // The pen x is the caller's and moves for every character, drawn or not. From x = 10, a glyph
    // with lead 1, width 8 and advance 9 at scale 1 covers 11 to 19 and leaves the pen at 20.
    x += float(glyph.lead) * m_fScaleX;
    // When fewer than six vertices are left the quad is skipped, so nothing is written past end.
    if (!IsBlank(letter) && out + 6 <= end)
    {
        const float left = x, right = x + float(glyph.width) * m_fScaleX;
        // y is the bottom edge and grows upwards. The slant moves only the top corners, which
        // leans the letter. The six vertices form two triangles that share the diagonal from
        // bottom left to top right and wind the same way.
        const float bottom = y, top = y + m_fHeight * m_fScaleY;
        const SVertex topLeft = {left + m_fSlant, top, glyph.left, glyph.top, colour.r, colour.g, colour.b, colour.a};
        const SVertex bottomLeft = {left, bottom, glyph.left, glyph.bottom, colour.r, colour.g, colour.b, colour.a};
        const SVertex topRight = {right + m_fSlant, top, glyph.right, glyph.top, colour.r, colour.g, colour.b, colour.a};
        const SVertex bottomRight = {right, bottom, glyph.right, glyph.bottom, colour.r, colour.g, colour.b, colour.a};
        *out++ = topLeft;
        *out++ = bottomLeft;
        *out++ = topRight;
        *out++ = bottomLeft;
        *out++ = bottomRight;
        *out++ = topRight;
    }
    x += float(glyph.advance) * m_fScaleX;
    return out;
}

CTaFont::SVertex* CTaFont::GenerateWordVertices(const SWord& word, float& x, float y, SVertex* out,
                                                const SVertex* end) const
{
    const wchar_t* p = word.text.GetText();
    for (int32_t i = 0; p[i]; ++i)
        out = GenerateLetterVertices(p[i], word.colour, x, y, out, end);
    return out;
}

CTaFont::SVertex* CTaFont::GenerateLineVertices(const SLine& line, float x, float y, SVertex* out,
                                                const SVertex* end) const
{
    // x is a copy here, so the gap added after the last word has no effect outside.
    const float space = GetAdvance(uint32_t(L' '));
    for (const SWord& word : line.words)
    {
        out = GenerateWordVertices(word, x, y, out, end);
        x += space;
    }
    return out;
}

// Returns null and a count of 0 when the text has no visible character or the font is not loaded.
// Otherwise the caller holds the buffer until it passes it to DestroyVertexBuffer.
CTaDriverVertexBuffer* CTaFont::CreateVertexBuffer(const TTaString<wchar_t>& text, int32_t alignment,
                                                   const CTaAABB2& box, bool wrap, int32_t& visibleCount)
{
    CTaArray<StringUnit> tokens;
    visibleCount = Tokenize(text, tokens);
    if (visibleCount == 0 || !m_pGlyphs)
    {
        visibleCount = 0;
        return nullptr;
    }
    CTaArray<SLine> lines;
    BuildLines(text, tokens, box, lines, wrap);
    std::vector<SVertex> vertices(size_t(visibleCount) * 6);

    bool centreX = false, right = false, centreY = false, bottom = false;
    // The values add up from a row, 4 top, 8 middle or 16 bottom, and a column, 0 left, 1 centre
    // or 2 right: 10 is 8 + 2, right and middle.
    switch (alignment)
    {
    case 5: centreX = true; break;
    case 6: right = true; break;
    case 8: centreY = true; break;
    case 9: centreX = centreY = true; break;
    case 10: right = centreY = true; break;
    case 16: bottom = true; break;
    case 17: centreX = bottom = true; break;
    case 18: right = bottom = true; break;
    default: break; // 4 and any other value: left, top
    }
    const float space = GetAdvance(uint32_t(L' '));
    const float boxWidth = std::fabs(box.GetMax().x - box.GetMin().x);
    const float freeHeight =
        std::fabs(box.GetMax().y - box.GetMin().y) - float(lines.GetCount()) * m_fAdvanceY;
    SVertex* out = vertices.data();
    const SVertex* end = vertices.data() + vertices.size();
    for (int32_t i = 0; i < lines.GetCount(); ++i)
    {
        const SLine& line = lines[i];
        // Lines are placed downwards from the top of the box. With a box from 0 to 100, an
        // m_fAdvanceY of 20 and two lines, the lines sit at 80 and 60 and freeHeight is 60;
        // centring moves them to 50 and 30, bottom alignment to 20 and 0.
        float y = box.GetMax().y - float(i + 1) * m_fAdvanceY;
        float x = box.GetMin().x;
        // Negative when a line is wider than the box, in which case centred text sticks out on
        // both sides and right-aligned text on the left. A line without words gets boxWidth plus
        // one space, which does not matter as nothing is drawn for it.
        const float freeWidth = boxWidth - (float(line.words.GetCount() - 1) * space + line.width);
        if (centreX)
            x += freeWidth * 0.5f;
        else if (right)
            x += freeWidth;
        if (centreY)
            y -= freeHeight * 0.5f;
        else if (bottom)
            y -= freeHeight;
        out = GenerateLineVertices(line, x, y, out, end);
    }
    return CTaDriverVertexBufferManager::GetInstance()->CreateVertexBuffer(
        int(sizeof(SVertex)), visibleCount * 6, TA_DRIVER_BUFFER_DYNAMIC, 0, "Font VB", vertices.data());
}

void CTaFont::DestroyVertexBuffer(CTaDriverVertexBuffer*& buffer)
{
    // Null is accepted, since CreateVertexBuffer returns it for text with nothing to draw.
    if (buffer)
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(buffer);
}

void CTaFont::ComputeRealHeight(const TTaString<wchar_t>& text, const CTaAABB2& box, bool wrap, float& height)
{
    CTaArray<StringUnit> tokens;
    // height is left untouched on this path, so the caller must give it a value beforehand.
    if (Tokenize(text, tokens) == 0 || !m_pGlyphs)
        return;
    CTaArray<SLine> lines;
    BuildLines(text, tokens, box, lines, wrap);
    height = float(lines.GetCount()) * m_fAdvanceY;
}

// --- drawing -------------------------------------------------------------------------------

namespace
{
// The glyph quads of a buffer through one of the two shaders: technique,
// world-view-projection, page texture (when there is one) and colour set,
// then pass 0 draws count × 2 triangles.
void DrawGlyphQuads(CTaShader* shader, const char* technique, const char* worldViewProjection, const char* textureMap,
                    const char* diffuseColor, CTaDriverVertexBuffer* buffer, int32_t count, const CTaMatrix44& matrix,
                    CTaTexture* page, const CTaRGBA<float>& colour)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    shader->SetTechnique(technique);
    driver->SetVertexDeclaration(&TaVertexDeclarations::FontText);
    driver->SetVertexBuffer(0, buffer);
    shader->SetMatrix(worldViewProjection, &matrix);
    // Without a usable page the texture is not set, but the quads are still drawn.
    if (page && page->GetTextureRef())
        shader->SetTextureRef(textureMap, page->GetTextureRef());
    shader->SetVector(diffuseColor, colour);
    shader->SetDefaultVariables();
    shader->CommitChanges();
    shader->Begin();
    shader->BeginPass(0);
    // Matches the six vertices per character that CreateVertexBuffer wrote: a count of 5 means 30
    // vertices and 10 triangles.
    driver->DrawPrimitive(TA_PRIMITIVE_TRIANGLELIST, 0, unsigned(count) * 2);
    shader->EndPass();
    shader->End();
}
} // namespace

void CTaFont::RenderText(CTaDriverVertexBuffer* buffer, int32_t count, const CTaMatrix44& model,
                         const CTaMatrix44& viewProjection, const CTaRGBA<float>& colour, bool frozen) const
{
    const CTaFontManager* fonts = CTaFontManager::GetInstance();
    CTaShader* shader = fonts->GetSpriteShader();
    // A null buffer with count 0, as CreateVertexBuffer gives for empty text, ends here. Blend,
    // depth and alpha test states are not set by this method, so those set by the caller apply.
    if (count <= 0 || !buffer || !shader)
        return;
    DrawGlyphQuads(shader, frozen ? fonts->GetTechniqueFrozen() : fonts->GetTechnique(),
                   fonts->GetWorldViewProjection(), fonts->GetTexture(), fonts->GetDiffuseColor(), buffer, count,
                   model.MultiplyCorrect(viewProjection), m_pPageTexture, colour);
}

void CTaFont::RenderTextPickBuffer(CTaDriverVertexBuffer* buffer, int32_t count, const CTaMatrix44& model,
                                   const CTaMatrix44& viewProjection, const CTaRGBA<float>& pickColour) const
{
    const CTaFontManager* fonts = CTaFontManager::GetInstance();
    CTaShader* shader = fonts->GetSpriteShaderPickBuffer();
    if (count <= 0 || !buffer || !shader)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Blending is off so that the pick colour is written unmixed, and depth read and write are on
    // so that nearer surfaces win. These states are set only once there is something to draw, and
    // they are not put back afterwards.
    driver->EnableZRead();
    driver->EnableZWrite();
    driver->SetBlendNone();
    driver->DisableAlphaTest();
    DrawGlyphQuads(shader, fonts->GetTechniquePickBuffer(), fonts->GetWorldViewProjectionPickBuffer(),
                   fonts->GetTexturePickBuffer(), fonts->GetDiffuseColorPickBuffer(), buffer, count,
                   model.MultiplyCorrect(viewProjection), m_pPageTexture, pickColour);
}
