/*
 * Keeps one layer's lists, its book of list membership and its two render queues in step, and
 * takes the layer's objects through a frame's update and draw passes. AddObject, SetShow and
 * RemoveObject look an object up in m_lists and touch just the lists it names, while Release and
 * Clear sweep whole lists through TakeOutWhere. UpdateEntities refills both queues and must run
 * before RenderDefault, RenderShadow and RenderColliders, which read them, and before
 * UpdateParticles, which takes its camera from the default queue. RenderAllWithCamera bypasses the
 * queues and borrows the shared cameras and light settings for one drawing.
 */
#include "scene/TaLayer.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemInstance.h"
#include "render/TaDisplayDriver.h"
#include "render/TaLightPrePassRenderer.h"
#include "render/TaShadowRenderer.h"
#include "render/TaStandardRenderer.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaPickIdRegistry.h"

#include <cfloat>
#include <cmath>

CTaLayer::CTaLayer(const CTaIdentifier& identifier)
    : m_identifier(identifier), m_bShow(true), m_bPaused(false), m_bVisibilityOff(false)
{
}

CTaLayer::~CTaLayer()
{
    // The objects outlive the layer, so their pointers to it have to be cleared while the lists
    // still exist.
    Release();
}

namespace
{
// Keeps the elements for which keep(element) holds, in their order, in one
// pass.
template <class T, class FKeep>
void KeepWhere(CTaArray<T>& list, FKeep keep)
{
    // kept never runs ahead of i, so a write cannot overwrite an element not yet tested. With A,
    // B, C, D and B rejected, C moves to index 1, D to index 2, and the count becomes 3.
    int32_t kept = 0;
    for (int32_t i = 0; i < list.GetCount(); ++i)
    {
        // keep runs exactly once per element, in list order. TakeOutWhere depends on this, because
        // its test also erases book entries and calls back.
        if (keep(list[i]))
            list[kept++] = list[i];
    }
    list.SetCount(kept);
}
} // namespace

// Works in two stages: the shown and hidden lists decide who leaves and lose their book entries,
// then the kind lists and queues drop whatever the book no longer knows. Neither callback may add
// or remove objects of this layer, since the list is half compacted while they run.
template <class FLeaves, class FTakenOut>
void CTaLayer::TakeOutWhere(FLeaves leaves, FTakenOut takenOut)
{
    bool any = false;
    for (CTaArray<CTaLayerObject*>* list : {&m_aShown, &m_aHidden})
    {
        KeepWhere(*list, [&](CTaLayerObject* object) {
            if (!leaves(object))
                return true;
            // This must happen before the second stage, where a missing entry is the sign that an
            // object has left.
            m_lists.Erase(ListsKey(object));
            takenOut(object);
            any = true;
            return false;
        });
    }
    // When nothing left, the kind lists and queues are still right and their passes are skipped.
    if (!any)
        return;
    // Every object of a kind list or a queue is shown or hidden too: what
    // left the book leaves them as well.
    auto stays = [this](const CTaLayerObject* object) { return m_lists.Find(ListsKey(object)) != nullptr; };
    for (CTaArray<CTaLayerObject*>& list : m_aKinds)
        KeepWhere(list, stays);
    for (CTaRenderQueue* queue : {&m_defaultQueue, &m_shadowQueue})
        queue->RemoveWhere([&](const CTaEntity3* entity) { return !stays(entity); });
}

template <class FLeaves>
void CTaLayer::DetachWhere(FLeaves leaves)
{
    // One pass per list: detaching the objects one by one would move the
    // rest of a list for each of them. Nothing is allocated (a level's
    // release comes right after its file's tree was freed).
    TakeOutWhere(leaves, [this](CTaLayerObject* object) {
        // An object that already points at another layer keeps that pointer; only the link to this
        // one is cut. The call used here leaves the lists alone, as they are being compacted at
        // this moment.
        if (object->GetLayer() == this)
            object->SetLayerWithoutAddInLayer(nullptr);
    });
}

void CTaLayer::Release()
{
    DetachWhere([](const CTaLayerObject*) { return true; });
}

void CTaLayer::Clear(const CTaIdentifier& pool)
{
    DetachWhere([&pool](const CTaLayerObject* object) { return object->GetPoolIdentifier() == pool; });
}

