/*
 * Drives creation gestures around one object under construction, held by the tool until the
 * gesture ends. A press creates the object through the object manager, or through the camera list
 * for a camera, and selects it; moves then reshape the live object. The closing click or release
 * usually copies the object's final values into the saved creation action before FinishAndPush
 * records it, in that order because Finish drops the object pointer. The tools are function-local
 * statics that TaGetCreator hands out again, so members left over from one gesture would still be
 * there in the next. A refused creation ends the gesture at once through Finish, with nothing
 * recorded.
 */
#include "viewport/TaCreators.h"

#include <cmath>
#include <map>

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "properties/QTaPropertySheets.h"
#include "objects/TaBillboard.h"
#include "objects/TaCamera.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaEntity2.h"
#include "objects/TaEntity3.h"
#include "objects/TaFont.h"
#include "objects/TaFontManager.h"
#include "objects/TaLight.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaRuler.h"
#include "objects/TaTextZone.h"
#include "particles/TaParticleSystem.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "documents/TaEditorFileManager.h"
#include "render/TaTexture.h"
#include "undo/TaEditorActionCreate.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/QTaCameraList.h"

namespace
{

CTaEditorObjectManager* Objects() { return CTaEditorObjectManager::GetInstance(); }

// The creation action the object manager left in the saved slot, as the
// kind's class; null when another action sits there.
template <class TAction>
TAction* Saved()
{
    // A dynamic_cast of a null action gives null too, so callers need one test for both an empty
    // slot and an action of another kind.
    return dynamic_cast<TAction*>(CTaEditorActionManager::GetInstance()->GetSavedAction());
}

// The final position written into the saved creation action of kind T;
// false when the saved action is of another kind.
template <class T>
bool WriteSavedPosition(const CTaVector3& position)
{
    // The boolean lets a caller that doesn't know the kind try several in a row and stop at the
    // first match.
    auto* action = Saved<TTaEditorActionObjectCreate<T>>();
    if (action)
        action->SetPosition(position);
    return action != nullptr;
}

// GroundPoint returns the ray's origin for a ray parallel to the ground, so its z need not be 0;
// kinds that must lie on the plane pass through here.
CTaVector3 Flat(const CTaVector3& point) { return CTaVector3(point.x, point.y, 0.0f); }

// The name upper-cased, ASCII letters only.
TTaString<char> UpperCased(const TTaString<char>& name)
{
    // GetText may give null, and building a std::string from null is undefined, so null becomes an
    // empty name.
    std::string text = name.GetText() ? name.GetText() : "";
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return TTaString<char>(text.c_str());
}

TTaString<char> SelectedResource() { return QTaEntitySelectionWindow::GetInstance()->GetSelectedName(); }

// The object alone selected in the explorers.
void SelectInExplorers(CTaObject* object)
{
    // An object without a pickable handle leaves the map empty, and the explorers are still given
    // that empty set.
    std::map<CTaPickableObject*, bool> one;
    if (CTaPickableObject* handle = Objects()->GetPickableFromObject(object))
        one[handle] = true;
    QTaExplorerManager::GetInstance()->SelectMultipleObjects(one);
}

// The sheet pointer is tested because this can be called while no base sheet exists.
void UnbindBaseSheet()
{
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->UnbindProperties();
}

} // namespace

// ---------------------------------------------------------------------------
// The shared end of a gesture.

void CTaCreatorObject::Finish()
{
    // Forgets the object without destroying it: after a completed gesture it lives on in the
    // scene, and OnEscape has destroyed it beforehand. Kinds with pointers of their own must reset
    // those themselves.
    m_pObject = nullptr;
    m_iState = 0;
    ClearCurrentTool();
}

// The tool is already idle and no longer current when the action is pushed. The action comes from
// the manager's slot, not from the tool, so clearing m_pObject first doesn't affect it. With an
// empty slot the gesture ends without a record.
void CTaCreatorObject::FinishAndPush()
{
    Finish();
    if (CTaEditorAction* action = CTaEditorActionManager::GetInstance()->GetSavedAction())
        CTaEditorActionManager::GetInstance()->PushWithoutDo(action);
}

// The distance is taken from the object's world position to the ground point. An object at (2, 1,
// 0) with the ground point at (5, 5, 0) is 5 away, so its scale becomes (5, 5, 5), or (5, 5, 1)
// when flat. The object must be a CTaMovable, as the cast is unchecked.
void CTaCreatorObject::ScaleToPoint(const CTaRay3& ray, bool flat)
{
    CTaMovable* movable = static_cast<CTaMovable*>(m_pObject);
    const float d = (GroundPoint(ray) - movable->GetWorldPosition()).GetLength();
    movable->SetRelativeScale(CTaVector3(d, d, flat ? 1.0f : d), true);
    movable->UpdateWorldTM(true);
}

