/*
 * Implements collision segments as movables whose two ends are child points, held in slots 0 and 1
 * under the indices 1 and 2, and the manager that creates, loads, saves and draws them. A
 * constructor makes both ends through AppendPoint; later exchanges go through ReplacePoint, which
 * destroys the old end. The manager adds a segment to its pool first and then lists the ends with
 * the point manager. Loading works in either order: an end read after its segment attaches itself,
 * one read before it waits until CreateCollisionSegment collects it. While a segment reads its own
 * node, s_pSegmentBeingRead stops ends from attaching themselves.
 */
#include "physics/TaCollisionSegment.h"

#include "core/TaReflectionInformation.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "math/geometry/TaSegment2.h"
#include "math/geometry/TaTriangleDelaunay.h"
#include "objects/TaPointManager.h"
#include "physics/TaCollisionData.h"
#include "physics/TaCollisionDebugDraw.h"
#include "scene/TaGlobalSettings.h"

#include <algorithm>

namespace
{
// The segment whose own node is being read: points read meanwhile are child
// nodes, handed to their owner by the movable loader with positions relative
// to it; they must not attach themselves (see
// CTaCollisionSegmentPoint::SerializeFrom).
const CTaMovable* s_pSegmentBeingRead = nullptr;

const CTaIdentifier& EmptyIdentifier()
{
    return TAID::GetSingleton()->empty_identifier;
}

// "<name><suffix>" as an identifier; the empty name gives the bare suffix.
CTaIdentifier Suffixed(const CTaIdentifier& name, const char* suffix)
{
    return CTaIdentifier(name.DebugString() + suffix);
}

// Destroys an end that has left its segment: through the point manager when
// the manager lists it (so that clearing the pool does not free it again),
// directly otherwise.
void DestroyEndPoint(CTaCollisionSegmentPoint* point)
{
    CTaPointManager* points = CTaPointManager::GetInstance();
    if (points->ObjectAlreadyExists(point))
    {
        CTaManaged* doomed = point;
        points->DestroyObject(doomed);
        return;
    }
    // Release comes first so that the point leaves its owner before its memory goes.
    point->Release();
    delete point;
}

// Lists the ends under the segment's own pool, where lookups by name expect them. Missing ends and
// ends already listed are skipped, so calling it again adds nothing.
void RegisterPoints(CTaCollisionSegment* segment)
{
    CTaPointManager* points = CTaPointManager::GetInstance();
    for (CTaCollisionSegmentPoint* point : {segment->GetPoint1(), segment->GetPoint2()})
    {
        if (point && !points->ObjectAlreadyExists(point))
            points->AddObject(segment->GetPoolIdentifier(), point);
    }
}

// The movable loader's hand-over of a point read as a child node.
void TakeSegmentChildPoint(CTaMovable* owner, CTaMovable* point)
{
    // The type is tested before the hand-over, so a point of another kind stays out of the end
    // slots. The point's own index picks the slot, and an index other than 1 or 2 leaves the
    // segment unchanged.
    CTaPoint* end = static_cast<CTaPoint*>(point);
    if (end->GetTypeIdentifier() == TAID::GetSingleton()->collision_segment_point)
        owner->SetPoint(end, end->GetIndex());
}

// Factory that OnPostInitialize hands to the point manager for this point kind. The new end stands
// at the origin and belongs to no segment yet.
CTaPoint* MakeSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
{
    return new CTaCollisionSegmentPoint(pool, name);
}

// A free end whose segment is missing (inside a prefab) gets a new segment
// under a free "collision_segment_auto_NNN"; the caller registers it.
CTaMovable* MakeParentSegment(CTaPoint* point)
{
    // The segment made here already has two ends of its own at the origin, from its constructor.
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    const CTaIdentifier name = registry->GenerateIdentifierSuffix(
        CTaIdentifier(CTaCollisionSegmentManager::GetInstance()->GetNamePrefix()));
    return new CTaCollisionSegment(point->GetPoolIdentifier(), name);
}

// The object arrives as a pointer to its CTaMovable base, so it is cast back to that type first
// and only then down to the segment. Going through SetActive keeps edits on the same path as code
// that calls it.
void SetActiveValue(void* object, const void* value)
{
    static_cast<CTaCollisionSegment*>(static_cast<CTaMovable*>(object))->SetActive(*static_cast<const bool*>(value));
}
} // namespace

