#include "files/TaXmlNesting.h"

#include <tinyxml.h>

namespace
{

// TinyXML's own lexical helpers (protected statics of TiXmlBase), so that the
// walk steps through the text exactly as the parser does. Never instantiated.
struct STaXmlLexer : public TiXmlBase
{
    using TiXmlBase::GetChar;
    using TiXmlBase::IsAlpha;
    using TiXmlBase::IsAlphaNum;
    using TiXmlBase::IsWhiteSpace;
    using TiXmlBase::SkipWhiteSpace;
    using TiXmlBase::StringEqual;
};

enum ETaXmlNodeKind
{
    e_xml_none,
    e_xml_declaration,
    e_xml_comment,
    e_xml_cdata,
    e_xml_unknown,
    e_xml_element
};

class CTaXmlNestingWalk
{
public:
    CTaXmlNestingWalk(TiXmlEncoding encoding, bool utf8AfterDeclaration)
        : m_encoding(encoding), m_utf8AfterDeclaration(utf8AfterDeclaration)
    {
    }

    STaXmlShape Run(const char* text, const STaXmlShape& limits);

private:
    // TinyXML's skip answers null at the end of the text; the walk keeps
    // pointing at the terminator instead.
    const char* Skip(const char* p) const { return *p ? STaXmlLexer::SkipWhiteSpace(p, m_encoding) : p; }
    // TinyXML asserts that it never compares at the end of the text.
    bool Equal(const char* p, const char* tag, bool ignoreCase) const
    {
        return *p && STaXmlLexer::StringEqual(p, tag, ignoreCase, m_encoding);
    }
    bool NameStart(char c) const
    {
        return STaXmlLexer::IsAlpha(static_cast<unsigned char>(c), m_encoding) || c == '_';
    }
    bool NameChar(char c) const
    {
        return STaXmlLexer::IsAlphaNum(static_cast<unsigned char>(c), m_encoding) || c == '_' || c == '-' ||
               c == '.' || c == ':';
    }
    // One character of text as the parser reads it (an entity, a UTF-8
    // sequence or a byte); null where the parser gives up.
    const char* Step(const char* p) const
    {
        char value[4] = {0, 0, 0, 0};
        int length = 0;
        return STaXmlLexer::GetChar(p, value, &length, m_encoding);
    }

    ETaXmlNodeKind Identify(const char* p) const;
    const char* ReadName(const char* p) const;
    const char* Attribute(const char* p) const;
    const char* StartTag(const char* p, bool& empty, int& attributes) const;
    const char* EndTag(const char* p) const;
    const char* TextRun(const char* p) const;
    const char* QuotedText(const char* p, const char* end) const;
    const char* Declaration(const char* p) const;
    const char* Comment(const char* p) const;
    const char* Cdata(const char* p) const;
    const char* Unknown(const char* p) const;