// Callers must test for -1 before using the result as an index into m_aKinds. A kind added here
// also needs a case in KindManagerOf, or DestroyAllObjects will detach its objects without
// destroying them.
int CTaLayer::KindListOf(CTaLayerObject::EType kind)
{
    switch (kind)
    {
    case CTaLayerObject::e_type_billboard: return e_list_billboard;
    case CTaLayerObject::e_type_dummy_aabb2: return e_list_dummy_aabb2;
    case CTaLayerObject::e_type_dummy_aabb3: return e_list_dummy_aabb3;
    case CTaLayerObject::e_type_dummy_circle: return e_list_dummy_circle;
    case CTaLayerObject::e_type_dummy_sphere: return e_list_dummy_sphere;
    case CTaLayerObject::e_type_entity2: return e_list_entity2;
    case CTaLayerObject::e_type_entity3: return e_list_entity3;
    case CTaLayerObject::e_type_light: return e_list_light;
    case CTaLayerObject::e_type_particle_system_instance: return e_list_particle_system_instance;
    case CTaLayerObject::e_type_ruler: return e_list_ruler;
    case CTaLayerObject::e_type_spline2: return e_list_spline;
    case CTaLayerObject::e_type_text_zone: return e_list_text_zone;
    }
    return -1;
}

const CTaIdentifier* CTaLayer::KindManagerOf(CTaLayerObject::EType kind)
{
    const TAID* id = TAID::GetSingleton();
    switch (kind)
    {
    case CTaLayerObject::e_type_billboard: return &id->billboard_manager;
    case CTaLayerObject::e_type_dummy_aabb2: return &id->dummy_aabb2_manager;
    case CTaLayerObject::e_type_dummy_aabb3: return &id->dummy_aabb3_manager;
    case CTaLayerObject::e_type_dummy_circle: return &id->dummy_circle_manager;
    case CTaLayerObject::e_type_dummy_sphere: return &id->dummy_sphere_manager;
    case CTaLayerObject::e_type_entity2: return &id->entity2_manager;
    case CTaLayerObject::e_type_entity3: return &id->entity3_manager;
    case CTaLayerObject::e_type_light: return &id->light_manager;
    case CTaLayerObject::e_type_particle_system_instance: return &id->particle_system_instance_manager;
    case CTaLayerObject::e_type_ruler: return &id->ruler_manager;
    case CTaLayerObject::e_type_spline2: return &id->spline2_manager;
    case CTaLayerObject::e_type_text_zone: return &id->text_zone_manager;
    }
    return nullptr;
}

namespace
{
// Takes object out of a list that holds it once: the first element is
// tried first (a layer empties from the front), then the list from the end.
void RemoveHeld(CTaArray<CTaLayerObject*>& list, const CTaLayerObject* object)
{
    if (!list.IsEmpty() && list[0] == object)
    {
        list.RemoveAt(0);
        return;
    }
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
    {
        if (list[i] == object)
        {
            list.RemoveAt(i);
            return;
        }
    }
}
} // namespace

// The address is the whole identity of an entry, so the entry has to go before the object's memory
// is reused. A new object at the same address would otherwise inherit a stale IN_KIND bit, and
// AddObject would leave it out of its kind list.
uint64_t CTaLayer::ListsKey(const CTaLayerObject* object)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
}

// Searches just the lists named by the bits: 5 (IN_SHOWN and IN_KIND) searches the shown list and
// the kind list. The book entry is left as it was, so the caller must update or erase it.
void CTaLayer::TakeOut(CTaLayerObject* object, uint8_t lists)
{
    if (lists & IN_SHOWN)
        RemoveHeld(m_aShown, object);
    if (lists & IN_HIDDEN)
        RemoveHeld(m_aHidden, object);
    if (lists & IN_KIND)
    {
        // The list is worked out again from the type, so an object's type must not change while it
        // is in the layer.
        const int list = KindListOf(object->GetType());
        if (list >= 0)
            RemoveHeld(m_aKinds[list], object);
    }
}

// Adding an object that is already listed is allowed: it moves to the end of the shown or hidden
// list, and keeps its place in the kind list.
void CTaLayer::AddObject(CTaLayerObject* object)
{
    // The code relies on a new entry starting at 0, meaning in no list. The reference stays usable
    // because nothing below inserts into or erases from m_lists.
    uint8_t& lists = m_lists[ListsKey(object)];
    TakeOut(object, lists & (IN_SHOWN | IN_HIDDEN));
    const bool shown = object->IsShow();
    (shown ? m_aShown : m_aHidden).Add(object);
    // Keeps the kind bit and replaces the other two. A hidden object with 6 (IN_HIDDEN and
    // IN_KIND) that is now shown becomes 4 | 1 = 5.
    lists = static_cast<uint8_t>((lists & IN_KIND) | (shown ? IN_SHOWN : IN_HIDDEN));
    const int list = KindListOf(object->GetType());
    // The IN_KIND test prevents a second entry in the kind list, which would update and queue the
    // object twice a frame.
    if (list >= 0 && !(lists & IN_KIND))
    {
        m_aKinds[list].Add(object);
        lists |= IN_KIND;
    }
}

