// CTaReflectionInformationSnapShot: the saved value of one published member
// of one object, for the editor's play mode: taken when play starts, swapped
// back in (BackUp) when it stops.
//
// Numbers, vectors, matrices, colours and Euler angles are kept in a
// CTaBasicVariant, an editable string in a text, a resource as a pointer (in
// a pointer-sized member of its own). Every other member type -- titles,
// embedded structures, read-only and wide strings, 64-bit numbers and object
// pointers -- is not captured, and BackUp leaves it alone.
//
// A snapshot holds a full copy of the member's record (about 250 bytes in
// all) and the object's address; it does not own the object.
#pragma once

#include "core/TaArray.h"
#include "core/TaBasicVariant.h"
#include "core/TaReflectionInformation.h"
#include "core/TaString.h"

class CTaReflectionInformationSnapShot
{
public:
    // A default record, no object, an empty value and text; BackUp does nothing.
    CTaReflectionInformationSnapShot();
    // Copies the record, keeps the object and captures the member's current value.
    CTaReflectionInformationSnapShot(const CTaReflectionInformation& information, void* object);
    CTaReflectionInformationSnapShot(const CTaReflectionInformationSnapShot& other);
    // Copies the record, the object pointer, the whole variant, the resource
    // and the text; assigning a snapshot to itself changes nothing.
    CTaReflectionInformationSnapShot& operator=(const CTaReflectionInformationSnapShot& other);
    virtual ~CTaReflectionInformationSnapShot();

    // Exchanges the saved value with the member's current value: the saved
    // value is written through the record (so a setter function runs) and the
    // value the member had becomes the saved one. Twice restores the state
    // before the first call.
    void BackUp();

    // For each object i and each record of informations[i], in order, a new
    // snapshot of that member of object i is appended to snapShots; the
    // caller owns the new snapshots. Objects without a list of records (or
    // lists without an object) are skipped.
    static void SaveReflectionInformation(CTaArray<CTaArray<CTaReflectionInformation>>& informations,
                                          CTaArray<void*> objects,
                                          CTaArray<CTaReflectionInformationSnapShot*>& snapShots);

    const CTaReflectionInformation& GetInformation() const { return m_information; }
    void* GetObject() const { return m_object; }
    const CTaBasicVariant& GetValue() const { return m_value; }
    CTaResource* GetResource() const { return m_resource; }
    const TTaString<char>& GetText() const { return m_text; }

private:
    CTaReflectionInformation m_information;
    void* m_object = nullptr;
    CTaBasicVariant m_value;
    CTaResource* m_resource = nullptr;
    TTaString<char> m_text;
};
