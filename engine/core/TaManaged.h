// CTaManaged: the root of the engine's identified, reflected objects. It
// carries the object's identifier and the saved copies of its published
// values, and declares the virtual operations through which the pooled
// object managers, the editor's property sheets and the editor's play mode
// reach every object without knowing its class.
//
// Play mode: SaveVariables appends one snapshot per published member (the
// saved values are never cleared, so every call adds one more set);
// ResetVariables swaps every saved value back into its member, oldest set
// first, so the newest set decides the final values and a second reset puts
// back the values the members had before the first.
//
// Costs an identifier and an array of snapshots that allocates on the first
// save. Object kinds override the type, manager and pool identifiers, the
// type record and the published members.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"
#include "core/TaReflectionInformationSnapShot.h"
#include "core/TaRtti.h"

class CTaManaged
{
public:
    // The root record of the managed classes ("CTaManaged", no parent).
    static const CTaRTTI TYPE;

    // No saved values; copies the identifier.
    explicit CTaManaged(const CTaIdentifier& identifier = CTaIdentifier());
    // Copy the saved values element by element and the identifier.
    CTaManaged(const CTaManaged& other);
    CTaManaged& operator=(const CTaManaged& other);
    virtual ~CTaManaged();

    // Frees what the object holds before deletion; managers call it before
    // they delete an object. The base does nothing.
    virtual void Release();
    // The identifier of the object's kind, equal to its manager's managed
    // type identifier. The base: the identifier of the empty text.
    virtual const CTaIdentifier& GetTypeIdentifier() const;
    // The identifier of the manager owning objects of this kind. The base:
    // the identifier of the empty text.
    virtual const CTaIdentifier& GetManagerIdentifier() const;
    // Replaces the identifier (value and registered name).
    virtual void SetIdentifier(const CTaIdentifier& identifier);
    virtual const CTaIdentifier& GetIdentifier() const;
    // The pool (level or prefab) holding the object. The base: the
    // identifier of the empty text.
    virtual const CTaIdentifier& GetPoolIdentifier() const;
    // The class's TYPE record.
    virtual const CTaRTTI& GetRtti() const;
    // The class's published members; the base publishes none (a process-wide
    // empty array built on the first call).
    virtual const CTaArray<CTaReflectionInformation>& GetReflectionInformationArray() const;
    // Appends one snapshot of each published member's current value.
    virtual void SaveVariables();
    // BackUp on every saved snapshot, oldest first.
    virtual void ResetVariables();

    const CTaArray<CTaReflectionInformationSnapShot>& GetSavedValues() const { return m_savedValues; }

protected:
    CTaArray<CTaReflectionInformationSnapShot> m_savedValues;
    CTaIdentifier m_identifier;
};