void CTaLayer::RemoveObject(CTaLayerObject* object)
{
    // An object without an entry is in no list, so removing it twice does no harm.
    if (const uint8_t* held = m_lists.Find(ListsKey(object)))
    {
        TakeOut(object, *held);
        m_lists.Erase(ListsKey(object));
    }
    // An entity that leaves the layer between the update and the render
    // passes must not be drawn through its queue entry: it may be destroyed
    // by then.
    if (object->GetType() == CTaLayerObject::e_type_entity3)
    {
        for (CTaRenderQueue* queue : {&m_defaultQueue, &m_shadowQueue})
        {
            for (CTaEntity3* entity : *queue)
            {
                // The queue holds entity pointers, so the entity is converted to its base class to
                // compare the same kind of pointer.
                if (static_cast<CTaLayerObject*>(entity) == object)
                {
                    queue->Remove(entity);
                    // The loop must stop here because Remove has changed the queue it walks. One
                    // removal is enough: UpdateEntities fills the queue from a list that holds
                    // each entity once.
                    break;
                }
            }
        }
    }
}

// The kind list and the render queues are not touched, so an entity hidden after UpdateEntities
// stays queued until the next refill.
void CTaLayer::SetShow(CTaLayerObject* object, bool shown)
{
    uint8_t& lists = m_lists[ListsKey(object)];
    TakeOut(object, lists & (IN_SHOWN | IN_HIDDEN));
    (shown ? m_aShown : m_aHidden).Add(object);
    lists = static_cast<uint8_t>((lists & IN_KIND) | (shown ? IN_SHOWN : IN_HIDDEN));
}

void CTaLayer::DestroyAllObjects()
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    for (CTaArray<CTaLayerObject*>* list : {&m_aShown, &m_aHidden})
    {
        // Takes the front object afresh each round instead of iterating, so the list may shrink
        // further while an object is destroyed. The loop ends because each listed object has a
        // book entry, which lets RemoveObject take it out.
        while (!list->IsEmpty())
        {
            CTaLayerObject* object = (*list)[0];
            // Comes before the destruction because RemoveObject reads the object's type, and
            // because no list or queue may hold the pointer afterwards.
            RemoveObject(object);
            const CTaIdentifier* managerName = KindManagerOf(object->GetType());
            CTaPooledObjectManager* manager = managerName ? registry->FindManager(*managerName) : nullptr;
            if (manager)
            {
                CTaManaged* doomed = object;
                manager->DestroyObject(doomed);
            }
            else
            {
                // Only taken out: it must not keep pointing at this layer,
                // which its manager is about to delete.
                object->SetLayerWithoutAddInLayer(nullptr);
            }
        }
    }
}

// A linear search. Identifiers need not be unique within a list; the match nearest the front wins.
CTaLayerObject* CTaLayer::FindInList(const CTaArray<CTaLayerObject*>& list, const CTaIdentifier& name)
{
    for (CTaLayerObject* object : list)
    {
        if (object->GetIdentifier() == name)
            return object;
    }
    return nullptr;
}

CTaLayerObject* CTaLayer::FindObject(const CTaIdentifier& name) const
{
    if (CTaLayerObject* found = FindInList(m_aShown, name))
        return found;
    return FindInList(m_aHidden, name);
}

void CTaLayer::ComputeAABB2(CTaAABB2& out) const
{
    // Without this exit an empty layer would return the inverted start values below, a box whose
    // minimum lies above its maximum.
    if (m_aShown.IsEmpty() && m_aHidden.IsEmpty())
    {
        out.SetMinMax(CTaVector2(0.0f, 0.0f), CTaVector2(0.0f, 0.0f));
        return;
    }
    // Starting inverted lets the first object set all four sides. Centres (2, 0) and (5, 3) with
    // half extents (1, 1) and (2, 1) give a minimum of (1, -1) and a maximum of (7, 4).
    CTaVector2 minimum(FLT_MAX, FLT_MAX);
    CTaVector2 maximum(-FLT_MAX, -FLT_MAX);
    for (const CTaArray<CTaLayerObject*>* list : {&m_aShown, &m_aHidden})
    {
        for (const CTaLayerObject* object : *list)
        {
            CTaVector2 centre;
            float extentX = 0.0f;
            float extentY = 0.0f;
            object->ComputeAABB2CenterExtents(centre, extentX, extentY);
            minimum.x = std::fmin(minimum.x, centre.x - extentX);
            minimum.y = std::fmin(minimum.y, centre.y - extentY);
            maximum.x = std::fmax(maximum.x, centre.x + extentX);
            maximum.y = std::fmax(maximum.y, centre.y + extentY);
        }
    }
    out.SetMinMax(minimum, maximum);
}

