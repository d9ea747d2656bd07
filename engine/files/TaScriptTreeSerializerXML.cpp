#include "files/TaScriptTreeSerializerXML.h"

#include "core/TaChecksum.h"
#include "core/TaIdentifier.h"
#include "core/TaIdentifierManager.h"
#include "files/TaFile.h"
#include "files/TaFileSystemUnCached.h"
#include "files/TaXmlNesting.h"
#include "platform/os/TaOsMemory.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{

constexpr char TA_XML_CRC_PREFIX[] = "CRC_";
constexpr size_t TA_XML_CRC_PREFIX_LENGTH = 4;
constexpr size_t TA_XML_CRC_NAME_LENGTH = TA_XML_CRC_PREFIX_LENGTH + 16;

int TaXmlHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "CRC_" and exactly 16 upper-case hexadecimal digits, optionally followed by
// '_' and a decimal count (the spelling of a repeated attribute).
bool TaParseXmlCrcName(const char* name, uint64_t& value)
{
    if (std::strncmp(name, TA_XML_CRC_PREFIX, TA_XML_CRC_PREFIX_LENGTH) != 0)
        return false;
    uint64_t result = 0;
    for (size_t i = TA_XML_CRC_PREFIX_LENGTH; i < TA_XML_CRC_NAME_LENGTH; ++i)
    {
        const int digit = TaXmlHexDigit(name[i]);
        if (digit < 0)
            return false;
        result = result << 4 | static_cast<uint64_t>(digit);
    }
    const char* rest = name + TA_XML_CRC_NAME_LENGTH;
    if (*rest == '_')
    {
        ++rest;
        if (*rest < '0' || *rest > '9')
            return false;
        while (*rest >= '0' && *rest <= '9')
            ++rest;
    }
    if (*rest != 0)
        return false;
    value = result;
    return true;
}

std::string TaFormatXmlCrcName(uint64_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string name(TA_XML_CRC_PREFIX);
    for (int i = 0; i < 16; ++i)
        name += digits[(value >> (60 - 4 * i)) & 0xF];
    return name;
}

bool TaIsXmlAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name the parser reads back byte for byte: a letter, '_' or a non-ASCII
// byte first (not 0xEF, whose byte-order-mark sequences a UTF-8 parse skips
// before names), then letters, digits, '_', '-', '.', ':' or non-ASCII bytes.
bool TaIsPlainXmlName(const char* name)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    if (!(TaIsXmlAsciiLetter(*p) || *p == '_' || (*p >= 0x80 && *p != 0xEF)))
        return false;
    for (++p; *p; ++p)
    {
        const bool ok = TaIsXmlAsciiLetter(*p) || (*p >= '0' && *p <= '9') || *p == '_' || *p == '-' || *p == '.' ||
                        *p == ':' || *p >= 0x80;
        if (!ok)
            return false;
    }
    return true;
}

void TaAppendXmlIndent(std::string& out, int depth)
{
    out.append(static_cast<size_t>(depth) * 4, ' ');
}

// Attribute values: '&', '<' and '"'; character data: '&' and '<'.
void TaAppendXmlEscaped(std::string& out, const char* text, bool attribute)
{
    for (const char* p = text; *p; ++p)
    {
        if (*p == '&')
            out += "&amp;";
        else if (*p == '<')
            out += "&lt;";
        else if (*p == '"' && attribute)
            out += "&quot;";
        else
            out += *p;
    }
}

bool TaIsXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Character data that TinyXML's white-space condensing gives back unchanged:
// no white space at either end and only single spaces inside.
bool TaSurvivesXmlCondensing(const char* text)
{
    if (!*text || TaIsXmlSpace(*text))
        return false;
    char previous = 0;
    for (const char* p = text; *p; ++p)
    {
        if (TaIsXmlSpace(*p) && (*p != ' ' || previous == ' '))
            return false;
        previous = *p;
    }
    return previous != ' ';
}

// A node the parser made from character data, printed as text.
bool TaIsXmlTextNode(const CTaScriptTreeNode* node)
{
    return node->GetIdentifier().IsNull() && !node->GetText().IsEmpty() && node->GetAttributeCount() == 0 &&
           node->GetChildCount() == 0;
}

// The printer, with the names it has already settled.
class CTaXmlPrinter
{
public:
    explicit CTaXmlPrinter(std::string& out) : m_out(out) {}