// --- CTaCollisionSegmentPoint -------------------------------------------------------

CTaCollisionSegmentPoint::CTaCollisionSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaCollisionSegmentPoint(pool, name, CTaVector3(0.0f, 0.0f, 0.0f))
{
}

// The parent name stays empty until SetPointParent runs; the other public constructor delegates
// here with a zero position.
CTaCollisionSegmentPoint::CTaCollisionSegmentPoint(const CTaIdentifier& pool, const CTaIdentifier& name,
                                                   const CTaVector3& position)
    : CTaPoint(pool, name, e_axis_xy, position), m_parentSegmentIdentifier(EmptyIdentifier())
{
}

// The copy still carries the name of the source's segment. AppendPoint replaces it when the copy
// becomes an end of a new segment.
CTaCollisionSegmentPoint::CTaCollisionSegmentPoint(const CTaCollisionSegmentPoint& other)
    : CTaPoint(other), m_parentSegmentIdentifier(other.m_parentSegmentIdentifier)
{
}

// The end leaves its owner before the base class releases the rest, while the link between them is
// still intact.
void CTaCollisionSegmentPoint::Release()
{
    LeaveOwner();
    CTaPoint::Release();
}

CTaObject* CTaCollisionSegmentPoint::Copy(const CTaIdentifier& name) const
{
    return FinishPointCopy(new CTaCollisionSegmentPoint(*this), &name, false);
}

CTaObject* CTaCollisionSegmentPoint::Duplicate() const
{
    return FinishPointCopy(new CTaCollisionSegmentPoint(*this), nullptr, true);
}

// Reading an end:
// 1. the point's attributes (name, placement, "index", "parent_point");
// 2. the "prefab" step: a prefab instance of the pool named there takes the
//    point as child (nothing without a prefab manager);
// 3. a point read as a top-level node of a level has no segment yet: when
//    the segment its parent-point identifier names is in the pool already,
//    the segment takes it at its index, world placement kept. Points read as
//    child nodes of the segment being read are left to the movable loader,
//    which hands them over with their relative placement. A segment read
//    after its points collects them itself (CreateCollisionSegment).
bool CTaCollisionSegmentPoint::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaPoint::SerializeFrom(node))
        return false;
    TaAttachToPrefab(this, node);
    if (GetPointParent() || GetParentPointIdentifier() == EmptyIdentifier())
        return true;
    // The lookup stays within the point's own pool, so an end cannot join a segment of the same
    // name in another pool.
    CTaCollisionSegment* segment = static_cast<CTaCollisionSegment*>(
        CTaCollisionSegmentManager::GetInstance()->FindObject(GetPoolIdentifier(), GetParentPointIdentifier()));
    if (segment && !s_pSegmentBeingRead)
        segment->SetPoint(this, GetIndex());
    // Also true when no segment took the point: it stays free under its parent name until a
    // segment of that name is loaded.
    return true;
}

// The name of an end follows its segment: under a segment "wall", index 2 becomes "wall.p2". The
// index must therefore be set before this call, since any other index gives the bare segment name.
// A null parent clears the stored name and leaves the bare suffix.
void CTaCollisionSegmentPoint::SetPointParent(CTaMovable* parent)
{
    CTaPoint::SetPointParent(parent);
    m_parentSegmentIdentifier = parent ? parent->GetIdentifier() : EmptyIdentifier();
    switch (GetIndex())
    {
    case 1: RenameObject(Suffixed(m_parentSegmentIdentifier, ".p1")); break;
    case 2: RenameObject(Suffixed(m_parentSegmentIdentifier, ".p2")); break;
    default: RenameObject(m_parentSegmentIdentifier); break;
    }
}

