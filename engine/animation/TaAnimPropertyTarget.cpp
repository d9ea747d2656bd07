// Property paths, their binding to reflected members and the per-frame writes.
#include "animation/TaAnimPropertyTarget.h"

#include "animation/TaAnimComponent.h"
#include "animation/TaAnimInternal.h"
#include "animation/TaAnimProperty.h"
#include "animation/TaAnimTracks.h"
#include "core/TaLog.h"
#include "core/TaManaged.h"
#include "core/TaReflectionInformation.h"
#include "files/TaPooledObjectManagerManager.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "scene/TaLayerObject.h"
#include "scene/TaObject.h"
#include "scene/TaPickIdRegistry.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

// --- errors ------------------------------------------------------------------------

namespace
{
// Process-wide and null at start; while it is null, TaAnimationError writes to the engine log
// instead.
TaAnimationErrorCallback g_errorCallback = nullptr;
} // namespace

void TaAnimationSetErrorCallback(TaAnimationErrorCallback callback)
{
    g_errorCallback = callback;
}

// The callback replaces the log line rather than adding to it, and it gets the message pointer
// unchanged, null included. PathError and Convert may pass text held in a buffer on their own
// stack, so a callback that keeps the message must copy it.
void TaAnimationError(ETaAnimationErrorEnum code, const char* message)
{
    if (g_errorCallback)
        g_errorCallback(code, message);
    else
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, "%s", message ? message : "");
}

// Example: 0x1F gives "0X000000000000001F". With a null buffer, two results used in one expression
// share the static buffer, so both show whichever id was formatted last; pass separate buffers
// there.
char* TaIdToCStr(uint64_t value, char* buffer, unsigned size)
{
    static char s_buffer[19];
    if (!buffer)
    {
        buffer = s_buffer;
        size = sizeof(s_buffer);
    }
    // 19 is the two-character prefix, 16 digits and the NUL, so an id is written whole or not at
    // all and a truncated one cannot be mistaken for another id.
    if (size < 19)
    {
        if (size != 0)
            buffer[0] = '\0';
        return buffer;
    }
    std::snprintf(buffer, size, "0X%016" PRIX64, value);
    return buffer;
}

// --- character classes -------------------------------------------------------------

void TaSemanticsStruct::Reset()
{
    std::memset(m_masks, 0, sizeof(m_masks));
}

void TaSemanticsStruct::AddSequence(const char* chars, uint32_t mask)
{
    if (!chars || !mask)
        return;
    // The cast keeps bytes from 128 up as indices 128 to 255; a signed char would index before the
    // table. The loop stops at the NUL, so entry 0 is left untouched.
    for (int i = 0; i < 256 && chars[i]; ++i)
        m_masks[static_cast<unsigned char>(chars[i])] |= mask;
}

// Masks accumulate over the entries already present, so one character can belong to several
// classes. In the default table '5' is listed under 0x2 and 0x4 and ends as 0x6, and '+' under
// 0x4, 0x8 and 0x10 ends as 0x1C.
void TaSemanticsStruct::AddSemantics(const TaSemanticsDescStruct* descs, int count)
{
    if (!descs)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (descs[i].m_pChars && descs[i].m_uMask)
            AddSequence(descs[i].m_pChars, descs[i].m_uMask);
    }
}

void TaSemanticsStruct::SetSemantics(const TaSemanticsDescStruct* descs, int count)
{
    // Without the reset, the constructor that takes descriptions would OR its masks into
    // uninitialised memory.
    Reset();
    AddSemantics(descs, count);
}

