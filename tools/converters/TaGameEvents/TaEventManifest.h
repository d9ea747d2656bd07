// CTaEventManifest: the binary event manifest "events.bin" of XboxOne, built
// from an XML event manifest (".man") that declares the game's telemetry
// provider, its default settings and its events with their typed fields.
//
// File layout, every number little-endian, offsets from the start of the file:
//   header        56 bytes (TA_EVENT_MANIFEST_HEADER_SIZE), fields below;
//   event records 56 bytes each, in event order (from number 1);
//   field types   one byte per field of every event, the events' runs back to
//                 back, each byte an ETaEventFieldType in its low five bits;
//   strings       NUL-terminated: the provider's name, then each event's name
//                 and version string "0.7.<PartB abbreviation>-<PartB
//                 version>.<PartC version>".
//   header:  0 u64 string-table offset   8 u32 GUID group 1   12 u16 group 2
//           14 u16 group 3   16 u8[8] groups 4 and 5 (two hexadecimal digits a
//           byte, text order)   24 u32 event count   28 u32 0   32 u64 first
//           record offset (56)   40 u16 0   42 u8 upload (3)   43 u8 0
//           44 u8 population sample rate (100)   45 u8 0   46 u8 latency (2)
//           47 u8 0   48 u8 priority (2)   49 u8[7] 0
//   record:  0 u16 event number   2 u8 PartC version   3..15 0   16 u64 name
//           offset   24 u64 version offset   32 u64 first field-type offset
//           40 u8 field count   41 0   42 0   43 2   44 0   45 0xFE   46 0
//           47 3   48 0   49 3   50..55 0
//
// The manifest is read with TinyXML. Element names compare exactly. A
// manifest the layout cannot hold is refused (Read says why): no Provider
// element, or one without or with several Name elements, several Provider
// elements, a Provider after DefaultSettings or Events, several Events
// elements, a Guid other than five groups of 8-4-4-4-12 hexadecimal digits, a
// Field without a Type or with an unknown one, more than 255 fields in one
// event, more than 65,535 events. An attribute the reader looks for and does
// not find counts as the empty text (0 as a number); so does the text of an
// element whose first child is not text.
//
// Cost: the manifest's text, its TinyXML document and the compiled pieces (a
// few bytes per field, two strings per event) are held at once while reading.
#pragma once

#include "core/TaArray.h"
#include "core/TaString.h"

#include <cstdint>
#include <string>
#include <vector>

class TiXmlElement;

constexpr uint32_t TA_EVENT_MANIFEST_HEADER_SIZE = 56;
constexpr uint32_t TA_EVENT_MANIFEST_RECORD_SIZE = 56;
constexpr int32_t TA_EVENT_MANIFEST_MAX_FIELDS = 255;
constexpr int32_t TA_EVENT_MANIFEST_MAX_EVENTS = 65535;

// The type of an event field, stored in the low five bits of its byte.
enum ETaEventFieldType : uint8_t
{
    e_event_field_unicode_string = 0,
    e_event_field_int8 = 1,
    e_event_field_uint8 = 2,
    e_event_field_int16 = 3,
    e_event_field_uint16 = 4,
    e_event_field_int32 = 5,
    e_event_field_uint32 = 6,
    e_event_field_int64 = 7,
    e_event_field_uint64 = 8,
    e_event_field_float = 9,
    e_event_field_double = 10,
    e_event_field_bool = 11,
    e_event_field_guid = 13
};

// The header's values; the fixed fields are written by BuildImage.
struct STaEventManifestHeader
{
    uint32_t GuidData1 = 0;
    uint16_t GuidData2 = 0;
    uint16_t GuidData3 = 0;
    uint8_t GuidData4[8] = {};
    uint8_t Upload = 3;
    uint8_t PopulationSampleRate = 100;
    uint8_t Latency = 2;
    uint8_t Priority = 2;
};

// One event: its record's values and its strings.
struct STaEventManifestRecord
{
    uint8_t PartCVersion = 0;
    int32_t FieldCount = 0;
    TTaString<char> Name;
    TTaString<char> Version;
};

class CTaEventManifest
{
public:
    enum EResult : int32_t
    {
        e_result_read = 0,
        e_result_not_loaded = 1, // the file could not be read or parsed
        e_result_refused = 2     // well-formed, but the layout cannot hold it
    };

    // The code of a manifest field type name ("Int32", ...), -1 for none.
    static int32_t GetFieldTypeFromName(const char* name);

    // Reads the manifest file; for e_result_refused, reason says why.
    EResult Read(const TTaString<char>& path, std::string& reason);
    // The same from the manifest's text.
    EResult Parse(const char* text, std::string& reason);

    // The bytes of events.bin.
    void BuildImage(std::vector<uint8_t>& image) const;
    // Writes events.bin (through a temporary file renamed into place); false
    // when it could not be written completely.
    bool Write(const TTaString<char>& path) const;

    const STaEventManifestHeader& GetHeader() const { return m_header; }
    const TTaString<char>& GetProviderName() const { return m_sProviderName; }
    const CTaArray<STaEventManifestRecord>& GetRecords() const { return m_aRecords; }
    const CTaArray<uint8_t>& GetFieldTypes() const { return m_aFieldTypes; }

private:
    // Reads text that is followed by at least four further NUL bytes.
    EResult ParsePadded(const char* text, std::string& reason);
    // The walk over first and its following sibling elements.
    bool ReadElements(const TiXmlElement* first, std::string& reason);
    bool ReadProvider(const TiXmlElement& provider, std::string& reason);
    void ReadDefaultSettings(const TiXmlElement& settings);
    bool ReadEvents(const TiXmlElement& events, std::string& reason);
    // The fields of one part (PartB or PartC) of an event.
    bool ReadFields(const TiXmlElement& part, STaEventManifestRecord& record, std::string& reason);
    void Reset();

    STaEventManifestHeader m_header;
    TTaString<char> m_sProviderName;
    CTaArray<STaEventManifestRecord> m_aRecords;
    CTaArray<uint8_t> m_aFieldTypes;
    int32_t m_eventCount = 0; // "Event" elements anywhere in the document
    bool m_bProviderSeen = false;
    bool m_bSettingsSeen = false;
    bool m_bEventsSeen = false;
};