// Null is accepted so that callers can pass a creation result straight in. The state is set last
// and only for a real object, so a nonzero state set here implies a non-null m_pObject.
bool CTaCreatorObject::Begin(CTaObject* object, int state)
{
    m_pObject = object;
    if (!object)
    {
        Finish();
        return false;
    }
    SelectSingle(object);
    SelectInExplorers(object);
    m_iState = state;
    return true;
}

// Finish runs even with no object, so escape on an idle tool still clears the current tool.
void CTaCreatorObject::OnEscape()
{
    if (m_pObject)
        Objects()->DestroyObject(m_pObject, false);
    Finish();
}

// ---------------------------------------------------------------------------
// Placement tools.

void CTaCreatorPlacement::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    // These tools stay in state 0 throughout; a non-null m_pObject is what tells moves and the
    // release that a gesture is running.
    Begin(Create(GroundPoint(ray)), 0);
}

void CTaCreatorPlacement::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (!m_pObject || !m_pObject->IsMovable())
        return;
    const CTaVector3 point = GroundPoint(ray);
    CTaMovable* movable = static_cast<CTaMovable*>(m_pObject);
    // The selection is renewed on each move, so the object being dragged stays the single selected
    // one.
    SelectSingle(m_pObject);
    SelectInExplorers(m_pObject);
    // Only x and y follow the mouse; z keeps the value the object was created with.
    movable->SetRelativePosition(CTaVector3(point.x, point.y, movable->GetRelativePosition().z), true);
    movable->UpdateWorldTM(true);
}

void CTaCreatorPlacement::OnLButtonUp(const CTaVector2&, const CTaRay3&)
{
    if (!m_pObject)
        return;
    // A kind that returns false from WritesPosition, as the prefab does, has its saved action
    // recorded just as the creation left it.
    if (WritesPosition() && m_pObject->IsMovable())
    {
        const CTaVector3 position = static_cast<CTaMovable*>(m_pObject)->GetRelativePosition();
        // This base class doesn't know which kind it is placing, so it tries each action class in
        // turn. The || chain stops at the first one that matches the saved action; if none does,
        // the action is recorded unchanged.
        WriteSavedPosition<CTaBillboard>(position) || WriteSavedPosition<CTaEntity3>(position) ||
            WriteSavedPosition<CTaParticleSystemInstance>(position) || WriteSavedPosition<CTaRuler>(position) ||
            WriteSavedPosition<CTaEntity2>(position);
    }
    FinishAndPush();
}

CTaObject* CTaCreatorBillboard::Create(const CTaVector3& point)
{
    return Objects()->CreateBillboard(DefaultLayer(), Flat(point), CTaBillboard::EBillboardType(0),
                                      CTaTextureManager::GetInstance()->GetWhiteTexture(), nullptr, nullptr,
                                      CTaVector2(1, 1), EBlendFunction(2), CTaBillboard::EBillboardFacing(0), true,
                                      CTaRGBA<float>(1, 1, 1, 1));
}

CTaObject* CTaCreatorEntity::Create(const CTaVector3& point)
{
    // An empty or unknown name finds no mesh; the null result makes Begin end the gesture before
    // anything is created.
    CTaMesh* mesh = CTaMeshManager::GetInstance()->FindMesh(CTaIdentifier(UpperCased(SelectedResource()).GetText()));
    if (!mesh)
        return nullptr;
    return Objects()->CreateEntity3(true, DefaultLayer(), point, CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), mesh);
}

CTaObject* CTaCreatorParticleSystemInstance::Create(const CTaVector3& point)
{
    // Same lookup as for a mesh: the name is upper-cased first, and an unknown system yields null
    // and ends the gesture.
    CTaParticleSystem* system = CTaParticleSystemManager::GetInstance()->FindParticleSystem(
        CTaIdentifier(UpperCased(SelectedResource()).GetText()));
    if (!system)
        return nullptr;
    return Objects()->CreateParticleSystemInstance(DefaultLayer(), system->GetIdentifier(), point,
                                                   CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1));
}

CTaObject* CTaCreatorRuler::Create(const CTaVector3& point)
{
    return Objects()->CreateRuler(DefaultLayer(), CTaRuler::EAxis(0), Flat(point), false);
}

CTaObject* CTaCreatorSprite::Create(const CTaVector3& point)
{
    return Objects()->CreateSprite(true, CTaEntity2::EPivot(4), Flat(point), CTaEulerAngles(0, 0, 0),
                                   CTaVector3(1, 1, 1), EBlendFunction(2), CTaRGBA<float>(1, 1, 1, 1));
}