void TaSemanticsStruct::GetSemantics(uint32_t mask, char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return;
    int n = 0;
    // Stopping at size - 1 keeps one place for the NUL written after the loop; with size 1 the
    // result is an empty text.
    for (int c = 0; c < 256 && n < size - 1; ++c)
    {
        if (m_masks[c] & mask)
            buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
}

const char* const g_propertyPathChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.()";

namespace
{
// The same bit stands for "+-" in the default classes. The two do not clash because each
// TaSemanticsStruct has its own table, but a mask is meaningful only with the table it was made
// for.
constexpr uint32_t PATH_MASK = 0x10;

const TaSemanticsDescStruct s_pathDescs[] = {{g_propertyPathChars, PATH_MASK}};

const TaSemanticsDescStruct s_defaultDescs[] = {
    {"abcdefghijklmnopqrstuvwxyz", 0x1},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x1},
    {"0123456789", 0x2},
    {"-+.0123456789ef", 0x4},
    {"=+-*/^", 0x8},
    {"+-", 0x10},
    {"(){}<>\"'", 0x100},
    {"({<\"'", 0x200},
    {")}>\"'", 0x400},
    {"\"", 0x20},
    {"()", 0x40},
    {"<>", 0x80},
    {"?#*", 0x800},
    {":\\/", 0x1000},
    {"\\/", 0x2000},
};
} // namespace

// Filled during static initialisation, after the descriptions above it. Static initialisers in
// other source files must not check paths, since the order between source files is not fixed and
// the table could still be all zero.
const TaSemanticsStruct g_propertyPathSems(s_pathDescs, 1);
// The count must match the number of rows in s_defaultDescs: a smaller one drops the last classes,
// a larger one reads past the array.
const TaSemanticsStruct g_defaultSems(s_defaultDescs, 15);

// --- paths -------------------------------------------------------------------------

namespace
{
// Returns false so that each syntax check can report and leave in one statement, which is why a
// bad path gives one error, for the first problem met from the left.
bool PathError(const char* message)
{
    TaAnimationError(e_anim_error_property_path, message);
    return false;
}
} // namespace

// Scans once from left to right with two markers. In "a(b).c" the 'a' sets expressionStart to 0,
// '(' sets openParenthesis to 1, ')' clears both, '.' starts a new element and 'c' sets
// expressionStart to 5. Nothing is looked up here: a valid path may still name an unknown object
// or member.
bool TaCheckPropertyPath(const char* path, int length)
{
    if (!path || !*path)
        return true;
    if (length < 1)
        length = static_cast<int>(std::strlen(path));

    // Index of the current element's first character, or -1 when no name has begun. It is set only
    // at the start of the text or right after a '.', and '(' needs it, so "(a)" and "a.(b)" are
    // refused.
    int expressionStart = -1;
    int openParenthesis = -1;
    for (int i = 0; i < length; ++i)
    {
        const char c = path[i];
        if (!g_propertyPathSems.Has(static_cast<unsigned char>(c), PATH_MASK))
        {
            char message[160];
            std::snprintf(message, sizeof(message), "invalid character - authorized characters are: %s",
                          g_propertyPathChars);
            return PathError(message);
        }
        if (c == '.')
        {
            // Refuses "a..b" at the second dot. A single dot at index 0 passes, because the
            // element parser reads a leading dot as "self".
            if (i > 0 && path[i - 1] == '.')
                return PathError("separator preceded by empty expression");
            // A dot inside parentheses is refused, so an argument cannot contain one.
            // TaParsePropertyPathElement relies on this when it cuts elements at the first dot.
            if (openParenthesis >= 0)
                return PathError("missing closing parenthesis");
            if (i == length - 1)
                return PathError("separator not followed by an expression");
            expressionStart = -1;
        }
        else if (c == '(')
        {
            if (expressionStart < 0)
                return PathError("opening parenthesis not preceded by an expression");
            if (openParenthesis >= 0)
                return PathError("embeded parenthesis are not allowed");
            openParenthesis = i;
        }
        else if (c == ')')
        {
            if (openParenthesis < 0)
                return PathError("missing opening parenthesis");
            openParenthesis = -1;
            // Clearing the name as well makes a second group fail: in "a(b)(c)" the second '('
            // finds no expression before it.
            expressionStart = -1;
        }
        else if (i == 0 || path[i - 1] == '.')
        {
            expressionStart = i;
        }
    }
    if (openParenthesis >= 0)
        return PathError("missing grp closure");
    return true;
}

