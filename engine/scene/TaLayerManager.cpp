/*
 * Keeps the scene's layers and a window-sized frame buffer texture, and hands each update or
 * render pass on to the layers. Initialize builds the texture and two built-in layers; further
 * layers come from direct calls or script tree nodes, and are looked up by name in one list.
 * Render passes visit shown layers in list order, while updates go by pause flags and need both a
 * current camera and a shadow camera. The pick pass draws objects in colours that encode their
 * pick ids, so that a pixel read back leads to an object through the registry. Its order decides
 * what is picked: depth-tested 3D content, then debug markers without depth, then the layer's own
 * objects.
 */
#include "scene/TaLayerManager.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "math/geometry/TaAABB2.h"
#include "objects/TaBillboardManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"
#include "render/TaMaterialLibrary.h"
#include "render/TaRenderTexture.h"
#include "render/TaShader.h"
#include "render/TaShadowRenderer.h"
#include "render/TaStandardRenderer.h"
#include "render/primitives/TaPrimitiveCurved.h"
#include "render/primitives/TaPrimitiveShapes.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayer.h"
#include "scene/TaPickIdRegistry.h"

#include <algorithm>

namespace
{
// Only logs; the caller decides whether to carry on. The node is dereferenced for its identifier,
// so it must not be null.
void TaLayerManagerMissing(const char* operation, const CTaIdentifier& attribute, const CTaScriptTreeNode* node)
{
    TaLog(TA_LOG_WARNING, TA_LOG_TYPE_FILES, 0, "Can't find attribute '%s' in CTaLayerManager::%s(%s)",
          attribute.DebugCString(), operation, node->GetIdentifier().DebugCString());
}

// The "name" of a node folded to lower case; false (empty name) when missing.
bool TaLayerManagerReadName(const CTaScriptTreeNode* node, CTaIdentifier& out)
{
    TTaString<char> name;
    const bool found = node->GetAttributeValueAsString(TAID::GetSingleton()->name, name);
    // Folding makes names from files independent of case: "Layer_GUI" and "layer_gui" give the
    // same identifier. Names passed straight to FindLayer or to the other CreateLayer are taken as
    // they come.
    name.ToLower();
    out = CTaIdentifier(name);
    return found;
}
} // namespace

// Does no explicit teardown: the texture is given back in Release, and the layers go through
// DestroyLayer or DestroyAllLayers.
CTaLayerManager::~CTaLayerManager() = default;

// The display window must exist by now, because the texture takes its size from it. A second call
// replaces the texture but adds no second pair of layers, since CreateLayer refuses a name already
// in the list.
void CTaLayerManager::Initialize()
{
    CreateFrameBufferTexture();
    const TAID* id = TAID::GetSingleton();
    CreateLayer(id->layer_default, CTaVector3(0.0f, 0.0f, 0.0f), true);
    CreateLayer(id->layer_gui, CTaVector3(0.0f, 0.0f, 0.0f), true);
}

// Gives up the texture only; the layers stay in the list.
void CTaLayerManager::Release()
{
    if (m_pFrameBufferTexture)
        CTaRenderTextureManager::GetInstance()->DestroyRenderTexture(m_pFrameBufferTexture);
}

// Call this once the window reports its new size, as the size is read from the window and not
// passed in.
void CTaLayerManager::Resize()
{
    CreateFrameBufferTexture();
}

void CTaLayerManager::CreateFrameBufferTexture()
{
    CTaRenderTextureManager* textures = CTaRenderTextureManager::GetInstance();
    // The old texture goes back to the manager that made it before the member is overwritten, as
    // no other pointer to it is kept here.
    if (m_pFrameBufferTexture)
        textures->DestroyRenderTexture(m_pFrameBufferTexture);
    // The size is a snapshot of the window at this moment. The texture does not follow later
    // changes, which is why Resize builds it anew.
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    m_pFrameBufferTexture = textures->CreateRenderTexture();
    m_pFrameBufferTexture->CreateTexture(CTaRenderTexture::e_target_color0, int(window->GetWidth()),
                                         int(window->GetHeight()), e_surface_pixel_format_argb8);
}