    // Hands the text printed so far to file whenever it reaches
    // TA_XML_PRINT_PIECE bytes, so that a large tree never exists as one
    // whole text in memory. What is left at the end of Print stays in out.
    void SetSink(CTaFile* file) { m_sink = file; }
    // Nothing written to the sink failed, and it took at most 0x7FFFFFFF bytes
    // in all (the most a file is written with).
    bool SinkOk() const { return !m_sinkFailed; }
    int64_t GetWrittenToSink() const { return m_written; }

    void Print(const CTaScriptTreeNode* root, int depth);

private:
    const std::string& Name(const CTaIdentifier& identifier)
    {
        std::pair<std::unordered_map<uint64_t, std::string>::iterator, bool> slot =
            m_names.try_emplace(identifier.GetCrc64());
        if (slot.second)
            slot.first->second = CTaScriptTreeSerializerXML::GetXmlName(identifier);
        return slot.first->second;
    }

    // One line of character data. `plainBefore`: the sibling printed just before
    // was plain text, which the parser would join with plain text here.
    void PrintText(const CTaScriptTreeNode* node, int depth, bool& plainBefore);
    // The start tag (or the whole empty element) of node.
    void PrintHead(const CTaScriptTreeNode* node, int depth);
    void PrintTail(const CTaScriptTreeNode* node, int depth);

    void Drain();

    std::string& m_out;
    std::unordered_map<uint64_t, std::string> m_names;
    // PrintHead's per-element scratch, kept between elements.
    std::vector<CTaIdentifier> m_keys;
    std::vector<const std::string*> m_attributeNames;
    std::vector<std::string> m_spaces;
    std::vector<uint64_t> m_sortedValues;
    CTaFile* m_sink = nullptr;
    bool m_sinkFailed = false;
    int64_t m_written = 0;
};

// Bytes of printed text gathered before they go to the sink: large enough to
// make few writes, small enough to stay in the cache.
constexpr size_t TA_XML_PRINT_PIECE = 1 << 20;

void CTaXmlPrinter::Drain()
{
    if (!m_sink || m_out.size() < TA_XML_PRINT_PIECE)
        return;
    if (!m_sinkFailed)
    {
        const int size = static_cast<int>(m_out.size());
        m_written += size;
        m_sinkFailed = m_written > 0x7FFFFFFF || m_sink->Write(m_out.data(), size) != size;
    }
    m_out.clear();
}

void CTaXmlPrinter::PrintText(const CTaScriptTreeNode* node, int depth, bool& plainBefore)
{
    const char* text = node->GetText().GetText();
    const bool condensable = TaSurvivesXmlCondensing(text);
    TaAppendXmlIndent(m_out, depth);
    if (condensable && !plainBefore)
    {
        TaAppendXmlEscaped(m_out, text, false);
        m_out += '\n';
        plainBefore = true;
        return;
    }
    if (!std::strstr(text, "]]>"))
    {
        m_out += "<![CDATA[";
        m_out += text;
        m_out += "]]>\n";
        plainBefore = false;
        return;
    }
    // Neither form fits as it is: plain text, kept apart from the text before
    // by an empty comment (which the parser drops), with every white-space
    // character that condensing would change written as a character reference.
    if (plainBefore)
    {
        m_out += "<!---->\n";
        TaAppendXmlIndent(m_out, depth);
    }
    for (const char* p = text; *p; ++p)
    {
        const bool keptSpace = *p == ' ' && p != text && !TaIsXmlSpace(p[-1]) && p[1] && !TaIsXmlSpace(p[1]);
        if (TaIsXmlSpace(*p) && !keptSpace)
        {
            static const char digits[] = "0123456789ABCDEF";
            m_out += "&#x";
            m_out += digits[(*p >> 4) & 0xF];
            m_out += digits[*p & 0xF];
            m_out += ';';
        }
        else if (*p == '&')
            m_out += "&amp;";
        else if (*p == '<')
            m_out += "&lt;";
        else
            m_out += *p;
    }
    m_out += '\n';
    plainBefore = true;
}

// The n-th spelling (n >= 2) of an attribute name already written on the same
// element: XML allows each spelling once per element, while the parser maps
// every spelling of the name to one identifier (letter case is ignored, and a
// "CRC_" form may carry a count). The letters' case is flipped by the bits of
// n - 1 while there are letters enough, else the "CRC_" form with the count.
std::string TaXmlRepeatedName(const std::string& name, uint64_t value, int n)
{
    uint64_t unused = 0;
    if (!TaParseXmlCrcName(name.c_str(), unused))
    {
        std::string variant = name;
        uint64_t bits = static_cast<uint64_t>(n - 1);
        for (char& c : variant)
        {
            if (bits == 0)
                break;
            if (TaIsXmlAsciiLetter(static_cast<unsigned char>(c)))
            {
                if (bits & 1)
                    c = static_cast<char>(c ^ 0x20);
                bits >>= 1;
            }
        }
        if (bits == 0)
            return variant;
    }
    return TaFormatXmlCrcName(value) + "_" + std::to_string(n);
}

