/*
 * Carries out the calls of the game API that work on a single level object: transforms,
 * visibility, colour, data sets and hierarchy. A handle is turned into its CTaObject, which is
 * asked whether it is movable or a layer object before it is cast down, so a call on the wrong
 * kind does nothing or answers a fallback. Small lambdas hold the engine call, and the shared
 * helpers decide whether it runs. Apart from the parent given to Link and UnLink, handles must not
 * be null.
 */
#include "app/api/TaObject.h"

#include "app/api/TaDataSet.h"
#include "files/TaDataSetInstance.h"
#include "scene/TaLayerObject.h"
#include "scene/TaMovable.h"

#include <utility>

namespace
{
// The cast is valid only because the object has just said that it is movable. The handle is used
// without a null test, so the callers' handles must be valid.
CTaMovable* Movable(TaObject* handle)
{
    CTaObject* object = TaToEngine(handle);
    return object->IsMovable() ? static_cast<CTaMovable*>(object) : nullptr;
}

// The call on the object when it is movable; nothing otherwise.
template <class TCall>
void IfMovable(TaObject* handle, TCall call)
{
    if (CTaMovable* movable = Movable(handle))
        call(*movable);
}

// What the movable answers, or the fallback for any other object.
template <class T, class TRead>
auto ReadMovable(TaObject* handle, const T& fallback, TRead read) -> decltype(read(std::declval<const CTaMovable&>()))
{
    const CTaMovable* movable = Movable(handle);
    // The result has exactly the type that read returns. When that is a reference, the fallback is
    // returned by reference too and must outlive the call, which is why such callers pass the
    // constants below and not a temporary.
    return movable ? read(*movable) : fallback;
}

// Takes the engine pointer and not a handle, so it serves both a converted handle and a child met
// while walking a subtree.
CTaLayerObject* LayerObject(CTaObject* object)
{
    return object->IsLayerObject() ? static_cast<CTaLayerObject*>(object) : nullptr;
}

// Answers for objects that lack the property asked for. Several getters return references to them,
// so they need static storage. The zero vector also serves for scales: the scale of an object that
// is not movable reads (0, 0, 0), not (1, 1, 1).
const CTaVector3 s_zero(0.0f, 0.0f, 0.0f);
const CTaEulerAngles s_noRotation;
const CTaMatrix44 s_identity(1);
const CTaRGBA<float> s_white(1.0f, 1.0f, 1.0f, 1.0f);

// The change applied to the object, then to every layer object of its
// subtree when asked, depth first.
template <class TChange>
void ChangeLayerObjects(TaObject* handle, bool children, TChange change)
{
    // A layer object that is not movable is left alone here, although the getters for show, colour
    // and alpha do read it.
    CTaMovable* movable = Movable(handle);
    if (!movable)
        return;
    // A movable that is no layer object is not changed itself, but its children are still visited
    // below.
    if (CTaLayerObject* layerObject = LayerObject(movable))
        change(*layerObject);
    if (!children)
        return;
    // The walk calls itself and so needs a named function, which a local struct can hold. The
    // change is passed by reference, so one object serves the whole walk.
    struct SWalk
    {
        static void Children(const CTaMovable& parent, TChange& apply)
        {
            const CTaArray<CTaMovable*>& list = parent.GetChildArray();
            for (int i = 0; i < list.GetCount(); ++i)
            {
                CTaMovable* child = list[i];
                if (!child)
                    continue;
                // A child that is no layer object is skipped for the change only; the walk still
                // goes down through it.
                if (CTaLayerObject* layerObject = LayerObject(child))
                    apply(*layerObject);
                // A body with the children arm and leg, and a hand under the arm, is changed in
                // the order body, arm, hand, leg. The recursion ends only because no object is its
                // own descendant, so links must not form a loop.
                Children(*child, apply);
            }
        }
    };
    SWalk::Children(*movable, change);
}

// The vector with one component (0 x, 1 y, 2 z) replaced.
CTaVector3 Replaced(CTaVector3 vector, int component, float value)
{
    (component == 0 ? vector.x : component == 1 ? vector.y : vector.z) = value;
    // The parameter is a copy, so the caller's vector keeps its values. The conditional above
    // yields the member itself, which is what lets the assignment reach it: component 1 with the
    // value 5 turns (1, 2, 3) into (1, 5, 3). Any component other than 0 and 1 counts as z.
    return vector;
}

// Reads the relative position, swaps one component and writes all three back, so the other two
// keep the values just read.
void SetRelativeComponent(TaObject* handle, int component, float value)
{
    IfMovable(handle, [=](CTaMovable& movable) {
        movable.SetRelativePosition(Replaced(movable.GetRelativePosition(), component, value), true);
    });
}

// The same in world space. Each call is a full position change, so to alter two or three
// components it is cheaper to call SetWorldPosition once.
void SetWorldComponent(TaObject* handle, int component, float value)
{
    IfMovable(handle, [=](CTaMovable& movable) {
        movable.SetWorldPosition(Replaced(movable.GetWorldPosition(), component, value), true);
    });
}
} // namespace