// --- CTaCollisionSegment: life ----------------------------------------------------------

CTaCollisionSegment::CTaCollisionSegment(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaCollisionSegment(pool, name, CTaVector2(0.0f, 0.0f), CTaVector2(0.0f, 0.0f), 0.0f)
{
}

// A new segment is active and not prohibited, and its ends lie at z = 0. P1 is appended before P2,
// which ties index 1 to slot 0 and index 2 to slot 1. The ends are not listed with the point
// manager here; the manager's create functions do that.
CTaCollisionSegment::CTaCollisionSegment(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector2& p1,
                                         const CTaVector2& p2, float radius)
    : CTaMovable(pool, name), m_fRadius(radius), m_bActive(true), m_bProhibited(false)
{
    AppendPoint(new CTaCollisionSegmentPoint(pool, EmptyIdentifier(), CTaVector3(p1.x, p1.y, 0.0f)), 1);
    AppendPoint(new CTaCollisionSegmentPoint(pool, EmptyIdentifier(), CTaVector3(p2.x, p2.y, 0.0f)), 2);
}

// The ends are copied, not shared, so that either segment can be destroyed without touching the
// other's ends. AppendPoint gives each copy its index, name and parent anew, i + 1 turning the
// slot into the index.
CTaCollisionSegment::CTaCollisionSegment(const CTaCollisionSegment& other)
    : CTaMovable(other), m_fRadius(other.m_fRadius), m_bActive(other.m_bActive), m_bProhibited(other.m_bProhibited)
{
    for (int32_t i = 0; i < other.m_aPoints.GetCount() && i < 2; ++i)
        AppendPoint(static_cast<CTaCollisionSegmentPoint*>(other.m_aPoints[i]->Copy(EmptyIdentifier())), i + 1);
}

CTaCollisionSegment::~CTaCollisionSegment()
{
    // The ends are children: the movable's destructor releases them. The
    // current collision data must not keep listing a freed segment.
    CTaCollisionData::ForgetCollisionSegment(this);
}

// Used while a segment is being built; ReplacePoint handles exchanges later. The index has to be
// set before SetPointParent, which chooses the ".p1" or ".p2" name from it.
void CTaCollisionSegment::AppendPoint(CTaCollisionSegmentPoint* point, int index)
{
    point->SetIdentifier(Suffixed(GetIdentifier(), index == 1 ? ".p1" : ".p2"));
    point->SetIndex(index);
    point->SetPointParent(this);
    m_aPoints.Add(point);
    // The ends stand at their positions relative to the segment.
    point->Link(this, false);
}

// m_aPoints holds plain pointers to children that the base class releases. Emptying it afterwards
// keeps later calls from reaching them: ReplacePoint finds no slot, and the renaming functions
// skip the ends.
void CTaCollisionSegment::Release()
{
    CTaMovable::Release();
    m_aPoints.SetCount(0);
}

// The table is built on the first call and then shared by all segments. It starts with the records
// of the base class and adds a title and the "Active" switch, whose changes go through
// SetActiveValue.
const CTaArray<CTaReflectionInformation>& CTaCollisionSegment::GetReflectionInformationArray() const
{
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaMovable::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Collision segment"), CTaReflectionInformation::e_title, 0,
                                             nullptr, nullptr, nullptr, nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Active"), CTaReflectionInformation::e_bool,
                                             TA_REFLECTION_OFFSET(CTaCollisionSegment, m_bActive), nullptr, nullptr,
                                             nullptr, SetActiveValue, nullptr));
        return records;
    }();
    return s_aRecords;
}

