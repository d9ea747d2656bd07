#include "TaGameEvents/TaEventManifest.h"

#include "core/TaStringPrimitives.h"
#include "files/TaFile.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "files/TaXmlNesting.h"

#include <tinyxml.h>

#include <cstdlib>
#include <cstring>

namespace
{

// NUL bytes after a text handed to TinyXML, whose UTF-8 reading may step past
// the terminator.
constexpr size_t TA_MANIFEST_TEXT_PADDING = 8;

// The names of the field types, indexed by code; null for codes no type has.
const char* const s_FieldTypeNames[] = {
    "UnicodeString", "Int8", "UInt8", "Int16", "UInt16", "Int32", "UInt32",
    "Int64", "UInt64", "Float", "Double", "Bool", nullptr, "GUID",
};

bool IsNamed(const TiXmlElement& element, const char* name) { return std::strcmp(element.Value(), name) == 0; }

// The text of the element's first child; empty when that is not text.
const char* ElementText(const TiXmlElement& element)
{
    const TiXmlNode* first = element.FirstChild();
    const TiXmlText* text = first != nullptr ? first->ToText() : nullptr;
    return text != nullptr ? text->Value() : "";
}

// An attribute's text, empty when the element lacks it.
const char* AttributeText(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value != nullptr ? value : "";
}

// The low byte of a decimal text.
uint8_t LowByte(const char* text) { return static_cast<uint8_t>(taStringToS32(text) & 0xFF); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" into the header's GUID; false,
// the header unchanged, for any other text.
bool ParseGuid(const char* text, STaEventManifestHeader& header)
{
    static const size_t s_groupEnds[5] = {8, 13, 18, 23, 36};
    if (std::strlen(text) != 36)
        return false;
    size_t group = 0;
    for (size_t i = 0; i < 36; ++i)
    {
        if (i == s_groupEnds[group])
        {
            if (text[i] != '-')
                return false;
            ++group;
        }
        else if (!IsHexDigit(text[i]))
            return false;
    }
    const TTaString<char> guid(text);
    header.GuidData1 = taStringHexToU32(guid.SubString(0, 8).GetText());
    header.GuidData2 = static_cast<uint16_t>(taStringHexToU32(guid.SubString(9, 4).GetText()));
    header.GuidData3 = static_cast<uint16_t>(taStringHexToU32(guid.SubString(14, 4).GetText()));
    // The fourth and fifth groups, two digits a byte, in text order.
    const TTaString<char> tail = guid.SubString(19, 4) + guid.SubString(24, 12);
    for (int32_t i = 0; i < 8; ++i)
        header.GuidData4[i] = static_cast<uint8_t>(taStringHexToU32(tail.SubString(2 * i, 2).GetText()));
    return true;
}

// Every element named "Event" anywhere below the document, counted without
// recursion.
int64_t CountEventElements(const TiXmlDocument& document)
{
    int64_t count = 0;
    const TiXmlElement* element = document.FirstChildElement();
    while (element != nullptr)
    {
        if (IsNamed(*element, "Event"))
            ++count;
        // Pre-order: the first child, else the next sibling of the element or
        // of the nearest ancestor that has one.
        const TiXmlElement* next = element->FirstChildElement();
        const TiXmlNode* climb = element;
        while (next == nullptr && climb != nullptr && climb != &document)
        {
            next = climb->NextSiblingElement();
            climb = climb->Parent();
        }
        element = next;
    }
    return count;
}

// Little-endian fields appended to a byte image.
class CTaLittleEndianWriter
{
public:
    explicit CTaLittleEndianWriter(std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    void Put(uint64_t value, int width)
    {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void U8(uint64_t value) { Put(value, 1); }
    void U16(uint64_t value) { Put(value, 2); }
    void U32(uint64_t value) { Put(value, 4); }
    void U64(uint64_t value) { Put(value, 8); }
    void Zeros(int count) { m_bytes.insert(m_bytes.end(), static_cast<size_t>(count), 0); }
    void Text(const TTaString<char>& text)
    {
        const char* characters = text.GetText();
        m_bytes.insert(m_bytes.end(), characters, characters + text.GetLength() + 1);
    }

private:
    std::vector<uint8_t>& m_bytes;
};

} // namespace

int32_t CTaEventManifest::GetFieldTypeFromName(const char* name)
{
    const int32_t count = static_cast<int32_t>(sizeof(s_FieldTypeNames) / sizeof(s_FieldTypeNames[0]));
    for (int32_t code = 0; name != nullptr && code < count; ++code)
    {
        if (s_FieldTypeNames[code] != nullptr && std::strcmp(s_FieldTypeNames[code], name) == 0)
            return code;
    }
    return -1;
}

void CTaEventManifest::Reset()
{
    m_header = STaEventManifestHeader();
    m_sProviderName = TTaString<char>();
    m_aRecords = CTaArray<STaEventManifestRecord>();
    m_aFieldTypes = CTaArray<uint8_t>();
    m_eventCount = 0;
    m_bProviderSeen = false;
    m_bSettingsSeen = false;
    m_bEventsSeen = false;
}

CTaEventManifest::EResult CTaEventManifest::Read(const TTaString<char>& path, std::string& reason)
{
    Reset();
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_read_binary, false) != e_file_system_error_none)
        return e_result_not_loaded;
    int size = 0;
    void* data = file.ReadEntireFile(size);
    file.Close();
    if (data == nullptr)
        return e_result_not_loaded;
    std::vector<char> padded(static_cast<size_t>(size) + TA_MANIFEST_TEXT_PADDING, 0);
    std::memcpy(padded.data(), data, static_cast<size_t>(size));
    std::free(data);
    return ParsePadded(padded.data(), reason);
}

CTaEventManifest::EResult CTaEventManifest::Parse(const char* text, std::string& reason)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    std::vector<char> padded(length + TA_MANIFEST_TEXT_PADDING, 0);
    if (length > 0)
        std::memcpy(padded.data(), text, length);
    return ParsePadded(padded.data(), reason);
}