// Returns null when the name is already taken, whereas the overload for nodes returns the existing
// layer. The unnamed bool has no effect. The new layer goes to the end of the list, so render
// passes reach it last.
CTaLayer* CTaLayerManager::CreateLayer(const CTaIdentifier& name, const CTaVector3& position, bool)
{
    if (FindLayer(name))
        return nullptr;
    CTaLayer* layer = new CTaLayer(name);
    layer->SetPosition(position);
    m_aLayers.Add(layer);
    return layer;
}

// Returns null for a null node, a node that is not a layer, or a layer that fails to load. A layer
// that already has the name is returned as it is, without reading the node's contents into it.
CTaLayer* CTaLayerManager::CreateLayer(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    if (!node || node->GetIdentifier() != id->layer)
        return nullptr;
    CTaIdentifier name;
    // A missing name is only warned about: the lookup and the new layer go on with the empty name.
    if (!TaLayerManagerReadName(node, name))
        TaLayerManagerMissing("CreateLayer", id->name, node);
    if (CTaLayer* existing = FindLayer(name))
        return existing;
    CTaLayer* layer = new CTaLayer(name);
    // Loading comes before the layer joins the list, so a failed one can be deleted without
    // FindLayer or a render pass ever having met it.
    if (!layer->SerializeFrom(node))
    {
        delete layer;
        return nullptr;
    }
    m_aLayers.Add(layer);
    return layer;
}

// Linear search that returns the first match, or null when there is none. Both CreateLayer
// overloads call it first to keep names from being added twice.
CTaLayer* CTaLayerManager::FindLayer(const CTaIdentifier& name) const
{
    for (CTaLayer* layer : m_aLayers)
    {
        if (layer->GetIdentifier() == name)
            return layer;
    }
    return nullptr;
}

void CTaLayerManager::DestroyLayer(CTaLayer* layer)
{
    if (!layer)
        return;
    // The layer leaves the list before its objects are destroyed, so anything that walks the list
    // meanwhile no longer reaches a half-emptied layer. The caller's pointer is invalid
    // afterwards.
    m_aLayers.Remove(layer);
    layer->DestroyAllObjects();
    delete layer;
}

// This includes the two layers made by Initialize, so pointers to them must not be kept across the
// call.
void CTaLayerManager::DestroyAllLayers()
{
    m_aLayers.DeleteAll();
}

// Reaches hidden and paused layers too. The layers themselves stay in the list; only the given
// pool is passed on to them.
void CTaLayerManager::Clear(const CTaIdentifier& pool)
{
    for (CTaLayer* layer : m_aLayers)
        layer->Clear(pool);
}

// Writes a summary of each layer (name, visibility, position, bounds) under a new list node, but
// not the objects in it. The identifier argument is ignored, parent must not be null, and the
// result is always true.
bool CTaLayerManager::SerializeTo(const CTaIdentifier&, CTaScriptTreeNode* parent)
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* list = new CTaScriptTreeNode(id->layer_list);
    parent->AddChild(list);
    for (const CTaLayer* layer : m_aLayers)
    {
        CTaScriptTreeNode* node = new CTaScriptTreeNode(id->layer);
        list->AddChild(node);
        CTaAABB2 bounds;
        // Bounds are worked out afresh at each save rather than taken from a stored value.
        layer->ComputeAABB2(bounds);
        const CTaVector3& position = layer->GetPosition();
        node->AddAttribute(CTaScriptTreeAttribute(id->name, layer->GetIdentifier().DebugString()));
        node->AddAttribute(CTaScriptTreeAttribute(id->show, layer->IsShow() ? "true" : "false"));
        node->AddAttribute(CTaScriptTreeAttribute(id->position_x, position.x));
        node->AddAttribute(CTaScriptTreeAttribute(id->position_y, position.y));
        node->AddAttribute(CTaScriptTreeAttribute(id->position_z, position.z));
        node->AddAttribute(CTaScriptTreeAttribute(id->min_x, bounds.GetMin().x));
        node->AddAttribute(CTaScriptTreeAttribute(id->min_y, bounds.GetMin().y));
        node->AddAttribute(CTaScriptTreeAttribute(id->max_x, bounds.GetMax().x));
        node->AddAttribute(CTaScriptTreeAttribute(id->max_y, bounds.GetMax().y));
    }
    return true;
}