CTaObject* CTaCreatorPrefab::Create(const CTaVector3& point)
{
    // The selected name is used as it stands here, without the upper-casing applied to meshes and
    // particle systems.
    const CTaIdentifier name(SelectedResource().GetText());
    const CTaPrefabResource* prefab =
        static_cast<const CTaPrefabResource*>(CTaPrefabResourceManager::GetInstance()->FindExistVoidObject(name));
    // Nothing chosen, or nothing of that name: the gesture ends silently.
    if (!prefab)
        return nullptr;
    // Keeps prefabs from nesting in themselves. While A is edited, placing A is refused, and so is
    // placing B if B contains A, since A would then contain B and through it A again. With another
    // file type loaded the test isn't needed.
    if (CTaEditorFileManager::GetCurrentFileTypeLoaded() == CTaEditorFileManager::FILE_TYPE_PREFAB)
    {
        const CTaIdentifier edited = CTaEditorFileManager::GetCurrentDocumentIdentifier();
        if (prefab->GetIdentifier() == edited || prefab->ContainsPrefabFromPrefabResourceIdentifier(edited))
            return nullptr;
    }
    CTaPrefab* instance = Objects()->CreatePrefab(DefaultLayer(), prefab->GetIdentifier(), point);
    if (instance)
        CTaPrefabManager::ReloadPrefabDataSet(instance, true);
    return instance;
}

// ---------------------------------------------------------------------------
// Two-click dummies.

void CTaCreatorTwoClickDummy::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    // State 0 means this is the first click; state 1, which Begin sets only when an object was
    // created, means it is the closing one.
    const CTaVector3 point = GroundPoint(ray);
    if (m_iState == 0)
    {
        Begin(Create(point), 1);
        return;
    }
    // Sizes the object with the click's own ray, so the recorded scale belongs to the clicked
    // point even if no move was delivered just before.
    OnMouseMove(CTaVector2(), ray);
    CTaMovable* movable = static_cast<CTaMovable*>(m_pObject);
    // The saved action belongs to one of the two kinds sharing this class, so at most one branch
    // applies. It must be filled before FinishAndPush drops the object.
    if (auto* aabb3 = Saved<CTaEditorActionDummyAABB3Create>())
        aabb3->SetScale(movable->GetRelativeScale());
    else if (auto* sphere = Saved<CTaEditorActionDummySphereCreate>())
        sphere->SetScale(movable->GetRelativeScale());
    FinishAndPush();
}

void CTaCreatorTwoClickDummy::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pObject)
        return;
    ScaleToPoint(ray, false);
}

CTaObject* CTaCreatorDummyAABB3::Create(const CTaVector3& point)
{
    // Scale 0 agrees with ScaleToPoint, which measures the distance from the object: at the click
    // itself that distance is 0.
    return Objects()->CreateDummyAABB3(true, DefaultLayer(), point, CTaEulerAngles(0, 0, 0), CTaVector3(0, 0, 0));
}

CTaObject* CTaCreatorDummySphere::Create(const CTaVector3& point)
{
    return Objects()->CreateDummySphere(true, DefaultLayer(), point, CTaEulerAngles(0, 0, 0), CTaVector3(0, 0, 0));
}

// ---------------------------------------------------------------------------
// Camera.

void CTaCreatorCamera::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    // Cameras bypass Begin because they are created by the camera list and need a position and a
    // target before they are selected.
    const CTaVector3 point = GroundPoint(ray);
    if (m_iState == 0)
    {
        if (!g_pCameraList)
            return Finish();
        CTaCamera* camera = g_pCameraList->CreateCamera();
        if (!camera)
            return Finish();
        m_pObject = camera;
        // The position is final at the first click, so it goes into the saved action now; the
        // second click adds only the target.
        if (auto* action = Saved<CTaEditorActionCameraCreate>())
            action->SetPosition(point);
        camera->SetRelativePosition(point, true);
        // The offset of 0.01 along y keeps the target apart from the position, so the camera has a
        // direction to look in before the mouse moves.
        camera->SetTarget(point + CTaVector3(0, 0.01f, 0));
        camera->Update();
        SelectSingle(camera);
        SelectInExplorers(camera);
        m_iState = 1;
        return;
    }
    CTaCamera* camera = static_cast<CTaCamera*>(m_pObject);
    // The same threshold as in OnMouseMove: at or below it the two points count as one and give no
    // viewing direction.
    if ((point - camera->GetWorldPosition()).GetLength() <= 0.00001f)
    {
        // A target on the camera itself: no camera.
        OnEscape();
        // OnEscape has destroyed the camera, but it was the selected object, so the selection and
        // the property sheet are emptied as well.
        g_Selection.Clear(true);
        UnbindBaseSheet();
        return;
    }
    camera->SetTarget(point);
    if (auto* action = Saved<CTaEditorActionCameraCreate>())
        action->SetTarget(point);
    // Runs after SetTarget, so that the values worked out here start from the final target.
    camera->CalcCameraAngle();
    camera->SetFarNearZoom();
    camera->Update();
    FinishAndPush();
}

