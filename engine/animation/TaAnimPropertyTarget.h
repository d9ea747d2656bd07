// TaAnimPropertyTarget.h -- property paths and property binding.
//
// A property track names what it animates with a text path, such as
// "self.position.x" or "layer(background).entity3(door).color". This file
// checks such paths, resolves them once through the objects' reflection
// information to the storage of one member (or of one float component of a
// member), remembers the binding in a property target and writes the animated
// value into it every frame, converted into the member's type.
//
// It also holds the animation module's error reporting: one process-wide
// callback (TaAnimationSetErrorCallback); without one, errors go to the engine
// log. Everything here runs on the main thread and is unguarded.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"

#include <cstdint>

class CTaAnimProperty;
class CTaAnimComponent;
class CTaManaged;
class CTaReflectionInformation;
class CTaAnimValueContainer;

// --- errors ------------------------------------------------------------------------

enum ETaAnimationErrorEnum : int32_t
{
    e_anim_error_none = 0,
    e_anim_error_generic = 1,
    e_anim_error_property_path = 2,  // a property path's syntax
    e_anim_error_no_conversion = 3,  // no conversion from a value type into a member's type
};

typedef void (*TaAnimationErrorCallback)(ETaAnimationErrorEnum code, const char* message);

// Installs the process-wide callback; null removes it.
void TaAnimationSetErrorCallback(TaAnimationErrorCallback callback);
// The callback when installed, else an error line (category 2, indent 0).
void TaAnimationError(ETaAnimationErrorEnum code, const char* message);

// "0X" and 16 upper-case hexadecimal digits. A null buffer means one
// process-wide static buffer, overwritten by each call; a buffer of fewer than
// 19 characters receives an empty text (when its size is not 0).
char* TaIdToCStr(uint64_t value, char* buffer, unsigned size);

// --- character classes -------------------------------------------------------------

// One class of characters: a NUL-terminated list and the mask they receive.
struct TaSemanticsDescStruct
{
    const char* m_pChars;
    uint32_t m_uMask;
};

// 256 masks, one per byte value; a character belongs to a class when its entry
// holds the class's bit.
struct TaSemanticsStruct
{
    TaSemanticsStruct() { Reset(); }
    TaSemanticsStruct(const TaSemanticsDescStruct* descs, int count) { SetSemantics(descs, count); }

    void Reset();
    // ORs the mask into the entry of each character (at most 256 of them);
    // nothing for a null text or a 0 mask.
    void AddSequence(const char* chars, uint32_t mask);
    void AddSemantics(const TaSemanticsDescStruct* descs, int count);
    void SetSemantics(const TaSemanticsDescStruct* descs, int count);
    // Every character, in byte order, whose entry shares a bit with the mask;
    // at most size - 1 of them, then a NUL. Nothing for a null buffer or size 0.
    void GetSemantics(uint32_t mask, char* buffer, int size) const;

    bool Has(unsigned char c, uint32_t mask) const { return (m_masks[c] & mask) != 0; }

    uint32_t m_masks[256];
};

// The 65 characters a property path may hold (mask 0x10).
extern const char* const g_propertyPathChars;
extern const TaSemanticsStruct g_propertyPathSems;
// Fifteen general text classes; kept for general scanning.
extern const TaSemanticsStruct g_defaultSems;

// A stack of up to 64 characters for a scanner of nested groups.
class CTaSemGroupsStack
{
public:
    static constexpr int CAPACITY = 64;

    // Ignored when 64 are held.
    void Push(char c)
    {
        if (m_count < static_cast<uint32_t>(CAPACITY))
            m_chars[m_count++] = c;
    }
    // The last pushed character; a space when empty.
    char Pop() { return m_count ? m_chars[--m_count] : ' '; }
    bool isEmpty() const { return m_count == 0; }
    uint32_t getSize() const { return m_count; }

private:
    uint32_t m_count = 0;
    char m_chars[CAPACITY] = {};
};

// --- paths -------------------------------------------------------------------------

// Checks a path's syntax; a length below 1 means the whole text. A failure is
// reported once (code 2) and gives false. Null and empty paths are valid.
bool TaCheckPropertyPath(const char* path, int length);

// One element of a path: name(argument).
struct TaPropertyPathElement
{
    static constexpr int TEXT_SIZE = 64; // 63 characters and the NUL

    char m_name[TEXT_SIZE] = {};
    char m_argument[TEXT_SIZE] = {};
    CTaIdentifier m_nameId;
    CTaIdentifier m_argumentId;
};

