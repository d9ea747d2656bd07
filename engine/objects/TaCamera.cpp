/*
 * Builds a camera's view and projection matrices from an eye, a target and an up vector, and uses
 * them to convert between world points, pixels and rays. Placement calls change the eye or target
 * and, in some cases, the angles, zoom and near/far range; Update then rebuilds the matrices
 * unless they are locked and refreshes the inverse view, combined matrix and frustum. The
 * conversion methods read those stored results, so they reflect the last refresh rather than a
 * later change of position. The free camera composes its own view from a position and two angles
 * and hands it over through SetFreeMatrices.
 */
#include "objects/TaCamera.h"

#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaCameraManager.h"
#include "objects/TaObjectKind.h"
#include "render/TaDisplayWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
// Single-precision pi and pi/2, as the angle formulas add them.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// One turn, the wrap of the free camera's Z angle.
constexpr double kTwoPi = 6.2831854820251465;

// The void pointer must have been made from a CTaManaged pointer. Going through that base first
// lets the second cast apply whatever offset the camera's base has; a direct cast from void would
// skip it.
CTaCamera* CameraOf(void* object)
{
    return static_cast<CTaCamera*>(static_cast<CTaManaged*>(object));
}
const CTaCamera* CameraOf(const void* object)
{
    return static_cast<const CTaCamera*>(static_cast<const CTaManaged*>(object));
}
// An edit of the reflected target goes through SetTarget, so the angles and the zoom follow it;
// writing through the member offset would leave them behind. The value must point to a CTaVector3.
void SetTargetMember(void* object, const void* value)
{
    CameraOf(object)->SetTarget(*static_cast<const CTaVector3*>(value));
}
const void* GetTargetMember(const void* object)
{
    return &CameraOf(object)->GetTarget();
}

// The display window's current size, the viewport every camera starts with.
CTaVector2 DisplayViewport()
{
    const CTaDisplayWindow* window = CTaDisplayWindow::GetInstance();
    return CTaVector2(static_cast<float>(window->GetWidth()), static_cast<float>(window->GetHeight()));
}

// v divided by its length when that is at least 1e-5 in magnitude, else
// multiplied by it (a vanishing vector stays vanishing rather than exploding).
CTaVector3 NormalizedOrShrunk(const CTaVector3& v)
{
    const float length = v.GetLength();
    if (std::fabs(length) >= 1e-5f)
        return v / length;
    return v * length;
}

// One axis of ProjectSphere: the two planes through the eye that contain the
// other screen axis and touch the sphere. `along` is the sphere centre's
// coordinate on this axis (view x or y), `depth` its view z (negative in
// front). Each tangent plane's trace on the near plane, projected with the
// homogeneous divide, narrows the [lo, hi] range on its side of the centre.
void NarrowAxis(float along, float depth, float radius, float zNear, const CTaMatrix44& projection, bool vertical,
                float& lo, float& hi)
{
    // A plane through the eye has a unit normal (n, nz) in this axis and depth. Touching the
    // sphere means n * along + nz * depth = radius; eliminating nz leaves the quadratic a*n*n +
    // b*n + (radius*radius - depth*depth) = 0 solved here.
    const float a = along * along + depth * depth;
    const float b = -2.0f * radius * along;
    const float disc = b * b - 4.0f * a * (radius * radius - depth * depth);
    // The discriminant equals 4 * depth * depth * (a - radius * radius), so it is positive only
    // when the eye lies outside the sphere's circle in this plane. A sphere at (0, 10, -1) with
    // radius 3 has a = 1 on the x axis, below 9, and leaves the x range as it was although the eye
    // is outside the sphere.
    if (!(disc > 0.0f))
        return;
    const float root = std::sqrt(disc);
    // For along 0, depth -5 and radius 3: a = 25, root = 40 and the normals are 0.8 and -0.8. Both
    // give nz = -0.6, hence slopes -0.75 and 0.75, and both touch the sphere at depth -3.2.
    const float normals[2] = {(root - b) / (2.0f * a), (-b - root) / (2.0f * a)};
    for (const float n : normals)
    {
        const float nz = (radius - n * along) / depth;
        const float slope = nz / n;
        // Depth of the point where the plane touches the sphere.
        const float pz = (a - radius * radius) / (depth - slope * along);
        // A touch point at or behind the eye gives no usable bound, so that side keeps its old
        // one. The negated test also drops a NaN, and the zero depth that results when n is 0 and
        // the slope infinite.
        if (!(pz < 0.0f))
            continue;
        const CTaVector3 nearPoint = vertical ? CTaVector3(0.0f, slope * zNear, -zNear)
                                              : CTaVector3(slope * zNear, 0.0f, -zNear);
        const CTaVector3 projected = nearPoint.TransformPosition(projection);
        const float screen = vertical ? projected.y : projected.x;
        // The touch point's coordinate on this axis tells which side of the centre the plane
        // bounds. In the example above the slope -0.75 touches at -2.4, left of centre 0, and so
        // raises lo; the slope 0.75 touches at 2.4 and lowers hi.
        const float touch = -pz * slope;
        if (touch > along)
            hi = std::min(hi, screen);
        else
            lo = std::max(lo, screen);
    }
}
} // namespace