// An attribute identifier whose registered name is white space followed by a
// plain name: the white space lays the attribute out (a line feed and a tab
// put it on a line of its own) and the name is written after it. The parser
// drops the white space, so the attribute reads back as the plain name's
// identifier. False for every other identifier.
bool TaSplitXmlLeadingSpace(const CTaIdentifier& identifier, std::string& space, std::string& name)
{
    const uint64_t value = identifier.GetCrc64();
    const char* text = CTaIdentifierManager::GetInstance()->FindNameForCrc64(value);
    if (!text || !TaIsXmlSpace(*text))
        return false;
    const char* plain = text;
    while (TaIsXmlSpace(*plain))
        ++plain;
    uint64_t unused = 0;
    if (!*plain || !TaIsPlainXmlName(plain) || TaParseXmlCrcName(plain, unused) ||
        CreateCrc64_ToLower(text, std::strlen(text)) != value)
        return false;
    space.assign(text, plain);
    name = plain;
    return true;
}

void CTaXmlPrinter::PrintHead(const CTaScriptTreeNode* node, int depth)
{
    TaAppendXmlIndent(m_out, depth);
    m_out += '<';
    m_out += Name(node->GetIdentifier());
    // The identifier each attribute is written under, and the white space
    // before it.
    const int count = node->GetAttributeCount();
    m_keys.clear();
    m_attributeNames.clear();
    m_spaces.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        CTaIdentifier key = node->GetAttribute(i).GetIdentifier();
        std::string& space = m_spaces[static_cast<size_t>(i)];
        std::string plain;
        if (TaSplitXmlLeadingSpace(key, space, plain))
            key = CTaIdentifier(plain.c_str());
        else
            space.assign(1, ' ');
        m_keys.push_back(key);
        // Settled here, between the names registered above, as each
        // attribute comes.
        m_attributeNames.push_back(&Name(key));
    }
    // Distinct identifiers have distinct names, so when none repeats every
    // attribute is written under its name and no spelling needs settling.
    bool repeated = false;
    if (count > 1)
    {
        m_sortedValues.clear();
        for (const CTaIdentifier& key : m_keys)
            m_sortedValues.push_back(key.GetCrc64());
        std::sort(m_sortedValues.begin(), m_sortedValues.end());
        repeated = std::adjacent_find(m_sortedValues.begin(), m_sortedValues.end()) != m_sortedValues.end();
    }
    // Occurrences of each attribute identifier so far, and the spellings used,
    // kept only when an identifier repeats.
    std::unordered_map<uint64_t, int> occurrences;
    std::unordered_set<std::string> spellings;
    for (int i = 0; i < count; ++i)
    {
        const CTaScriptTreeAttribute& attribute = node->GetAttribute(i);
        const CTaIdentifier& key = m_keys[static_cast<size_t>(i)];
        const std::string& name = *m_attributeNames[static_cast<size_t>(i)];
        m_out += m_spaces[static_cast<size_t>(i)];
        if (!repeated)
            m_out += name;
        else
        {
            const uint64_t value = key.GetCrc64();
            int& seen = occurrences[value];
            ++seen;
            std::string spelling = seen == 1 ? name : TaXmlRepeatedName(name, value, seen);
            while (!spellings.insert(spelling).second)
                spelling = TaXmlRepeatedName(name, value, ++seen);
            m_out += spelling;
        }
        m_out += "=\"";
        TaAppendXmlEscaped(m_out, attribute.GetValue().GetText(), true);
        m_out += '"';
    }
    m_out += node->GetChildCount() > 0 ? ">\n" : "/>\n";
}

void CTaXmlPrinter::PrintTail(const CTaScriptTreeNode* node, int depth)
{
    TaAppendXmlIndent(m_out, depth);
    m_out += "</";
    m_out += Name(node->GetIdentifier());
    m_out += ">\n";
}

