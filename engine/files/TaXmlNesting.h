// How deeply a text would make TinyXML nest elements, measured before the text
// is handed to TinyXML.
//
// TinyXML parses (and later deletes) nested elements recursively, a few stack
// frames per level, so a text of a few hundred kilobytes of "<a>" would exhaust
// the stack. The measure walks the text with TinyXML's own lexical helpers
// (white space, entities, UTF-8 sequence lengths, name characters) and follows
// the same structure its parser does: text runs, comments, CDATA sections,
// declarations, other "<!" and "<?" markup, attribute values in either quote,
// empty-element tags and end tags. TinyXML picks its encoding from a byte-order
// mark or from the first declaration, which changes how far a multi-byte
// character reaches; the walk is made for every encoding that can apply and the
// deepest result counts. Where TinyXML would stop with an error the walk simply
// goes on, which can only overstate the depth.
//
// Cost: one pass over the text (three when it holds bytes from 0xC0 up), no
// allocation.
#pragma once

// The deepest element nesting TinyXML would reach on the NUL-terminated text
// (an element directly inside the document is at level 1), counted up to
// limit + 1 (the walk stops there). The text must be followed by
// at least four further NUL bytes, as TinyXML's UTF-8 reading may step past the
// terminator.
int TaXmlNestingDepth(const char* text, int limit);
