// CTaScriptTreeNode: one node of a script tree -- an identifier (the node's
// name), attributes held by value in insertion order (duplicates allowed), the
// child nodes it owns in insertion order, and character data (set only by the
// XML parser).
//
// Every lookup compares identifiers by their 64-bit value and takes the first
// match in list order; lists are searched linearly (files have tens to
// thousands of nodes, and callers read each attribute once). Typed getters
// parse the attribute's text on every call, the same way in every locale.
//
// Ownership: a node owns its children, but its destructor releases only its
// own members -- a subtree is deleted through Empty() (or the tree's). The
// removals hand the child to the caller without deleting it. A node has no
// link to its parent. Copies are deep.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaObjectArena.h"
#include "core/TaString.h"
#include "files/TaScriptTreeAttribute.h"

#include <new>

class CTaVector2;
class CTaVector3;
class CTaQuaternion;

class CTaScriptTreeNode
{
public:
    // Named by the identifier of the empty name.
    CTaScriptTreeNode();
    explicit CTaScriptTreeNode(const CTaIdentifier& identifier);
    // A deep copy.
    CTaScriptTreeNode(const CTaScriptTreeNode& other);
    // Deletes every child, then becomes a deep copy of other (other may be a
    // descendant of this node).
    CTaScriptTreeNode& operator=(const CTaScriptTreeNode& other);
    // Releases the node's own members, not its children (see Empty).
    virtual ~CTaScriptTreeNode() = default;

