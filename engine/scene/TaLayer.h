// CTaLayer: a named group of the scene's layer objects. The layer does not
// own its objects (their managers do); it lists each of them once as shown or
// hidden, in order of arrival, and once more in the list of its kind (twelve
// kind lists; objects of any other kind value are in the shown or hidden list
// only). The objects keep the lists in step themselves through their SetLayer
// and SetShow (CTaLayerObject); users do not call AddObject, RemoveObject or
// SetShow(object, ...) directly.
//
// It also stores a shown flag, a paused flag, a visibility-test switch and a
// position, which it saves and reads but applies to nothing. Layers are
// created, ordered, saved and read by the layer manager.
//
// Each frame the layer fills two render queues from its 3D entities (the
// default pass and the shadow pass, each with its camera) and hands them to
// the renderers; it also draws its particle systems and, for the editor, the
// entities' colliders and its 2D objects' pick colours.
//
// Removing from a list keeps the order of the others. Every list is an engine
// array (no storage until the first object). Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaFlatMap.h"
#include "core/TaIdentifier.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB2.h"
#include "render/TaRenderQueue.h"
#include "scene/TaLayerObject.h"

#include <cstdint>

class CTaScriptTreeNode;
class CTaCamera;
class CTaRenderer3D;
class CTaShadowRenderer;
class CTaStandardRenderer;
class CTaBillboard;
class CTaDummyAABB2;
class CTaDummyAABB3;
class CTaDummyCircle;
class CTaDummySphere;
class CTaEntity2;
class CTaEntity3;
class CTaLight;
class CTaLightPrePassRenderer;
class CTaParticleSystemInstance;
class CTaRuler;
class CTaSpline2;
class CTaTextZone;

// Count, get by index (no bound check) and find by identifier of one kind
// list. The kinds' classes are declared later than this layer: the get and
// find accessors are templates so that the cast to the kind's class is
// compiled where that class is complete.
#define TA_LAYER_KIND_ACCESSORS(Name, Class, List)                                                        \
    int Get##Name##Count() const { return m_aKinds[List].GetCount(); }                                 \
    template <class K = Class>                                                                          \
    K* Get##Name(int index) const                                                                       \
    {                                                                                                   \
        return static_cast<K*>(m_aKinds[List][index]);                                                  \
    }                                                                                                   \
    template <class K = Class>                                                                          \
    K* Find##Name(const CTaIdentifier& name) const                                                      \
    {                                                                                                   \
        return static_cast<K*>(FindInList(m_aKinds[List], name));                                      \
    }

class CTaLayer
{
public:
    // The kind lists in member order.
    enum EKindList : int32_t
    {
        e_list_billboard = 0,
        e_list_dummy_aabb2,
        e_list_dummy_aabb3,
        e_list_dummy_circle,
        e_list_dummy_sphere,
        e_list_entity2,
        e_list_entity3,
        e_list_light,
        e_list_particle_system_instance,
        e_list_ruler,
        e_list_spline,
        e_list_text_zone,
        e_list_count
    };

    // Shown, not paused, visibility test on, at the origin, no objects.
    explicit CTaLayer(const CTaIdentifier& identifier);
    CTaLayer(const CTaLayer&) = delete;
    CTaLayer& operator=(const CTaLayer&) = delete;
    // Detaches every object (as Release), then frees the lists.
    virtual ~CTaLayer();

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    void Show() { m_bShow = true; }
    void Hide() { m_bShow = false; }
    bool IsShow() const { return m_bShow; }
    void Pause() { m_bPaused = true; }
    void Resume() { m_bPaused = false; }
    bool IsPaused() const { return m_bPaused; }
    void DisableVisibility() { m_bVisibilityOff = true; }
    void EnableVisibility() { m_bVisibilityOff = false; }
    bool IsVisibilityEnabled() const { return !m_bVisibilityOff; }
    void SetPosition(float x, float y, float z) { m_position = CTaVector3(x, y, z); }
    void SetPosition(const CTaVector3& position) { m_position = position; }
    void SetPositionX(float x) { m_position.x = x; }
    void SetPositionY(float y) { m_position.y = y; }
    void SetPositionZ(float z) { m_position.z = z; }
    const CTaVector3& GetPosition() const { return m_position; }
    void Translate(const CTaVector3& delta) { m_position += delta; }