// The copy belongs to no pool yet, so its name is set directly instead of through the manager. Its
// ends were named by the copy constructor before the new name was known, hence RenamePoints. An
// empty name skips both steps.
CTaObject* CTaCollisionSegment::Copy(const CTaIdentifier& name) const
{
    CTaCollisionSegment* copy = new CTaCollisionSegment(*this);
    if (name != EmptyIdentifier())
    {
        copy->SetIdentifier(name);
        copy->RenamePoints();
    }
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaCollisionSegment::Duplicate() const
{
    return FinishDuplicate(new CTaCollisionSegment(*this));
}

// Ends that the point manager does not list are added as children again before the base class
// runs. A segment without its two slots, as after Release, goes straight to the base.
void CTaCollisionSegment::AddObjectIntoEngine()
{
    if (m_aPoints.GetCount() == 2)
    {
        CTaPointManager* points = CTaPointManager::GetInstance();
        for (int32_t i = 0; i < 2; ++i)
        {
            if (!points->ObjectAlreadyExists(m_aPoints[i]))
                AddChild(m_aPoints[i], true);
        }
    }
    CTaMovable::AddObjectIntoEngine();
}

// --- reading and writing ----------------------------------------------------------------

bool CTaCollisionSegment::SerializeFrom(CTaScriptTreeNode* node)
{
    // The previous value is kept and put back, not reset to null, so that a segment read inside
    // another one's node does not end the outer segment's protection early. The mark covers just
    // the base call, where the child points are read.
    const CTaMovable* outer = s_pSegmentBeingRead;
    s_pSegmentBeingRead = this;
    CTaMovable::SerializeFrom(node);
    s_pSegmentBeingRead = outer;
    if (node)
        node->GetAttributeValueAsFloat(TAID::GetSingleton()->radius, m_fRadius);
    return true;
}

// The radius is the one attribute added here; the base class writes the rest, and when it fails
// nothing more is added.
bool CTaCollisionSegment::SerializeTo(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeTo(node))
        return false;
    node->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->radius, m_fRadius));
    return true;
}

// Attaches ends that are already in the segment's pool, found by the names in the first two child
// nodes. A name that is not found is skipped.
void CTaCollisionSegment::SerializePointFrom(CTaScriptTreeNode* node)
{
    if (!node)
        return;
    const TAID* id = TAID::GetSingleton();
    CTaPointManager* points = CTaPointManager::GetInstance();
    for (int32_t i = 0; i < node->GetChildCount() && i < 2; ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        const CTaIdentifier name(child->GetAttributeValueAsString(id->name));
        // Starts at 0, an index SetPoint ignores, so a point does not land in a slot by accident.
        int index = 0;
        child->GetAttributeValueAsInt(id->index, index);
        if (CTaPoint* point = static_cast<CTaPoint*>(points->FindObject(GetPoolIdentifier(), name)))
            SetPoint(point, index);
    }
}

// --- names ------------------------------------------------------------------------------

void CTaCollisionSegment::RenameObject(const CTaIdentifier& name)
{
    // The qualified call picks the base class version of the manager's rename. The direct
    // SetIdentifier is kept for a segment the manager does not list; a listed one is renamed
    // through the manager alone, so that its pool and its name stay in step.
    CTaCollisionSegmentManager* manager = CTaCollisionSegmentManager::GetInstance();
    CTaManaged* self = this;
    if (!manager->CTaPooledObjectManager::RenameObject(self, name) && !manager->ObjectAlreadyExists(this))
        SetIdentifier(name); // a segment in no pool only takes the name
    if (m_aPoints.GetCount() == 2)
    {
        m_aPoints[0]->RenameObject(Suffixed(name, ".p1"));
        m_aPoints[1]->RenameObject(Suffixed(name, ".p2"));
    }
}

// Brings the ends in line with the segment's current name by writing their identifiers directly,
// where RenameObject would go through each point's own rename. Copy uses it on ends that are not
// listed anywhere yet. A segment now called "gate" gets "gate.p1" and "gate.p2".
void CTaCollisionSegment::RenamePoints()
{
    if (m_aPoints.GetCount() != 2)
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        m_aPoints[i]->SetParentPointIdentifier(GetIdentifier());
        m_aPoints[i]->SetIdentifier(Suffixed(GetIdentifier(), i == 0 ? ".p1" : ".p2"));
    }
}