// Built once, on the first call. SerializeFrom lower-cases the stored type before comparing it
// with its own literals, so a name changed here must stay lower case and be changed there too.
const STaEnum::SEntry& CTaCamera::EType::GetMaps()
{
    static const STaEnum::SEntry s_maps = [] {
        STaEnum::SEntry maps;
        maps.AddPair(e_type_3d_ortho, "type_3d_ortho");
        maps.AddPair(e_type_3d_perspective, "type_3d_perspective");
        maps.AddPair(e_type_3d_game, "type_3d_game");
        return maps;
    }();
    return s_maps;
}

// --- construction -------------------------------------------------------------

CTaCamera::CTaCamera(const CTaIdentifier& pool, const CTaIdentifier& name, bool offscreen)
    : CTaCamera(pool, name, offscreen, EType(EType::e_type_3d_perspective), CTaVector3(0.0f, -100.0f, 0.0f),
                CTaVector3(0.0f, 0.0f, 0.0f), 1.0f, 40000.0f, 0.7853982f)
{
}

// The near and far distances are taken as given and the zoom factor starts at 1, because
// SetFarNearZoom is not called here; a later SetTarget or load derives them from the distance. The
// target is a movable of its own with empty pool and name.
CTaCamera::CTaCamera(const CTaIdentifier& pool, const CTaIdentifier& name, bool offscreen, const EType& type,
                     const CTaVector3& position, const CTaVector3& target, float zNear, float zFar, float fovY)
    : CTaMovable(pool, name, e_axis_xyz, position, CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_bOffscreen(offscreen), m_type(type), m_positionOffset(0.0f, 0.0f, 0.0f),
      m_target(TAID::GetSingleton()->empty_identifier, TAID::GetSingleton()->empty_identifier, e_axis_xyz, target,
               CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f)),
      m_targetOffset(0.0f, 0.0f, 0.0f), m_up(0.0f, 0.0f, 1.0f), m_viewport(DisplayViewport()), m_fZNear(zNear),
      m_fZFar(zFar), m_fFovY(fovY), m_viewMatrix(1), m_bViewMatrixLocked(false), m_projectionMatrix(1),
      m_bProjectionMatrixLocked(false), m_viewProjectionMatrix(1), m_inverseViewMatrix(1), m_dAngleX(0.0),
      m_dAngleZ(0.0), m_bFarNearLocked(false), m_bEditorCamera(false), m_bDebugDrawActive(true),
      m_baseProjectionMatrix(1), m_projectionAdjustMatrix(1), m_adjustedViewMatrix(1), m_fZoomFactor(1.0f)
{
    CalcCameraAngle();
    // Qualified because a constructor runs this class's version in any case, also while a
    // CTaCameraFree is being built. It fills the matrices, which the initialisers set up only as
    // placeholders.
    CTaCamera::Update();
}

// The copy starts with the source's pool and name; Copy sets a new name afterwards. The target is
// built from the source's target position alone, and the remaining camera state comes from
// CopyCameraFields.
CTaCamera::CTaCamera(const CTaCamera& other)
    : CTaMovable(other.GetPoolIdentifier(), other.GetIdentifier(), e_axis_xyz, other.GetRelativePosition(),
                 other.GetRelativeRotation(), other.GetRelativeScale()),
      m_target(TAID::GetSingleton()->empty_identifier, TAID::GetSingleton()->empty_identifier, e_axis_xyz,
               other.GetTarget(), CTaEulerAngles(0.0f, 0.0f, 0.0f), CTaVector3(1.0f, 1.0f, 1.0f))
{
    CopyCameraFields(other);
    // Must follow CopyCameraFields, which brings the source's viewport along. The copied matrices
    // still belong to that viewport until the next Update. Assignment, in contrast, keeps the
    // source's viewport.
    m_viewport = DisplayViewport();
}