CTaEventManifest::EResult CTaEventManifest::ParsePadded(const char* text, std::string& reason)
{
    Reset();
    // TinyXML nests by recursion and compares each attribute with the earlier
    // ones of its element: the limits of the script-tree loader keep it within
    // its stack and in linear time.
    STaXmlShape limits;
    limits.Depth = TA_SCRIPT_TREE_MAX_DEPTH;
    limits.Attributes = TA_XML_MAX_ATTRIBUTES;
    const STaXmlShape shape = TaMeasureXmlShape(text, limits);
    if (shape.Depth > limits.Depth || shape.Attributes > limits.Attributes)
        return e_result_not_loaded;
    TiXmlDocument document;
    document.Parse(text, nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error() || document.RootElement() == nullptr)
        return e_result_not_loaded;

    const int64_t events = CountEventElements(document);
    if (events > TA_EVENT_MANIFEST_MAX_EVENTS)
    {
        reason = "more than 65535 events";
        return e_result_refused;
    }
    m_eventCount = static_cast<int32_t>(events);
    if (!ReadElements(document.FirstChildElement(), reason))
        return e_result_refused;
    if (!m_bProviderSeen)
    {
        reason = "no Provider element";
        return e_result_refused;
    }
    if (!m_bEventsSeen)
    {
        // Without an Events element the counted events keep their numbers and
        // the constants of their records, with no name, version or field.
        m_aRecords = CTaArray<STaEventManifestRecord>();
        for (int32_t i = 0; i < m_eventCount; ++i)
            m_aRecords.Add(STaEventManifestRecord());
    }
    return e_result_read;
}

bool CTaEventManifest::ReadElements(const TiXmlElement* first, std::string& reason)
{
    for (const TiXmlElement* element = first; element != nullptr; element = element->NextSiblingElement())
    {
        bool ok = true;
        if (IsNamed(*element, "Provider"))
            ok = ReadProvider(*element, reason);
        else if (IsNamed(*element, "DefaultSettings"))
            ReadDefaultSettings(*element);
        else if (IsNamed(*element, "Events"))
            ok = ReadEvents(*element, reason);
        else
            ok = ReadElements(element->FirstChildElement(), reason);
        if (!ok)
            return false;
    }
    return true;
}

