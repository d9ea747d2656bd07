/*
 * Turns text into 64-bit identifiers and finds the text again for logs. Text is hashed with its
 * letters folded, then handed to the identifier manager, whose stored copy supplies the name
 * pointer. The debug functions ask the manager afresh instead of reading that pointer, so a name
 * registered after the identifier was made is still found.
 */
#include "core/TaIdentifier.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/TaChecksum.h"
#include "core/TaIdentifierManager.h"
#include "core/TaLog.h"

namespace
{
void TaIdentifierLogMissing(uint64_t value)
{
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GENERAL, 0, "MISSING DEBUG STRING FOR CRC64: <%016" PRIx64 ">", value);
}
} // namespace

CTaIdentifier::CTaIdentifier(uint64_t value)
    : m_value(value), m_name(CTaIdentifierManager::GetInstance()->FindNameForCrc64(value))
{
}

CTaIdentifier::CTaIdentifier(uint64_t value, const char* name) : m_value(value)
{
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    if (name == nullptr)
    {
        m_name = manager->FindNameForCrc64(value);
        return;
    }
    // Keep the manager's copy of the text: the caller's buffer may not
    // outlive this identifier.
    const size_t length = std::strlen(name);
    // Registered under the text's own hash, not under the value given. When the two differ, this
    // call does not make the name findable through m_value.
    m_name = manager->Register(name, length, CreateCrc64_ToLower(name, length, TA_CRC64_INITIAL));
}

void CTaIdentifier::Set(const char* text)
{
    if (text == nullptr)
        text = "";
    const size_t length = std::strlen(text);
    m_value = CreateCrc64_ToLower(text, length, TA_CRC64_INITIAL);
    m_name = CTaIdentifierManager::GetInstance()->Register(text, length, m_value);
}

void CTaIdentifier::Set(const TTaString<char>& text)
{
    Set(static_cast<const char*>(text));
}

CTaIdentifier CTaIdentifier::Append(const char* suffix) const
{
    if (suffix == nullptr)
        suffix = "";
    CTaIdentifierManager* manager = CTaIdentifierManager::GetInstance();
    const size_t suffixLength = std::strlen(suffix);

    CTaIdentifier result;
    // Continuing the CRC from this value gives the hash of the joined text: "b" continued from the
    // value of "a" equals the value of "ab".
    result.m_value = CreateCrc64_ToLower(suffix, suffixLength, m_value);

    // Register the joined text. Without a name for this value only the
    // suffix is registered, under its own hash.
    const char* base = manager->FindNameForCrc64(m_value);
    TTaString<char> joined(base);
    joined += suffix;
    manager->CheckCrc64ForUniqueness(joined, false);

    // Can be null when the base had no name, since only the suffix was registered then.
    result.m_name = manager->FindNameForCrc64(result.m_value);
    return result;
}

const char* CTaIdentifier::DebugCString() const
{
    const char* name = CTaIdentifierManager::GetInstance()->FindNameForCrc64(m_value);
    if (name == nullptr)
    {
        TaIdentifierLogMissing(m_value);
        return "<empty>";
    }
    return name;
}

TTaString<char> CTaIdentifier::DebugString() const
{
    const char* name = CTaIdentifierManager::GetInstance()->FindNameForCrc64(m_value);
    if (name == nullptr)
    {
        TaIdentifierLogMissing(m_value);
        char text[32];
        // The value 0x1F gives CRC<000000000000001F>: 21 characters and a NUL, within the 32
        // bytes.
        std::snprintf(text, sizeof(text), "CRC<%8.8X%8.8X>", static_cast<unsigned>(m_value >> 32),
                      static_cast<unsigned>(m_value & 0xFFFFFFFFu));
        return TTaString<char>(text);
    }
    return TTaString<char>(name);
}