    // Detaches every object (as SetLayer(null) each). Nothing is destroyed.
    // Time linear in the objects listed.
    void Release();
    void Clear() { Release(); }
    // Detaches the objects of one pool, keeping the others in their order.
    // Time linear in the objects listed.
    void Clear(const CTaIdentifier& pool);

    // List maintenance, called by the layer objects. RemoveObject also takes
    // a 3D entity out of both render queues, so that one leaving the layer
    // (or destroyed) after the update is not drawn.
    void AddObject(CTaLayerObject* object);
    void RemoveObject(CTaLayerObject* object);
    void SetShow(CTaLayerObject* object, bool shown);

    // Takes every object out and destroys it through its kind's manager; an
    // object of another kind, or without a registered manager, is only taken
    // out and left in no layer.
    void DestroyAllObjects();

    // The first shown, then hidden, object of that identifier; null when none.
    CTaLayerObject* FindObject(const CTaIdentifier& name) const;
    int GetShownObjectCount() const { return m_aShown.GetCount(); }
    CTaLayerObject* GetShownObject(int index) const { return m_aShown[index]; }
    int GetHiddenObjectCount() const { return m_aHidden.GetCount(); }
    CTaLayerObject* GetHiddenObject(int index) const { return m_aHidden[index]; }
    // The shown list itself (the pick pass sorts it in place).
    CTaArray<CTaLayerObject*>& GetShownObjects() { return m_aShown; }

    TA_LAYER_KIND_ACCESSORS(Billboard, CTaBillboard, e_list_billboard)
    TA_LAYER_KIND_ACCESSORS(DummyAABB2, CTaDummyAABB2, e_list_dummy_aabb2)
    TA_LAYER_KIND_ACCESSORS(DummyAABB3, CTaDummyAABB3, e_list_dummy_aabb3)
    TA_LAYER_KIND_ACCESSORS(DummyCircle, CTaDummyCircle, e_list_dummy_circle)
    TA_LAYER_KIND_ACCESSORS(DummySphere, CTaDummySphere, e_list_dummy_sphere)
    TA_LAYER_KIND_ACCESSORS(Entity2, CTaEntity2, e_list_entity2)
    TA_LAYER_KIND_ACCESSORS(Entity3, CTaEntity3, e_list_entity3)
    TA_LAYER_KIND_ACCESSORS(Light, CTaLight, e_list_light)
    TA_LAYER_KIND_ACCESSORS(ParticleSystemInstance, CTaParticleSystemInstance, e_list_particle_system_instance)
    TA_LAYER_KIND_ACCESSORS(Ruler, CTaRuler, e_list_ruler)
    TA_LAYER_KIND_ACCESSORS(Spline, CTaSpline2, e_list_spline)
    TA_LAYER_KIND_ACCESSORS(TextZone, CTaTextZone, e_list_text_zone)

    // A kind list by its index, as the layer objects themselves.
    const CTaArray<CTaLayerObject*>& GetKindList(EKindList list) const { return m_aKinds[list]; }
    // The list of a kind value; -1 for the values without a list.
    static int KindListOf(CTaLayerObject::EType kind);
    // The identifier of the manager that destroys objects of a kind value;
    // null for the values without a list.
    static const CTaIdentifier* KindManagerOf(CTaLayerObject::EType kind);

    // The cameras of the two queues (not owned); UpdateEntities sets both.
    void SetCameraDefault(CTaCamera* camera) { m_defaultQueue.SetCamera(camera); }
    CTaCamera* GetCameraDefault() const { return m_defaultQueue.GetCamera(); }
    void SetCameraShadow(CTaCamera* camera) { m_shadowQueue.SetCamera(camera); }
    CTaCamera* GetCameraShadow() const { return m_shadowQueue.GetCamera(); }
    // The 3D entities to draw this frame, and those offered to the shadow pass.
    const CTaRenderQueue& GetDefaultQueue() const { return m_defaultQueue; }
    const CTaRenderQueue& GetShadowQueue() const { return m_shadowQueue; }