// Expects the list node itself, whose children are the layers, while SerializeTo takes the parent
// of that list. A null node counts as success. False means that some attribute was missing; the
// remaining children are still read.
bool CTaLayerManager::SerializeFrom(const CTaIdentifier&, CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    bool result = true;
    if (!node)
        return result;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        CTaIdentifier name;
        if (!TaLayerManagerReadName(child, name))
        {
            TaLayerManagerMissing("SerializeFrom", id->name, child);
            result = false;
        }
        // Layers already present are left untouched, so reading the same list again does not
        // duplicate them. A null from CreateLayer does not change the result.
        if (!FindLayer(name))
            CreateLayer(child);
        // The bounds are written for tools; the reader only checks for them.
        for (const CTaIdentifier* bound : {&id->min_x, &id->min_y, &id->max_x, &id->max_y})
        {
            // Each absent bound gets its own warning: a child without any of the four logs four
            // and turns the result false, though its layer has already been handled above.
            if (!child->FindAttribute(*bound))
            {
                TaLayerManagerMissing("SerializeFrom", *bound, child);
                result = false;
            }
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// The pick pass.

namespace
{
// Draws one primitive of the pick pass in `colour` through the current
// camera. The primitive effects switch alpha blending on in their pass, and a
// pick colour's alpha is the top byte of the id (0 for most ids), so blending
// goes off again once the pass is open: the pixel must be the id itself.
template <class TPrimitive>
void TaDrawPick(TPrimitive& primitive, const CTaMatrix44& world, bool wire, const CTaRGBA<float>& colour)
{
    primitive.SetColor(colour);
    primitive.BeginRender(world, wire);
    // For example, id 300 is 0x0000012C, so its alpha is 0 and ordinary source-alpha blending
    // would leave nothing of it on the target. The call must stay between BeginRender, which would
    // undo an earlier one, and Render.
    CTaDisplayDriver::GetInstance()->SetBlendNone();
    primitive.Render();
    primitive.EndRender();
}

// The forward half of picking; FindPickedObject makes the way back from pixel to object.
CTaRGBA<float> TaPickColour(const CTaObject& object)
{
    return CTaPickIdRegistry::ColorOfId(object.GetPickId());
}

// Every object of every pool of a kind's manager, whatever its layer.
template <class TObject, class TManager, class FDraw>
void TaForAllPools(const TManager& manager, FDraw draw)
{
    // The cast is unchecked, so TObject has to be the type this manager's pools really hold. The
    // callback must not add or remove objects, as that would shift the indices being walked.
    for (int32_t p = 0; p < manager.GetPoolCount(); ++p)
        for (int32_t i = 0; i < manager.GetObjectCount(p); ++i)
            draw(*static_cast<TObject*>(manager.GetObjectA(p, i)));
}
// The 3D entities of every pool but hidden or frozen ones, each through its
// own Render in its pick colour on the solid-colour effect.
void RenderEntitiesPickBuffer()
{
    // Without this effect no entity is drawn, and so none can be picked; the rest of the pick pass
    // still runs.
    CTaShader* shader = CTaShaderManager::GetInstance()->FindShader(CTaIdentifier("diffusecolorsolid.fx"));
    if (!shader)
        return;
    CTaMaterial material;
    material.SetShader(shader);
    material.SetCurrentTechnique("DefaultTechniqueNoVertexColor");
    const char* colour = shader->GetParameterHandle("DiffuseColor");
    TaForAllPools<CTaEntity3>(*CTaEntity3Manager::GetInstance(), [&](CTaEntity3& entity) {
        if (entity.IsHidden() || entity.IsFrozen())
            return;
        const CTaRGBA<float> pick = CTaPickIdRegistry::ColorOfId(entity.GetPickId());
        const float values[4] = {pick.r, pick.g, pick.b, pick.a};
        // All entities share one material and shader, and only this parameter differs between
        // them. It has to be set before each Render, or an entity would be drawn with the id of
        // the one before it.
        shader->SetFloatArray(colour, values, 4);
        entity.Render(&material, false);
    });
}
// The markers of the kinds made of points: collision segments (their two
// ends and the line between), collision shapes (a marker per point and its
// edge to the next) and paths (a marker per point and per handle). Sizes
// are in pixels: a world size divided by the camera's scale there.
void RenderPointOwnersPickBuffer(const CTaCamera& camera)
{
    // Dividing a pixel size by this gives world units: 5 pixels at a factor of 20 are 0.25 units.
    // A factor that is zero or negative is replaced by 1, which avoids a division by zero or a
    // negative radius.
    auto scale = [&](const CTaVector3& at) {
        const float factor = camera.ComputeScaleFactor(at);
        return factor > 0.0f ? factor : 1.0f;
    };
    CTaPrimitiveSphere sphere;
    // One sphere is rebuilt for each marker because radius and steps are part of its geometry.
    // Release pairs with each Initialize.
    auto marker = [&](const CTaMatrix44& world, float radius, int steps, const CTaObject& object) {
        sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), radius, steps, 2, TaPickColour(object));
        TaDrawPick(sphere, world, false, TaPickColour(object));
        sphere.Release();
    };
    CTaPrimitiveSegment segment;
    // The ends are already world positions, so no further transform is applied.
    auto line = [&](const CTaVector3& from, const CTaVector3& to, const CTaObject& object) {
        segment.Initialize(from, to, TaPickColour(object));
        TaDrawPick(segment, CTaMatrix44(1), true, TaPickColour(object));
    };

    // Each end is pushed 2.5 pixels towards the middle of the two ends'
    // relative x and y, so that the end markers do not hide the line.
    TaForAllPools<CTaCollisionSegment>(*CTaCollisionSegmentManager::GetInstance(), [&](CTaCollisionSegment& wall) {
        if (wall.GetIdentifier() == TAID::GetSingleton()->empty_identifier)
            return;
        const CTaCollisionSegmentPoint* ends[2] = {wall.GetPoint1(), wall.GetPoint2()};
        CTaVector3 middle(0.0f, 0.0f, 0.0f);
        for (const CTaCollisionSegmentPoint* end : ends)
        {
            // Each end adds half of its x and y: (0, 0) and (10, 4) give (5, 2, 0). A missing end
            // adds nothing.
            if (end)
                middle = middle + CTaVector3(end->GetRelativePosition().x, end->GetRelativePosition().y, 0.0f) * 0.5f;
        }
        CTaVector3 pushed[2];
        for (int k = 0; k < 2; ++k)
        {
            // A missing end stands at the origin for the line; its marker is left out below.
            const CTaVector3 at = ends[k] ? ends[k]->GetWorldPosition() : CTaVector3(0.0f, 0.0f, 0.0f);
            CTaVector3 towards = middle - at;
            const float distance = towards.GetLength();
            // With the end at the origin, the middle at (5, 0, 0) and a scale of 10, the end moves
            // to (0.25, 0, 0). An end that all but coincides with the middle stays put, because
            // its direction would need a division by almost zero.
            pushed[k] = distance < 0.00001f ? at : at + towards / distance * (2.5f / scale(at));
        }
        for (int k = 0; k < 2; ++k)
        {
            // Ends are drawn with their own pick ids and the line with the segment's, so the three
            // can be picked apart. The size is taken at the end's real position, not the pushed
            // one.
            if (ends[k])
                marker(CTaMatrix44::makeTranslation(pushed[k]), 5.0f / scale(ends[k]->GetWorldPosition()), 4,
                       *ends[k]);
        }
        line(pushed[0], pushed[1], wall);
    });

    TaForAllPools<CTaCollisionShape>(*CTaCollisionShapeManager::GetInstance(), [&](CTaCollisionShape& shape) {
        // Edges join neighbours by index, so a pending sort has to be settled before any point is
        // read.
        if (shape.IsNeedSort())
            shape.SortPoint();
        const int n = shape.GetPointCount();
        for (int k = 0; k < n; ++k)
        {
            const CTaCollisionShapePoint* point = shape.GetShapePoint(k);
            // Skipping a point drops its marker and the edge that starts at it. The edge arriving
            // from the point before is still drawn.
            if (point->IsHidden() || point->IsFrozen())
                continue;
            marker(point->GetWorldTM(), 10.0f / scale(point->GetWorldPosition()), 8, *point);
            // The edge carries the shape's id, not the point's. For the last point the index asked
            // for equals the point count, so GetShapePoint has to accept it.
            line(point->GetWorldPosition(), shape.GetShapePoint(k + 1)->GetWorldPosition(), shape);
        }
    });

    TaForAllPools<CTaPath>(*CTaPathManager::GetInstance(), [&](CTaPath& path) {
        if (path.IsHidden() || path.IsFrozen())
            return;
        if (path.IsNeedSort())
            path.SortPoint();
        for (int k = 0; k < path.GetPointCount(); ++k)
        {
            const CTaPathPoint* point = path.GetPoint(k);
            if (point->IsHidden() || point->IsFrozen())
                continue;
            marker(CTaMatrix44::makeTranslation(point->GetWorldPosition()),
                   10.0f / scale(point->GetRelativePosition()), 8, *point);
            // Handles are drawn only as a pair: if either is missing, neither gets a marker.
            if (!point->GetIn() || !point->GetOut())
                continue;
            // Both handle markers take the in handle's size.
            const float radius = 10.0f / scale(point->GetIn()->GetWorldPosition());
            marker(CTaMatrix44::makeTranslation(point->GetIn()->GetWorldPosition()), radius, 4, *point->GetIn());
            marker(CTaMatrix44::makeTranslation(point->GetOut()->GetWorldPosition()), radius, 4, *point->GetOut());
        }
    });
}
} // namespace

