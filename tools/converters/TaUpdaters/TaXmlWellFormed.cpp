#include "TaUpdaters/TaXmlWellFormed.h"

#include <expat.h>

#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{

// True when the bytes form valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool TaXmlIsUtf8(const unsigned char* text, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            value = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            value = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            value = lead & 0x07;
        }
        else
            return false;
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (text[i + k] & 0x3F);
        }
        if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// Bytes handed to expat at a time.
constexpr size_t TA_XML_CHECK_PIECE = 64 * 1024;

struct STaXmlCheck
{
    XML_Parser Parser = nullptr;
    bool Refused = false;
};

void XMLCALL TaXmlOnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset)
{
    STaXmlCheck* check = static_cast<STaXmlCheck*>(data);
    if (hasInternalSubset != 0)
    {
        check->Refused = true;
        XML_StopParser(check->Parser, XML_FALSE);
    }
}

void XMLCALL TaXmlOnSkippedEntity(void* data, const XML_Char*, int)
{
    STaXmlCheck* check = static_cast<STaXmlCheck*>(data);
    check->Refused = true;
    XML_StopParser(check->Parser, XML_FALSE);
}

// Runs expat over the text in pieces (it copies what it is given into a
// buffer of its own before parsing, and a whole level would be held a second
// time), with check as user data and whatever handlers setup installs beside
// the check's own. True when the text parsed and nothing refused it.
//
// Expat keeps a token that a piece ends inside (a start tag with a long
// attribute value, a long comment) and scans it again from its start with
// every piece that follows: pieces of a fixed size make the time grow with
// the square of the token's length. So a piece is never smaller than what
// expat still holds unparsed (the bytes after its last parse event): a long
// token is then scanned a logarithmic number of times, and the time stays
// linear. Ordinary markup keeps the pieces at their usual size.
template <typename TSetup>
bool TaRunXmlCheck(const char* text, size_t size, STaXmlCheck& check, const TSetup& setup)
{
    if (text == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX))
        return false;
    const bool utf8 = TaXmlIsUtf8(reinterpret_cast<const unsigned char*>(text), size);
    // The given encoding overrides the document's declaration.
    XML_Parser parser = XML_ParserCreate(utf8 ? "UTF-8" : "ISO-8859-1");
    if (parser == nullptr)
        return false;
    check.Parser = parser;
    XML_SetUserData(parser, &check);
    XML_SetStartDoctypeDeclHandler(parser, &TaXmlOnDoctype);
    XML_SetSkippedEntityHandler(parser, &TaXmlOnSkippedEntity);
    setup(parser);
    XML_Status status = XML_STATUS_OK;
    size_t done = 0;
    size_t wanted = TA_XML_CHECK_PIECE;
    do
    {
        const size_t piece = size - done < wanted ? size - done : wanted;
        const XML_Bool last = done + piece == size ? XML_TRUE : XML_FALSE;
        status = XML_Parse(parser, text + done, static_cast<int>(piece), last);
        done += piece;
        // The last parse event's offset: what lies after it is held unparsed.
        const XML_Index parsed = XML_GetCurrentByteIndex(parser);
        const size_t held = parsed >= 0 && static_cast<size_t>(parsed) <= done ? done - static_cast<size_t>(parsed) : 0;
        wanted = held > TA_XML_CHECK_PIECE ? held : TA_XML_CHECK_PIECE;
    } while (status == XML_STATUS_OK && done < size);
    XML_ParserFree(parser);
    check.Parser = nullptr;
    return status == XML_STATUS_OK && !check.Refused;
}

// The tree builder: the check, plus the nodes open from the root down and the
// character data gathered since the last markup.
struct STaXmlTreeBuild : STaXmlCheck
{
    const char* Text = nullptr;
    CTaScriptTree* Tree = nullptr;
    std::vector<CTaScriptTreeNode*> Open;
    std::string Pending;
    int MaxDepth = 0;
};

// White space as the serializer's parser knows it.
bool TaXmlTreeIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Gives up on the one pass: the caller parses the old way. Expat may still
// report the rest of the current piece of markup; the handlers ignore it.
void TaXmlTreeGiveUp(STaXmlTreeBuild& build)
{
    build.Refused = true;
    XML_StopParser(build.Parser, XML_FALSE);
}

void TaXmlTreeAddText(STaXmlTreeBuild& build, std::string text)
{
    CTaScriptTreeNode* node = new CTaScriptTreeNode();
    node->SetIdentifier(CTaIdentifier());
    node->SetText(text.c_str());
    build.Open.back()->AddChild(node);
}

// Ends the character data before a piece of markup: condensed, and a node
// only when something is left.
void TaXmlTreeFlushText(STaXmlTreeBuild& build)
{
    if (build.Pending.empty())
        return;
    std::string condensed;
    bool space = false;
    for (const char c : build.Pending)
    {
        if (TaXmlTreeIsSpace(c))
        {
            space = !condensed.empty();
            continue;
        }
        if (space)
            condensed += ' ';
        space = false;
        condensed += c;
    }
    build.Pending.clear();
    if (!condensed.empty())
        TaXmlTreeAddText(build, std::move(condensed));
}