namespace
{
// Copies at most 63 characters of [begin, end) into out.
void CopyPart(const char* begin, const char* end, char (&out)[TaPropertyPathElement::TEXT_SIZE])
{
    size_t n = static_cast<size_t>(end - begin);
    if (n > TaPropertyPathElement::TEXT_SIZE - 1)
        n = TaPropertyPathElement::TEXT_SIZE - 1;
    std::memcpy(out, begin, n);
    out[n] = '\0';
}
} // namespace

// Example: "layer(background).entity3(door)" gives the name "layer" and the argument "background",
// and returns the position of "entity3". At the end of the text it yields an empty name and
// returns the same position, so callers detect a missing element by testing m_name[0].
const char* TaParsePropertyPathElement(const char* text, TaPropertyPathElement& element)
{
    const char* end = text;
    while (*end && *end != '.')
        ++end;
    const char* next = *end == '.' ? end + 1 : end;

    char kept[128];
    size_t n = static_cast<size_t>(end - text);
    if (n > sizeof(kept) - 1)
        n = sizeof(kept) - 1;
    // The parentheses are searched in a copy of this element alone. Searching the whole text would
    // let an element without an argument, such as "self" in "self.target(a)", pick up the
    // parenthesis of a later one.
    std::memcpy(kept, text, n);
    kept[n] = '\0';

    element.m_name[0] = '\0';
    element.m_argument[0] = '\0';
    // A leading dot is short for the owner: ".position.x" yields "self" and continues at
    // "position.x".
    if (n == 0 && *end == '.' && end[1] != '.')
    {
        std::strcpy(element.m_name, "self");
    }
    else
    {
        const char* open = std::strchr(kept, '(');
        const char* close = open ? std::strchr(open + 1, ')') : nullptr;
        if (open && close)
        {
            CopyPart(kept, open, element.m_name);
            CopyPart(open + 1, close, element.m_argument);
        }
        else
        {
            CopyPart(kept, kept + n, element.m_name);
        }
    }
    element.m_nameId = CTaIdentifier(element.m_name);
    element.m_argumentId = CTaIdentifier(element.m_argument);
    return next;
}

// --- conversions -------------------------------------------------------------------