bool CTaEventManifest::ReadProvider(const TiXmlElement& provider, std::string& reason)
{
    if (m_bProviderSeen)
    {
        reason = "more than one Provider element";
        return false;
    }
    // The Provider sets every header value to its default, which would undo
    // settings read before it and the event count of records already laid out.
    if (m_bSettingsSeen || m_bEventsSeen)
    {
        reason = "the Provider element comes after DefaultSettings or Events";
        return false;
    }
    m_bProviderSeen = true;
    m_header = STaEventManifestHeader();
    bool named = false;
    for (const TiXmlElement* child = provider.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (IsNamed(*child, "Name"))
        {
            // The string table holds exactly one provider name, first.
            if (named)
            {
                reason = "more than one provider Name";
                return false;
            }
            named = true;
            m_sProviderName = ElementText(*child);
        }
        else if (IsNamed(*child, "Guid"))
        {
            if (!ParseGuid(ElementText(*child), m_header))
            {
                reason = "the provider Guid is not 8-4-4-4-12 hexadecimal digits";
                return false;
            }
        }
    }
    if (m_sProviderName.IsEmpty())
    {
        reason = "the Provider element has no Name";
        return false;
    }
    return true;
}

void CTaEventManifest::ReadDefaultSettings(const TiXmlElement& settings)
{
    m_bSettingsSeen = true;
    // Every keyword but the one each setting knows leaves the default.
    for (const TiXmlElement* child = settings.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        const char* text = ElementText(*child);
        if (IsNamed(*child, "UploadEnabled") && std::strcmp(text, "OnByDefault") == 0)
            m_header.Upload = 3;
        else if (IsNamed(*child, "PopulationSampleRate"))
            m_header.PopulationSampleRate = LowByte(text);
        else if (IsNamed(*child, "Latency") && std::strcmp(text, "RealTime") == 0)
            m_header.Latency = 2;
        else if (IsNamed(*child, "Priority") && std::strcmp(text, "Critical") == 0)
            m_header.Priority = 2;
    }
}

bool CTaEventManifest::ReadEvents(const TiXmlElement& events, std::string& reason)
{
    if (m_bEventsSeen)
    {
        reason = "more than one Events element";
        return false;
    }
    m_bEventsSeen = true;
    m_aRecords = CTaArray<STaEventManifestRecord>();
    for (int32_t i = 0; i < m_eventCount; ++i)
        m_aRecords.Add(STaEventManifestRecord());
    int32_t k = 0;
    for (const TiXmlElement* event = events.FirstChildElement("Event"); event != nullptr;
         event = event->NextSiblingElement("Event"), ++k)
    {
        // Every one of them was counted, so k stays below the record count.
        if (k >= m_aRecords.GetCount())
            break;
        STaEventManifestRecord& record = m_aRecords[k];
        record.Name = AttributeText(*event, "Name");
        for (const TiXmlElement* part = event->FirstChildElement(); part != nullptr; part = part->NextSiblingElement())
        {
            if (IsNamed(*part, "PartB"))
            {
                record.Version = TTaString<char>("0.7.") + AttributeText(*part, "Abbreviation") + "-";
                record.Version += AttributeText(*part, "Version");
                record.Version += ".";
            }
            else if (IsNamed(*part, "PartC"))
            {
                const char* version = AttributeText(*part, "Version");
                record.PartCVersion = LowByte(version);
                record.Version += version;
            }
            else
                continue;
            if (!ReadFields(*part, record, reason))
                return false;
        }
    }
    return true;
}

