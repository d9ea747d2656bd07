// CTaXMLSaver: builds a small XML document section by section (elements with
// attributes) through TinyXML and saves it in TinyXML's printed form; an
// alternative to a script tree for simple XML outputs.
//
// The saver owns its TiXmlDocument. Sections nest through a stack of at most
// 32 entries whose bottom is the document itself and whose top is the current
// section. Saving writes to a temporary file next to the target and renames it
// into place, so a failed save leaves the previous file whole.
#pragma once

#include "core/TaString.h"

class TiXmlDocument;
class TiXmlNode;

class CTaXMLSaver
{
public:
    // Stack entries, the document included.
    static constexpr int MAX_SECTION_DEPTH = 32;

    CTaXMLSaver();
    CTaXMLSaver(const CTaXMLSaver&) = delete;
    CTaXMLSaver& operator=(const CTaXMLSaver&) = delete;
    virtual ~CTaXMLSaver();

    // Appends an element named `name` as the last child of the current section
    // and makes it current. With the stack full the element is still added but
    // the current section does not change.
    void beginSection(const TTaString<char>& name);
    void beginSection(const char* name);
    // Back to the enclosing section; nothing with only the document left.
    void endSection();
    // The current section's name (empty for the document itself).
    TTaString<char> getSectionName() const;

    // Sets the attribute `name` of the current section (an existing one is
    // replaced in place, a new one appended): "%f" (six decimals), "%d" or the
    // text. Ignored while no section is open.
    void addValue(const TTaString<char>& name, float value);
    void addValue(const TTaString<char>& name, int value);
    void addValue(const TTaString<char>& name, const TTaString<char>& value);

    // Writes the document to path; false when the file could not be written
    // (the previous file, if any, is then unchanged).
    bool save(const TTaString<char>& path);

    // Deletes the document; afterwards only destruction is meaningful (every
    // other operation does nothing).
    void clear();

private:
    TiXmlDocument* m_document = nullptr;
    TiXmlNode* m_sections[MAX_SECTION_DEPTH] = {};
    int m_sectionCount = 0;
};