    // The per-frame entity update (elapsed time in seconds), inside the named
    // event "U:Visibility": the queues take the two cameras and are refilled.
    // With the visibility test on, every shown 3D entity goes into both
    // queues, whatever its cast-shadow setting, and is updated; entities not
    // shown are neither queued nor updated. With the test off, every 3D entity
    // goes into the default queue, into the shadow queue when it casts
    // shadows, and is updated. No frustum test is made here.
    void UpdateEntities(bool paused, CTaCamera* camera, CTaCamera* shadowCamera, float elapsed);
    // Inside the named event "U:Particle": the particle buckets' camera set
    // to the default camera, then every particle-system instance of the
    // kind list updated (elapsed seconds), in order.
    void UpdateParticles(float elapsed);

    // The render passes, which the layer manager calls for shown layers:
    // every entity of the default queue to the renderer, in order.
    void RenderDefault(CTaStandardRenderer& renderer);
    // Every entity of the shadow queue that casts shadows, in order.
    void RenderShadow(CTaShadowRenderer& renderer);
    // Culling off, every particle-system instance that is neither hidden nor
    // outside the particle camera drawn, culling back to clockwise. The
    // renderer is not used.
    void RenderParticles(CTaRenderer3D& renderer);
    // The heat haze of the same instances; the culling is left alone.
    void RenderHeatHaze(CTaRenderer3D& renderer);
    // The colliders of every entity of the default queue.
    void RenderColliders();
    // Draws every 3D entity of the layer, shown or not, through `camera` with
    // neutral lighting (no ambient, a grey sun straight down the z axis),
    // without anti-aliasing or ambient occlusion, on a clear colour of
    // (0, 0, 0, 0). The renderer's and the camera manager's cameras, the
    // light binning and the three light settings are put back afterwards;
    // anti-aliasing and occlusion are left on, the clear colour as set.
    void RenderAllWithCamera(CTaCamera* camera, CTaLightPrePassRenderer& renderer);

    // Draws the layer's shown 2D objects into the pick buffer, in list order,
    // each in its pick id's colour, with blending off: rulers draw their pick
    // line; the other kinds draw nothing here.
    void Render2dPickBuffer();

    // The 2D bounds of every object (shown, then hidden) from their centres
    // and half extents; all zeros for an empty layer.
    void ComputeAABB2(CTaAABB2& out) const;

    // Reads a "layer" node of a level file: "name" (only while the layer has
    // the empty identifier), "show" (shown unless exactly "false"), the three
    // position components (0 when missing). Each missing attribute is logged
    // as a warning; false when one was missing.
    bool SerializeFrom(CTaScriptTreeNode* node);
    // Writes nothing (the layer manager writes the layers); true.
    bool SerializeTo(CTaScriptTreeNode* node);

private:
    static CTaLayerObject* FindInList(const CTaArray<CTaLayerObject*>& list, const CTaIdentifier& name);

    CTaIdentifier m_identifier;
    bool m_bShow;
    bool m_bPaused;
    bool m_bVisibilityOff;
    CTaVector3 m_position;
    // Which of the lists hold an object (IN_SHOWN, IN_HIDDEN, IN_KIND): an
    // object is in each list at most once, so list maintenance searches a
    // list only when the object is in it, from the end, where the objects
    // added last stand.
    enum : uint8_t
    {
        IN_SHOWN = 1,
        IN_HIDDEN = 2,
        IN_KIND = 4,
    };
    void TakeOut(CTaLayerObject* object, uint8_t lists);
    // Takes every listed object for which leaves(object) holds out of the
    // lists, the queues and the list book in one pass over each list (the
    // others keep their order), calling takenOut(object) for each: shown ones
    // first, then hidden ones, in list order.
    template <class FLeaves, class FTakenOut>
    void TakeOutWhere(FLeaves leaves, FTakenOut takenOut);
    // The same, then each object taken out that pointed at this layer points
    // at none (what SetLayer(null) does for one object).
    template <class FLeaves>
    void DetachWhere(FLeaves leaves);
    static uint64_t ListsKey(const CTaLayerObject* object);

    CTaArray<CTaLayerObject*> m_aHidden;
    CTaArray<CTaLayerObject*> m_aShown;
    CTaArray<CTaLayerObject*> m_aKinds[e_list_count];
    TTaFlatMap<uint8_t> m_lists; // by the object's address
    CTaRenderQueue m_defaultQueue;
    CTaRenderQueue m_shadowQueue;
};

#undef TA_LAYER_KIND_ACCESSORS