// --- points -----------------------------------------------------------------------------

bool CTaCollisionSegment::GetPointArray(CTaArray<CTaPoint*>& points) const
{
    // All or nothing: with one end missing the array is left as it was. Otherwise the ends are
    // appended in order P1, P2 behind whatever the caller already had in it.
    if (!GetPoint1() || !GetPoint2())
        return false;
    points.Add(m_aPoints[0]);
    points.Add(m_aPoints[1]);
    return true;
}

// A null point passes the type test and empties the slot, which destroys the end there. With an
// index other than 1 or 2 nothing happens, and the point stays with the caller.
void CTaCollisionSegment::SetPoint(CTaPoint* point, int index)
{
    // Only segment points are ends; any other point kind is refused.
    if (point && point->GetTypeIdentifier() != TAID::GetSingleton()->collision_segment_point)
        return;
    if (index == 1)
        SetPoint1(static_cast<CTaCollisionSegmentPoint*>(point));
    else if (index == 2)
        SetPoint2(static_cast<CTaCollisionSegmentPoint*>(point));
}

CTaPoint* CTaCollisionSegment::GetPoint(int index) const
{
    if (index == 1)
        return GetPoint1();
    if (index == 2)
        return GetPoint2();
    return nullptr;
}

void CTaCollisionSegment::SetPoint1(CTaCollisionSegmentPoint* point)
{
    ReplacePoint(0, point);
}

void CTaCollisionSegment::SetPoint2(CTaCollisionSegmentPoint* point)
{
    ReplacePoint(1, point);
}

// Gives a slot a new end and destroys the one it held. The new point should already carry the
// index that fits the slot, 1 for slot 0 and 2 for slot 1, because SetPointParent names it by its
// own index.
void CTaCollisionSegment::ReplacePoint(int slot, CTaCollisionSegmentPoint* point)
{
    // Setting the same point again must stop here; the steps below would destroy it and then store
    // it.
    if (m_aPoints.GetCount() <= slot || m_aPoints[slot] == point)
        return;
    if (CTaCollisionSegmentPoint* old = m_aPoints[slot])
    {
        // The old end first gives up the segment's name and its link, then the slot is cleared,
        // and only then is it destroyed. The segment thus holds no pointer to the end while it is
        // being torn down.
        old->SetPointParent(nullptr);
        old->UnLink(this, true);
        m_aPoints[slot] = nullptr;
        DestroyEndPoint(old);
    }
    m_aPoints[slot] = point;
    // A null point leaves the slot empty; SetP1, Translate and the other position functions then
    // do nothing for that end.
    if (!point)
        return;
    point->SetPointParent(this);
    // Unlike in AppendPoint, the flag is true: the point may already stand somewhere in the world
    // and keeps that place, while its relative position is adapted.
    point->Link(this, true);
    // The ends are written as child nodes in child order: P2 moves behind a
    // new P1 (relative placement unchanged), so a saved level reads back in
    // the order it was written.
    CTaCollisionSegmentPoint* second = GetPoint2();
    if (slot == 0 && second && second->GetParent() == this)
    {
        const CTaVector3 relative = second->GetRelativePosition();
        RemoveChild(second, true);
        AddChild(second, false);
        second->SetRelativePosition(relative, true);
    }
}

namespace
{
// A missing end counts as the world origin, so callers get a usable position but cannot tell the
// two cases apart.
CTaVector2 WorldOf(const CTaCollisionSegmentPoint* point)
{
    return point ? point->GetWorldPosition2() : CTaVector2(0.0f, 0.0f);
}
} // namespace

CTaVector2 CTaCollisionSegment::GetWorldP1() const
{
    return WorldOf(GetPoint1());
}

CTaVector2 CTaCollisionSegment::GetWorldP2() const
{
    return WorldOf(GetPoint2());
}