// A missing attribute does not stop the reading: the rest is still read and the layer stays usable
// with fallback values, so false means incomplete rather than unread. The node must not be null.
bool CTaLayer::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    bool complete = true;
    const char* nodeName = node->GetIdentifier().DebugCString();
    auto missing = [&](const CTaIdentifier& attribute) {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0, "Can't find attribute '%s' in CTaLayer::SerializeFrom(%s)",
              attribute.DebugCString(), nodeName);
        complete = false;
    };
    // A layer that was given an identifier beforehand keeps it, and its "name" attribute is then
    // not even looked for.
    if (m_identifier == id->empty_identifier)
    {
        TTaString<char> name;
        if (!node->GetAttributeValueAsString(id->name, name))
            missing(id->name);
        // Names are stored in lower case, so "Main" in the file is found as "main"; look-ups have
        // to use the lower-case form.
        name.ToLower();
        m_identifier = CTaIdentifier(name);
    }
    TTaString<char> show;
    if (!node->GetAttributeValueAsString(id->show, show))
        missing(id->show);
    // The comparison is case-sensitive: "False" or "0" leaves the layer shown, and so does a
    // missing attribute.
    m_bShow = !(show == "false");
    const CTaIdentifier* axes[3] = {&id->position_x, &id->position_y, &id->position_z};
    for (int axis = 0; axis < 3; ++axis)
    {
        float value = 0.0f;
        // Presence is tested separately, so that a position of 0 in the file is not reported as
        // missing.
        if (!node->FindAttribute(*axes[axis]))
            missing(*axes[axis]);
        else
            node->GetAttributeValueAsFloat(*axes[axis], value);
        m_position[axis] = value;
    }
    return complete;
}

bool CTaLayer::SerializeTo(CTaScriptTreeNode*)
{
    return true;
}

void CTaLayer::Render2dPickBuffer()
{
    // The colour written is the object's pick id. Blending would mix it with what is already in
    // the buffer and yield the id of another object or of none.
    CTaDisplayDriver::GetInstance()->SetBlendNone();
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    // Without a current camera the pass still runs, with a fixed matrix in place of the camera's.
    const CTaMatrix44 viewProjection = camera ? camera->GetViewProjectionMatrix() : CTaMatrix44(1);
    for (CTaLayerObject* object : m_aShown)
    {
        const CTaRGBA<float> colour = CTaPickIdRegistry::ColorOfId(object->GetPickId());
        if (object->GetType() == CTaLayerObject::e_type_ruler)
            static_cast<CTaRuler*>(object)->RenderPickBuffer(colour);
        else if (object->GetType() == CTaLayerObject::e_type_entity2)
            static_cast<CTaEntity2*>(object)->RenderPickBuffer(viewProjection, colour);
        else if (object->GetType() == CTaLayerObject::e_type_text_zone)
            static_cast<CTaTextZone*>(object)->RenderPickBuffer(viewProjection, colour);
    }
}

// Walks the kind list rather than the shown list, because with the visibility test off hidden
// entities take part too. An entity's Update must not add or remove 3D entities of this layer, as
// that would change the list under the loop.
void CTaLayer::UpdateEntities(bool paused, CTaCamera* camera, CTaCamera* shadowCamera, float elapsed)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("U:Visibility", 0);
    m_defaultQueue.SetCamera(camera);
    m_shadowQueue.SetCamera(shadowCamera);
    // The queues keep their entries from frame to frame, so without clearing an entity would be
    // queued again on each update.
    m_defaultQueue.Clear();
    m_shadowQueue.Clear();
    for (CTaLayerObject* object : m_aKinds[e_list_entity3])
    {
        CTaEntity3* entity = static_cast<CTaEntity3*>(object);
        if (m_bVisibilityOff)
        {
            m_defaultQueue.Add(entity);
            if (entity->IsCastShadow())
                m_shadowQueue.Add(entity);
        }
        else
        {
            // The skip also passes over Update below, so a hidden entity stands still until it is
            // shown again.
            if (!entity->IsShow())
                continue;
            m_defaultQueue.Add(entity);
            m_shadowQueue.Add(entity);
        }
        entity->Update(elapsed, paused);
    }
    driver->EndNamedEvent();
}

