/*
 * Builds, copies, edits, searches and deletes trees of named nodes, and converts attribute text to
 * typed values on demand. A typed getter finds the first matching attribute, passes its text to a
 * conversion, and in the forms with an output parameter writes the result only after success.
 * Child edits only move pointers within the list, so a caller that removes a child must already
 * hold its pointer; Empty is where nodes are deleted. Assignment combines the two sides: it clones
 * the source, empties the target, then takes over the clone's members. Attribute adds are cheapest
 * after a reserve, because spare slots let text be moved straight into place.
 */
#include "files/TaScriptTreeNode.h"

#include "core/TaId.h"
#include "core/TaStringPrimitives.h"
#include "math/TaColor.h"
#include "math/TaQuaternion.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace
{

// The C library's white space, without its locale.
bool TaScriptTreeIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads one number as "%d" does: optional white space and sign, decimal
// digits. Values beyond 32 bits saturate. Null when no digit was read.
const char* TaScanScriptTreeInt(const char* p, int& out)
{
    // The terminating zero is neither white space, sign nor digit, so each step stops at the end
    // of the text, and empty or blank text ends in the null return below.
    while (TaScriptTreeIsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // White space is skipped before the sign only, so "- 5" is rejected.
    if (*p < '0' || *p > '9')
        return nullptr;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // The guard keeps the accumulator far inside 64 bits while the loop still consumes every
        // digit, so the returned pointer lies past the whole number. For "99999999999" the value
        // stops at 9999999999 after ten digits, the eleventh is skipped, and the clamp gives
        // 2147483647.
        if (value <= int64_t(1) << 32)
            value = value * 10 + (*p - '0');
    }
    // The sign is applied before clamping because the negative range reaches one further:
    // "-2147483648" must come through exactly.
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        value = std::numeric_limits<int32_t>::min();
    out = static_cast<int>(value);
    return p;
}

// Reads one number as "%f" does: optional white space and sign, then a decimal
// or hexadecimal floating-point number (with exponent), "inf", "infinity" or
// "nan". Magnitudes beyond float range give infinity, below it zero. Null when
// no number was read.
const char* TaScanScriptTreeFloat(const char* p, float& out)
{
    while (TaScriptTreeIsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // std::from_chars accepts a leading minus itself, so without this test "--5" and "+-5" would
    // be read as numbers.
    if (*p == '+' || *p == '-')
        return nullptr; // one sign only
    // std::from_chars works on a range rather than on terminated text, so the end has to be found
    // first.
    const char* end = p;
    while (*end)
        ++end;
    std::chars_format format = std::chars_format::general;
    const char* start = p;
    // std::from_chars does not accept the "0x" prefix even in hexadecimal format; it is stepped
    // over here and p keeps pointing at the zero.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        format = std::chars_format::hex;
        start = p + 2;
    }
    float value = 0.0f;
    std::from_chars_result result = std::from_chars(start, end, value, format);
    if (result.ec == std::errc::invalid_argument)
    {
        if (format != std::chars_format::hex)
            return nullptr;
        // "0x" without hexadecimal digits is the number 0 followed by "x".
        value = 0.0f;
        // Only the zero counts as consumed, so a following component would start at the "x" and
        // fail. A single float read from "0x" succeeds with 0.
        result.ptr = p + 1;
    }
    else if (result.ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a float: decide from the double value,
        // and from the exponent's sign when even a double cannot hold it.
        double wide = 0.0;
        // "1e50" fits a double and becomes infinity when narrowed, and "1e-50" becomes zero.
        // "1e400" and "1e-400" fail here as well, so the scan below separates them by the minus
        // after the exponent letter.
        const std::from_chars_result again = std::from_chars(start, end, wide, format);
        if (again.ec == std::errc())
            value = static_cast<float>(wide);
        else
        {
            bool tiny = false;
            for (const char* q = start; q < again.ptr; ++q)
            {
                if ((*q == 'e' || *q == 'E' || *q == 'p' || *q == 'P') && q[1] == '-')
                    tiny = true;
            }
            value = tiny ? 0.0f : std::numeric_limits<float>::infinity();
        }
    }
    // Negating last gives every route its sign: "-inf" and "-1e50" both end as negative infinity,
    // and "-0" keeps its negative zero.
    out = negative ? -value : value;
    return result.ptr;
}

// Reads `count` numbers separated by white space; all or nothing.
bool TaScanScriptTreeFloats(const TTaString<char>& text, float* out, int count)
{
    // Results wait here until all have been read, so a failure in a later component leaves out
    // untouched. The size limits count to 4, the most a caller asks for.
    float values[4];
    const char* p = text.GetText();
    for (int i = 0; i < count; ++i)
    {
        // Each scan resumes where the previous one stopped. "1 2" fails for three components,
        // "1,2" fails for two because a comma is not skipped, and "1 2 3 4" succeeds for three
        // with the rest ignored.
        p = TaScanScriptTreeFloat(p, values[i]);
        if (!p)
            return false;
    }
    for (int i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

bool TaScriptTreeIsTrue(const TTaString<char>& text)
{
    return text == "1" || text == "true";
}

// Hashes the text of a child's first `attribute` (empty when it has none), as
// the attribute-value searches compare it.
bool TaScriptTreeAttributeMatches(const CTaScriptTreeNode* child, const CTaIdentifier& attribute,
                                  const CTaIdentifier& value)
{
    // child is dereferenced unchecked, so searched lists must hold no null pointers. The text is
    // hashed anew for each child tested, which makes this the costly part of a search.
    const CTaScriptTreeAttribute* found = child->FindAttribute(attribute);
    const CTaIdentifier hashed(found ? found->GetValue() : TTaString<char>::STR_EMPTY);
    return hashed == value;
}

} // namespace

CTaScriptTreeNode::CTaScriptTreeNode() : m_identifier(TAID::GetSingleton()->empty_identifier)
{
}

CTaScriptTreeNode::CTaScriptTreeNode(const CTaIdentifier& identifier) : m_identifier(identifier)
{
}

// Delegating first gives every member a valid empty state, which Copy needs because it appends to
// the child list instead of replacing it.
CTaScriptTreeNode::CTaScriptTreeNode(const CTaScriptTreeNode& other) : CTaScriptTreeNode()
{
    Copy(&other);
}

CTaScriptTreeNode& CTaScriptTreeNode::operator=(const CTaScriptTreeNode& other)
{
    if (&other == this)
        return *this;
    // Copy first: other may live inside the subtree about to be deleted.
    CTaScriptTreeNode copy(other);
    // The old children must be deleted before the list is overwritten, or their last pointers
    // would be lost. Moving the clone's list afterwards is enough to transfer ownership, since the
    // clone's destructor does not delete children.
    Empty();
    m_identifier = copy.m_identifier;
    m_aAttributes = std::move(copy.m_aAttributes);
    m_aChildren = std::move(copy.m_aChildren);
    m_sText = std::move(copy.m_sText);
    return *this;
}

// A null source leaves the node unchanged. The method calls itself for each child, so unlike Empty
// it uses call stack in proportion to the depth of the tree.
void CTaScriptTreeNode::Copy(const CTaScriptTreeNode* source)
{
    if (!source)
        return;
    m_identifier = source->m_identifier;
    // Room for exactly the source's attributes and children: a copy would
    // otherwise take the arrays' default room, many times what most nodes
    // hold.
    ReserveAttributes(source->GetAttributeCount());
    m_aAttributes = source->m_aAttributes;
    m_sText = source->m_sText;
    // Counted once, so that copying a node onto itself ends.
    const int count = source->GetChildCount();
    ReserveChildren(GetChildCount() + count);
    // Clones are added behind the existing entries, so when source is this node GetChild(i) still
    // reaches the originals: two children become four.
    for (int i = 0; i < count; ++i)
    {
        CTaScriptTreeNode* child = new CTaScriptTreeNode();
        child->Copy(source->GetChild(i));
        m_aChildren.Add(child);
    }
}

void CTaScriptTreeNode::SetText(const char* text)
{
    m_sText = text;
}

void CTaScriptTreeNode::AddAttribute(const CTaScriptTreeAttribute& attribute)
{
    if (m_aAttributes.GetCount() == m_aAttributes.GetCapacity())
    {
        // The array is about to grow, and it keeps an element of its own
        // alive across the move with the copy constructor, which drops the
        // raw value: copy by assignment first.
        CTaScriptTreeAttribute copy;
        // The local lies outside the array, so Add has no need to protect it with that lossy copy
        // while the storage moves.
        copy = attribute;
        m_aAttributes.Add(copy);
        return;
    }
    m_aAttributes.Add(attribute);
}

void CTaScriptTreeNode::AddAttribute(CTaScriptTreeAttribute&& attribute)
{
    const int count = m_aAttributes.GetCount();
    // With spare capacity the slot is first brought into the count and then move-assigned. A full
    // array goes through Add instead, so callers that know their count should call
    // ReserveAttributes beforehand.
    if (count < m_aAttributes.GetCapacity())
    {
        m_aAttributes.SetCount(count + 1);
        m_aAttributes[count] = std::move(attribute);
    }
    else
        m_aAttributes.Add(attribute);
}

void CTaScriptTreeNode::AddAttribute(const CTaIdentifier& identifier, TTaString<char>&& value,
                                     CTaScriptTreeAttribute::EType type)
{
    const int count = m_aAttributes.GetCount();
    if (count < m_aAttributes.GetCapacity())
    {
        // A slot beyond the count may hold a stale attribute: Set replaces
        // every member.
        m_aAttributes.SetCount(count + 1);
        m_aAttributes[count].Set(identifier, std::move(value), type);
        return;
    }
    // No spare slot exists, so a temporary is built and handed to the overload above, which finds
    // the array equally full and ends in Add.
    CTaScriptTreeAttribute attribute;
    attribute.Set(identifier, std::move(value), type);
    AddAttribute(std::move(attribute));
}

// Grows only, never shrinks. Raising the count forces the allocation and lowering it restores the
// contents: with 3 in use and 8 requested, the count goes to 8 and back to 3. If the raise fails,
// the count is not touched.
void CTaScriptTreeNode::ReserveAttributes(int count)
{
    if (count > m_aAttributes.GetCapacity())
    {
        const int used = m_aAttributes.GetCount();
        if (m_aAttributes.SetCount(count))
            m_aAttributes.SetCount(used);
    }
}

// The result points into the attribute array, so it must not be kept across an add that may grow
// the array or across a removal.
const CTaScriptTreeAttribute* CTaScriptTreeNode::FindAttribute(const CTaIdentifier& identifier) const
{
    for (const CTaScriptTreeAttribute& attribute : m_aAttributes)
    {
        if (attribute.GetIdentifier() == identifier)
            return &attribute;
    }
    return nullptr;
}

CTaScriptTreeAttribute* CTaScriptTreeNode::FindAttribute(const CTaIdentifier& identifier)
{
    for (CTaScriptTreeAttribute& attribute : m_aAttributes)
    {
        if (attribute.GetIdentifier() == identifier)
            return &attribute;
    }
    return nullptr;
}

void CTaScriptTreeNode::RemoveAttribute(const CTaScriptTreeAttribute& attribute)
{
    for (int i = 0; i < m_aAttributes.GetCount(); ++i)
    {
        if (m_aAttributes[i] == attribute)
        {
            m_aAttributes.RemoveAt(i);
            // Leaving at once limits the removal to one duplicate. It also means attribute is not
            // read again, which matters when the reference names an element of this same array
            // that has just been shifted.
            return;
        }
    }
}

// The pointer is stored unchecked. A node must be allocated with new and appear in one child list
// only, once, because Empty deletes every entry it meets.
void CTaScriptTreeNode::AddChild(CTaScriptTreeNode* child)
{
    m_aChildren.Add(child);
}

// The colour is spread over three attributes, so it is read back with three float lookups.
// GetAttributeValueAsColor does not fit, as it expects all components in the text of one
// attribute.
void CTaScriptTreeNode::AddChild(const CTaIdentifier& identifier, const CTaRGB<float>& color)
{
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* child = new CTaScriptTreeNode(identifier);
    child->AddAttribute(CTaScriptTreeAttribute(ids->red, color.r));
    child->AddAttribute(CTaScriptTreeAttribute(ids->green, color.g));
    child->AddAttribute(CTaScriptTreeAttribute(ids->blue, color.b));
    m_aChildren.Add(child);
}

void CTaScriptTreeNode::AddChildrenArray(CTaArray<CTaScriptTreeNode*> children)
{
    for (CTaScriptTreeNode* child : children)
        m_aChildren.Add(child);
}

// Uses the same raise and lower as ReserveAttributes; the count is restored before the added
// pointer slots can be read.
void CTaScriptTreeNode::ReserveChildren(int count)
{
    if (count > m_aChildren.GetCapacity())
    {
        const int used = m_aChildren.GetCount();
        if (m_aChildren.SetCount(count))
            m_aChildren.SetCount(used);
    }
}

// Only the list entry goes. Fetch the pointer with GetChild before the call if the node is to be
// deleted or moved elsewhere.
void CTaScriptTreeNode::RemoveChild(int index)
{
    m_aChildren.RemoveAt(index);
}

void CTaScriptTreeNode::RemoveChild(CTaScriptTreeNode* child)
{
    m_aChildren.Remove(child);
}

// Children A B C D E with indexes {3, 1, 1, -1, 9} are sorted to -1, 1, 1, 3, 9. B and D are
// dropped, A C E are packed to the front and the count becomes 3. The dropped pointers are
// overwritten or cut off, so callers must have saved them first.
void CTaScriptTreeNode::RemoveChildrenAt(CTaArray<int>& indexes)
{
    if (indexes.GetCount() == 0)
        return;
    std::sort(indexes.GetData(), indexes.GetData() + indexes.GetCount());
    const int count = m_aChildren.GetCount();
    int next = 0; // the next index to drop, in sorted order
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        // Passes over negative indexes at the start and repeats of an index already handled.
        // Indexes beyond the last child are never reached.
        while (next < indexes.GetCount() && indexes[next] < i)
            ++next;
        if (next < indexes.GetCount() && indexes[next] == i)
            continue;
        // kept never exceeds i, so packing in place cannot overwrite a child that is still to be
        // examined.
        m_aChildren[kept++] = m_aChildren[i];
    }
    m_aChildren.SetCount(kept);
}

// Packs the survivors forward as RemoveChildrenAt does. Collect the matches with
// GetChildrenByIdArray first, otherwise no pointer to the removed nodes remains for deleting them.
void CTaScriptTreeNode::RemoveChildrenById(const CTaIdentifier& identifier)
{
    int kept = 0;
    for (int i = 0; i < m_aChildren.GetCount(); ++i)
    {
        if (m_aChildren[i]->GetIdentifier() != identifier)
            m_aChildren[kept++] = m_aChildren[i];
    }
    m_aChildren.SetCount(kept);
}

CTaScriptTreeNode* CTaScriptTreeNode::FindChild(const CTaIdentifier& identifier) const
{
    for (CTaScriptTreeNode* child : m_aChildren)
    {
        if (child->GetIdentifier() == identifier)
            return child;
    }
    return nullptr;
}

int CTaScriptTreeNode::GetChildrenCountById(const CTaIdentifier& identifier) const
{
    int count = 0;
    for (const CTaScriptTreeNode* child : m_aChildren)
    {
        if (child->GetIdentifier() == identifier)
            ++count;
    }
    return count;
}

// The pointers are borrowed, as the node still owns the children. Since out is a separate list,
// the node's own child list may be changed while walking it.
void CTaScriptTreeNode::GetChildrenByIdArray(const CTaIdentifier& identifier,
                                             CTaArray<CTaScriptTreeNode*>& out) const
{
    out.SetCount(0);
    for (CTaScriptTreeNode* child : m_aChildren)
    {
        if (child->GetIdentifier() == identifier)
            out.Add(child);
    }
}

void CTaScriptTreeNode::GetChildrenByIdArray(const CTaIdentifier& identifier,
                                             CTaArray<const CTaScriptTreeNode*>& out) const
{
    out.SetCount(0);
    for (const CTaScriptTreeNode* child : m_aChildren)
    {
        if (child->GetIdentifier() == identifier)
            out.Add(child);
    }
}

CTaScriptTreeNode* CTaScriptTreeNode::FindChildByAttribute(const CTaIdentifier& attribute,
                                                           const CTaIdentifier& value) const
{
    return FindChildByAttribute(attribute, value, false);
}

CTaScriptTreeNode* CTaScriptTreeNode::FindChildByAttribute(const CTaIdentifier& attribute, const CTaIdentifier& value,
                                                           bool recursive) const
{
    if (!recursive)
    {
        for (CTaScriptTreeNode* child : m_aChildren)
        {
            if (TaScriptTreeAttributeMatches(child, attribute, value))
                return child;
        }
        return nullptr;
    }
    // Pre-order, depth first, with an explicit stack of (node, next child).
    std::vector<std::pair<const CTaScriptTreeNode*, int>> stack;
    // This node only seeds the walk and is not tested itself. With children A and B, where A holds
    // A1, the order is A, A1, B.
    stack.emplace_back(this, 0);
    while (!stack.empty())
    {
        std::pair<const CTaScriptTreeNode*, int>& top = stack.back();
        if (top.second >= top.first->GetChildCount())
        {
            stack.pop_back();
            continue;
        }
        // The position is advanced before anything is pushed, because emplace_back may reallocate
        // the stack and invalidate top; top is not used again in this round.
        CTaScriptTreeNode* child = top.first->GetChild(top.second++);
        if (TaScriptTreeAttributeMatches(child, attribute, value))
            return child;
        if (child->GetChildCount() > 0)
            stack.emplace_back(child, 0);
    }
    return nullptr;
}

const CTaScriptTreeNode* CTaScriptTreeNode::FindChildByIdAndAttributeValue(const CTaIdentifier& child,
                                                                           const CTaIdentifier& attribute,
                                                                           const CTaIdentifier& value) const
{
    for (const CTaScriptTreeNode* node : m_aChildren)
    {
        // The name is compared first, so attribute text is looked up and hashed only for children
        // with the right identifier.
        if (node->GetIdentifier() == child && TaScriptTreeAttributeMatches(node, attribute, value))
            return node;
    }
    return nullptr;
}

CTaScriptTreeNode* CTaScriptTreeNode::FindChildByIdAndAttributeValue(const CTaIdentifier& child,
                                                                     const CTaIdentifier& attribute,
                                                                     const CTaIdentifier& value)
{
    // The const pointer selects the const overload; calling through this would pick the present
    // function again and recurse without end. Casting the result back is valid because the list
    // holds pointers to non-const nodes.
    const CTaScriptTreeNode* self = this;
    return const_cast<CTaScriptTreeNode*>(self->FindChildByIdAndAttributeValue(child, attribute, value));
}

void CTaScriptTreeNode::Empty()
{
    // Every descendant is moved onto a work list and deleted after its own
    // children were taken from it, so the depth of the tree costs heap, not
    // stack.
    std::vector<CTaScriptTreeNode*> pending(m_aChildren.begin(), m_aChildren.end());
    // Cleared before the first delete, so this node never lists a child that is already gone.
    m_aChildren.SetCount(0);
    while (!pending.empty())
    {
        CTaScriptTreeNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // The children must be taken over before their parent is deleted, as its list disappears
        // with it. For children A, holding A1, and B, the order of deletion is B, A, A1.
        pending.insert(pending.end(), node->m_aChildren.begin(), node->m_aChildren.end());
        node->m_aChildren.SetCount(0);
        delete node;
    }
}

bool CTaScriptTreeNode::operator==(const CTaScriptTreeNode& other) const
{
    // Equal child counts are established before the loop, which makes every index valid in both
    // nodes. The cheaper members are compared before any subtree is entered.
    if (m_identifier != other.m_identifier || !(m_aAttributes == other.m_aAttributes) || m_sText != other.m_sText ||
        GetChildCount() != other.GetChildCount())
        return false;
    for (int i = 0; i < GetChildCount(); ++i)
    {
        if (!(*GetChild(i) == *other.GetChild(i)))
            return false;
    }
    return true;
}

// An absent attribute and an empty one look alike here; the overload with an output parameter
// tells them apart. The reference refers to the attribute's own text, so copy it before changing
// or removing the attribute.
const TTaString<char>& CTaScriptTreeNode::GetAttributeValueAsString(const CTaIdentifier& identifier) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    return attribute ? attribute->GetValue() : TTaString<char>::STR_EMPTY;
}