namespace
{
// The eight kinds of storage an animated value is converted into.
enum ETargetKind : int
{
    // The order matters. These values index s_kindNames, s_kindSizes and s_conversions, and
    // ResolveManagedObjectProp treats everything up to e_kind_float as a plain member without
    // components.
    e_kind_bool = 0,
    e_kind_int,
    e_kind_float,
    e_kind_color,
    e_kind_vector2,
    e_kind_vector3,
    e_kind_vector4,
    e_kind_euler,
    e_kind_count
};

const char* const s_kindNames[e_kind_count] = {"bool",           "int",          "float",
                                               "class CTaRGBA<float>", "class CTaVector2", "class CTaVector3",
                                               "class CTaVector4", "class CTaEulerAngles"};

// The kind of a reflection type; -1 for the types never animated.
int KindOfReflectionType(int type)
{
    switch (type)
    {
    // Titles and sub-objects share the bool kind here, but UpdatePropertyTarget returns before
    // writing them. Object pointers have no kind because ResolveManagedObjectProp follows them
    // before asking.
    case CTaReflectionInformation::e_title:
    case CTaReflectionInformation::e_sub_object:
    case CTaReflectionInformation::e_bool:
        return e_kind_bool;
    case CTaReflectionInformation::e_int:
        return e_kind_int;
    case CTaReflectionInformation::e_float:
        return e_kind_float;
    case CTaReflectionInformation::e_color:
        return e_kind_color;
    case CTaReflectionInformation::e_vector2:
        return e_kind_vector2;
    case CTaReflectionInformation::e_vector3:
        return e_kind_vector3;
    case CTaReflectionInformation::e_vector4:
        return e_kind_vector4;
    case CTaReflectionInformation::e_euler:
        return e_kind_euler;
    default:
        return -1;
    }
}

// Bytes per kind, in ETargetKind order. The largest, 16, is also the size of the local storage in
// UpdatePropertyTarget, so a bigger kind needs both changed.
const uint32_t s_kindSizes[e_kind_count] = {1, 4, 4, 16, 8, 12, 16, 12};

// The pointers carry no type, so a converter is correct only in the table cell whose row matches
// its target and whose column matches its source.
typedef void (*ConvertFunction)(const void* source, void* target);

void FloatToFloat(const void* s, void* t) { *static_cast<float*>(t) = *static_cast<const float*>(s); }
// Spreads the value over red, green and blue and keeps alpha opaque: 0.5 gives (0.5, 0.5, 0.5, 1).
// FloatToVector4 differs in that it also puts the value in the fourth component.
void FloatToColor(const void* s, void* t)
{
    const float v = *static_cast<const float*>(s);
    *static_cast<CTaRGBA<float>*>(t) = CTaRGBA<float>(v, v, v, 1.0f);
}
void FloatToVector2(const void* s, void* t)
{
    const float v = *static_cast<const float*>(s);
    *static_cast<CTaVector2*>(t) = CTaVector2(v, v);
}
void FloatToVector3(const void* s, void* t)
{
    const float v = *static_cast<const float*>(s);
    *static_cast<CTaVector3*>(t) = CTaVector3(v, v, v);
}
void FloatToVector4(const void* s, void* t)
{
    const float v = *static_cast<const float*>(s);
    *static_cast<CTaVector4*>(t) = CTaVector4(v, v, v, v);
}
void FloatToEuler(const void* s, void* t)
{
    const float v = *static_cast<const float*>(s);
    *static_cast<CTaEulerAngles*>(t) = CTaEulerAngles(v, v, v);
}
void Vector3ToColor(const void* s, void* t)
{
    const CTaVector3& v = *static_cast<const CTaVector3*>(s);
    *static_cast<CTaRGBA<float>*>(t) = CTaRGBA<float>(v.x, v.y, v.z, 1.0f);
}
void Vector3ToVector3(const void* s, void* t) { *static_cast<CTaVector3*>(t) = *static_cast<const CTaVector3*>(s); }
// The fourth component becomes 0, whereas Vector3ToColor sets it to 1.
void Vector3ToVector4(const void* s, void* t)
{
    const CTaVector3& v = *static_cast<const CTaVector3*>(s);
    *static_cast<CTaVector4*>(t) = CTaVector4(v.x, v.y, v.z, 0.0f);
}
// The components are copied as they are, with no change of angle unit, so the track must hold
// angles in the unit of the member.
void Vector3ToEuler(const void* s, void* t)
{
    const CTaVector3& v = *static_cast<const CTaVector3*>(s);
    *static_cast<CTaEulerAngles*>(t) = CTaEulerAngles(v.x, v.y, v.z);
}
// Only the rotation of the transform is used; convertTo fills the three angles through its
// arguments.
void TransformToEuler(const void* s, void* t)
{
    CTaEulerAngles& angles = *static_cast<CTaEulerAngles*>(t);
    static_cast<const CTaAnimTransform*>(s)->m_rotation.convertTo(angles.x, angles.y, angles.z);
}

// [target kind][source value type]; null where no conversion exists.
const ConvertFunction s_conversions[e_kind_count][5] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
    {FloatToFloat, nullptr, nullptr, nullptr, nullptr},
    {FloatToColor, Vector3ToColor, nullptr, nullptr, nullptr},
    {FloatToVector2, nullptr, nullptr, nullptr, nullptr},
    {FloatToVector3, Vector3ToVector3, nullptr, nullptr, nullptr},
    {FloatToVector4, Vector3ToVector4, nullptr, nullptr, nullptr},
    {FloatToEuler, Vector3ToEuler, nullptr, TransformToEuler, nullptr},
};