// --- identity -----------------------------------------------------------------

const CTaIdentifier& TaObject::GetIdentifier(TaObject* object) { return TaToEngine(object)->GetIdentifier(); }
const CTaIdentifier& TaObject::GetPoolIdentifier(TaObject* object) { return TaToEngine(object)->GetPoolIdentifier(); }
const CTaIdentifier& TaObject::GetTypeIdentifier(TaObject* object) { return TaToEngine(object)->GetTypeIdentifier(); }
// This is the test that Movable makes, so a caller can use it to tell a real zero from a getter's
// fallback.
bool TaObject::IsMovable(TaObject* object) { return TaToEngine(object)->IsMovable(); }

// Translates the engine's kind codes, which follow another order, into the values of the API:
// engine code 17 becomes e_entity2 (5), while 12 becomes e_entity3 (6). The two sets of numbers
// must not be mixed, and a new engine kind reads as e_other until it gets a case here.
TaObject::EType TaObject::GetType(TaObject* handle)
{
    const CTaLayerObject* object = LayerObject(TaToEngine(handle));
    if (!object)
        return e_other;
    switch (static_cast<int32_t>(object->GetType()))
    {
    case 0: return e_billboard;
    case 4: return e_dummy_aabb2;
    case 7: return e_dummy_aabb3;
    case 10: return e_dummy_circle;
    case 11: return e_dummy_sphere;
    case 17: return e_entity2;
    case 12: return e_entity3;
    case 13: return e_light;
    case 14: return e_particle_system_instance;
    case 18: return e_kind_18;
    case 19: return e_text_zone;
    default: return e_other;
    }
}

// --- world transform --------------------------------------------------------------

void TaObject::SetWorldPosition(TaObject* object, const CTaVector3& position)
{
    // Every transform setter here passes true as the last argument. The header promises world
    // matrices that are up to date at once, so a new setter should pass the same.
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldPosition(position, true); });
}
void TaObject::SetWorldPosition(TaObject* object, float x, float y, float z)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldPosition(x, y, z, true); });
}
void TaObject::SetWorldPosition2(TaObject* object, const CTaVector2& position)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldPosition2(position, true); });
}
void TaObject::SetWorldPosition2(TaObject* object, float x, float y)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldPosition2(x, y, true); });
}
void TaObject::SetWorldPositionX(TaObject* object, float x) { SetWorldComponent(object, 0, x); }
void TaObject::SetWorldPositionY(TaObject* object, float y) { SetWorldComponent(object, 1, y); }
void TaObject::SetWorldPositionZ(TaObject* object, float z) { SetWorldComponent(object, 2, z); }
CTaVector3 TaObject::GetWorldPosition(TaObject* object)
{
    return ReadMovable(object, s_zero, [](const CTaMovable& movable) { return movable.GetWorldPosition(); });
}
CTaVector2 TaObject::GetWorldPosition2(TaObject* object)
{
    // A temporary can serve as the fallback because this lambda returns by value, so the answer is
    // copied before the temporary ends.
    return ReadMovable(object, CTaVector2(0.0f, 0.0f),
                       [](const CTaMovable& movable) { return movable.GetWorldPosition2(); });
}
void TaObject::SetWorldScale(TaObject* object, const CTaVector3& scale)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldScale(scale, true); });
}
void TaObject::SetWorldScale(TaObject* object, float x, float y, float z)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldScale(x, y, z, true); });
}
CTaVector3 TaObject::GetWorldScale(TaObject* object)
{
    return ReadMovable(object, s_zero, [](const CTaMovable& movable) { return movable.GetWorldScale(); });
}
void TaObject::SetWorldRotation(TaObject* object, const CTaEulerAngles& rotation)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldRotation(rotation, true); });
}
void TaObject::SetWorldRotation(TaObject* object, float x, float y, float z)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldRotation(x, y, z, true); });
}
CTaEulerAngles TaObject::GetWorldRotation(TaObject* object)
{
    return ReadMovable(object, s_noRotation, [](const CTaMovable& movable) { return movable.GetWorldRotation(); });
}
void TaObject::SetWorldTM(TaObject* object, const CTaMatrix44& matrix)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetWorldTM(matrix, true); });
}
const CTaMatrix44& TaObject::GetWorldTM(TaObject* object)
{
    // The lambda must spell out its reference return type. Without it the lambda would return a
    // copy, and this function would hand out a reference to a temporary that is already gone. The
    // same holds for the relative getters below.
    return ReadMovable(object, s_identity,
                       [](const CTaMovable& movable) -> const CTaMatrix44& { return movable.GetWorldTM(); });
}
void TaObject::Translate(TaObject* object, const CTaVector3& delta)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.Translate(delta, true); });
}
void TaObject::Rotate(TaObject* object, const CTaEulerAngles& delta)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.Rotate(delta, true); });
}