CTaCamera& CTaCamera::operator=(const CTaCamera& other)
{
    if (&other == this)
        return *this;
    CTaMovable::operator=(other);
    // The movable's assignment copies the transform, not the world matrix.
    UpdateWorldTM(true);
    m_target.SetRelativePosition(other.GetTarget(), true);
    CopyCameraFields(other);
    return *this;
}

// Shared by the copy constructor and the assignment, so a new camera field has to be added here to
// survive either. The target is left out because both callers set it themselves.
void CTaCamera::CopyCameraFields(const CTaCamera& other)
{
    m_bOffscreen = other.m_bOffscreen;
    m_type = other.m_type;
    m_positionOffset = other.m_positionOffset;
    m_targetOffset = other.m_targetOffset;
    m_up = other.m_up;
    m_viewport = other.m_viewport;
    m_fZNear = other.m_fZNear;
    m_fZFar = other.m_fZFar;
    m_fFovY = other.m_fFovY;
    m_viewMatrix = other.m_viewMatrix;
    m_bViewMatrixLocked = other.m_bViewMatrixLocked;
    m_projectionMatrix = other.m_projectionMatrix;
    m_bProjectionMatrixLocked = other.m_bProjectionMatrixLocked;
    m_viewProjectionMatrix = other.m_viewProjectionMatrix;
    m_inverseViewMatrix = other.m_inverseViewMatrix;
    m_frustum = other.m_frustum;
    m_dAngleX = other.m_dAngleX;
    m_dAngleZ = other.m_dAngleZ;
    m_bFarNearLocked = other.m_bFarNearLocked;
    m_bEditorCamera = other.m_bEditorCamera;
    m_bDebugDrawActive = other.m_bDebugDrawActive;
    m_baseProjectionMatrix = other.m_baseProjectionMatrix;
    m_projectionAdjustMatrix = other.m_projectionAdjustMatrix;
    m_adjustedViewMatrix = other.m_adjustedViewMatrix;
    m_fZoomFactor = other.m_fZoomFactor;
}

CTaCamera::~CTaCamera()
{
    // A camera deleted without its manager's DestroyObject (a copy never
    // added, a camera of the stack) must not stay in a slot either.
    LeaveManagerSlots();
}

// --- slots --------------------------------------------------------------------

void CTaCamera::Release()
{
    LeaveManagerSlots();
}

// Can run twice for one camera, from Release and again from the destructor, so ForgetCamera has to
// accept a camera it has already dropped.
void CTaCamera::LeaveManagerSlots()
{
    // Asked only of a manager that exists: a camera destroyed while the
    // manager itself is being deleted finds none and needs none.
    if (CTaCameraManager::IsInstanced())
        CTaCameraManager::GetInstance()->ForgetCamera(this);
}