bool CTaScriptTreeNode::GetAttributeValueAsString(const CTaIdentifier& identifier, TTaString<char>& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    if (!attribute)
        return false;
    out = attribute->GetValue();
    return true;
}

bool CTaScriptTreeNode::GetAttributeValueAsWString(const CTaIdentifier& identifier, TTaString<wchar_t>& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    if (!attribute)
        return false;
    out = attribute->GetWValue();
    return true;
}

int CTaScriptTreeNode::GetAttributeValueAsInt(const CTaIdentifier& identifier) const
{
    return GetAttributeValueAsIntDefault(identifier, 0);
}

// The default stands in for a missing attribute only. Text that is present but holds no digits,
// such as "abc", gives 0 rather than defaultValue.
int CTaScriptTreeNode::GetAttributeValueAsIntDefault(const CTaIdentifier& identifier, int defaultValue) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    return attribute ? taStringToS32(attribute->GetValue().GetText()) : defaultValue;
}

bool CTaScriptTreeNode::GetAttributeValueAsInt(const CTaIdentifier& identifier, int& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    int value = 0;
    // The end pointer is tested only for null, so trailing text is accepted: "12px" reads as 12.
    if (!attribute || !TaScanScriptTreeInt(attribute->GetValue().GetText(), value))
        return false;
    out = value;
    return true;
}