void CTaLayer::RenderDefault(CTaStandardRenderer& renderer)
{
    for (CTaEntity3* entity : m_defaultQueue)
        renderer.AddEntity(entity);
}

void CTaLayer::RenderShadow(CTaShadowRenderer& renderer)
{
    for (CTaEntity3* entity : m_shadowQueue)
    {
        // Needed because UpdateEntities queues shown entities here without asking whether they
        // cast shadows. Asking at draw time also picks up a setting changed since the update.
        if (entity->IsCastShadow())
            renderer.AddEntity(entity);
    }
}

void CTaLayer::UpdateParticles(float elapsed)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->BeginNamedEvent("U:Particle", 0);
    // The particle camera is static, shared by the buckets of all layers, so it is set again
    // before each layer's instances update.
    CTaParticleSystemBucket::s_pParticleCamera = GetCameraDefault();
    for (CTaLayerObject* object : m_aKinds[e_list_particle_system_instance])
        static_cast<CTaParticleSystemInstance*>(object)->Update(elapsed);
    driver->EndNamedEvent();
}

void CTaLayer::RenderParticles(CTaRenderer3D&)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetCullModeNone();
    for (CTaLayerObject* object : m_aKinds[e_list_particle_system_instance])
    {
        CTaParticleSystemInstance* instance = static_cast<CTaParticleSystemInstance*>(object);
        if (!instance->IsHidden() && instance->IsVisible())
            instance->Render();
    }
    // The cull mode is driver state that outlasts this pass; left off, it would affect whatever is
    // drawn next.
    driver->SetCullModeCW();
}

void CTaLayer::RenderHeatHaze(CTaRenderer3D&)
{
    for (CTaLayerObject* object : m_aKinds[e_list_particle_system_instance])
    {
        CTaParticleSystemInstance* instance = static_cast<CTaParticleSystemInstance*>(object);
        if (!instance->IsHidden() && instance->IsVisible())
            instance->RenderHeatHaze();
    }
}

// Reads the default queue, so what appears is what the last UpdateEntities queued, not the layer's
// present shown list.
void CTaLayer::RenderColliders()
{
    for (CTaEntity3* entity : m_defaultQueue)
        entity->RenderColliders();
}

// Saves the shared state, replaces it, draws and puts it back. There must be no early return
// between those steps, or later frames would keep this camera and lighting.
void CTaLayer::RenderAllWithCamera(CTaCamera* camera, CTaLightPrePassRenderer& renderer)
{
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    CTaLightManager* lights = CTaLightManager::GetInstance();
    CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
    CTaCamera* rendererCamera = renderer.GetCamera();
    CTaCamera* currentCamera = cameras->GetCurrentCamera();
    cameras->SetCurrentCamera(camera);
    // Runs after the camera change so that the lights are sorted for the new camera; the elapsed
    // time of 0 moves no time forward.
    lights->Update(0.0f);
    renderer.SetCamera(camera);
    renderer.Clear();

    renderer.DisableFXAA();
    renderer.DisableSSAO();
    renderer.SetClearColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 0.0f));

    // These three must be copies. The getters return references into the settings, which would
    // already show the replaced values when the time comes to restore them.
    const CTaRGBA<float> ambient = settings->GetAmbientColor();
    const CTaRGBA<float> sunColour = settings->GetDirectionalLightColor();
    const CTaVector3 sunVector = settings->GetDirectionalLightVector();
    settings->SetAmbientColor(CTaRGBA<float>(0.0f, 0.0f, 0.0f, 1.0f));
    settings->SetDirectionalLightColor(CTaRGBA<float>(0.5f, 0.5f, 0.5f, 1.0f));
    settings->SetDirectionalLightVector(CTaVector3(0.0f, 0.0f, -1.0f));

    // Takes the entities from the kind list, so the drawing needs no earlier UpdateEntities and
    // leaves both queues as they were.
    for (CTaLayerObject* object : m_aKinds[e_list_entity3])
        renderer.AddEntity(static_cast<CTaEntity3*>(object));
    renderer.Render();

    renderer.EnableFXAA();
    renderer.EnableSSAO();
    renderer.SetCamera(rendererCamera);
    cameras->SetCurrentCamera(currentCamera);
    // Must follow the return of the previous camera, otherwise the lights would stay sorted for
    // the temporary one.
    lights->Update(0.0f);
    settings->SetAmbientColor(ambient);
    settings->SetDirectionalLightColor(sunColour);
    settings->SetDirectionalLightVector(sunVector);
}