const CTaArray<CTaReflectionInformation>& CTaCamera::GetReflectionInformationArray() const
{
    // The records are built once, by whichever camera is asked first, and then shared by later
    // calls on other cameras. They must therefore hold offsets and functions, nothing that belongs
    // to one instance.
    static const CTaArray<CTaReflectionInformation> s_aRecords = [this] {
        CTaArray<CTaReflectionInformation> records = CTaMovable::GetReflectionInformationArray();
        records.Add(CTaReflectionInformation(CTaIdentifier("Target"), CTaReflectionInformation::e_vector3,
                                             TA_REFLECTION_OFFSET(CTaCamera, m_target), nullptr, nullptr, nullptr,
                                             SetTargetMember, GetTargetMember));
        records.Add(CTaReflectionInformation(CTaIdentifier("Frustum"), CTaReflectionInformation::e_title, 0, nullptr,
                                             nullptr, nullptr, nullptr, nullptr));
        // Field of view, near and far are described by their offset with no accessor functions,
        // unlike the target. A changed value reaches the matrices with the next Update.
        records.Add(CTaReflectionInformation(CTaIdentifier("FOV"), CTaReflectionInformation::e_float,
                                             TA_REFLECTION_OFFSET(CTaCamera, m_fFovY), nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Near"), CTaReflectionInformation::e_float,
                                             TA_REFLECTION_OFFSET(CTaCamera, m_fZNear), nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
        records.Add(CTaReflectionInformation(CTaIdentifier("Far"), CTaReflectionInformation::e_float,
                                             TA_REFLECTION_OFFSET(CTaCamera, m_fZFar), nullptr, nullptr, nullptr,
                                             nullptr, nullptr));
        return records;
    }();
    return s_aRecords;
}

CTaObject* CTaCamera::Copy(const CTaIdentifier& name) const
{
    // The viewport comes from the display window here, not from the source. An empty name keeps
    // the source's identifier, and the data sets need their own step because the copy constructor
    // does not handle them.
    CTaCamera* copy = new CTaCamera(*this);
    if (name != TAID::GetSingleton()->empty_identifier)
        copy->SetIdentifier(name);
    copy->DuplicateDataSets(*this);
    return copy;
}

CTaObject* CTaCamera::Duplicate() const
{
    return FinishDuplicate(new CTaCamera(*this));
}

// A camera the manager does not know, such as a copy not yet added, just takes the new identifier.
// A known one is renamed through the manager; the qualified call picks the pooled manager's own
// version, bypassing any override.
void CTaCamera::RenameObject(const CTaIdentifier& name)
{
    CTaCameraManager* manager = CTaCameraManager::GetInstance();
    if (!manager->ObjectAlreadyExists(this))
    {
        SetIdentifier(name);
        return;
    }
    CTaManaged* self = this;
    manager->CTaPooledObjectManager::RenameObject(self, name);
}

bool CTaCamera::SerializeFrom(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeFrom(node))
        return false;
    // Set even when there is no node. SerializeTo writes no attribute for this flag, so it does
    // not survive a save and load.
    m_bOffscreen = false;
    if (!node)
        return true;
    const TAID* id = TAID::GetSingleton();

    TTaString<char> typeName = node->GetAttributeValueAsString(id->camera_type);
    typeName.ToLower();
    if (typeName == "type_3d_game")
        m_type = EType(EType::e_type_3d_game);
    else if (typeName == "type_3d_ortho")
        m_type = EType(EType::e_type_3d_ortho);
    else
        m_type = EType(EType::e_type_3d_perspective);

    // The reads start from the current coordinates and their results are ignored, so the position
    // is written back whatever the node holds. Position and target must both be in place before
    // the angles and the zoom are derived below.
    CTaVector3 position = GetRelativePosition();
    node->GetAttributeValueAsFloat(id->position_x, position.x);
    node->GetAttributeValueAsFloat(id->position_y, position.y);
    node->GetAttributeValueAsFloat(id->position_z, position.z);
    SetRelativePosition(position, true);

    CTaVector3 target = GetTarget();
    node->GetAttributeValueAsFloat(id->target_x, target.x);
    node->GetAttributeValueAsFloat(id->target_y, target.y);
    node->GetAttributeValueAsFloat(id->target_z, target.z);
    m_target.SetRelativePosition(target, true);

    // Runs before the stored angles and ranges are read, since it would overwrite them. The zoom
    // factor has no attribute of its own and is recovered here from the distance. Update is not
    // called here, so the matrices wait for the next one.
    CalcCameraAngle();
    SetFarNearZoom();

    // Stored angles win over the computed ones; floats in the file.
    float angle = static_cast<float>(m_dAngleX);
    if (node->GetAttributeValueAsFloat(id->camera_angle_x, angle))
        m_dAngleX = angle;
    angle = static_cast<float>(m_dAngleZ);
    if (node->GetAttributeValueAsFloat(id->camera_angle_z, angle))
        m_dAngleZ = angle;

    const TTaString<char>& editor = node->GetAttributeValueAsString(id->camera_editor);
    // The text must match exactly; anything else, including different case, leaves the flag as it
    // was.
    if (editor == "false")
        m_bEditorCamera = false;
    else if (editor == "true")
        m_bEditorCamera = true;

    // Stored values win over those SetFarNearZoom derived.
    node->GetAttributeValueAsFloat(id->znear, m_fZNear);
    node->GetAttributeValueAsFloat(id->zfar, m_fZFar);
    node->GetAttributeValueAsFloat(id->fovy, m_fFovY);

    TaAttachToPrefab(this, node);
    return true;
}

bool CTaCamera::SerializeTo(CTaScriptTreeNode* node)
{
    if (!CTaMovable::SerializeTo(node))
        return false;
    const TAID* id = TAID::GetSingleton();
    // A type outside the table has no name: the attribute is left out and
    // the camera reads back as perspective.
    if (const char* typeName = EType::DebugString(m_type.m_value))
        node->AddAttribute(CTaScriptTreeAttribute(id->camera_type, typeName));
    const CTaVector3& target = GetTarget();
    node->AddAttribute(CTaScriptTreeAttribute(id->target_x, target.x));
    node->AddAttribute(CTaScriptTreeAttribute(id->target_y, target.y));
    node->AddAttribute(CTaScriptTreeAttribute(id->target_z, target.z));
    node->AddAttribute(CTaScriptTreeAttribute(id->znear, m_fZNear));
    node->AddAttribute(CTaScriptTreeAttribute(id->zfar, m_fZFar));
    node->AddAttribute(CTaScriptTreeAttribute(id->fovy, m_fFovY));
    // The angles are kept as doubles but stored as floats, so a save and load rounds them to
    // single precision.
    node->AddAttribute(CTaScriptTreeAttribute(id->camera_angle_x, static_cast<float>(m_dAngleX)));
    node->AddAttribute(CTaScriptTreeAttribute(id->camera_angle_z, static_cast<float>(m_dAngleZ)));
    node->AddAttribute(CTaScriptTreeAttribute(id->camera_editor, m_bEditorCamera ? "true" : "false"));
    return true;
}

// --- matrices -----------------------------------------------------------------

bool CTaCamera::ComputeTypeProjection(CTaMatrix44& out) const
{
    // A type outside the three returns false and leaves the output untouched, which lets the
    // callers keep their previous projection.
    switch (m_type.m_value)
    {
    case EType::e_type_3d_ortho:
        // The visible size is the viewport in pixels times the zoom factor, which is a thousandth
        // of the eye's distance to the target. A viewport 1920 wide shows 1920 units at distance
        // 1000 and 960 units at distance 500.
        out.setOrthographicRH(m_viewport.x * m_fZoomFactor, m_viewport.y * m_fZoomFactor, m_fZNear, m_fZFar);
        return true;
    case EType::e_type_3d_perspective:
    case EType::e_type_3d_game:
        out.setPerpectiveFovRH(m_fFovY, m_viewport.x / m_viewport.y, m_fZNear, m_fZFar);
        return true;
    }
    return false;
}

// Rebuilds what is not locked: first the view, then the projection, then everything derived from
// the two. A locked matrix keeps its value but still feeds the derived ones, so this must also be
// called after SetViewMatrix or SetProjectionMatrix.
void CTaCamera::Update()
{
    // A range test, so it depends on ortho having the lowest and game the highest value of the
    // three types.
    const bool knownType = m_type.m_value >= EType::e_type_3d_ortho && m_type.m_value <= EType::e_type_3d_game;
    if (!m_bViewMatrixLocked && knownType)
    {
        // The offsets shift the eye and the look-at point for the view alone; the angles and the
        // zoom are computed from the positions without them.
        const CTaVector3 eye = m_positionOffset + GetWorldTM().getTranslation();
        const CTaVector3 at = m_targetOffset + m_target.GetWorldTM().getTranslation();
        const CTaVector3 forward = NormalizedOrShrunk(eye - at);
        // An up vector along the view direction (or no direction at all)
        // gives no right axis: a permuted up is used instead, the stored one
        // stays.
        CTaVector3 up = m_up;
        // With unit vectors the limit means a sine below 0.001. Looking straight down with up (0,
        // 0, 1) gives a zero cross product, and the permuted up becomes (0, 1, 0).
        if (forward.CrossProduct(m_up).GetSquaredLength() < 1e-6f)
            up = CTaVector3(m_up.y, m_up.z, m_up.x);
        m_viewMatrix.setLookAtRH(eye, at, up);
    }
    if (!m_bProjectionMatrixLocked)
    {
        // The clamp is written back to the member, not just used for this matrix. An eye 0.5 from
        // its target with a far/near ratio of 40000 gets near 0.0000125 and far 0.5 from
        // SetFarNearZoom, and far becomes about 1 here.
        if (m_fZFar < m_fZNear + 1.0f)
            m_fZFar = m_fZNear + 1.0f;
        ComputeTypeProjection(m_baseProjectionMatrix);
        MakeProjectionMatrix();
    }
    UpdateDerivedMatrices();
}

// The adjust matrix sits between view and base projection. It is reset to identity here, so the
// projection equals the base; the split still matters to ProjectSphere, which pairs the adjusted
// view with the base projection and so applies the adjustment once.
void CTaCamera::MakeProjectionMatrix()
{
    m_projectionAdjustMatrix.setIdentity();
    m_projectionMatrix = m_projectionAdjustMatrix.MultiplyCorrect(m_baseProjectionMatrix);
}

void CTaCamera::UpdateDerivedMatrices()
{
    // The adjusted view follows the view on every update, also under a
    // locked projection: ProjectSphere must see where the camera is now.
    m_adjustedViewMatrix = m_viewMatrix.MultiplyCorrect(m_projectionAdjustMatrix);
    m_viewProjectionMatrix = m_viewMatrix.MultiplyCorrect(m_projectionMatrix);
    m_inverseViewMatrix = m_viewMatrix.getInverseGeneric(nullptr);
    // Must come after the combined matrix above, from which the planes are taken.
    m_frustum.ExtractPlanesFrom(m_viewProjectionMatrix);
}

// Takes effect at once, unlike SetViewMatrix, and sets no lock, so a later CTaCamera::Update would
// compute the view anew from eye and target.
void CTaCamera::SetFreeMatrices(const CTaMatrix44& view)
{
    m_viewMatrix = view;
    // Whatever the locks say, without the far clamp.
    if (ComputeTypeProjection(m_projectionMatrix))
    {
        // The base projection follows, so that ProjectSphere projects with
        // the free camera's own projection (the adjust matrix is identity).
        m_baseProjectionMatrix = m_projectionMatrix;
    }
    UpdateDerivedMatrices();
}

// Stores and locks the view only. The inverse view, combined matrix and frustum keep describing
// the old view until Update runs.
void CTaCamera::SetViewMatrix(const CTaMatrix44& m)
{
    m_viewMatrix = m;
    m_bViewMatrixLocked = true;
}

// Base and final projection are set alike so that ProjectSphere and the combined matrix agree. The
// lock also stops Update from clamping the far distance.
void CTaCamera::SetProjectionMatrix(const CTaMatrix44& m)
{
    m_baseProjectionMatrix = m;
    m_projectionMatrix = m;
    m_bProjectionMatrixLocked = true;
}

// --- placement ------------------------------------------------------------------

void CTaCamera::TranslatePosition(const CTaVector3& delta)
{
    // Moves the eye and refreshes the matrices, but the stored angles, zoom factor and near/far
    // range keep their values; SetTarget does the opposite and leaves the matrices to a later
    // Update.
    Translate(delta, true);
    Update();
}

void CTaCamera::SetTarget(const CTaVector3& position)
{
    m_target.SetRelativePosition(position, true);
    CalcCameraAngle();
    SetFarNearZoom();
}

void CTaCamera::TranslateTarget(const CTaVector3& delta)
{
    m_target.Translate(delta, true);
    Update();
}

void CTaCamera::MoveLookAtTo(const CTaVector3& position)
{
    // Taken before either point moves. Eye and target shift by the same amount, so their distance
    // and direction, and with them angles and zoom, need no new computation: moving the target
    // from the origin to (10, 0, 0) takes an eye at (0, -100, 0) to (10, -100, 0).
    const CTaVector3 delta = position - GetTarget();
    Translate(delta, true);
    m_target.Translate(delta, true);
    Update();
}

// The arc cosine yields 0 to pi and cannot tell the two sides apart, so the sign comes from
// comparing eye and target.
void CTaCamera::CalcCameraAngle()
{
    const CTaVector3& p = GetRelativePosition();
    const CTaVector3& t = GetTarget();
    const float dx = p.x - t.x;
    const float dy = p.y - t.y;
    const float dz = p.z - t.z;

    const float lengthYZ = std::sqrt(dy * dy + dz * dz);
    float a = 0.0f;
    if (dz != 0.0f && lengthYZ != 0.0f)
        a = std::acos(dy / lengthYZ);
    if (p.z > t.z)
        a = -a;
    m_dAngleX = a + kPi;

    const float lengthXY = std::sqrt(dy * dy + dx * dx);
    float b = 0.0f;
    if (lengthXY != 0.0f)
        b = std::acos(dx / lengthXY);
    if (p.y > t.y)
        b = -b;
    // With the target at the origin, an eye at (0, -100, 0) has b = pi/2 and angle 0, one at (100,
    // 0, 0) has b = 0 and angle -pi/2. An eye straight above or below the target keeps b = 0.
    m_dAngleZ = b - kHalfPi;
}

// Keeps the far/near ratio while the far distance becomes the distance to the target. Near 1, far
// 40000 and distance 1000 give zoom 1, far 1000 and near 0.025. The lock protects near and far,
// not the zoom factor.
void CTaCamera::SetFarNearZoom()
{
    const float distance = (GetRelativePosition() - GetTarget()).GetLength();
    m_fZoomFactor = distance * 0.001f;
    if (m_bFarNearLocked)
        return;
    // Read before the far distance is overwritten. A far distance of 0 makes the ratio 0, and the
    // fixed near value then avoids dividing by it.
    const float ratio = m_fZFar / m_fZNear;
    m_fZFar = distance;
    m_fZNear = ratio == 0.0f ? 0.1f : distance / ratio;
}

// --- world and screen -----------------------------------------------------------

void CTaCamera::ComputeCursorPos(CTaVector2& pixel, const CTaVector3& point) const
{
    const CTaVector3 q = point.TransformPosition(m_viewProjectionMatrix);
    // Maps -1..1 to pixels with y counted downwards: in an 800 by 600 viewport (0, 0) becomes
    // (400, 300) and (-1, 1) becomes (0, 0). Nothing is clamped, so a point outside the view gives
    // a pixel outside the viewport.
    pixel.x = m_viewport.x * (q.x + 1.0f) * 0.5f;
    pixel.y = m_viewport.y - m_viewport.y * (q.y + 1.0f) * 0.5f;
}

void CTaCamera::ComputePickingRay(CTaRay3& ray, const CTaVector2& pixel) const
{
    // The inverse of view x projection, applied as the projection's inverse
    // and then the view's: the inverse of the product, taken in one piece in
    // single precision, loses most digits of the far point once the eye
    // stands a few hundred units from the origin.
    const CTaMatrix44 inverseProjection = m_projectionMatrix.getInverseGeneric(nullptr);
    // The reverse of the mapping in ComputeCursorPos: pixel (0, 0) becomes (-1, 1). The same x and
    // y are then unprojected at depth 0 and depth 1 to get two points of the ray.
    const float nx = pixel.x / m_viewport.x * 2.0f - 1.0f;
    const float ny = (m_viewport.y - pixel.y) / m_viewport.y * 2.0f - 1.0f;
    const CTaVector3 a =
        CTaVector3(nx, ny, 0.0f).TransformPosition(inverseProjection).TransformPosition(m_inverseViewMatrix);
    const CTaVector3 b =
        CTaVector3(nx, ny, 1.0f).TransformPosition(inverseProjection).TransformPosition(m_inverseViewMatrix);
    // The ray starts at the depth 0 point, not at the eye.
    ray.SetOrigin(a);
    ray.SetDirection(NormalizedOrShrunk(b - a));
}

void CTaCamera::ProjectSphere(const CTaVector3& centre, float radius, CTaVector2& min, CTaVector2& max) const
{
    // The whole screen is the answer whenever no tighter bound can be found, so the early return
    // below errs on the large side.
    min = CTaVector2(-1.0f, -1.0f);
    max = CTaVector2(1.0f, 1.0f);
    const CTaVector3 v = centre.TransformPosition(m_adjustedViewMatrix);
    if (m_type.m_value == EType::e_type_3d_ortho)
    {
        // Parallel projection needs no tangent planes; the two corners of the square around the
        // sphere are enough. With a visible width of 100, a centre at x 10 and radius 5 give 0.1
        // to 0.3. This result is not limited to -1..1.
        const CTaVector3 high = CTaVector3(v.x + radius, v.y + radius, v.z).TransformPosition(m_baseProjectionMatrix);
        const CTaVector3 low = CTaVector3(v.x - radius, v.y - radius, v.z).TransformPosition(m_baseProjectionMatrix);
        max = CTaVector2(high.x, high.y);
        min = CTaVector2(low.x, low.y);
        return;
    }
    // The centre is not in front of the camera, or the eye is inside.
    if (v.z >= 0.0f || radius * radius >= v.GetSquaredLength())
        return;
    // Each axis is narrowed on its own, starting from -1..1. For a sphere off the screen the
    // minimum can end up above the maximum: far to the right, min.x passes 1 while max.x stays 1.
    NarrowAxis(v.x, v.z, radius, m_fZNear, m_baseProjectionMatrix, false, min.x, max.x);
    NarrowAxis(v.y, v.z, radius, m_fZNear, m_baseProjectionMatrix, true, min.y, max.y);
}

// Measures how long one world unit at the point appears on the screen, by projecting the point and
// a second one a unit along the camera's right axis. That axis lies across the view, so both have
// the same view depth.
float CTaCamera::ComputeScaleFactor(const CTaVector3& point) const
{
    // Vectors are rows here, so the camera's right axis in world space is the view matrix's first
    // column.
    CTaVector3 right(m_viewMatrix(0, 0), m_viewMatrix(1, 0), m_viewMatrix(2, 0));
    const float length = right.GetLength();
    if (length > 0.0f)
        right = right / length;
    const CTaMatrix44 world = CTaMatrix44::makeTranslation(point);
    const CTaVector3 s0 =
        CTaVector3(0.0f, 0.0f, 0.0f).Project(world, m_viewMatrix, m_projectionMatrix, m_viewport);
    const CTaVector3 s1 = right.Project(world, m_viewMatrix, m_projectionMatrix, m_viewport);
    return (s1 - s0).GetLength();
}

// --- free camera ----------------------------------------------------------------

CTaCameraFree::CTaCameraFree(const CTaIdentifier& pool, const CTaIdentifier& name)
    : CTaCamera(pool, name, false), m_position(0.0f, 0.0f, 0.0f), m_fAngleZ(0.0f), m_fAngleX(0.0f)
{
}

CTaCameraFree::CTaCameraFree(const CTaIdentifier& pool, const CTaIdentifier& name, const CTaVector3& position,
                             const CTaVector3& target, float zNear, float zFar, float fovY)
    : CTaCamera(pool, name, false, EType(EType::e_type_3d_perspective), position, target, zNear, zFar, fovY),
      m_position(0.0f, 0.0f, 0.0f), m_fAngleZ(0.0f), m_fAngleX(0.0f)
{
}

void CTaCameraFree::Rotate(const CTaVector2& delta)
{
    // fmod keeps the sign, so the angle stays between minus and plus one turn: 6.0 + 0.5 wraps to
    // about 0.217. The X angle is clamped instead of wrapped. The view changes with the next
    // Update.
    m_fAngleZ = static_cast<float>(std::fmod(static_cast<double>(m_fAngleZ + delta.x), kTwoPi));
    m_fAngleX = std::clamp(m_fAngleX + delta.y, -MAX_ANGLE_X, MAX_ANGLE_X);
}

void CTaCameraFree::Translate(const CTaVector2& delta)
{
    // The axes are those of the last Update; a Rotate since then does not yet turn the direction
    // of this move.
    const CTaMatrix44& inverse = GetInverseViewMatrix();
    m_position += inverse.getRight() * delta.x + inverse.getUp() * delta.y;
}

void CTaCameraFree::Reset(const CTaVector2& position)
{
    m_position = CTaVector3(position.x, position.y, 400.0f);
    m_fAngleX = 0.0f;
    m_fAngleZ = 0.0f;
}

void CTaCameraFree::Update()
{
    CTaMatrix44 lookAt;
    lookAt.setLookAtRH(CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, -1.0f, 0.0f), CTaVector3(0.0f, 0.0f, 1.0f));
    // Row-vector turns through the origin: Z rows (c, s, 0), (-s, c, 0),
    // (0, 0, 1); X rows (1, 0, 0), (0, c, s), (0, -s, c).
    CTaMatrix44 turnX;
    turnX.setRotationX(m_fAngleX);
    // Moving the position to the origin first makes the turns pivot about the eye. The Z turn
    // precedes the X turn so that it stays a turn about the world's Z axis whatever the tilt.
    const CTaMatrix44 view = CTaMatrix44::makeTranslation(-m_position)
                                 .MultiplyCorrect(CTaMatrix44::makeRotationZ(m_fAngleZ))
                                 .MultiplyCorrect(turnX)
                                 .MultiplyCorrect(lookAt);
    const CTaMatrix44 inverse = view.getInverseGeneric(nullptr);

    SetRelativePosition(m_position, true);
    // The target is moved directly rather than through SetTarget, as angles and zoom are computed
    // once below. Its fixed distance gives a zoom factor of 1 and, unless locked, a far distance
    // of 1000.
    GetTargetAsMovable()->SetRelativePosition(m_position - inverse.getUp() * 1000.0f, true);
    CalcCameraAngle();
    SetFarNearZoom();
    SetUp(CTaVector3(0.0f, 0.0f, 1.0f));
    // Comes last because the projection built there uses the near, far and zoom values set just
    // above.
    SetFreeMatrices(view);
}
