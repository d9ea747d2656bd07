/*
 * Supplies the base behaviour that derived classes override, mostly empty identifiers and an empty
 * member list, and keeps the snapshots that SaveVariables appends and ResetVariables later
 * replays.
 */
#include "core/TaManaged.h"

#include "core/TaId.h"

const CTaRTTI CTaManaged::TYPE("CTaManaged", nullptr);

CTaManaged::CTaManaged(const CTaIdentifier& identifier)
    : m_identifier(identifier)
{
}

CTaManaged::CTaManaged(const CTaManaged& other)
    : m_savedValues(other.m_savedValues), m_identifier(other.m_identifier)
{
}

CTaManaged& CTaManaged::operator=(const CTaManaged& other)
{
    // Returning early keeps the snapshot array from being assigned to itself.
    if (&other == this)
        return *this;
    m_savedValues = other.m_savedValues;
    m_identifier = other.m_identifier;
    return *this;
}

CTaManaged::~CTaManaged() = default;

void CTaManaged::Release()
{
}

const CTaIdentifier& CTaManaged::GetTypeIdentifier() const
{
    // The caller gets a reference, so it must name a lasting object; a temporary would dangle.
    return TAID::GetSingleton()->empty_identifier;
}

const CTaIdentifier& CTaManaged::GetManagerIdentifier() const
{
    return TAID::GetSingleton()->empty_identifier;
}

void CTaManaged::SetIdentifier(const CTaIdentifier& identifier)
{
    m_identifier = identifier;
}

const CTaIdentifier& CTaManaged::GetIdentifier() const
{
    return m_identifier;
}

const CTaIdentifier& CTaManaged::GetPoolIdentifier() const
{
    return TAID::GetSingleton()->empty_identifier;
}

const CTaRTTI& CTaManaged::GetRtti() const
{
    return TYPE;
}

const CTaArray<CTaReflectionInformation>& CTaManaged::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_empty;
    return s_empty;
}

void CTaManaged::SaveVariables()
{
    // Offsets are relative to the address of the complete object, whatever
    // base class CTaManaged is inside it.
    void* object = dynamic_cast<void*>(this);
    // This virtual call picks the most derived class's list, matching the complete-object address
    // above; an empty list adds no snapshots.
    const CTaArray<CTaReflectionInformation> informations = GetReflectionInformationArray();
    for (int32_t i = 0; i < informations.GetCount(); ++i)
        m_savedValues.Add(CTaReflectionInformationSnapShot(informations[i], object));
}

void CTaManaged::ResetVariables()
{
    // Order matters: for a member saved at 1 and then at 2, the later snapshot runs last and
    // leaves 2.
    for (int32_t i = 0; i < m_savedValues.GetCount(); ++i)
        m_savedValues[i].BackUp();
}