// --- relative transform -------------------------------------------------------------

void TaObject::SetRelativePosition(TaObject* object, const CTaVector3& position)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativePosition(position, true); });
}
void TaObject::SetRelativePosition(TaObject* object, float x, float y, float z)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativePosition(x, y, z, true); });
}
void TaObject::SetRelativePosition2(TaObject* object, const CTaVector2& position)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativePosition2(position, true); });
}
void TaObject::SetRelativePosition2(TaObject* object, float x, float y)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativePosition2(x, y, true); });
}
void TaObject::SetRelativePositionX(TaObject* object, float x) { SetRelativeComponent(object, 0, x); }
void TaObject::SetRelativePositionY(TaObject* object, float y) { SetRelativeComponent(object, 1, y); }
void TaObject::SetRelativePositionZ(TaObject* object, float z) { SetRelativeComponent(object, 2, z); }
void TaObject::SetRelativeRotation(TaObject* object, const CTaEulerAngles& rotation)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativeRotation(rotation, true); });
}
void TaObject::SetRelativeRotation(TaObject* object, float x, float y, float z)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativeRotation(x, y, z, true); });
}
void TaObject::SetRelativeScale(TaObject* object, const CTaVector3& scale)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativeScale(scale, true); });
}
void TaObject::SetRelativeScale(TaObject* object, float x, float y, float z)
{
    IfMovable(object, [&](CTaMovable& movable) { movable.SetRelativeScale(x, y, z, true); });
}
const CTaVector3& TaObject::GetRelativePosition(TaObject* object)
{
    return ReadMovable(object, s_zero,
                       [](const CTaMovable& movable) -> const CTaVector3& { return movable.GetRelativePosition(); });
}
CTaVector2 TaObject::GetRelativePosition2(TaObject* object)
{
    // Goes through the getter for three components, so an object that is not movable answers (0,
    // 0), and a position of (3, 4, 5) answers (3, 4).
    const CTaVector3& position = GetRelativePosition(object);
    return CTaVector2(position.x, position.y);
}
const CTaEulerAngles& TaObject::GetRelativeRotation(TaObject* object)
{
    return ReadMovable(object, s_noRotation, [](const CTaMovable& movable) -> const CTaEulerAngles& {
        return movable.GetRelativeRotation();
    });
}
const CTaVector3& TaObject::GetRelativeScale(TaObject* object)
{
    // The fallback is zero, so a caller that divides by a scale should ask IsMovable first.
    return ReadMovable(object, s_zero,
                       [](const CTaMovable& movable) -> const CTaVector3& { return movable.GetRelativeScale(); });
}

// The short names are the same operations.
void TaObject::SetPosition(TaObject* object, const CTaVector3& position) { SetRelativePosition(object, position); }
void TaObject::SetPosition(TaObject* object, float x, float y, float z) { SetRelativePosition(object, x, y, z); }
void TaObject::SetPosition2(TaObject* object, const CTaVector2& position) { SetRelativePosition2(object, position); }
void TaObject::SetPosition2(TaObject* object, float x, float y) { SetRelativePosition2(object, x, y); }
// The setters for one component call the helper directly and not their Relative twin, so a change
// to SetRelativePositionX has to be made here as well.
void TaObject::SetPositionX(TaObject* object, float x) { SetRelativeComponent(object, 0, x); }
void TaObject::SetPositionY(TaObject* object, float y) { SetRelativeComponent(object, 1, y); }
void TaObject::SetPositionZ(TaObject* object, float z) { SetRelativeComponent(object, 2, z); }
void TaObject::SetRotation(TaObject* object, const CTaEulerAngles& rotation) { SetRelativeRotation(object, rotation); }
void TaObject::SetRotation(TaObject* object, float x, float y, float z) { SetRelativeRotation(object, x, y, z); }
void TaObject::SetScale(TaObject* object, const CTaVector3& scale) { SetRelativeScale(object, scale); }
void TaObject::SetScale(TaObject* object, float x, float y, float z) { SetRelativeScale(object, x, y, z); }
const CTaVector3& TaObject::GetPosition(TaObject* object) { return GetRelativePosition(object); }
CTaVector2 TaObject::GetPosition2(TaObject* object) { return GetRelativePosition2(object); }
const CTaEulerAngles& TaObject::GetRotation(TaObject* object) { return GetRelativeRotation(object); }
const CTaVector3& TaObject::GetScale(TaObject* object) { return GetRelativeScale(object); }