bool TaXmlTreeNameOk(const XML_Char* name)
{
    const char c = name[0];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// An attribute value holding a space may have had a tab or a line feed in the
// file, which expat turns into a space and the serializer keeps: look at the
// start tag's own bytes.
bool TaXmlTagHasSpaceInValue(const STaXmlTreeBuild& build)
{
    const XML_Index at = XML_GetCurrentByteIndex(build.Parser);
    const int count = XML_GetCurrentByteCount(build.Parser);
    if (at < 0 || count <= 0)
        return true;
    const char* p = build.Text + at;
    char quote = 0;
    for (int i = 0; i < count; ++i)
    {
        const char c = p[i];
        if (quote == 0)
        {
            if (c == '"' || c == '\'')
                quote = c;
        }
        else if (c == quote)
            quote = 0;
        else if (c == '\t' || c == '\n')
            return true;
    }
    return false;
}

void XMLCALL TaXmlTreeOnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    STaXmlTreeBuild& build = *static_cast<STaXmlTreeBuild*>(data);
    if (build.Refused)
        return;
    if (!TaXmlTreeNameOk(name) || static_cast<int>(build.Open.size()) >= build.MaxDepth)
    {
        TaXmlTreeGiveUp(build);
        return;
    }
    CTaScriptTreeNode* node = new CTaScriptTreeNode();
    if (build.Open.empty())
        build.Tree->SetRootNode(node);
    else
    {
        TaXmlTreeFlushText(build);
        build.Open.back()->AddChild(node);
    }
    build.Open.push_back(node);
    node->SetIdentifier(CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(name));
    int count = 0;
    bool spaced = false;
    for (const XML_Char** a = attributes; *a; a += 2)
    {
        if (!TaXmlTreeNameOk(a[0]))
        {
            TaXmlTreeGiveUp(build);
            return;
        }
        spaced = spaced || std::strchr(a[1], ' ') != nullptr;
        ++count;
    }
    if (count > TA_XML_MAX_ATTRIBUTES || (spaced && TaXmlTagHasSpaceInValue(build)))
    {
        TaXmlTreeGiveUp(build);
        return;
    }
    node->ReserveAttributes(count);
    for (const XML_Char** a = attributes; *a; a += 2)
        node->AddAttribute(
            CTaScriptTreeAttribute(CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(a[0]), a[1]));
}

void XMLCALL TaXmlTreeOnEnd(void* data, const XML_Char*)
{
    STaXmlTreeBuild& build = *static_cast<STaXmlTreeBuild*>(data);
    if (build.Refused)
        return;
    TaXmlTreeFlushText(build);
    build.Open.pop_back();
}

void XMLCALL TaXmlTreeOnText(void* data, const XML_Char* text, int length)
{
    STaXmlTreeBuild& build = *static_cast<STaXmlTreeBuild*>(data);
    if (build.Refused)
        return;
    if (!build.Open.empty())
        build.Pending.append(text, static_cast<size_t>(length));
}

void XMLCALL TaXmlTreeOnComment(void* data, const XML_Char*)
{
    STaXmlTreeBuild& build = *static_cast<STaXmlTreeBuild*>(data);
    if (build.Refused)
        return;
    if (!build.Open.empty())
        TaXmlTreeFlushText(build);
}

void XMLCALL TaXmlTreeOnCdataStart(void* data)
{
    STaXmlTreeBuild& build = *static_cast<STaXmlTreeBuild*>(data);
    if (build.Refused)
        return;
    TaXmlTreeFlushText(build);
}

void XMLCALL TaXmlTreeOnCdataEnd(void* data)
{
    STaXmlTreeBuild& build = *static_cast<STaXmlTreeBuild*>(data);
    if (build.Refused)
        return;
    TaXmlTreeAddText(build, std::move(build.Pending));
    build.Pending.clear();
}

void XMLCALL TaXmlTreeOnInstruction(void* data, const XML_Char*, const XML_Char*)
{
    TaXmlTreeGiveUp(*static_cast<STaXmlTreeBuild*>(data));
}

void XMLCALL TaXmlTreeOnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
{
    TaXmlTreeGiveUp(*static_cast<STaXmlTreeBuild*>(data));
}

// Plain ASCII, no carriage return, no character reference.
bool TaXmlTreeTextOk(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || c == '\r' || (c == '&' && i + 1 < size && text[i + 1] == '#'))
            return false;
    }
    return true;
}

} // namespace

bool TaIsWellFormedXmlDocument(const char* text, size_t size)
{
    STaXmlCheck check;
    return TaRunXmlCheck(text, size, check, [](XML_Parser) {});
}

bool TaParseWellFormedXmlTree(const char* text, size_t size, CTaScriptTree& tree)
{
    tree.Empty();
    if (text == nullptr || size == 0 || !TaXmlTreeTextOk(text, size))
        return false;
    // The serializer refuses what its own measure finds too deep or too wide;
    // the same measure keeps the two alike at the edge.
    if (!CTaScriptTreeSerializerXML::IsWithinParseLimits(text))
        return false;
    STaXmlTreeBuild build;
    build.Text = text;
    build.Tree = &tree;
    build.MaxDepth = TA_SCRIPT_TREE_MAX_DEPTH;
    const bool built = TaRunXmlCheck(text, size, build, [](XML_Parser parser) {
        XML_SetElementHandler(parser, &TaXmlTreeOnStart, &TaXmlTreeOnEnd);
        XML_SetCharacterDataHandler(parser, &TaXmlTreeOnText);
        XML_SetCommentHandler(parser, &TaXmlTreeOnComment);
        XML_SetCdataSectionHandler(parser, &TaXmlTreeOnCdataStart, &TaXmlTreeOnCdataEnd);
        XML_SetProcessingInstructionHandler(parser, &TaXmlTreeOnInstruction);
        XML_SetStartDoctypeDeclHandler(parser, &TaXmlTreeOnDoctype);
    });
    if (!built || !tree.GetRootNode())
    {
        tree.Empty();
        return false;
    }
    return true;
}