void CTaCreatorCamera::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pObject)
        return;
    CTaCamera* camera = static_cast<CTaCamera*>(m_pObject);
    const CTaVector3 point = GroundPoint(ray);
    const float distance = (point - camera->GetWorldPosition()).GetLength();
    // Too close to give a direction, so the camera keeps its last target and planes until the
    // mouse moves away again.
    if (distance <= 0.00001f)
        return;
    camera->SetTarget(point);
    // The depth range follows the target: at distance 10 the far plane is at 10 and the near plane
    // at 2.
    camera->SetZFar(distance);
    camera->SetZNear(distance * 0.2f);
    camera->Update();
}

void CTaCreatorCamera::OnEscape()
{
    // The shared OnEscape doesn't fit, because the camera list also refers to the camera. It
    // leaves the list before it is destroyed, and the list is refreshed afterwards. With no
    // camera, only Finish runs.
    if (CTaCamera* camera = static_cast<CTaCamera*>(m_pObject))
    {
        if (g_pCameraList)
            g_pCameraList->RemoveCameraInList(camera);
        Objects()->DestroyCamera(camera, false);
        if (g_pCameraList)
            g_pCameraList->UpdateCameraList();
    }
    Finish();
}

// ---------------------------------------------------------------------------
// Press-drag-release tools.

void CTaCreatorSpan::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    // The object is created at the unrounded point, while the anchor is rounded; the first Span
    // moves the object onto the rounded midpoint.
    const CTaVector3 point = GroundPoint(ray);
    m_anchor = Quantise(CTaVector2(point.x, point.y));
    Begin(Create(point), 1);
}

void CTaCreatorSpan::Span(const CTaVector3& point)
{
    // The object sits at the midpoint and its box is stored relative to it. Anchor (2, 1) and
    // current point (8, 5) give centre (5, 3) and box corners (-3, -2) and (3, 2). The centre is
    // rounded as well, so on whole units (0, 0) and (5, 3) give (2.5, 1.5), cut to (2, 1), with
    // corners (-2, -1) and (3, 2). Added to the centre, these still land exactly on the two
    // points.
    const CTaVector2 current = Quantise(CTaVector2(point.x, point.y));
    const CTaVector2 centre = Quantise((m_anchor + current) * 0.5f);
    CTaMovable* movable = static_cast<CTaMovable*>(m_pObject);
    movable->SetRelativePosition(CTaVector3(centre.x, centre.y, 0), true);
    movable->UpdateWorldTM(true);
    SetBox(CTaAABB2(m_anchor - centre, current - centre));
}

void CTaCreatorSpan::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState == 1 && m_pObject)
        Span(GroundPoint(ray));
}

void CTaCreatorSpan::OnLButtonUp(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pObject)
        return;
    // Spanning once more with the release's ray means that a click without any move also sets a
    // box, one of zero size at the anchor.
    Span(GroundPoint(ray));
    // Record reads the box back from m_pObject, so it has to come before FinishAndPush.
    Record(static_cast<CTaMovable*>(m_pObject)->GetRelativePosition());
    FinishAndPush();
}

CTaObject* CTaCreatorDummyAABB2::Create(const CTaVector3& point)
{
    // The scale stays 1 because the size of this kind lives in its box, unlike the 3D box and the
    // sphere, which are sized by scale.
    return Objects()->CreateDummyAABB2(true, DefaultLayer(), point, CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1));
}

void CTaCreatorDummyAABB2::SetBox(const CTaAABB2& box) { static_cast<CTaDummyAABB2*>(m_pObject)->SetAABB(box); }

void CTaCreatorDummyAABB2::Record(const CTaVector3& position)
{
    if (auto* action = Saved<CTaEditorActionDummyAABB2Create>())
    {
        action->SetPosition(position);
        action->SetAABB2(static_cast<CTaDummyAABB2*>(m_pObject)->GetAABB());
    }
}

// Press, drag and release like the box tools, but sized by scale from its centre, so there is no
// anchor and the press point remains the centre.
void CTaCreatorDummyCircle::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    Begin(Objects()->CreateDummyCircle(true, DefaultLayer(), GroundPoint(ray), CTaEulerAngles(0, 0, 0),
                                       CTaVector3(0, 0, 0)),
          1);
}

void CTaCreatorDummyCircle::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pObject)
        return;
    // Flat: x and y take the radius while z becomes 1.
    ScaleToPoint(ray, true);
}

void CTaCreatorDummyCircle::OnLButtonUp(const CTaVector2& position, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pObject)
        return;
    // Applies the release's own ray before the scale is read for the saved action.
    OnMouseMove(position, ray);
    if (auto* action = Saved<CTaEditorActionDummyCircleCreate>())
        action->SetScale(static_cast<CTaMovable*>(m_pObject)->GetRelativeScale());
    FinishAndPush();
}

