// CTaScriptTreeSerializerXML: the authored, text form of script trees
// (projects, levels, prefabs, build files, editor settings...). Text is parsed
// by TinyXML; trees are printed by a small printer of our own.
//
// Parsing: the document's first element becomes the root node; an element is
// a node named by the identifier of its tag (letter case ignored), its
// attributes become text attributes in document order, character data (CDATA
// included) becomes a child node with the default identifier holding the
// text, comments are dropped, anything else becomes a node named by TinyXML's
// value for it. TinyXML condenses white space, so white space between elements
// yields nothing. Text that would nest elements deeper than
// TA_SCRIPT_TREE_MAX_DEPTH, or put more than TA_XML_MAX_ATTRIBUTES on one
// element, is refused before TinyXML sees it. At the peak of a load the file
// is held as bytes and as TinyXML's document; the tree is built from the
// document while the document is taken apart, so the two share the memory.
//
// Printing: no declaration, one element per line, four spaces of indentation
// per level, a line break after every element, attribute values escaped for
// '&', '<' and '"' (nothing else). Names are the identifiers' registered names
// (lower case). A name that cannot be written as an XML name the parser reads
// back to the same identifier -- one the identifier manager does not know, the
// empty name, or one with characters names cannot hold -- is written as
// "CRC_" and 16 upper-case hexadecimal digits of the value (high half first),
// which the parser turns back into exactly that identifier. XML allows an
// attribute name once per element, so a node's second and later attributes
// of one identifier are written with another spelling of the name that reads
// back to the same identifier: the letters' case changed, or the "CRC_" form
// followed by '_' and a count. An attribute whose identifier's
// registered name is white space followed by a plain name (a line feed and a
// tab, say) is written as that name placed after that white space, in place
// of the single space before it; it reads back as the plain name. Character-data
// nodes (default identifier, text, no attributes or children) are printed as
// their text on a line of its own (escaped for '&' and '<'; as a CDATA section
// when white space would otherwise be condensed or when plain text was printed
// just before, since the parser would join the two), so that printing and
// parsing again gives the same tree.
#pragma once

#include "core/TaString.h"
#include "files/TaFileHandle.h"
#include "files/TaScriptTree.h"

#include <cstddef>
#include <string>

class TiXmlNode;

// The most attributes the XML parser accepts on one element (TinyXML's check
// for repeated names costs time quadratic in their number).
constexpr int TA_XML_MAX_ATTRIBUTES = 1024;
// NUL bytes that must follow a text handed to TinyXML: its UTF-8 reading can
// step up to three bytes past the terminator.
constexpr size_t TA_XML_TEXT_PADDING = 8;

class CTaScriptTreeSerializerXML
{
public:
    CTaScriptTreeSerializerXML() = default;
    CTaScriptTreeSerializerXML(const CTaScriptTreeSerializerXML&) = default;
    CTaScriptTreeSerializerXML& operator=(const CTaScriptTreeSerializerXML&) = default;
    virtual ~CTaScriptTreeSerializerXML() = default;

    // The XML serializer answers true to all four.
    virtual bool SupportLoad() const { return true; }
    virtual bool SupportSave() const { return true; }
    virtual bool SupportParse() const { return true; }
    virtual bool SupportDump() const { return true; }

    // Opens the path (registered big files first, then the disk) and loads it.
    virtual bool Load(CTaScriptTree& tree, const TTaString<char>& path);
    // Reads the open file from its position to its end as text (up to a first
    // NUL) and parses it; the handle stays open. False for an empty file or a
    // short read (tree untouched) and as Parse.
    virtual bool LoadXmlFromFileHandle(CTaScriptTree& tree, CTaFileHandle* handle);
    // Empties the tree, then builds it from the text. False when the text is
    // not well-formed, has no root element, nests too deeply or has too many
    // attributes on one element; the tree is then empty.
    virtual bool Parse(CTaScriptTree& tree, const TTaString<char>& text);
    // Parse for text the caller already holds, without copying it: the text
    // ends at its first NUL, and at least TA_XML_TEXT_PADDING NUL bytes must
    // follow its last byte.
    bool ParsePadded(CTaScriptTree& tree, const char* text);
    // False when the text (padded as for ParsePadded) would nest elements
    // deeper than TA_SCRIPT_TREE_MAX_DEPTH or put more than
    // TA_XML_MAX_ATTRIBUTES on one element, as the parse measures them.
    static bool IsWithinParseLimits(const char* text);
    // Prints the tree to path (through a temporary file renamed into place).
    // False, with any previous file left whole, when the tree has no root or
    // the file could not be written.
    virtual bool Save(CTaScriptTree& tree, const TTaString<char>& path);
    // Prints the tree into text. False, text unchanged, without a root.
    virtual bool Dump(CTaScriptTree& tree, TTaString<char>& text);

    // The name Dump writes for an identifier: its registered name, or the
    // "CRC_" form when that would not read back as the same identifier.
    static std::string GetXmlName(const CTaIdentifier& identifier);
    // The identifier a name read from XML stands for (the inverse of
    // GetXmlName).
    static CTaIdentifier GetIdentifierFromXmlName(const char* name);
    // Appends text escaped as the printer escapes attribute values ('&', '<'
    // and '"'), for writers that print XML of their own.
    static void AppendEscapedAttribute(std::string& out, const char* text);

protected:
    // Fills node (and the nodes below it) from the TinyXML node and its
    // descendants, deleting each descendant from the document once it is
    // converted (source itself stays, childless); nothing when either is null.
    void ParseTiXmlNode(TiXmlNode* source, CTaScriptTreeNode* node);
    // Appends the printed subtree of node at the given indentation depth; false
    // for a null node.
    bool RecursiveDump(const CTaScriptTreeNode* node, std::string& out, int depth);
    bool RecursiveDump(const CTaScriptTreeNode* node, TTaString<char>& out, int depth);
};