// --- visibility and colour ---------------------------------------------------------

void TaObject::SetShow(TaObject* object, bool show, bool children)
{
    // With children, the flag is written outright and earlier differences are lost: showing a
    // parent this way also shows a child that had been hidden on its own.
    ChangeLayerObjects(object, children, [show](CTaLayerObject& target) { target.SetShow(show); });
}
bool TaObject::IsShow(TaObject* object)
{
    // Reading needs only a layer object, while SetShow needs the object to be movable as well.
    const CTaLayerObject* layerObject = LayerObject(TaToEngine(object));
    return layerObject ? layerObject->IsShow() : true;
}
void TaObject::SetColor(TaObject* object, const CTaRGBA<float>& colour, bool children)
{
    // The walk works on a copy. The argument may refer to a colour stored in an object of the same
    // subtree, as GetColor can return, and that colour may be overwritten on the way.
    const CTaRGBA<float> value = colour;
    ChangeLayerObjects(object, children, [value](CTaLayerObject& target) { target.SetColor(value); });
}
const CTaRGBA<float>& TaObject::GetColor(TaObject* object)
{
    const CTaLayerObject* layerObject = LayerObject(TaToEngine(object));
    // Both branches are existing objects, so the reference does not point to a temporary.
    return layerObject ? layerObject->GetColor() : s_white;
}
void TaObject::SetAlpha(TaObject* object, float alpha, bool children)
{
    // Each object gets the value itself, not multiplied down the hierarchy: 0.5 is passed as 0.5
    // at every depth.
    ChangeLayerObjects(object, children, [alpha](CTaLayerObject& target) { target.SetAlpha(alpha); });
}
float TaObject::GetAlpha(TaObject* object)
{
    const CTaLayerObject* layerObject = LayerObject(TaToEngine(object));
    // For such an object GetColor answers white, whose four components are all 1, so the alpha of
    // one getter cannot stand for the other.
    return layerObject ? layerObject->GetAlpha() : 0.0f;
}

// --- data sets ---------------------------------------------------------------------

int TaObject::GetDataSetCount(TaObject* object) { return TaToEngine(object)->GetDataSetCount(); }
TaDataSet* TaObject::GetDataSet(TaObject* object, int index)
{
    // Data sets are asked of the plain CTaObject, so neither a movable nor a layer object is
    // needed. The index runs from 0 to GetDataSetCount - 1.
    return TaToHandle(TaToEngine(object)->GetDataSet(index));
}
TaDataSet* TaObject::FindDataSetInstance(TaObject* object, const CTaIdentifier& dataSet)
{
    return TaToHandle(TaToEngine(object)->FindDataSetInstance(dataSet));
}
void TaObject::DuplicateDataSets(TaObject* source, TaObject* target)
{
    // The call is made on the target with the source as its argument; swapping the two would
    // overwrite the data sets that are to be copied.
    TaToEngine(target)->DuplicateDataSets(*TaToEngine(source));
}

// --- hierarchy ---------------------------------------------------------------------

void TaObject::Link(TaObject* parent, TaObject* child, bool)
{
    CTaMovable* movable = Movable(child);
    // A null parent is accepted and makes the call do nothing. The test has to come before
    // Movable, which uses the handle at once; the child gets no such test.
    CTaMovable* parentMovable = parent ? Movable(parent) : nullptr;
    if (movable && parentMovable)
        movable->Link(parentMovable, true);
}
void TaObject::UnLink(TaObject* parent, TaObject* child, bool)
{
    CTaMovable* movable = Movable(child);
    CTaMovable* parentMovable = parent ? Movable(parent) : nullptr;
    // The parent has to be named: a null parent does not detach the child from the one it has.
    // Pass the result of GetParent for that.
    if (movable && parentMovable)
        movable->UnLink(parentMovable, true);
}
TaObject* TaObject::GetParent(TaObject* object)
{
    const CTaMovable* movable = Movable(object);
    CTaMovable* parent = movable ? movable->GetParent() : nullptr;
    // Null stands both for a movable without a parent and for an object that is not movable.
    return parent ? TaToHandle(static_cast<CTaObject*>(parent)) : nullptr;
}
void TaObject::GetChildArray(TaObject* object, CTaArray<TaObject*>& out)
{
    const CTaMovable* movable = Movable(object);
    if (!movable)
        return;
    const CTaArray<CTaMovable*>& children = movable->GetChildArray();
    // Only direct children are added, so a caller that wants the whole subtree repeats the call
    // for each of them. As the loop appends, two calls with the same array for an object with 2
    // children leave 4 entries.
    for (int i = 0; i < children.GetCount(); ++i)
        out.Add(TaToHandle(static_cast<CTaObject*>(children[i])));
}
