// Whether a text is one well-formed XML document, judged by expat, a strict
// (conforming, non-validating) parser, before a tool rewrites a file that it
// read through TinyXML.
//
// TinyXML reads some malformed texts leniently, and what it read then differs
// from what the file says: a second element after the root is dropped, an
// undefined entity ("&bogus;") turns into other text, an attribute value
// without quotes is taken up to the next blank. Writing such a tree back loses
// data, so the level updater refuses these files instead.
//
// Only the structure is judged, not the character encoding: TinyXML passes the
// bytes of any encoding through unchanged, so a text that is valid UTF-8 is read
// as UTF-8 and any other as single-byte characters, whatever it declares.
// A document type declaration with an internal subset is refused (its entities
// are expanded by expat but not by TinyXML), as is a reference to an entity that
// only an external definition could give.
//
// Cost: one pass of expat over the text, fed to it in pieces; no tree is
// built and the text is not copied whole.
#pragma once

#include <cstddef>

class CTaScriptTree;

// True when the size bytes at text are exactly one well-formed document.
bool TaIsWellFormedXmlDocument(const char* text, size_t size);

// The check above and the parse in one pass of expat: builds into tree (emptied
// first) the tree that CTaScriptTreeSerializerXML::ParsePadded builds from the
// same text, for a text that both judge alike. True only when the document is
// well-formed (as TaIsWellFormedXmlDocument judges it) and the tree is sure to
// match: the text is plain ASCII without carriage returns or character
// references (which the two parsers would read differently), holds no
// processing instruction or document type declaration, no name starting with
// ':', no tab or line feed inside an attribute value, and keeps within the
// serializer's nesting and attribute limits. Otherwise false, tree empty: the
// caller parses with the serializer and checks separately, as before.
//
// Character data is condensed as the serializer's parser does: white space at
// either end dropped, every inner run made one space, nothing for white space
// alone; CDATA sections are kept as they are, each a node of its own (an empty
// one too); comments are dropped but end the text before them.
bool TaParseWellFormedXmlTree(const char* text, size_t size, CTaScriptTree& tree);