// The position is relative to the segment; SetWorldP1 and SetWorldP2 take world positions instead.
// Each of these setters does nothing when its end is missing.
void CTaCollisionSegment::SetP1(const CTaVector2& position)
{
    if (CTaCollisionSegmentPoint* point = GetPoint1())
        point->SetRelativePosition2(position, true);
}

void CTaCollisionSegment::SetP2(const CTaVector2& position)
{
    if (CTaCollisionSegmentPoint* point = GetPoint2())
        point->SetRelativePosition2(position, true);
}

void CTaCollisionSegment::SetWorldP1(const CTaVector2& position)
{
    if (CTaCollisionSegmentPoint* point = GetPoint1())
        point->SetWorldPosition2(position, true);
}

void CTaCollisionSegment::SetWorldP2(const CTaVector2& position)
{
    if (CTaCollisionSegmentPoint* point = GetPoint2())
        point->SetWorldPosition2(position, true);
}

void CTaCollisionSegment::TranslateP1(const CTaVector2& offset)
{
    if (CTaCollisionSegmentPoint* point = GetPoint1())
        point->Translate(offset, true);
}

void CTaCollisionSegment::TranslateP2(const CTaVector2& offset)
{
    if (CTaCollisionSegmentPoint* point = GetPoint2())
        point->Translate(offset, true);
}

// Shifts both ends by the offset and leaves the segment's own position alone. Both ends are
// checked first, so a segment with one end is not stretched by moving just that one.
void CTaCollisionSegment::Translate(const CTaVector2& offset)
{
    CTaCollisionSegmentPoint* p1 = GetPoint1();
    CTaCollisionSegmentPoint* p2 = GetPoint2();
    if (!p1 || !p2)
        return;
    p1->Translate(offset, true);
    p2->Translate(offset, true);
}

// The midpoint of the two ends, in the same space as GetP1 and GetP2: (0,2) and (4,6) give (2,4).
CTaVector2 CTaCollisionSegment::GetCenterPosition() const
{
    const CTaVector2 a = GetP1();
    const CTaVector2 b = GetP2();
    return CTaVector2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// This and the three functions below bound the bare line between the ends; the radius is not
// added, so a caller that needs the thick shape must widen the box itself.
float CTaCollisionSegment::GetMinX() const
{
    return std::min(GetP1().x, GetP2().x);
}

float CTaCollisionSegment::GetMaxX() const
{
    return std::max(GetP1().x, GetP2().x);
}

float CTaCollisionSegment::GetMinY() const
{
    return std::min(GetP1().y, GetP2().y);
}

float CTaCollisionSegment::GetMaxY() const
{
    return std::max(GetP1().y, GetP2().y);
}

// True when an end lies in the box, borders included, or when the line crosses one of its sides.
// The second part is needed for long segments: from (-1,1) to (3,1) neither end is in the box
// (0,0)-(2,2), yet the line cuts its left side. The radius plays no part.
bool CTaCollisionSegment::IsInAABB(const CTaVector2& min, const CTaVector2& max) const
{
    const CTaVector2 a = GetP1();
    const CTaVector2 b = GetP2();
    auto inside = [&](const CTaVector2& p) { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; };
    if (inside(a) || inside(b))
        return true;
    const CTaSegment2 segment(a, b);
    const CTaVector2 corners[4] = {CTaVector2(min.x, min.y), CTaVector2(max.x, min.y), CTaVector2(max.x, max.y),
                                   CTaVector2(min.x, max.y)};
    for (int i = 0; i < 4; ++i)
    {
        // The corners run around the box, and the modulo joins the last one back to the first for
        // the fourth side.
        const CTaSegment2 side(corners[i], corners[(i + 1) % 4]);
        if (TaSegmentsCross(&segment, &side) == 1)
            return true;
    }
    return false;
}

// --- the manager ------------------------------------------------------------------------

const STaObjectKind CTaCollisionSegmentManager::KIND = {&TAID::collision_segment_manager,
                                                        &TAID::collision_segment,
                                                        {&TAID::collision_segment},
                                                        nullptr,
                                                        "collision_segment_auto",
                                                        "%s%03d",
                                                        false,
                                                        false};

// Connects the free functions above to the point manager and the movable loader, which otherwise
// know nothing of segments. It has to run before a level with segment points is read.
void CTaCollisionSegmentManager::OnPostInitialize()
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager::SetPointKind(id->collision_segment_point, MakeSegmentPoint);
    CTaPointManager::SetParentMaker(id->collision_segment_point, MakeParentSegment);
    CTaMovable::SetPointOwnerHandler(id->collision_segment, TakeSegmentChildPoint);
}

