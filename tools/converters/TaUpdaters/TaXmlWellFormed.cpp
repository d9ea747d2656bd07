#include "TaUpdaters/TaXmlWellFormed.h"

#include <expat.h>

#include <climits>
#include <cstdint>

namespace
{

// True when the bytes form valid UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool TaXmlIsUtf8(const unsigned char* text, size_t size)
{
    size_t i = 0;
    while (i < size)
    {
        const unsigned char lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t value = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            value = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            value = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            value = lead & 0x07;
        }
        else
            return false;
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((text[i + k] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (text[i + k] & 0x3F);
        }
        if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (length == 4 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// Bytes handed to expat at a time.
constexpr size_t TA_XML_CHECK_PIECE = 64 * 1024;

struct STaXmlCheck
{
    XML_Parser Parser = nullptr;
    bool Refused = false;
};

void XMLCALL TaXmlOnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int hasInternalSubset)
{
    STaXmlCheck* check = static_cast<STaXmlCheck*>(data);
    if (hasInternalSubset != 0)
    {
        check->Refused = true;
        XML_StopParser(check->Parser, XML_FALSE);
    }
}

void XMLCALL TaXmlOnSkippedEntity(void* data, const XML_Char*, int)
{
    STaXmlCheck* check = static_cast<STaXmlCheck*>(data);
    check->Refused = true;
    XML_StopParser(check->Parser, XML_FALSE);
}

} // namespace

bool TaIsWellFormedXmlDocument(const char* text, size_t size)
{
    if (text == nullptr || size == 0 || size > static_cast<size_t>(INT_MAX))
        return false;
    const bool utf8 = TaXmlIsUtf8(reinterpret_cast<const unsigned char*>(text), size);
    // The given encoding overrides the document's declaration.
    XML_Parser parser = XML_ParserCreate(utf8 ? "UTF-8" : "ISO-8859-1");
    if (parser == nullptr)
        return false;
    STaXmlCheck check;
    check.Parser = parser;
    XML_SetUserData(parser, &check);
    XML_SetStartDoctypeDeclHandler(parser, &TaXmlOnDoctype);
    XML_SetSkippedEntityHandler(parser, &TaXmlOnSkippedEntity);
    // Fed in pieces: expat copies what it is given into a buffer of its own
    // before parsing, and a whole level would be held a second time.
    XML_Status status = XML_STATUS_OK;
    size_t done = 0;
    do
    {
        const size_t piece = size - done < TA_XML_CHECK_PIECE ? size - done : TA_XML_CHECK_PIECE;
        const XML_Bool last = done + piece == size ? XML_TRUE : XML_FALSE;
        status = XML_Parse(parser, text + done, static_cast<int>(piece), last);
        done += piece;
    } while (status == XML_STATUS_OK && done < size);
    XML_ParserFree(parser);
    return status == XML_STATUS_OK && !check.Refused;
}