float CTaScriptTreeNode::GetAttributeValueAsFloat(const CTaIdentifier& identifier) const
{
    return GetAttributeValueAsFloatDefault(identifier, 0.0f);
}

// As with the integers, defaultValue covers absence, not unreadable text. The conversion is a
// different one from the scanner behind the overload with an output parameter, so the two forms
// are not interchangeable: that one reads "0x10" as 16.
float CTaScriptTreeNode::GetAttributeValueAsFloatDefault(const CTaIdentifier& identifier, float defaultValue) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    return attribute ? static_cast<float>(taStringToDouble(attribute->GetValue().GetText())) : defaultValue;
}

bool CTaScriptTreeNode::GetAttributeValueAsFloat(const CTaIdentifier& identifier, float& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    // The single float is treated as an array of one, and the scanner writes it only on success.
    return attribute && TaScanScriptTreeFloats(attribute->GetValue(), &out, 1);
}

unsigned long long CTaScriptTreeNode::GetAttributeValueAsU64(const CTaIdentifier& identifier) const
{
    unsigned long long value = 0;
    // The result can be ignored because value already holds the 0 wanted for a missing attribute.
    GetAttributeValueAsU64(identifier, value);
    return value;
}

bool CTaScriptTreeNode::GetAttributeValueAsU64(const CTaIdentifier& identifier, unsigned long long& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    if (!attribute)
        return false;
    // Parsed as signed and then reinterpreted, so "-1" becomes 18446744073709551615. False means
    // only that the attribute is missing; the text itself is not checked for a number.
    out = static_cast<unsigned long long>(taStringToS64(attribute->GetValue().GetText()));
    return true;
}

