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

// True when the size bytes at text are exactly one well-formed document.
bool TaIsWellFormedXmlDocument(const char* text, size_t size);
