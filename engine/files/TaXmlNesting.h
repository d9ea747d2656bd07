// How deeply a text would make TinyXML nest elements, and how many attributes
// it would put on one element, measured before the text is handed to TinyXML.
//
// TinyXML parses (and later deletes) nested elements recursively, a few stack
// frames per level, so a text of a few hundred kilobytes of "<a>" would exhaust
// the stack; and it checks every attribute against the earlier ones of its
// element, so a single element with a million attributes would take hours. The measure walks the text with TinyXML's own lexical helpers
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

// What a text would make TinyXML build: the deepest element nesting (an
// element directly inside the document is at level 1) and the most attributes
// on one element (TinyXML checks each new attribute against all earlier ones
// of its element, so that count costs quadratic time).
struct STaXmlShape
{
    int Depth = 0;
    int Attributes = 0;
};

// Measures the NUL-terminated text; the walk stops as soon as a value exceeds
// its limit (the value is then limit + 1 or more). The text must be followed
// by at least four further NUL bytes, as TinyXML's UTF-8 reading may step past
// the terminator.
STaXmlShape TaMeasureXmlShape(const char* text, const STaXmlShape& limits);

// The nesting alone, counted up to limit + 1.
int TaXmlNestingDepth(const char* text, int limit);
