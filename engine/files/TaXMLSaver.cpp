#include "files/TaXMLSaver.h"

#include "core/TaStringPrimitives.h"
#include "files/TaFile.h"

#include <tinyxml.h>

CTaXMLSaver::CTaXMLSaver()
{
    m_document = new TiXmlDocument();
    m_sections[0] = m_document;
    m_sectionCount = 1;
}

CTaXMLSaver::~CTaXMLSaver()
{
    clear();
}

void CTaXMLSaver::beginSection(const char* name)
{
    if (!m_document)
        return;
    TiXmlNode* current = m_sections[m_sectionCount - 1];
    TiXmlNode* section = current->InsertEndChild(TiXmlElement(name ? name : ""));
    if (section && m_sectionCount < MAX_SECTION_DEPTH)
        m_sections[m_sectionCount++] = section;
}

void CTaXMLSaver::beginSection(const TTaString<char>& name)
{
    beginSection(name.GetText());
}

void CTaXMLSaver::endSection()
{
    if (m_sectionCount > 1)
        --m_sectionCount;
}

TTaString<char> CTaXMLSaver::getSectionName() const
{
    if (!m_document)
        return TTaString<char>();
    return TTaString<char>(m_sections[m_sectionCount - 1]->Value());
}

void CTaXMLSaver::addValue(const TTaString<char>& name, const TTaString<char>& value)
{
    if (!m_document)
        return;
    TiXmlElement* section = m_sections[m_sectionCount - 1]->ToElement();
    if (section)
        section->SetAttribute(name.GetText(), value.GetText());
}

void CTaXMLSaver::addValue(const TTaString<char>& name, float value)
{
    char text[TA_FLOAT_STRING_SIZE];
    taFloatToString(value, text);
    addValue(name, TTaString<char>(text));
}

void CTaXMLSaver::addValue(const TTaString<char>& name, int value)
{
    char text[TA_INT_STRING_SIZE];
    taIntToString(value, text);
    addValue(name, TTaString<char>(text));
}

bool CTaXMLSaver::save(const TTaString<char>& path)
{
    if (!m_document)
        return false;
    // TinyXML's printed form (four spaces per level, its own escaping), the
    // same text its SaveFile writes, committed through the file layer.
    TiXmlPrinter printer;
    m_document->Accept(&printer);
    const size_t length = printer.Size();
    if (length > 0x7FFFFFFFu)
        return false;
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_write_text, false) != e_file_system_error_none)
        return false;
    const int size = static_cast<int>(length);
    if (file.Write(printer.CStr(), size) != size)
    {
        file.Discard();
        return false;
    }
    return file.Close() == e_file_system_error_none;
}

void CTaXMLSaver::clear()
{
    delete m_document;
    m_document = nullptr;
    m_sectionCount = 0;
}