CTaVector2 CTaCreatorTextZone::Quantise(const CTaVector2& point) const
{
    // The int conversion drops the fraction, so 2.7 becomes 2 and -2.7 becomes -2. Span applies
    // this to the corners and to the midpoint, which keeps the box corners whole too.
    return CTaVector2(float(int(point.x)), float(int(point.y)));
}

CTaObject* CTaCreatorTextZone::Create(const CTaVector3& point)
{
    CTaFontManager* fonts = CTaFontManager::GetInstance();
    // Takes the first font the manager holds; with no fonts loaded, the zone gets a
    // default-constructed identifier.
    const CTaIdentifier font = fonts->GetFontCount() > 0 ? fonts->GetFont(0)->GetIdentifier() : CTaIdentifier();
    return Objects()->CreateTextZone(DefaultLayer(), point, CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1),
                                     CTaAABB2(CTaVector2(0, 0), CTaVector2(0, 0)), CTaTextZone::EAlign(4), false, font,
                                     CTaRGBA<float>(1, 1, 1, 1));
}

void CTaCreatorTextZone::SetBox(const CTaAABB2& box) { static_cast<CTaTextZone*>(m_pObject)->SetAABB(box); }

void CTaCreatorTextZone::Record(const CTaVector3& position)
{
    if (auto* action = Saved<CTaEditorActionTextZoneCreate>())
    {
        action->SetPosition(position);
        action->SetAABB(static_cast<CTaTextZone*>(m_pObject)->GetAABB());
    }
}

void CTaCreatorLight::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    // The gesture contains a second press, made in state 2 while the attenuation is being set. It
    // is ignored here, and the release that follows completes the light.
    if (m_iState != 0)
        return;
    Begin(Objects()->CreateLight(true, DefaultLayer(), GroundPoint(ray)), 1);
}

void CTaCreatorLight::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    CTaLight* light = static_cast<CTaLight*>(m_pObject);
    if (!light)
        return;
    const CTaVector3 point = GroundPoint(ray);
    if (m_iState == 1)
    {
        SelectSingle(light);
        SelectInExplorers(light);
        light->SetRelativePosition(CTaVector3(point.x, point.y, light->GetRelativePosition().z), true);
        light->UpdateWorldTM(true);
    }
    else if (m_iState == 2)
    {
        // The distance is three-dimensional, so a light above the ground counts its height. The
        // far value changes only beyond the near one: with near at 5, a distance of 4 leaves it
        // alone and 8 sets it to 8.
        const float distance = (point - light->GetWorldPosition()).GetLength();
        if (distance > light->GetAttenuationNear())
            light->SetAttenuationFar(distance);
    }
}

void CTaCreatorLight::OnLButtonUp(const CTaVector2&, const CTaRay3&)
{
    CTaLight* light = static_cast<CTaLight*>(m_pObject);
    if (!light)
        return;
    // The first release only switches from moving to setting the attenuation; the tool stays
    // current and nothing is recorded yet.
    if (m_iState == 1)
    {
        m_iState = 2;
        return;
    }
    if (m_iState != 2)
        return;
    if (auto* action = Saved<CTaEditorActionLightCreate>())
    {
        // Both values are read from the light at the second release, so the action gets the
        // position where the drag ended and the last far attenuation accepted.
        action->SetPosition(light->GetRelativePosition());
        action->SetAttenuationFar(light->GetAttenuationFar());
    }
    FinishAndPush();
}

// ---------------------------------------------------------------------------
// Point tools.

void CTaCreatorCollisionSegment::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    const CTaVector3 point = GroundPoint(ray);
    const CTaVector2 at(point.x, point.y);
    if (m_iState == 0)
    {
        // Both ends start at the click, so the segment has no length until a move carries its
        // second end.
        CTaCollisionSegment* segment = Objects()->CreateCollisionSegment(at, at, 0.0f);
        if (!segment)
            return Finish();
        m_pObject = segment;
        // The view selects the end that follows the mouse, while the explorers show the segment
        // itself; Begin would select the same object in both.
        SelectSingle(segment->GetPoint2());
        SelectInExplorers(segment);
        m_iState = 1;
        return;
    }
    CTaCollisionSegment* segment = static_cast<CTaCollisionSegment*>(m_pObject);
    segment->SetP2(at);
    // The segment sits between its ends; the ends stay where they are.
    segment->UpdateWorldTM(true);
    // World positions are read here, hence the UpdateWorldTM just before. With the segment at the
    // origin and ends at (2, 0) and (6, 0), the middle is (4, 0). The segment moves by +4 and each
    // end by -4 relative to it, which leaves the ends at 2 and 6 in the world.
    const CTaVector3 middle = (segment->GetPoint1()->GetWorldPosition() + segment->GetPoint2()->GetWorldPosition()) * 0.5f;
    const CTaVector3 move = middle - segment->GetWorldPosition();
    // The qualified calls run CTaMovable's own Translate and bypass any override in the derived
    // classes.
    segment->CTaMovable::Translate(move, true);
    segment->GetPoint1()->CTaMovable::Translate(-move, true);
    segment->GetPoint2()->CTaMovable::Translate(-move, true);
    segment->UpdateWorldTM(true);
    FinishAndPush();
}