    // Nodes come from the object arena current on the thread (a large file's
    // load), else from the heap (see CTaObjectArena).
    static void* operator new(size_t size)
    {
        if (void* memory = CTaObjectArena::Allocate(size))
            return memory;
        throw std::bad_alloc();
    }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return CTaObjectArena::Allocate(size); }
    static void operator delete(void* memory) noexcept { CTaObjectArena::Release(memory); }
    static void operator delete(void* memory, const std::nothrow_t&) noexcept { CTaObjectArena::Release(memory); }

    // Copies the identifier, the attributes (raw values included) and the text,
    // then appends a deep copy of each of the source's children after the
    // children this node already has.
    void Copy(const CTaScriptTreeNode* source);

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }

    const TTaString<char>& GetText() const { return m_sText; }
    TTaString<char>& GetText() { return m_sText; }
    // A copy of text; null or "" leaves the text empty.
    void SetText(const char* text);

    // --- attributes ---------------------------------------------------------

    int GetAttributeCount() const { return m_aAttributes.GetCount(); }
    // 0 <= index < count is the caller's duty.
    const CTaScriptTreeAttribute& GetAttribute(int index) const { return m_aAttributes[index]; }
    CTaScriptTreeAttribute& GetAttribute(int index) { return m_aAttributes[index]; }
    // Appends a copy (raw value included); an earlier attribute with the same
    // identifier stays first for lookups.
    void AddAttribute(const CTaScriptTreeAttribute& attribute);
    // The same, taking over the attribute's text instead of copying it.
    void AddAttribute(CTaScriptTreeAttribute&& attribute);
    // Appends the attribute CTaScriptTreeAttribute::Set makes of these, taking
    // over the text (loaders; no temporary attribute).
    void AddAttribute(const CTaIdentifier& identifier, TTaString<char>&& value, CTaScriptTreeAttribute::EType type);
    // Makes room for `count` attributes in all (loaders that know the count).
    void ReserveAttributes(int count);
    const CTaScriptTreeAttribute* FindAttribute(const CTaIdentifier& identifier) const;
    CTaScriptTreeAttribute* FindAttribute(const CTaIdentifier& identifier);
    // Removes the first attribute equal to attribute (identifier, text, type and
    // raw value), keeping the order of the rest.
    void RemoveAttribute(const CTaScriptTreeAttribute& attribute);

    // --- children -------------------------------------------------------------

    int GetChildCount() const { return m_aChildren.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaScriptTreeNode* GetChild(int index) const { return m_aChildren[index]; }
    // The node takes ownership.
    void AddChild(CTaScriptTreeNode* child);
    // A new child named identifier with the float attributes red, green and blue.
    void AddChild(const CTaIdentifier& identifier, const CTaRGB<float>& color);
    // Appends every pointer in order; the node takes ownership of the nodes.
    void AddChildrenArray(CTaArray<CTaScriptTreeNode*> children);
    // Makes room for `count` children in all (loaders that know the count).
    void ReserveChildren(int count);
    // Take the child out of the list, keeping the order; the caller owns it.
    void RemoveChild(int index);
    void RemoveChild(CTaScriptTreeNode* child);
    void RemoveChildrenById(const CTaIdentifier& identifier);
    // Takes out the children at the given indexes (any order; repeats and
    // indexes outside the list are ignored) in one pass, keeping the order of
    // the rest; the caller owns them. The same list as one RemoveChild(int)
    // per index from the highest down, without a shift per removal (walks that
    // move or delete many children of one node collect their indexes and
    // remove them at the end). Sorts indexes.
    void RemoveChildrenAt(CTaArray<int>& indexes);

    CTaScriptTreeNode* FindChild(const CTaIdentifier& identifier) const;
    int GetChildrenCountById(const CTaIdentifier& identifier) const;
    // Empties out, then appends every direct child with that identifier in order.
    void GetChildrenByIdArray(const CTaIdentifier& identifier, CTaArray<CTaScriptTreeNode*>& out) const;
    void GetChildrenByIdArray(const CTaIdentifier& identifier, CTaArray<const CTaScriptTreeNode*>& out) const;

    // The first direct child whose attribute `attribute` holds a text that,
    // hashed as an identifier (letter case ignored; the text is registered with
    // the identifier manager), equals value. A child without the attribute
    // matches the identifier of the empty text. With recursive set, each child's
    // subtree is searched right after the child itself (pre-order).
    CTaScriptTreeNode* FindChildByAttribute(const CTaIdentifier& attribute, const CTaIdentifier& value) const;
    CTaScriptTreeNode* FindChildByAttribute(const CTaIdentifier& attribute, const CTaIdentifier& value,
                                            bool recursive) const;
    // The same among the direct children named child.
    const CTaScriptTreeNode* FindChildByIdAndAttributeValue(const CTaIdentifier& child, const CTaIdentifier& attribute,
                                                            const CTaIdentifier& value) const;
    CTaScriptTreeNode* FindChildByIdAndAttributeValue(const CTaIdentifier& child, const CTaIdentifier& attribute,
                                                      const CTaIdentifier& value);

    // Deletes every descendant and empties the child list; the node's own
    // identifier, attributes and text stay. Works without recursion, so any
    // depth can be deleted.
    void Empty();

    // Identifiers, attributes (pairwise, in order), texts and children
    // (pairwise, in order, recursively) all equal.
    bool operator==(const CTaScriptTreeNode& other) const;
    bool operator!=(const CTaScriptTreeNode& other) const { return !(*this == other); }

    // --- typed attribute getters ---------------------------------------------
    // "Text" is the value of the first attribute with the identifier. The forms
    // with an output parameter leave it untouched whenever they return false.

    // The text, or the shared empty string when absent.
    const TTaString<char>& GetAttributeValueAsString(const CTaIdentifier& identifier) const;
    bool GetAttributeValueAsString(const CTaIdentifier& identifier, TTaString<char>& out) const;
    bool GetAttributeValueAsWString(const CTaIdentifier& identifier, TTaString<wchar_t>& out) const;

    // Decimal (leading white space, optional sign, digits); 0 without digits.
    int GetAttributeValueAsInt(const CTaIdentifier& identifier) const;
    int GetAttributeValueAsIntDefault(const CTaIdentifier& identifier, int defaultValue) const;
    // As "%d": false when no number is read.
    bool GetAttributeValueAsInt(const CTaIdentifier& identifier, int& out) const;

    // Decimal floating point narrowed to float; 0 without a number.
    float GetAttributeValueAsFloat(const CTaIdentifier& identifier) const;
    float GetAttributeValueAsFloatDefault(const CTaIdentifier& identifier, float defaultValue) const;
    // As "%f": false when no number is read.
    bool GetAttributeValueAsFloat(const CTaIdentifier& identifier, float& out) const;

    // As "%lli" (0x hexadecimal, leading 0 octal, else decimal), as unsigned.
    unsigned long long GetAttributeValueAsU64(const CTaIdentifier& identifier) const;
    bool GetAttributeValueAsU64(const CTaIdentifier& identifier, unsigned long long& out) const;

    // True exactly for the texts "1" and "true".
    bool GetAttributeValueAsBool(const CTaIdentifier& identifier) const;
    bool GetAttributeValueAsBoolDefault(const CTaIdentifier& identifier, bool defaultValue) const;
    bool GetAttributeValueAsBool(const CTaIdentifier& identifier, bool& out) const;

    // White-space separated "%f" numbers: all components or nothing.
    bool GetAttributeValueAsVector2(const CTaIdentifier& identifier, CTaVector2& out) const;
    bool GetAttributeValueAsVector3(const CTaIdentifier& identifier, CTaVector3& out) const;
    bool GetAttributeValueAsColor(const CTaIdentifier& identifier, CTaRGB<float>& out) const;
    bool GetAttributeValueAsColor(const CTaIdentifier& identifier, CTaRGBA<float>& out) const;
    bool GetAttributeValueAsQuaternion(const CTaIdentifier& identifier, CTaQuaternion& out) const;

private:
    // Four floats into the four members of a colour or quaternion.
    bool GetAttributeValueAsFloat4(const CTaIdentifier& identifier, float* out) const;

    CTaIdentifier m_identifier;
    CTaArray<CTaScriptTreeAttribute> m_aAttributes;
    CTaArray<CTaScriptTreeNode*> m_aChildren;
    TTaString<char> m_sText;
};