    TiXmlEncoding m_encoding;
    bool m_utf8AfterDeclaration;
};

ETaXmlNodeKind CTaXmlNestingWalk::Identify(const char* p) const
{
    p = Skip(p);
    if (!p || *p != '<')
        return e_xml_none;
    if (Equal(p, "<?xml", true))
        return e_xml_declaration;
    if (Equal(p, "<!--", false))
        return e_xml_comment;
    if (Equal(p, "<![CDATA[", false))
        return e_xml_cdata;
    if (Equal(p, "<!", false))
        return e_xml_unknown;
    if (NameStart(p[1]))
        return e_xml_element;
    return e_xml_unknown;
}

const char* CTaXmlNestingWalk::ReadName(const char* p) const
{
    if (!*p || !NameStart(*p))
        return nullptr;
    while (*p && NameChar(*p))
        ++p;
    return p;
}

// Text up to a closing quote, read character by character.
const char* CTaXmlNestingWalk::QuotedText(const char* p, const char* end) const
{
    while (p && *p && !Equal(p, end, false))
        p = Step(p);
    if (!p || !*p)
        return nullptr;
    ++p;
    return *p ? p : nullptr;
}

// name = "value" | name = 'value' | name = value
const char* CTaXmlNestingWalk::Attribute(const char* p) const
{
    p = Skip(p);
    if (!*p)
        return nullptr;
    p = ReadName(p);
    if (!p || !*p)
        return nullptr;
    p = Skip(p);
    if (*p != '=')
        return nullptr;
    p = Skip(p + 1);
    if (!*p)
        return nullptr;
    if (*p == '\'')
        return QuotedText(p + 1, "'");
    if (*p == '"')
        return QuotedText(p + 1, "\"");
    while (*p && !STaXmlLexer::IsWhiteSpace(*p) && *p != '/' && *p != '>')
    {
        if (*p == '\'' || *p == '"')
            return nullptr;
        ++p;
    }
    return p;
}

// p at '<' of an element; after the tag, with `empty` set for "<name/>".
const char* CTaXmlNestingWalk::StartTag(const char* p, bool& empty, int& attributes) const
{
    attributes = 0;
    p = Skip(p + 1);
    p = ReadName(p);
    if (!p || !*p)
        return nullptr;
    while (p && *p)
    {
        p = Skip(p);
        if (!*p)
            return nullptr;
        if (*p == '/')
        {
            if (p[1] != '>')
                return nullptr;
            empty = true;
            return p + 2;
        }
        if (*p == '>')
        {
            empty = false;
            return p + 1;
        }
        p = Attribute(p);
        attributes += p ? 1 : 0;
    }
    return nullptr;
}

// p at "</"; after "</name >". The parser compares the name with the open
// element's; a mismatch stops it, so it need not be checked here.
const char* CTaXmlNestingWalk::EndTag(const char* p) const
{
    p += 2;
    while (*p && NameChar(*p))
        ++p;
    p = Skip(p);
    return *p == '>' ? p + 1 : nullptr;
}

// Character data up to the next '<' (white space condensed as the parser does).
const char* CTaXmlNestingWalk::TextRun(const char* p) const
{
    p = Skip(p);
    while (p && *p && !Equal(p, "<", false))
    {
        if (STaXmlLexer::IsWhiteSpace(*p))
            ++p;
        else
            p = Step(p);
    }
    return p && *p ? p : nullptr;
}

const char* CTaXmlNestingWalk::Declaration(const char* p) const
{
    p = Skip(p) + 5; // "<?xml"
    while (p && *p)
    {
        if (*p == '>')
            return p + 1;
        p = Skip(p);
        if (Equal(p, "version", true) || Equal(p, "encoding", true) || Equal(p, "standalone", true))
            p = Attribute(p);
        else
        {
            while (*p && *p != '>' && !STaXmlLexer::IsWhiteSpace(*p))
                ++p;
        }
    }
    return nullptr;
}

const char* CTaXmlNestingWalk::Comment(const char* p) const
{
    p = Skip(p) + 4; // "<!--"
    while (*p && !Equal(p, "-->", false))
        ++p;
    return *p ? p + 3 : nullptr;
}

const char* CTaXmlNestingWalk::Cdata(const char* p) const
{
    p = Skip(p) + 9; // "<![CDATA["
    while (*p && !Equal(p, "]]>", false))
        ++p;
    if (!*p)
        return nullptr;
    p += 3;
    return *p ? p : nullptr;
}

const char* CTaXmlNestingWalk::Unknown(const char* p) const
{
    p = Skip(p) + 1;
    while (*p && *p != '>')
        ++p;
    return *p ? p + 1 : nullptr;
}

STaXmlShape CTaXmlNestingWalk::Run(const char* text, const STaXmlShape& limits)
{
    STaXmlShape shape;
    int depth = 0;
    const char* p = Skip(text);
    while (p && *p)
    {
        if (depth > 0 && *p != '<')
            p = TextRun(p);
        else if (depth > 0 && Equal(p, "</", false))
        {
            p = EndTag(p);
            --depth;
        }
        else
        {
            const ETaXmlNodeKind kind = Identify(p);
            switch (kind)
            {
            case e_xml_none:
                return shape;
            case e_xml_element:
            {
                // An element is one level below the open ones as soon as the
                // parser enters it, whether its tag turns out sound or not.
                if (depth + 1 > shape.Depth)
                    shape.Depth = depth + 1;
                if (shape.Depth > limits.Depth)
                    return shape;
                bool empty = false;
                int attributes = 0;
                p = StartTag(p, empty, attributes);
                if (attributes > shape.Attributes)
                    shape.Attributes = attributes;
                if (shape.Attributes > limits.Attributes)
                    return shape;
                if (p && !empty)
                    ++depth;
                break;
            }
            case e_xml_declaration:
                p = Declaration(p);
                // The parser settles its encoding after the first declaration
                // at the top level.
                if (depth == 0 && m_utf8AfterDeclaration && m_encoding == TIXML_ENCODING_UNKNOWN)
                    m_encoding = TIXML_ENCODING_UTF8;
                break;
            case e_xml_comment:
                p = Comment(p);
                break;
            case e_xml_cdata:
                p = Cdata(p);
                break;
            case e_xml_unknown:
                p = Unknown(p);
                break;
            }
        }
        if (p)
            p = Skip(p);
    }
    return shape;
}

} // namespace

STaXmlShape TaMeasureXmlShape(const char* text, const STaXmlShape& limits)
{
    STaXmlShape shape;
    if (!text)
        return shape;
    const auto merge = [&shape](const STaXmlShape& other) {
        if (other.Depth > shape.Depth)
            shape.Depth = other.Depth;
        if (other.Attributes > shape.Attributes)
            shape.Attributes = other.Attributes;
    };
    const auto exceeded = [&shape, &limits]() {
        return shape.Depth > limits.Depth || shape.Attributes > limits.Attributes;
    };

    // Byte for byte: no byte-order mark and no UTF-8 declaration.
    merge(CTaXmlNestingWalk(TIXML_ENCODING_UNKNOWN, false).Run(text, limits));
    if (exceeded())
        return shape;

    // Multi-byte sequences only differ where a lead byte from 0xC0 up occurs.
    bool hasLeadBytes = false;
    for (const unsigned char* b = reinterpret_cast<const unsigned char*>(text); *b; ++b)
    {
        if (*b >= 0xC0)
        {
            hasLeadBytes = true;
            break;
        }
    }
    if (!hasLeadBytes)
        return shape;

    // UTF-8 from the start (a byte-order mark) or from the first declaration on.
    merge(CTaXmlNestingWalk(TIXML_ENCODING_UTF8, false).Run(text, limits));
    if (exceeded())
        return shape;
    merge(CTaXmlNestingWalk(TIXML_ENCODING_UNKNOWN, true).Run(text, limits));
    return shape;
}

int TaXmlNestingDepth(const char* text, int limit)
{
    STaXmlShape limits;
    limits.Depth = limit;
    limits.Attributes = 0x7FFFFFFF;
    return TaMeasureXmlShape(text, limits).Depth;
}