bool CTaScriptTreeNode::GetAttributeValueAsBool(const CTaIdentifier& identifier) const
{
    return GetAttributeValueAsBoolDefault(identifier, false);
}

// Any text other than the two accepted ones counts as false, even with a default of true: "yes"
// gives false, and only a missing attribute gives defaultValue.
bool CTaScriptTreeNode::GetAttributeValueAsBoolDefault(const CTaIdentifier& identifier, bool defaultValue) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    return attribute ? TaScriptTreeIsTrue(attribute->GetValue()) : defaultValue;
}

// The return value reports presence, and the truth value itself is in out.
bool CTaScriptTreeNode::GetAttributeValueAsBool(const CTaIdentifier& identifier, bool& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    if (!attribute)
        return false;
    out = TaScriptTreeIsTrue(attribute->GetValue());
    return true;
}

bool CTaScriptTreeNode::GetAttributeValueAsVector2(const CTaIdentifier& identifier, CTaVector2& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    float values[2];
    if (!attribute || !TaScanScriptTreeFloats(attribute->GetValue(), values, 2))
        return false;
    out.x = values[0];
    out.y = values[1];
    return true;
}

bool CTaScriptTreeNode::GetAttributeValueAsVector3(const CTaIdentifier& identifier, CTaVector3& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    float values[3];
    // The null test must come first, since the scan dereferences the attribute. values is unset
    // until the scan succeeds.
    if (!attribute || !TaScanScriptTreeFloats(attribute->GetValue(), values, 3))
        return false;
    out.x = values[0];
    out.y = values[1];
    out.z = values[2];
    return true;
}