// Takes back the three hooks set in OnPostInitialize, so that neither the point manager nor the
// loader calls into segment code after this manager is released.
void CTaCollisionSegmentManager::OnPostRelease()
{
    const TAID* id = TAID::GetSingleton();
    CTaPointManager::SetPointKind(id->collision_segment_point, nullptr);
    CTaPointManager::SetParentMaker(id->collision_segment_point, nullptr);
    CTaMovable::SetPointOwnerHandler(id->collision_segment, nullptr);
}

CTaCollisionSegment* CTaCollisionSegmentManager::CreateCollisionSegment(const CTaIdentifier& pool,
                                                                        const CTaIdentifier& name,
                                                                        const CTaVector2& p1, const CTaVector2& p2,
                                                                        float radius)
{
    // The other create functions follow the same order: build, add to the pool, then list the ends
    // under that pool.
    CTaCollisionSegment* segment = new CTaCollisionSegment(pool, name, p1, p2, radius);
    AddObject(pool, segment);
    RegisterPoints(segment);
    return segment;
}

// The copy goes into the pool it inherits from the source, and its own ends are listed there too.
CTaCollisionSegment* CTaCollisionSegmentManager::CreateCollisionSegment(const CTaCollisionSegment& source,
                                                                        const CTaIdentifier& name)
{
    CTaCollisionSegment* copy = static_cast<CTaCollisionSegment*>(source.Copy(name));
    AddObject(copy->GetPoolIdentifier(), copy);
    RegisterPoints(copy);
    return copy;
}

CTaCollisionSegment* CTaCollisionSegmentManager::CreateCollisionSegment(const CTaIdentifier& pool,
                                                                        CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!node || node->GetIdentifier() != id->collision_segment)
        return nullptr;
    // Names are looked up in lower case here, so the one read from the node is converted before
    // the segment gets it.
    TTaString<char> name = node->GetAttributeValueAsString(id->name);
    name.ToLower();
    CTaCollisionSegment* segment = new CTaCollisionSegment(pool, CTaIdentifier(name));
    // The segment joins the pool before its node is read, with default ends at the origin; ends
    // found in the node then replace them.
    AddObject(pool, segment);
    RegisterPoints(segment);
    if (!segment->SerializeFrom(node))
    {
        CTaManaged* doomed = segment;
        DestroyObject(doomed);
        return nullptr;
    }
    // Ends read earlier as top-level nodes of the level wait, free, under
    // this segment's name: each takes its place (the segment's own end at
    // that index goes).
    CTaArray<CTaPoint*> waiting;
    const CTaObjectPool* points = CTaPointManager::GetInstance()->FindPool(pool);
    // The test spares a walk over the whole point pool when no free end can be waiting for this
    // name.
    if (points && CTaPoint::MayHaveFreePoint(id->collision_segment_point, segment->GetIdentifier()))
    {
        for (int32_t i = 0; i < points->GetObjects().GetCount(); ++i)
        {
            CTaPoint* point = static_cast<CTaPoint*>(points->GetObjects()[i]);
            // Collected first and attached afterwards: SetPoint destroys the end it replaces
            // through the point manager, which would change the very list being walked here.
            if (point->GetTypeIdentifier() == id->collision_segment_point && !point->GetPointParent() &&
                point->GetParentPointIdentifier() == segment->GetIdentifier())
                waiting.Add(point);
        }
    }
    for (int32_t i = 0; i < waiting.GetCount(); ++i)
        segment->SetPoint(waiting[i], waiting[i]->GetIndex());
    return segment;
}