void CTaCreatorCollisionSegment::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pObject)
        return;
    const CTaVector3 point = GroundPoint(ray);
    static_cast<CTaCollisionSegment*>(m_pObject)->SetP2(CTaVector2(point.x, point.y));
}

CTaCollisionShape* CTaCreatorCollisionShape::Shape() const { return static_cast<CTaCollisionShape*>(m_pObject); }

bool CTaCreatorCollisionShape::Cross(const CTaVector2& a, const CTaVector2& b, const CTaVector2& c,
                                     const CTaVector2& d)
{
    // The sign of the cross product of pq and pr: 1 when r lies to the left of the line from p to
    // q, -1 to the right, 0 on it.
    auto side = [](const CTaVector2& p, const CTaVector2& q, const CTaVector2& r) {
        const float v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0);
    };
    // Zero when the two directions are parallel, so segments lying along the same line don't count
    // as crossing even where they overlap.
    const float parallel = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    // For a (0, 0), b (4, 4), c (0, 4), d (4, 0), the sides of c and d are 1 and -1, those of a
    // and b are -1 and 1, and parallel is -32, so they cross. An end touching the other segment
    // gives 0 against 1 or -1 and counts as well.
    return side(a, b, c) != side(a, b, d) && side(c, d, a) != side(c, d, b) && parallel != 0.0f;
}

// Only ever sets the mark, so callers clear it first. A crossing doesn't stop the gesture.
void CTaCreatorCollisionShape::TestConflict(const CTaVector2& a, const CTaVector2& b, bool closing)
{
    CTaCollisionShapeManager* shapes = CTaCollisionShapeManager::GetInstance();
    // A negative index means the pool doesn't exist, so there is nothing to test against.
    const int32_t pool = shapes->FindPoolIndex(TAID::GetSingleton()->global);
    if (pool < 0)
        return;
    for (int32_t s = 0; s < shapes->GetObjectCount(pool); ++s)
    {
        const CTaCollisionShape* shape = static_cast<const CTaCollisionShape*>(shapes->GetObjectA(pool, s));
        const int count = shape->GetPointCount();
        // Segment i runs from point i to point i + 1 (point 0 after the last).
        int segments = shape->IsClosed() ? count : count - 1;
        // The segments next to the one tested are left out.
        if (shape == Shape())
            segments -= 3;
        for (int i = closing ? 1 : 0; i < segments; ++i)
        {
            const CTaVector2 c = shape->GetPoint(i)->GetWorldPosition2();
            const CTaVector2 d = shape->GetPoint((i + 1) % count)->GetWorldPosition2();
            if (Cross(a, b, c, d))
                Shape()->SetProhibited(true);
        }
    }
}

void CTaCreatorCollisionShape::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    const CTaVector3 point = GroundPoint(ray);
    const CTaVector2 at(point.x, point.y);
    if (m_iState == 0)
    {
        CTaCollisionShape* shape = Objects()->CreateCollisionShape();
        if (!shape)
            return Finish();
        m_pObject = shape;
        // Two points at the same place: the first is fixed, the second floats with the mouse.
        // During the gesture the floating point is the last one, so after three clicks the shape
        // has four points, three of them placed.
        Objects()->CreateCollisionShapePoint(at, shape);
        m_pFloating = Objects()->CreateCollisionShapePoint(at, shape);
        SelectSingle(m_pFloating);
        m_iState = 1;
        return;
    }
    // The floating point stays where it is; a new one floats from the click.
    g_Selection.Clear(true);
    m_pFloating = Objects()->CreateCollisionShapePoint(at, Shape());
    SelectSingle(m_pFloating);
}

void CTaCreatorCollisionShape::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 1 || !m_pFloating)
        return;
    const CTaVector3 point = GroundPoint(ray);
    m_pFloating->SetRelativePosition2(CTaVector2(point.x, point.y), true);
    // The world transforms must be current before the test below, which reads world positions.
    Shape()->UpdateWorldTM(true);
    // Cleared and tested again on each move, so the mark goes away once the mouse leaves the
    // crossing.
    Shape()->SetProhibited(false);
    const int count = Shape()->GetPointCount();
    // Only the segment from the last placed point, at count - 2, to the floating one changes with
    // the mouse, so only that one is tested.
    if (count >= 2)
        TestConflict(Shape()->GetPoint(count - 2)->GetWorldPosition2(), m_pFloating->GetWorldPosition2(), false);
}