bool CTaScriptTreeNode::GetAttributeValueAsColor(const CTaIdentifier& identifier, CTaRGB<float>& out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    float values[3];
    if (!attribute || !TaScanScriptTreeFloats(attribute->GetValue(), values, 3))
        return false;
    // Components are taken as written, without clamping to 0..1: "2 0 0" gives a red of 2.
    out.r = values[0];
    out.g = values[1];
    out.b = values[2];
    return true;
}

// out must have room for four floats. Callers pass a local array and copy it member by member, so
// nothing depends on how the target type lays out its fields.
bool CTaScriptTreeNode::GetAttributeValueAsFloat4(const CTaIdentifier& identifier, float* out) const
{
    const CTaScriptTreeAttribute* attribute = FindAttribute(identifier);
    return attribute && TaScanScriptTreeFloats(attribute->GetValue(), out, 4);
}

bool CTaScriptTreeNode::GetAttributeValueAsColor(const CTaIdentifier& identifier, CTaRGBA<float>& out) const
{
    float values[4];
    // Alpha is required: "1 0 0" returns false instead of assuming an opaque colour.
    if (!GetAttributeValueAsFloat4(identifier, values))
        return false;
    out.r = values[0];
    out.g = values[1];
    out.b = values[2];
    out.a = values[3];
    return true;
}

bool CTaScriptTreeNode::GetAttributeValueAsQuaternion(const CTaIdentifier& identifier, CTaQuaternion& out) const
{
    float values[4];
    if (!GetAttributeValueAsFloat4(identifier, values))
        return false;
    // The text order is x, y, z, w with the scalar part last, and the values are stored without
    // normalising them.
    out.x = values[0];
    out.y = values[1];
    out.z = values[2];
    out.w = values[3];
    return true;
}