CTaCollisionSegment* CTaCollisionSegmentManager::CreateCollisionSegmentAutoName(const CTaIdentifier& pool,
                                                                                const CTaVector2& p1,
                                                                                const CTaVector2& p2, float radius)
{
    return CreateCollisionSegment(pool, GenerateAutoName(pool), p1, p2, radius);
}

// Reads the direct children that are segment nodes and passes over the rest. A null node counts as
// nothing to read and still gives true.
bool CTaCollisionSegmentManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node, CTaMovable*)
{
    if (!node)
        return true;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child->GetIdentifier() == TAID::GetSingleton()->collision_segment)
            CreateCollisionSegment(pool, child);
    }
    return true;
}

bool CTaCollisionSegmentManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    CTaObjectPool* found = FindPool(pool);
    if (!found || !node)
        return false;
    const CTaIdentifier& empty = EmptyIdentifier();
    for (int32_t i = 0; i < found->GetObjects().GetCount(); ++i)
    {
        // A segment with a parent is left out at this level as well, so that the list holds
        // top-level segments only.
        CTaCollisionSegment* segment = static_cast<CTaCollisionSegment*>(found->GetObjects()[i]);
        // Segments converted from shapes carry the empty name: never saved.
        if (segment->GetParent() || segment->GetIdentifier() == empty)
            continue;
        CTaScriptTreeNode* child = new CTaScriptTreeNode(TAID::GetSingleton()->collision_segment);
        node->AddChild(child);
        segment->SerializeTo(child);
    }
    return true;
}

// Debug colours (r, g, b, a) by selection, activity and prohibition:
//   selected, active         white (1, 1, 1, 1)
//   selected, inactive       grey (0.5, 0.5, 0.5, 1)
//   not selected, inactive   dark red (0.5, 0, 0, 1)
//   active and prohibited    magenta (1, 0, 1, 1)
//   active                   red (1, 0, 0, 1)
void CTaCollisionSegmentManager::DebugRender(const CTaMatrix44&, const CTaArray<CTaCollisionSegment*>& selected)
{
    if (!CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
        return;
    const CTaIdentifier& empty = EmptyIdentifier();
    for (int32_t p = 0; p < GetPoolCount(); ++p)
    {
        const CTaArray<CTaManaged*>& objects = GetPool(p)->GetObjects();
        for (int32_t i = 0; i < objects.GetCount(); ++i)
        {
            CTaCollisionSegment* segment = static_cast<CTaCollisionSegment*>(objects[i]);
            if (segment->GetIdentifier() == empty)
                continue;
            // Selection outranks the other states: a selected, active and prohibited segment is
            // white, not magenta. Inactivity comes next, so an inactive prohibited one is dark
            // red.
            const bool isSelected = selected.Find(segment) >= 0;
            CTaRGBA<float> colour(1.0f, 0.0f, 0.0f, 1.0f);
            if (isSelected)
                colour = segment->IsActive() ? CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f)
                                             : CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f);
            else if (!segment->IsActive())
                colour = CTaRGBA<float>(0.5f, 0.0f, 0.0f, 1.0f);
            else if (segment->IsProhibited())
                colour = CTaRGBA<float>(1.0f, 0.0f, 1.0f, 1.0f);
            // The full world position is used, so the line keeps the height of its ends; a missing
            // end is drawn at the origin.
            const CTaVector3 from = segment->GetPoint1() ? segment->GetPoint1()->GetWorldPosition()
                                                         : CTaVector3(0.0f, 0.0f, 0.0f);
            const CTaVector3 to = segment->GetPoint2() ? segment->GetPoint2()->GetWorldPosition()
                                                       : CTaVector3(0.0f, 0.0f, 0.0f);
            TaCollisionDebugLine(from, to, colour);
        }
    }
}