bool CTaEventManifest::ReadFields(const TiXmlElement& part, STaEventManifestRecord& record, std::string& reason)
{
    for (const TiXmlElement* fields = part.FirstChildElement("Fields"); fields != nullptr;
         fields = fields->NextSiblingElement("Fields"))
    {
        for (const TiXmlElement* field = fields->FirstChildElement("Field"); field != nullptr;
             field = field->NextSiblingElement("Field"))
        {
            const char* type = field->Attribute("Type");
            if (type == nullptr)
            {
                reason = std::string("a Field of event \"") + record.Name.GetText() + "\" has no Type";
                return false;
            }
            const int32_t code = GetFieldTypeFromName(type);
            if (code < 0)
            {
                reason = std::string("unknown field type \"") + type + "\"";
                return false;
            }
            if (record.FieldCount == TA_EVENT_MANIFEST_MAX_FIELDS)
            {
                reason = std::string("event \"") + record.Name.GetText() + "\" has more than 255 fields";
                return false;
            }
            ++record.FieldCount;
            m_aFieldTypes.Add(static_cast<uint8_t>(code & 0x1F));
        }
    }
    return true;
}

void CTaEventManifest::BuildImage(std::vector<uint8_t>& image) const
{
    image.clear();
    const uint64_t count = static_cast<uint64_t>(m_aRecords.GetCount());
    const uint64_t fieldsStart = TA_EVENT_MANIFEST_HEADER_SIZE + TA_EVENT_MANIFEST_RECORD_SIZE * count;
    const uint64_t stringsStart = fieldsStart + static_cast<uint64_t>(m_aFieldTypes.GetCount());
    CTaLittleEndianWriter out(image);

    out.U64(stringsStart);
    out.U32(m_header.GuidData1);
    out.U16(m_header.GuidData2);
    out.U16(m_header.GuidData3);
    for (uint8_t byte : m_header.GuidData4)
        out.U8(byte);
    out.U32(count);
    out.U32(0);
    out.U64(TA_EVENT_MANIFEST_HEADER_SIZE);
    out.U16(0);
    out.U8(m_header.Upload);
    out.U8(0);
    out.U8(m_header.PopulationSampleRate);
    out.U8(0);
    out.U8(m_header.Latency);
    out.U8(0);
    out.U8(m_header.Priority);
    out.Zeros(7);

    uint64_t field = fieldsStart;
    uint64_t string = stringsStart + static_cast<uint64_t>(m_sProviderName.GetLength()) + 1;
    for (int32_t k = 0; k < m_aRecords.GetCount(); ++k)
    {
        const STaEventManifestRecord& record = m_aRecords[k];
        const uint64_t name = string;
        const uint64_t version = name + static_cast<uint64_t>(record.Name.GetLength()) + 1;
        string = version + static_cast<uint64_t>(record.Version.GetLength()) + 1;
        out.U16(static_cast<uint64_t>(k) + 1);
        out.U8(record.PartCVersion);
        out.Zeros(3 + 2 + 8);
        out.U64(name);
        out.U64(version);
        out.U64(field);
        out.U8(static_cast<uint64_t>(record.FieldCount));
        const uint8_t constants[] = {0, 0, 2, 0, 0xFE, 0, 3, 0, 3};
        for (uint8_t byte : constants)
            out.U8(byte);
        out.Zeros(6);
        field += static_cast<uint64_t>(record.FieldCount);
    }
    for (uint8_t type : m_aFieldTypes)
        out.U8(type);
    out.Text(m_sProviderName);
    for (const STaEventManifestRecord& record : m_aRecords)
    {
        out.Text(record.Name);
        out.Text(record.Version);
    }
}

bool CTaEventManifest::Write(const TTaString<char>& path) const
{
    std::vector<uint8_t> image;
    BuildImage(image);
    CTaFile file;
    if (file.Open(path, e_file_system_open_mode_write_binary, false) != e_file_system_error_none)
        return false;
    const int size = static_cast<int>(image.size());
    if (image.size() > 0x7FFFFFFFu || file.Write(image.data(), size) != size)
    {
        file.Discard();
        return false;
    }
    // The finished file replaces the target only now.
    return file.Close() == e_file_system_error_none;
}