void CTaCreatorCollisionShape::OnRButtonDown(const CTaVector2&, const CTaRay3&)
{
    if (m_iState != 1)
        return;
    // The selection and the sheet are emptied first because they refer to the floating point,
    // which is deleted next.
    CTaCollisionShape* shape = Shape();
    g_Selection.Clear(true);
    UnbindBaseSheet();
    if (m_pFloating)
    {
        // The floating point was never placed by a click, so it isn't part of the finished shape.
        // It is taken out of the editor and out of the shape before its memory is freed.
        Objects()->RemoveObjectFromEditor(m_pFloating);
        CTaPoint* floating = m_pFloating;
        shape->RemovePoint(floating, true);
        delete m_pFloating;
        m_pFloating = nullptr;
    }
    const int count = shape->GetPointCount();
    shape->SetProhibited(false);
    // The count no longer includes the floating point, so two clicks and a right click leave 2
    // points and cancel. The state is still 1 here, which OnEscape requires.
    if (count < 3)
        return OnEscape();
    // The segment that closes the shape, from the last point back to the first, has not been
    // tested by the moves.
    TestConflict(shape->GetPoint(count - 1)->GetWorldPosition2(), shape->GetPoint(0)->GetWorldPosition2(), true);
    // The shape's origin moves to the mean of its points, which stay put.
    CTaVector3 mean(0, 0, 0);
    for (int i = 0; i < count; ++i)
        mean += shape->GetPoint(i)->GetWorldPosition();
    mean = mean * (1.0f / float(count));
    // From an origin of (0, 0), points (0, 0), (6, 0) and (0, 6) have the mean (2, 2). The shape
    // moves there and the points become (-2, -2), (4, -2) and (-2, 4) relative to it, which leaves
    // them in place in the world.
    const CTaVector3 move = mean - shape->GetWorldPosition();
    shape->CTaMovable::Translate(move, true);
    for (int i = 0; i < count; ++i)
        shape->GetPoint(i)->CTaMovable::Translate(-move, true);
    shape->UpdateWorldTM(true);
    shape->SetClosed(true);
    // Read before FinishAndPush; the last placed point ends up selected and shown in the property
    // sheet, replacing the deleted floating one.
    CTaObject* last = shape->GetPoint(count - 1);
    g_Selection.AddObject(Objects()->GetPickableFromObject(last), false);
    if (g_pPropertySheetBase)
        g_pPropertySheetBase->BindProperties(&g_Selection.GetObjectList());
    SelectInExplorers(last);
    FinishAndPush();
}

void CTaCreatorCollisionShape::OnEscape()
{
    // Unlike the shared version, this does nothing on an idle tool, so the current tool isn't
    // cleared then.
    if (m_iState != 1)
        return;
    if (Shape())
        Objects()->DestroyCollisionShape(Shape(), false);
    m_pFloating = nullptr;
    Finish();
}

void CTaCreatorPath::OnLButtonDown(const CTaVector2&, const CTaRay3& ray)
{
    const CTaVector3 point = GroundPoint(ray);
    const CTaVector2 at(point.x, point.y);
    if (m_iState == 0)
    {
        m_pPath = Objects()->CreatePath();
        if (!m_pPath)
            return Finish();
        m_pObject = m_pPath;
        // The first point enters state 1 directly, so dragging after the first click shapes no
        // tangents; later clicks go to state 2, where dragging does.
        m_pLastPoint = Objects()->CreatePathPoint(at);
        SelectSingle(m_pLastPoint);
        m_iState = 1;
        return;
    }
    m_pLastPoint = Objects()->CreatePathPoint(at);
    SelectSingle(m_pLastPoint);
    m_iState = 2;
}

void CTaCreatorPath::OnMouseMove(const CTaVector2&, const CTaRay3& ray)
{
    if (m_iState != 2 || !m_pLastPoint)
        return;
    // The out tangent follows the mouse, the in tangent mirrors it.
    const CTaVector3 point = GroundPoint(ray);
    // The tangents are positioned relative to their point. With the point at (3, 3) and the mouse
    // at (5, 4), out becomes (2, 1) and in (-2, -1), so the curve passes through without a corner.
    // Either tangent may be missing.
    if (CTaPathTangentPoint* out = m_pLastPoint->GetOut())
        out->SetRelativePosition(point - m_pLastPoint->GetWorldPosition(), true);
    if (CTaPathTangentPoint* in = m_pLastPoint->GetIn())
        in->SetRelativePosition(m_pLastPoint->GetWorldPosition() - point, true);
    m_pLastPoint->UpdateWorldTM(true);
    // The handler is optional; when set, it is given the path after the tangents have moved.
    if (CTaPathTangentPoint::GetCurveHandler())
        CTaPathTangentPoint::GetCurveHandler()(m_pPath);
}