// The pixel must be the exact 32-bit value from the pick buffer; a blended or filtered one would
// stand for another id.
CTaObject* CTaLayerManager::FindPickedObject(uint32_t pixel)
{
    return CTaPickIdRegistry::GetInstance()->Find(pixel);
}

// Visits layers in list order, which is the order of creation unless the list is changed
// elsewhere. Pausing a layer does not keep it from being drawn.
template <class Pass>
void CTaLayerManager::ForEachShownLayer(Pass pass)
{
    for (CTaLayer* layer : m_aLayers)
    {
        if (layer->IsShow())
            pass(layer);
    }
}

void CTaLayerManager::RenderDefault2D(CTaStandardRenderer& renderer)
{
    ForEachShownLayer([&](CTaLayer* layer) { layer->RenderDefault(renderer); });
}

void CTaLayerManager::RenderShadow2D(CTaShadowRenderer& renderer)
{
    ForEachShownLayer([&](CTaLayer* layer) { layer->RenderShadow(renderer); });
}

void CTaLayerManager::RenderParticles2D(CTaRenderer3D& renderer)
{
    ForEachShownLayer([&](CTaLayer* layer) { layer->RenderParticles(renderer); });
}

void CTaLayerManager::RenderHeatHaze2D(CTaRenderer3D& renderer)
{
    ForEachShownLayer([&](CTaLayer* layer) { layer->RenderHeatHaze(renderer); });
}