// Converts the value into the storage of the kind; reports a missing
// conversion (code 3) and returns false.
bool Convert(const CTaAnimValueContainer& value, int kind, void* target)
{
    const int type = value.GetValueType();
    // All bounds are checked before the table is indexed, and a value without data counts as
    // having no conversion. The bool and int rows are empty, so members of those kinds end in the
    // error below.
    const ConvertFunction convert =
        (type >= 0 && type < 5 && kind >= 0 && kind < e_kind_count && value.GetValue()) ? s_conversions[kind][type]
                                                                                        : nullptr;
    if (convert)
    {
        convert(value.GetValue(), target);
        return true;
    }
    const ValueTypeInfosStruct* infos = GetValueTypeInfos(static_cast<EValueTypeEnum>(type));
    char message[256];
    std::snprintf(message, sizeof(message), "No existing conversion from type %s (enum %d) to type %s",
                  infos ? infos->ClassName : "none", type,
                  (kind >= 0 && kind < e_kind_count) ? s_kindNames[kind] : "none");
    TaAnimationError(e_anim_error_no_conversion, message);
    return false;
}

// The pick id of an object that is not the component's owner (0 otherwise,
// and for objects that are not scene objects).
uint32_t ForeignPickId(const CTaManaged* object, const CTaAnimComponent* component)
{
    // The type test must come before the static_cast, since a managed object need not be a scene
    // object.
    if (!object || !object->GetRtti().IsDerived(CTaObject::TYPE))
        return 0;
    const CTaObject* sceneObject = static_cast<const CTaObject*>(object);
    // The owner gets 0, which makes UpdatePropertyTarget skip the registry lookup. Without a
    // component, every scene object counts as foreign.
    if (component && component->GetOwner() == sceneObject)
        return 0;
    return sceneObject->GetPickId();
}

// The float component of a compound kind named by a one-letter name; -1 when none.
int ComponentIndex(int kind, const char* name)
{
    // Accepts exactly one character. The empty name must be refused here, because strchr asked for
    // a NUL finds the terminator and would return an index past the last component.
    if (!name[0] || name[1])
        return -1;
    const char* names = nullptr;
    switch (kind)
    {
    case e_kind_color:
        names = "rgba";
        break;
    case e_kind_vector2:
        names = "xy";
        break;
    case e_kind_vector3:
    case e_kind_euler:
        names = "xyz";
        break;
    case e_kind_vector4:
        names = "xyzw";
        break;
    default:
        return -1;
    }
    // Upper case is folded first, so "Y" on a vector3 gives 1. "w" on a vector3 and "x" on a
    // colour give -1, since each kind knows only its own letters.
    const char c = (name[0] >= 'A' && name[0] <= 'Z') ? static_cast<char>(name[0] - 'A' + 'a') : name[0];
    const char* found = std::strchr(names, c);
    return found ? static_cast<int>(found - names) : -1;
}

void ClearValue(CTaPropertyTarget::BindDatasStruct& datas)
{
    // A null m_pValue is what marks a binding as unresolved, so after this the target is tried
    // again from its path.
    datas.m_pValue = nullptr;
    datas.m_uValueSize = 0;
}
} // namespace

// --- resolution --------------------------------------------------------------------