void CTaXmlPrinter::Print(const CTaScriptTreeNode* root, int depth)
{
    // Depth first with an explicit stack of (node, next child, plain text just
    // printed among its children): a tail is printed when a node's children are
    // done.
    struct SFrame
    {
        const CTaScriptTreeNode* Node;
        int NextChild;
        bool PlainBefore;
    };
    PrintHead(root, depth);
    if (root->GetChildCount() == 0)
        return;
    std::vector<SFrame> stack;
    stack.push_back(SFrame{root, 0, false});
    while (!stack.empty())
    {
        SFrame& top = stack.back();
        const int childDepth = depth + static_cast<int>(stack.size());
        if (top.NextChild >= top.Node->GetChildCount())
        {
            const CTaScriptTreeNode* done = top.Node;
            stack.pop_back();
            PrintTail(done, childDepth - 1);
            continue;
        }
        Drain();
        const CTaScriptTreeNode* child = top.Node->GetChild(top.NextChild++);
        if (!child)
            continue;
        if (TaIsXmlTextNode(child))
        {
            PrintText(child, childDepth, top.PlainBefore);
            continue;
        }
        top.PlainBefore = false;
        PrintHead(child, childDepth);
        if (child->GetChildCount() > 0)
            stack.push_back(SFrame{child, 0, false});
    }
}

} // namespace

std::string CTaScriptTreeSerializerXML::GetXmlName(const CTaIdentifier& identifier)
{
    const uint64_t value = identifier.GetCrc64();
    const char* name = CTaIdentifierManager::GetInstance()->FindNameForCrc64(value);
    uint64_t unused = 0;
    if (name && TaIsPlainXmlName(name) && !TaParseXmlCrcName(name, unused) &&
        CreateCrc64_ToLower(name, std::strlen(name)) == value)
        return std::string(name);
    return TaFormatXmlCrcName(value);
}

void CTaScriptTreeSerializerXML::AppendEscapedAttribute(std::string& out, const char* text)
{
    if (text)
        TaAppendXmlEscaped(out, text, true);
}

CTaIdentifier CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(const char* name)
{
    uint64_t value = 0;
    if (name && TaParseXmlCrcName(name, value))
        return CTaIdentifier(value);
    return CTaIdentifier(name ? name : "");
}

namespace
{

// Fills one node from one TinyXML node (its identifier, attributes or text)
// and creates its children, in document order, empty.
void TaFillFromTiXmlNode(TiXmlNode* from, CTaScriptTreeNode* to)
{
    // Character data is not a name: hashing it would register the whole
    // text with the identifier manager for the rest of the process, only
    // for the node to take the default identifier below.
    if (!from->ToText())
        to->SetIdentifier(CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(from->Value()));
    if (TiXmlElement* element = from->ToElement())
    {
        // Counted first, so that the node allocates its attributes once.
        int count = 0;
        for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            ++count;
        to->ReserveAttributes(count);
        for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            to->AddAttribute(CTaScriptTreeAttribute(
                CTaScriptTreeSerializerXML::GetIdentifierFromXmlName(attribute->Name()), attribute->Value()));
    }
    else if (from->ToText())
    {
        to->SetIdentifier(CTaIdentifier());
        to->SetText(from->Value());
    }
    int children = 0;
    for (TiXmlNode* child = from->FirstChild(); child; child = child->NextSibling())
        children += child->ToComment() ? 0 : 1;
    to->ReserveChildren(children);
    for (int i = 0; i < children; ++i)
        to->AddChild(new CTaScriptTreeNode());
}

} // namespace

void CTaScriptTreeSerializerXML::ParseTiXmlNode(TiXmlNode* source, CTaScriptTreeNode* node)
{
    if (!source || !node)
        return;
    // Depth first, each node's children from the last to the first. A
    // descendant of source is deleted from the document as soon as its
    // subtree is converted, so that the memory TinyXML's nodes held serves
    // the tree's nodes that follow: the document and the tree are never both
    // whole (for a large level that is the process's peak memory, and fresh
    // pages cost more than reused ones).
    struct SFrame
    {
        TiXmlNode* From;
        CTaScriptTreeNode* To;
        // The tree child that the TinyXML node's last remaining non-comment
        // child fills.
        int NextChild;
    };
    std::vector<SFrame> stack;
    TaFillFromTiXmlNode(source, node);
    stack.push_back(SFrame{source, node, node->GetChildCount() - 1});
    while (!stack.empty())
    {
        SFrame& top = stack.back();
        TiXmlNode* child = top.From->LastChild();
        if (child && child->ToComment())
        {
            top.From->RemoveChild(child);
            continue;
        }
        if (!child)
        {
            TiXmlNode* done = top.From;
            stack.pop_back();
            if (done != source)
                done->Parent()->RemoveChild(done);
            continue;
        }
        CTaScriptTreeNode* created = top.To->GetChild(top.NextChild--);
        TaFillFromTiXmlNode(child, created);
        stack.push_back(SFrame{child, created, created->GetChildCount() - 1});
    }
}