void CTaCreatorPath::OnLButtonUp(const CTaVector2&, const CTaRay3&)
{
    if (m_iState != 2)
        return;
    // The finished point leaves the selection, and state 1 makes the tool ready for the next
    // click.
    if (CTaPickableObject* handle = Objects()->GetPickableFromObject(m_pLastPoint))
        g_Selection.RemoveObject(handle);
    m_iState = 1;
}

void CTaCreatorPath::OnRButtonDown(const CTaVector2&, const CTaRay3&)
{
    // A right press during a tangent drag, in state 2, is ignored until the left button is
    // released.
    if (m_iState != 1 || !m_pPath)
        return;
    CTaPath* path = m_pPath;
    path->SetDone();
    const int count = path->GetPointCount();
    // One point makes no curve. The path is destroyed and Finish is called rather than
    // FinishAndPush, so no undo step remains.
    if (count <= 1)
    {
        g_Selection.Clear(true);
        Objects()->DestroyPath(path, false);
        m_pPath = nullptr;
        m_pLastPoint = nullptr;
        Finish();
        return;
    }
    // The first point's tangents, made before the path listed its points.
    CTaPathPoint* first = path->GetPoint(0);
    // The test keeps a tangent that already has a handle from getting a second one.
    if (!Objects()->GetPickableFromObject(first->GetIn()))
        Objects()->AddRowlessHandle(CTaPickableObject::e_type_path_tangent_in, first->GetIn());
    if (!Objects()->GetPickableFromObject(first->GetOut()))
        Objects()->AddRowlessHandle(CTaPickableObject::e_type_path_tangent_out, first->GetOut());
    // Moves the origin to the mean of the points, as for the collision shape, with the points
    // shifted back by the same amount. A path of two points keeps its origin.
    if (count > 2)
    {
        CTaVector3 mean(0, 0, 0);
        for (int i = 0; i < count; ++i)
            mean += path->GetPoint(i)->GetWorldPosition();
        mean = mean * (1.0f / float(count));
        const CTaVector3 move = mean - path->GetWorldPosition();
        path->CTaMovable::Translate(move, true);
        for (int i = 0; i < count; ++i)
            path->GetPoint(i)->Translate(-move, true);
        path->UpdateWorldTM(true);
    }
    // Finish resets only the shared members, and this same instance serves the next path, so its
    // own pointers are cleared here.
    m_pPath = nullptr;
    m_pLastPoint = nullptr;
    FinishAndPush();
}

void CTaCreatorPath::OnEscape()
{
    // Escape is ignored while idle and during a tangent drag; it works again once the release has
    // returned the tool to state 1.
    if (m_iState != 1)
        return;
    g_Selection.Clear(true);
    if (m_pPath)
        Objects()->DestroyPath(m_pPath, false);
    m_pPath = nullptr;
    m_pLastPoint = nullptr;
    Finish();
}

// ---------------------------------------------------------------------------

CTaCreator* TaGetCreator(ITaEditorInterface::EObjectType type)
{
    // Constructed on the first call and kept from then on, so repeated calls for one type return
    // the same tool along with its gesture state.
    static CTaCreatorBillboard billboard;
    static CTaCreatorCamera camera;
    static CTaCreatorCollisionSegment segment;
    static CTaCreatorCollisionShape shape;
    static CTaCreatorDummyAABB2 aabb2;
    static CTaCreatorDummyAABB3 aabb3;
    static CTaCreatorDummyCircle circle;
    static CTaCreatorDummySphere sphere;
    static CTaCreatorEntity entity;
    static CTaCreatorLight light;
    static CTaCreatorParticleSystemInstance particles;
    static CTaCreatorPath path;
    static CTaCreatorRuler ruler;
    static CTaCreatorSprite sprite;
    static CTaCreatorTextZone text;
    static CTaCreatorPrefab prefab;
    // Indexed by the numeric value of EObjectType, so the order must match the enum: 0 is the
    // billboard, 9 the light, 10 and 11 are null, and 17 is the prefab. A new type needs its entry
    // at its own value.
    static CTaCreator* const tools[] = {&billboard, &camera,   &segment, &shape, &aabb2, &aabb3,
                                        &circle,    &sphere,   &entity,  &light, nullptr, nullptr,
                                        &particles, &path,     &ruler,   &sprite, &text, &prefab};
    const int index = int(type);
    // The bound comes from the array itself and follows it when it grows; with 18 entries, -1 and
    // 18 both give null.
    return index >= 0 && index < int(sizeof(tools) / sizeof(tools[0])) ? tools[index] : nullptr;
}