void CTaLayerManager::DebugRenderColliders2D()
{
    ForEachShownLayer([&](CTaLayer* layer) { layer->RenderColliders(); });
}

void CTaLayerManager::RenderPickBuffer2D(float markerRadius)
{
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    // Culling is off so that surfaces count from both sides, and the fill is solid so that a
    // wireframe mode left on earlier does not open holes in the areas that can be picked.
    driver->SetCullModeNone();
    driver->SetBlendNone();
    driver->SetFillMode(TA_FILL_SOLID);
    ForEachShownLayer([&](CTaLayer* layer) { RenderPickBuffer(layer, markerRadius); });
}

// Relies on the cull and fill states set by RenderPickBuffer2D. Everything up to the final sort
// concerns the whole scene rather than this layer, so it is repeated for each shown layer.
// markerRadius sizes only the camera and target markers. Nothing is drawn for a null or hidden
// layer, or without a current camera.
void CTaLayerManager::RenderPickBuffer(CTaLayer* layer, float markerRadius)
{
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!layer || !layer->IsShow() || !camera)
        return;
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    driver->SetMatrix(CTaDisplayDriver::e_matrix_view, camera->GetViewMatrix());
    driver->SetMatrix(CTaDisplayDriver::e_matrix_projection, camera->GetProjectionMatrix());
    driver->EnableZ();
    RenderEntitiesPickBuffer();
    CTaBillboardManager::GetInstance()->RenderPickBuffer();

    // From here on what is drawn later wins.
    driver->DisableZ();
    // Markers can be picked only while debug info is on; otherwise the pass goes straight from
    // billboards to the layer's objects.
    if (CTaGlobalSettings::GetInstance()->IsShowDebugInfo())
    {
        // Lights: a solid marker at each one the camera can see.
        CTaPrimitiveSphere lightMarker;
        TaForAllPools<CTaLight>(*CTaLightManager::GetInstance(), [&](const CTaLight& light) {
            // Visibility is tested with the light's far attenuation as radius, not with the size
            // of the marker.
            const CTaVector3 at = light.GetLightPosition();
            if (light.IsHidden() || light.IsFrozen() ||
                !camera->GetFrustum().ContainsSphere(at, light.GetAttenuationFar()))
                return;
            lightMarker.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), 10.0f, 4, 2, TaPickColour(light));
            TaDrawPick(lightMarker, CTaMatrix44::makeTranslation(at), false, TaPickColour(light));
            lightMarker.Release();
        });
        // Particle systems: a solid box at each instance but the editor's
        // preview.
        CTaPrimitiveBox particleBox;
        TaForAllPools<CTaParticleSystemInstance>(
            *CTaParticleSystemInstanceManager::GetInstance(), [&](const CTaParticleSystemInstance& instance) {
                if (instance.IsPreviewParticleSystem() || instance.IsHidden() || instance.IsFrozen())
                    return;
                // The second vector is a half size, as for the 3D dummies below, so the box is 20
                // units along each side.
                particleBox.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(10.0f, 10.0f, 10.0f),
                                       TaPickColour(instance));
                TaDrawPick(particleBox, CTaMatrix44::makeTranslation(instance.GetWorldPosition()), false,
                           TaPickColour(instance));
            });
        CTaPrimitiveRect rect;
        TaForAllPools<CTaDummyAABB2>(*CTaDummyAABB2Manager::GetInstance(), [&](const CTaDummyAABB2& dummy) {
            // A frozen 2D box stays pickable.
            if (dummy.IsHidden())
                return;
            rect.Initialize(dummy.GetAABB().GetMin(), dummy.GetAABB().GetMax(), TaPickColour(dummy));
            // Dummies are drawn as wire, so only their outline is picked and objects inside it
            // stay within reach.
            TaDrawPick(rect, dummy.GetWorldTM(), true, TaPickColour(dummy));
        });
        CTaPrimitiveBox box;
        TaForAllPools<CTaDummyAABB3>(*CTaDummyAABB3Manager::GetInstance(), [&](const CTaDummyAABB3& dummy) {
            if (dummy.IsHidden() || dummy.IsFrozen())
                return;
            const CTaVector3& minimum = dummy.GetAABB().GetMin();
            const CTaVector3& maximum = dummy.GetAABB().GetMax();
            // Turns corners into centre and half size: (0, 0, 0) and (4, 2, 6) give (2, 1, 3) for
            // both. The box is in the dummy's own space, and its world matrix places it.
            box.Initialize((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f, TaPickColour(dummy));
            TaDrawPick(box, dummy.GetWorldTM(), true, TaPickColour(dummy));
        });
        CTaPrimitiveCircle circle;
        TaForAllPools<CTaDummyCircle>(*CTaDummyCircleManager::GetInstance(), [&](const CTaDummyCircle& dummy) {
            if (dummy.IsHidden() || dummy.IsFrozen())
                return;
            circle.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), dummy.GetRadius(), 16, TaPickColour(dummy));
            TaDrawPick(circle, dummy.GetWorldTM(), true, TaPickColour(dummy));
            circle.Release();
        });
        CTaPrimitiveDebugSphere debugSphere;
        TaForAllPools<CTaDummySphere>(*CTaDummySphereManager::GetInstance(), [&](const CTaDummySphere& dummy) {
            if (dummy.IsHidden() || dummy.IsFrozen())
                return;
            debugSphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), dummy.GetRadius(), 16, TaPickColour(dummy));
            TaDrawPick(debugSphere, dummy.GetWorldTM(), true, TaPickColour(dummy));
            debugSphere.Release();
        });
        // A camera's marker picks the camera, the marker at its target picks
        // the target (a movable of its own with its own pick id).
        CTaPrimitiveSphere sphere;
        TaForAllPools<CTaCamera>(*CTaCameraManager::GetInstance(), [&](CTaCamera& other) {
            if (other.IsEditorCamera())
                return;
            sphere.Initialize(CTaVector3(0.0f, 0.0f, 0.0f), markerRadius, 4, 2, TaPickColour(other));
            TaDrawPick(sphere, CTaMatrix44::makeTranslation(other.GetWorldPosition()), false, TaPickColour(other));
            const CTaMovable* target = other.GetTargetAsMovable();
            // Uses the sphere built for the camera; TaDrawPick sets the colour anew, so the same
            // geometry can carry the target's id.
            TaDrawPick(sphere, CTaMatrix44::makeTranslation(target->GetWorldPosition()), false, TaPickColour(*target));
        });
        RenderPointOwnersPickBuffer(*camera);
    }

    CTaArray<CTaLayerObject*>& shown = layer->GetShownObjects();
    // This reorders the layer's own list, as shown is a reference. m[14] is the z translation, so
    // the largest z is drawn last and wins with depth off. Objects at z 0.5, 0 and 0.5 become 0
    // and then the two at 0.5 in their former order; a sort that is not stable could let equal
    // ones swap and change which is picked.
    std::stable_sort(shown.begin(), shown.end(), [](const CTaLayerObject* a, const CTaLayerObject* b) {
        return a->GetWorldTM().m[14] < b->GetWorldTM().m[14];
    });
    layer->Render2dPickBuffer();
}