bool CTaScriptTreeSerializerXML::IsWithinParseLimits(const char* text)
{
    // TinyXML nests by recursion and compares each attribute with the earlier
    // ones of its element: refuse what would run it out of stack or time.
    STaXmlShape limits;
    limits.Depth = TA_SCRIPT_TREE_MAX_DEPTH;
    limits.Attributes = TA_XML_MAX_ATTRIBUTES;
    const STaXmlShape shape = TaMeasureXmlShape(text, limits);
    return shape.Depth <= limits.Depth && shape.Attributes <= limits.Attributes;
}

bool CTaScriptTreeSerializerXML::ParsePadded(CTaScriptTree& tree, const char* text)
{
    tree.Empty();
    if (!IsWithinParseLimits(text))
        return false;
    TiXmlDocument document;
    // Rows and columns of nodes are never reported: skip their bookkeeping.
    document.SetTabSize(0);
    document.Parse(text, nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error())
        return false;
    TiXmlElement* rootElement = document.RootElement();
    if (!rootElement)
        return false;
    CTaScriptTreeNode* root = new CTaScriptTreeNode();
    tree.SetRootNode(root);
    ParseTiXmlNode(rootElement, root);
    return true;
}

bool CTaScriptTreeSerializerXML::Parse(CTaScriptTree& tree, const TTaString<char>& text)
{
    const size_t length = static_cast<size_t>(text.GetLength());
    CTaOsLargeBlock padded;
    if (!padded.Allocate(length + TA_XML_TEXT_PADDING))
    {
        tree.Empty();
        return false;
    }
    if (length > 0)
        std::memcpy(padded.GetData(), text.GetText(), length);
    std::memset(padded.GetData() + length, 0, TA_XML_TEXT_PADDING);
    return ParsePadded(tree, padded.GetData());
}

bool CTaScriptTreeSerializerXML::LoadXmlFromFileHandle(CTaScriptTree& tree, CTaFileHandle* handle)
{
    if (!handle)
        return false;
    CTaFile file(handle);
    const int size = file.GetSize();
    if (size <= 0)
        return false;
    // A large text is held in huge pages where the system offers them: fewer
    // page faults to fill it.
    CTaOsLargeBlock padded;
    if (!padded.Allocate(static_cast<size_t>(size) + TA_XML_TEXT_PADDING) || file.Read(padded.GetData(), size) != size)
        return false;
    std::memset(padded.GetData() + size, 0, TA_XML_TEXT_PADDING);
    // The text ends at the first NUL, which the padding guarantees.
    return ParsePadded(tree, padded.GetData());
}

bool CTaScriptTreeSerializerXML::Load(CTaScriptTree& tree, const TTaString<char>& path)
{
    CTaFileHandle* handle = nullptr;
    if (CTaFileSystemUnCached::Open(handle, path, e_file_system_open_mode_read_binary, true) !=
        e_file_system_error_none)
        return false;
    const bool loaded = LoadXmlFromFileHandle(tree, handle);
    CTaFileSystemUnCached::Close(handle);
    return loaded;
}

bool CTaScriptTreeSerializerXML::RecursiveDump(const CTaScriptTreeNode* node, std::string& out, int depth)
{
    if (!node)
        return false;
    CTaXmlPrinter(out).Print(node, depth);
    return true;
}

bool CTaScriptTreeSerializerXML::RecursiveDump(const CTaScriptTreeNode* node, TTaString<char>& out, int depth)
{
    std::string text;
    if (!RecursiveDump(node, text, depth))
        return false;
    out += text.c_str();
    return true;
}

bool CTaScriptTreeSerializerXML::Dump(CTaScriptTree& tree, TTaString<char>& text)
{
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root)
        return false;
    std::string out;
    RecursiveDump(root, out, 0);
    text = out.c_str();
    return true;
}

bool CTaScriptTreeSerializerXML::Save(CTaScriptTree& tree, const TTaString<char>& path)
{
    // A tree without a root leaves any existing file alone.
    const CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root)
        return false;

    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_write_text, false) != e_file_system_error_none)
        return false;
    // Printed in pieces straight into the file; the piece left at the end is
    // written last.
    std::string out;
    out.reserve(TA_XML_PRINT_PIECE + TA_XML_PRINT_PIECE / 4);
    CTaXmlPrinter printer(out);
    printer.SetSink(&file);
    printer.Print(root, 0);
    const int size = static_cast<int>(out.size());
    if (!printer.SinkOk() || printer.GetWrittenToSink() + size > 0x7FFFFFFF || file.Write(out.data(), size) != size)
    {
        file.Discard();
        return false;
    }
    // The file layer renames the finished file over the target only now.
    return file.Close() == e_file_system_error_none;
}