bool ResolveManagedObjectProp(CTaPropertyTarget::BindDatasStruct& datas, const char* rest)
{
    // Consumes one element per call and recurses through object pointers until it reaches a
    // member. m_pAnimProp must be set, since its value is converted during the binding. A rest
    // that is empty, as in plain "self", fails because it names no member.
    CTaManaged* object = datas.m_pObject;
    if (!object || !rest || !*rest)
        return false;
    TaPropertyPathElement element;
    const char* next = TaParsePropertyPathElement(rest, element);
    if (!element.m_name[0])
        return false;

    const CTaArray<CTaReflectionInformation>& informations = object->GetReflectionInformationArray();
    const CTaReflectionInformation* information = nullptr;
    for (const CTaReflectionInformation& candidate : informations)
    {
        // Names are compared by identifier, and the first match in the array wins.
        if (candidate.GetIdentifier() == element.m_nameId)
        {
            information = &candidate;
            break;
        }
    }
    if (!information)
        return false;
    datas.m_pReflection = information;
    // Computed again at each level of recursion, so it describes the object that holds the member
    // finally bound, not the one where the path began.
    datas.m_uPickId = ForeignPickId(object, datas.m_pAnimComp);

    const int type = information->GetType();
    if (type == CTaReflectionInformation::e_object)
    {
        CTaManaged* pointed = information->GetValueObject(object);
        if (!pointed)
            return false;
        // The pointer is followed once, at binding time. If the member later points to another
        // object, a bound target keeps writing to the old one until it is resolved again.
        datas.m_pObject = pointed;
        return ResolveManagedObjectProp(datas, next);
    }
    const int kind = KindOfReflectionType(type);
    if (kind < 0)
        return false;
    const CTaAnimValueContainer& value = *datas.m_pAnimProp;

    if (kind <= e_kind_float)
    {
        void* member = static_cast<unsigned char*>(static_cast<void*>(object)) + information->GetValueOffset();
        // The conversion serves as a test and as the first write: a target is bound only if its
        // value type fits, and the member gets the current value at once.
        if (!Convert(value, kind, member))
        {
            ClearValue(datas);
            return false;
        }
        datas.m_pValue = member;
        datas.m_uValueSize = s_kindSizes[kind];
        return true;
    }

    // A compound member: its current value's storage (the getter's answer when
    // it has one).
    void* storage = information->GetGetter()
                        ? const_cast<void*>(information->GetGetter()(object))
                        : static_cast<unsigned char*>(static_cast<void*>(object)) + information->GetValueOffset();
    if (!*next)
    {
        if (!Convert(value, kind, storage))
        {
            ClearValue(datas);
            return false;
        }
        datas.m_pValue = storage;
        datas.m_uValueSize = s_kindSizes[kind];
        return true;
    }

    TaPropertyPathElement component;
    const char* after = TaParsePropertyPathElement(next, component);
    // Example: "color.b" gives index 2, the third float of the storage. This needs the compound
    // types to hold their components as consecutive floats in the order of the letters.
    const int index = ComponentIndex(kind, component.m_name);
    if (index < 0)
        return false;
    // Clearing both pointers marks a component binding. UpdatePropertyTarget then writes one float
    // straight to m_pValue instead of setting the whole member, which would overwrite the other
    // components. For the same reason a getter used above must return lasting storage, not a
    // temporary.
    datas.m_pObject = nullptr;
    datas.m_pReflection = nullptr;
    float* target = static_cast<float*>(storage) + index;
    if (!Convert(value, e_kind_float, target))
    {
        ClearValue(datas);
        datas.m_iValueType = -1;
        return false;
    }
    if (*after)
    {
        // Elements below a float component name nothing.
        ClearValue(datas);
        return false;
    }
    datas.m_pValue = target;
    datas.m_uValueSize = 4;
    datas.m_iValueType = CTaReflectionInformation::e_float;
    return true;
}

// The first element picks the starting object: a layer's object, the component's owner or a pooled
// object. The rest of the path is then resolved against it. Failure leaves m_pValue null, so the
// call can be repeated once the object exists.
bool Resolve(CTaPropertyTarget::BindDatasStruct& datas)
{
    if (datas.m_pValue)
        return true;
    const CTaAnimPropertyTrack* track = datas.m_pAnimProp ? datas.m_pAnimProp->GetTrack() : nullptr;
    if (!track)
        return false;
    const char* path = track->GetPath().GetText();
    // The check accepts an empty path, so emptiness is tested separately.
    if (!*path || !TaCheckPropertyPath(path, 0))
        return false;

    TaPropertyPathElement element;
    const char* rest = TaParsePropertyPathElement(path, element);
    if (!element.m_name[0])
        return false;

    const TAID& id = TaAnimIds();
    CTaManaged* object = nullptr;
    if (element.m_nameId == id.layer)
    {
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(element.m_argumentId);
        if (!layer)
            return false;
        // A layer path uses a second element for the object: in
        // "layer(background).entity3(door).color" the kind is entity3, the argument is door, and
        // "color" remains as the member. An unknown kind leaves found null and fails.
        TaPropertyPathElement kind;
        rest = TaParsePropertyPathElement(rest, kind);
        CTaLayerObject* found = nullptr;
        if (kind.m_nameId == id.entity3)
            found = layer->FindEntity3<CTaLayerObject>(kind.m_argumentId);
        else if (kind.m_nameId == id.entity2)
            found = layer->FindEntity2<CTaLayerObject>(kind.m_argumentId);
        else if (kind.m_nameId == id.billboard)
            found = layer->FindBillboard<CTaLayerObject>(kind.m_argumentId);
        else if (kind.m_nameId == id.light)
            found = layer->FindLight<CTaLayerObject>(kind.m_argumentId);
        else if (kind.m_nameId == id.object)
            found = layer->FindObject(kind.m_argumentId);
        if (!kind.m_name[0] || !found)
            return false;
        object = found;
    }
    else if (std::strncmp(element.m_name, "self", 4) == 0)
    {
        object = datas.m_pAnimComp ? datas.m_pAnimComp->GetOwner() : nullptr;
    }
    else
    {
        CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
        // Both "door.alpha" and "grp(door).alpha" look up "door": the argument is used when there
        // is one, otherwise the name. A null result is rejected by ResolveManagedObjectProp.
        object = managers->FindObject(managers->GetTopPoolIdentifier(),
                                      element.m_argument[0] ? element.m_argumentId : element.m_nameId);
    }
    datas.m_pObject = object;
    return ResolveManagedObjectProp(datas, rest);
}