// Without a current camera, a shadow renderer or its camera, no layer is updated at all, since
// both cameras are passed on.
void CTaLayerManager::UpdateEntities(float elapsed)
{
    CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    if (!camera)
        return;
    const CTaShadowRenderer* shadows = CTaMaterialManager::GetInstance()->GetShadowRenderer();
    if (!shadows || !shadows->GetCamera())
        return;
    // Paused layers are still called, with the flag telling them so, and hidden layers are updated
    // too. A manager-wide pause overrides the layer's own state.
    for (CTaLayer* layer : m_aLayers)
        layer->UpdateEntities(m_bPaused || layer->IsPaused(), camera, shadows->GetCamera(), elapsed);
}

void CTaLayerManager::UpdateParticles(float elapsed)
{
    // The cameras are only conditions here and are not passed on. Unlike in UpdateEntities, a
    // paused layer is not called at all, so the elapsed time of the pause never reaches its
    // particles.
    if (!CTaCameraManager::GetInstance()->GetCurrentCamera())
        return;
    const CTaShadowRenderer* shadows = CTaMaterialManager::GetInstance()->GetShadowRenderer();
    if (!shadows || !shadows->GetCamera() || m_bPaused)
        return;
    for (CTaLayer* layer : m_aLayers)
        if (!layer->IsPaused())
            layer->UpdateParticles(elapsed);
}