// Parses the element at text (text not null) and returns the position after
// it and its "." (the end of the text when it was the last).
const char* TaParsePropertyPathElement(const char* text, TaPropertyPathElement& element);

// --- targets -----------------------------------------------------------------------

class CTaPropertyTarget
{
public:
    struct BindDatasStruct
    {
        const CTaAnimProperty* m_pAnimProp = nullptr;
        const CTaAnimComponent* m_pAnimComp = nullptr;
        CTaManaged* m_pObject = nullptr;                  // null for a component binding
        const CTaReflectionInformation* m_pReflection = nullptr; // null for a component binding
        void* m_pValue = nullptr;                         // null while unresolved
        uint32_t m_uValueSize = 0;
        int32_t m_iValueType = -1;                        // 7 for a component binding
        // The pick id of the object whose storage is bound when that is not
        // the component's owner (0 otherwise): such an object may be destroyed
        // while the animation runs, and its storage is then never written.
        uint32_t m_uPickId = 0;
    };

    CTaPropertyTarget(CTaArray<CTaPropertyTarget*>* list, const BindDatasStruct& datas);
    // Leaves the registry and the owner list.
    ~CTaPropertyTarget();
    CTaPropertyTarget(const CTaPropertyTarget&) = delete;
    CTaPropertyTarget& operator=(const CTaPropertyTarget&) = delete;

    const CTaAnimProperty* GetAnimProp() const { return m_datas.m_pAnimProp; }
    const CTaAnimComponent* GetAnimComp() const { return m_datas.m_pAnimComp; }
    CTaManaged* GetObject() const { return m_datas.m_pObject; }
    const CTaReflectionInformation* GetReflection() const { return m_datas.m_pReflection; }
    void* GetValue() const { return m_datas.m_pValue; }
    uint32_t GetValueSize() const { return m_datas.m_uValueSize; }
    BindDatasStruct& GetBindDatas() { return m_datas; }
    const BindDatasStruct& GetBindDatas() const { return m_datas; }
    void SetObject(CTaManaged* object) { m_datas.m_pObject = object; }
    void SetReflectionInfo(const CTaReflectionInformation* reflection) { m_datas.m_pReflection = reflection; }
    // The track's path text; null without property or track.
    const char* GetPath() const;

    // Leaves the current owner list (when different) and joins the new one.
    void SetList(CTaArray<CTaPropertyTarget*>* list);

    CTaArray<CTaPropertyTarget*>* GetList() const { return m_pList; }
    CTaArray<CTaPropertyTarget*>* GetRegistryList() const { return m_pRegistryList; }
    void SetRegistryList(CTaArray<CTaPropertyTarget*>* list) { m_pRegistryList = list; }

private:
    CTaArray<CTaPropertyTarget*>* m_pList = nullptr;
    CTaArray<CTaPropertyTarget*>* m_pRegistryList = nullptr;
    BindDatasStruct m_datas;
};

// Resolves the binding from its animated property's track path.
bool Resolve(CTaPropertyTarget::BindDatasStruct& datas);
// Resolves the rest of a path against the binding's object.
bool ResolveManagedObjectProp(CTaPropertyTarget::BindDatasStruct& datas, const char* rest);
// Writes the animated property's value into the bound storage.
void UpdatePropertyTarget(const CTaPropertyTarget* target);

// The registry of every target: pending (unbound) and bound ones. It does not
// own the targets.
class CTaProperties : public CTaSingleton<CTaProperties>
{
    friend class CTaSingleton<CTaProperties>;

public:
    ~CTaProperties() { Clear(); }

    static bool Resolve(CTaPropertyTarget::BindDatasStruct& datas) { return ::Resolve(datas); }

    void Register(CTaPropertyTarget* target);
    void Unregister(CTaPropertyTarget* target);
    void Move(CTaPropertyTarget* target, CTaArray<CTaPropertyTarget*>* list);
    // Tries every pending target again; those that resolve become bound.
    void Resolve();
    // Writes every bound target.
    void Update();
    void Clear();

    const CTaArray<CTaPropertyTarget*>& GetPending() const { return m_pending; }
    const CTaArray<CTaPropertyTarget*>& GetBound() const { return m_bound; }

private:
    CTaProperties() = default;

    CTaArray<CTaPropertyTarget*> m_pending;
    CTaArray<CTaPropertyTarget*> m_bound;
};

// Removes value from the list by putting the last element in its place.
void TaAnimRemoveSwap(CTaArray<CTaPropertyTarget*>& list, CTaPropertyTarget* value);