// Writes in one of two ways. A whole member goes through the reflection setter for its type, with
// m_pValue serving only as the sign that it is bound; a single component is written directly to
// m_pValue.
void UpdatePropertyTarget(const CTaPropertyTarget* target)
{
    if (!target)
        return;
    const CTaPropertyTarget::BindDatasStruct& datas = target->GetBindDatas();
    if (!datas.m_pAnimProp || !datas.m_pValue)
        return;
    // A foreign object destroyed since the binding: its storage is gone.
    if (datas.m_uPickId && !CTaPickIdRegistry::GetInstance()->Find(datas.m_uPickId))
        return;
    const CTaAnimValueContainer& value = *datas.m_pAnimProp;

    if (datas.m_pObject && datas.m_pReflection)
    {
        const CTaReflectionInformation& information = *datas.m_pReflection;
        const int type = information.GetType();
        if (type == CTaReflectionInformation::e_title || type == CTaReflectionInformation::e_sub_object)
            return;
        const int kind = KindOfReflectionType(type);
        if (kind < 0)
            return;
        void* object = datas.m_pObject;
        union
        {
            bool b;
            int32_t i;
            float f;
            float components[4];
        } local = {};
        std::memset(&local, 0, sizeof(local));
        // Converting into local storage first means the setter is not called, and the member keeps
        // its value, when the conversion fails.
        if (!Convert(value, kind, &local))
            return;
        switch (kind)
        {
        case e_kind_bool:
            information.SetValueBool(object, local.b);
            break;
        case e_kind_int:
            information.SetValueInt(object, local.i);
            break;
        case e_kind_float:
            information.SetValueFloat(object, local.f);
            break;
        case e_kind_color:
            information.SetValueColor(object, *reinterpret_cast<const CTaRGBA<float>*>(local.components));
            break;
        case e_kind_vector2:
            information.SetValueVector2(object, *reinterpret_cast<const CTaVector2*>(local.components));
            break;
        case e_kind_vector3:
            information.SetValueVector3(object, *reinterpret_cast<const CTaVector3*>(local.components));
            break;
        case e_kind_vector4:
            information.SetValueVector4(object, *reinterpret_cast<const CTaVector4*>(local.components));
            break;
        case e_kind_euler:
            information.SetValueEulerAngles(object, *reinterpret_cast<const CTaEulerAngles*>(local.components));
            break;
        default:
            break;
        }
        return;
    }
    // Component bindings carry e_float as their value type. Other bindings leave it at -1, which
    // gives no kind and writes nothing.
    const int kind = KindOfReflectionType(datas.m_iValueType);
    if (kind >= 0)
        Convert(value, kind, datas.m_pValue);
}

// --- targets and registry ------------------------------------------------------------

void TaAnimRemoveSwap(CTaArray<CTaPropertyTarget*>& list, CTaPropertyTarget* value)
{
    // Constant-time removal after the search, but it does not keep the order, so loops that remove
    // while running must go backwards as CTaProperties::Resolve does. A value not in the list is
    // ignored.
    const int32_t index = list.Find(value);
    if (index < 0)
        return;
    const int32_t last = list.GetCount() - 1;
    list[index] = list[last];
    list.RemoveAt(last);
}

CTaPropertyTarget::CTaPropertyTarget(CTaArray<CTaPropertyTarget*>* list, const BindDatasStruct& datas)
    : m_datas(datas)
{
    // Joins the registry first, as bound or pending according to whether datas already holds a
    // value pointer, then the owner's list. The registry does not own the target; its creator must
    // delete it.
    CTaProperties::GetInstance()->Register(this);
    SetList(list);
}

CTaPropertyTarget::~CTaPropertyTarget()
{
    // CTaProperties::Clear, which its destructor also runs, nulls m_pRegistryList, so a target
    // that outlives the registry does not touch it here.
    if (m_pRegistryList && CTaProperties::IsInstanced())
        CTaProperties::GetInstance()->Unregister(this);
    SetList(nullptr);
}

const char* CTaPropertyTarget::GetPath() const
{
    const CTaAnimPropertyTrack* track = m_datas.m_pAnimProp ? m_datas.m_pAnimProp->GetTrack() : nullptr;
    return track ? track->GetPath().GetText() : nullptr;
}

// The list is kept by address and used again when the target leaves it, so it must outlive the
// target or be replaced with SetList(nullptr) first.
void CTaPropertyTarget::SetList(CTaArray<CTaPropertyTarget*>* list)
{
    if (list == m_pList)
        return;
    if (m_pList)
        TaAnimRemoveSwap(*m_pList, this);
    if (list)
        list->Add(this);
    m_pList = list;
}

// Does not look for an earlier registration: registering a target twice would leave an entry
// behind that Unregister does not remove. Use Move to change lists.
void CTaProperties::Register(CTaPropertyTarget* target)
{
    if (!target)
        return;
    CTaArray<CTaPropertyTarget*>* list = target->GetValue() ? &m_bound : &m_pending;
    list->Add(target);
    target->SetRegistryList(list);
}

void CTaProperties::Unregister(CTaPropertyTarget* target)
{
    if (!target || !target->GetRegistryList())
        return;
    TaAnimRemoveSwap(*target->GetRegistryList(), target);
    target->SetRegistryList(nullptr);
}

// A null list only unregisters. The early return avoids removing and re-adding a target that is
// already in the right list.
void CTaProperties::Move(CTaPropertyTarget* target, CTaArray<CTaPropertyTarget*>* list)
{
    if (!target || target->GetRegistryList() == list)
        return;
    Unregister(target);
    if (list)
    {
        list->Add(target);
        target->SetRegistryList(list);
    }
}

void CTaProperties::Resolve()
{
    // Runs backwards because Move puts the last pending target in the freed slot. With A, B, C
    // pending and B resolved at index 1, C moves there, but it was already tried at index 2, so
    // none is skipped.
    for (int32_t i = m_pending.GetCount() - 1; i >= 0; --i)
    {
        CTaPropertyTarget* target = m_pending[i];
        if (::Resolve(target->GetBindDatas()))
            Move(target, &m_bound);
    }
}

void CTaProperties::Update()
{
    // The bound list must not change during this loop, so setters reached from here must not
    // create or destroy property targets.
    for (CTaPropertyTarget* target : m_bound)
        UpdatePropertyTarget(target);
}

void CTaProperties::Clear()
{
    // The targets stay alive, so their list pointers are reset before the arrays are freed;
    // otherwise their destructors would try to leave a list that no longer holds them. Cleared
    // targets are no longer updated until registered again.
    for (CTaPropertyTarget* target : m_pending)
        target->SetRegistryList(nullptr);
    for (CTaPropertyTarget* target : m_bound)
        target->SetRegistryList(nullptr);
    m_pending.Deallocate();
    m_bound.Deallocate();
}
