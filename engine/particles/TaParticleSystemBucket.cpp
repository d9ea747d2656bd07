/*
 * Simulates, culls and draws one bucket of particles. Initialize copies a preset and derives
 * rates, a vertex buffer and a static box from it; Start reserves the particles and sets the
 * delays. Update advances the clock, fixes m_mWorld and hands UpdateJob to the worker manager; the
 * job ages, removes and emits particles, and Render writes them as quads. The job and Render share
 * the particles, with m_iReady as the hand-over: Update clears it, the job sets it as its last act
 * and Render waits for it. Other code must leave the particles alone while a job is running.
 */
#include "particles/TaParticleSystemBucket.h"

#include "core/TaId.h"
#include "core/TaLog.h"
#include "core/TaWorkerManager.h"
#include "math/TaRandomValue.h"
#include "math/geometry/TaSegment3.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaShape.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "render/TaAnimatedTexture.h"
#include "render/TaDisplayDriver.h"
#include "render/TaDriverBuffer.h"
#include "render/TaDriverVertexBuffer.h"
#include "render/TaFullScreenEffectLightning.h"
#include "render/TaShader.h"
#include "render/TaTexture.h"
#include "render/TaVertexDeclaration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CTaCamera* CTaParticleSystemBucket::s_pParticleCamera = nullptr;

namespace
{
constexpr float BUCKET_DEGREES_TO_RADIANS = 0.017453292f;
constexpr double TWO_PI = 6.2831854820251465;
constexpr TaWorkerUnitTag BUCKET_JOB_TAG = 134217727u;
// Three floats, two 16-bit texture coordinates and a 32-bit colour: 12 + 4 + 4. Render hands the
// locked memory to WriteQuads as an SVertex array, so this stride and the size of SVertex must
// stay equal.
constexpr int PARTICLE_VERTEX_SIZE = 20;

float RandomUnit() { return float(CTaFullScreenEffectLightning::GetRandomInt()) / 32767.0f; }

// The start delays' own generator, shared by every bucket.
CTaRandomValue& DelayRandom()
{
    static CTaRandomValue random(0);
    return random;
}

// t = 0 gives a, t = 1 gives b. It does not clamp; the calls in UpdateJob pass a t already held to
// 0 to 1.
CTaRGBA<float> Blend(const CTaRGBA<float>& a, const CTaRGBA<float>& b, float t)
{
    return CTaRGBA<float>(a.r * (1.0f - t) + b.r * t, a.g * (1.0f - t) + b.g * t, a.b * (1.0f - t) + b.b * t,
                          a.a * (1.0f - t) + b.a * t);
}

CTaVector3 Row(const CTaMatrix44& m, int row) { return CTaVector3(m.m[row * 4], m.m[row * 4 + 1], m.m[row * 4 + 2]); }

// One shape's path instance made anew from its name.
void CreatePath(CTaParticleEmitterReceiver& shape, const TTaString<char>& pathName)
{
    shape.SetPathName(pathName);
    CTaShapeManager* shapes = CTaShapeManager::GetInstance();
    char name[32];
    std::snprintf(name, sizeof(name), "shape_auto_%03d", shapes->GetShapeInstanceCount());
    shape.SetPath(shapes->CreateShapeInstance(pathName, TTaString<char>(name)));
}

// Works only while the shape's type is still path: changing the type first would leave the
// instance undestroyed. The pointer is set to null afterwards, so a second call, as when the
// destructor follows an explicit Release, does nothing.
void DestroyPath(CTaParticleEmitterReceiver& shape)
{
    if (shape.GetType() == CTaParticleEmitterReceiver::e_type_path && shape.GetPath() != nullptr)
    {
        CTaShapeInstance* path = shape.GetPath();
        CTaShapeManager::GetInstance()->DestroyShapeInstance(path);
        shape.SetPath(nullptr);
    }
}
}  // namespace

CTaParticleSystemBucket::CTaParticleSystemBucket() : CTaMovable(CTaIdentifier(), CTaIdentifier()) {}

CTaParticleSystemBucket::~CTaParticleSystemBucket()
{
    Release();
    m_aParticles.Deallocate();
}

const CTaIdentifier& CTaParticleSystemBucket::GetTypeIdentifier() const
{
    return TAID::GetSingleton()->particle_system_bucket;
}

// Gives back the vertex buffer and the path instances. The particle array is left to Stop and the
// destructor, and the textures are not touched, as they were looked up in their managers.
void CTaParticleSystemBucket::Release()
{
    CTaMovable::Release();
    if (m_pVertexBuffer != nullptr)
    {
        CTaDriverVertexBufferManager::GetInstance()->DestroyVertexBuffer(m_pVertexBuffer);
    }
    DestroyPath(m_Emitter);
    DestroyPath(m_Receiver);
}

int CTaParticleSystemBucket::GetMaxParticleCount() const
{
    // The product is the number of particles alive at once under steady emission: 50 per second
    // for 0.25 s is 12.5, truncated to 12.
    const double count = std::trunc(double(m_iEmissionRate) * double(m_fLife));
    // Written as a negated test so that a NaN, which fails such a comparison, also ends up as 0.
    if (!(count > 0.0))
    {
        return 0;
    }
    // Converting a double beyond the int range is undefined, so the value is capped first.
    return count >= double(INT32_MAX) ? INT32_MAX : int(count);
}

// Copies the preset first and derives from the copies afterwards, because the later steps feed on
// the earlier ones: the rates need the life, the buffer size needs emission rate and life, and the
// static box needs shapes, velocity variation, gravity and sizes. A new value that changes the
// motion must be in place before ComputeStaticAABB.
void CTaParticleSystemBucket::Initialize(const CTaParticleSystemBucketPreset& preset)
{
    m_PresetName = preset.GetIdentifier();
    m_sTextureName = preset.m_TextureFileName.GetAsString();
    m_bAnimated = preset.m_bAnimatedTexture;
    m_bNormalMap = preset.m_bNormalMap;
    m_sNormalMapName = preset.m_NormalMapFileName.GetAsString();
    m_iDurationMode = preset.m_iDurationMode;
    m_iDuration = int32_t(preset.m_fDuration);
    m_iBlendFunction = preset.m_iBlendMode;
    m_iDisplayMode = preset.m_iDisplayMode;
    m_fAnimationSpeed = preset.m_fAnimationSpeed;
    m_bHeatHaze = preset.m_bHeatHaze;
    m_bWorldSpace = preset.m_bWorldSpace;
    m_iEmissionRate = preset.m_iEmissionRate;
    m_fLife = float(preset.m_iLifeTime) * 0.001f;
    m_vVelocityVariation = preset.m_vVelocityVariation;
    m_vGravity = preset.m_vGravity;
    m_fStartSize = preset.m_fStartSize;
    m_fEndSize = preset.m_fEndSize;
    m_fStartAngularSpeed = preset.m_fStartAngularSpeed;
    m_fEndAngularSpeed = preset.m_fEndAngularSpeed;
    m_StartColor = preset.m_StartColor;
    m_EndColor = preset.m_EndColor;
    m_MiddleColor = preset.m_MiddleColor;
    m_bUseMiddleColor = preset.m_bUseMiddleColor;
    m_fMiddlePosition = float(preset.m_iMiddleColorPosition) * 0.01f;
    // Sorted, so the two angles may come in either order: 90 and 30 give 30 to 90.
    m_fMinStartAngle = std::min(preset.m_fMinStartAngle, preset.m_fMaxStartAngle);
    m_fMaxStartAngle = std::max(preset.m_fMinStartAngle, preset.m_fMaxStartAngle);

    m_Emitter.SetType(CTaParticleEmitterReceiver::EType(preset.m_iEmitterType));
    m_Emitter.SetPosition(preset.m_vEmitterPosition);
    m_Emitter.SetPitchRange(preset.m_fPitchMin, preset.m_fPitchMax);
    m_Emitter.SetYawRange(preset.m_fYawMin, preset.m_fYawMax);
    m_Emitter.SetRange(preset.m_fRangeMin, preset.m_fRangeMax);
    m_Emitter.SetInnerRadius(preset.m_fEmitterRingInnerRadius);
    m_Emitter.SetOutterRadius(preset.m_fEmitterRingOuterRadius);
    m_Emitter.SetPlaneExtents(preset.m_fEmitterPlaneLength, preset.m_fEmitterPlaneWidth);
    m_Emitter.SetOffCentre(preset.m_bOffCenter);
    if (preset.m_iEmitterType == CTaParticleEmitterReceiver::e_type_path)
    {
        CreatePath(m_Emitter, preset.m_sEmitterPathName);
    }
    // No pitch, yaw or range is set here: GenerateParticle asks the receiver for a position alone,
    // and the direction follows from the two points.
    m_Receiver.SetType(CTaParticleEmitterReceiver::EType(preset.m_iReceiverType));
    m_Receiver.SetPosition(preset.m_vReceiverPosition);
    m_Receiver.SetInnerRadius(preset.m_fReceiverRingInnerRadius);
    m_Receiver.SetOutterRadius(preset.m_fReceiverRingOuterRadius);
    m_Receiver.SetPlaneExtents(preset.m_fReceiverPlaneLength, preset.m_fReceiverPlaneWidth);
    if (preset.m_iReceiverType == CTaParticleEmitterReceiver::e_type_path)
    {
        CreatePath(m_Receiver, preset.m_sReceiverPathName);
    }

    m_fMiddleTime = m_bUseMiddleColor ? m_fLife * m_fMiddlePosition : 0.0f;
    // Change per second over the whole life: from size 1 to 3 in 2 s is 1 per second. The life may
    // be 0, which is why the division goes through SafeQuotient.
    m_fSizeRate = SafeQuotient(m_fEndSize - m_fStartSize, m_fLife);
    m_fAngularSpeedRate = SafeQuotient(m_fEndAngularSpeed - m_fStartAngularSpeed, m_fLife);

    if (m_bNormalMap)
    {
        LoadNormalMap();
    }
    if (m_bAnimated)
    {
        LoadAnimatedMap();
    }
    else
    {
        LoadTexture();
    }
    UpdateBuffers(GetMaxParticleCount());
    ComputeStaticAABB();
}

void CTaParticleSystemBucket::AllocateParticles()
{
    m_aParticles.Deallocate();
    const int count = GetMaxParticleCount();
    // A count of 0 is not a failure: the flag stays false, and a bucket of duration mode 0 can
    // still emit its single particle, since GenerateParticle adds with AddGrow.
    m_bNoStorage = count > 0 && !m_aParticles.Allocate(count);
    if (m_bNoStorage)
    {
        TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0,
              "Particle bucket '%s': no storage for %d particles, nothing is emitted",
              CTaResource::GetNameText(m_PresetName).GetText(), count);
    }
}

bool CTaParticleSystemBucket::Start()
{
    if (m_bStarted)
    {
        return false;
    }
    AllocateParticles();
    m_bStarted = true;
    m_bEmissionStopped = false;
    m_fElapsed = 0.0f;
    m_fLastEmission = 0.0f;
    SetRelativePosition(m_vStartPosition, true);
    m_iCurrentDelay = m_iDelay;
    if (m_iDelayVariation > 0)
    {
        // The remainder keeps the extra below the variation: a delay of 500 with variation 200 and
        // a draw of 1234 gives 500 + 34 = 534 ms. The test for > 0 also keeps the divisor from
        // being 0.
        m_iCurrentDelay += DelayRandom().GetNextInt() % m_iDelayVariation;
    }
    if (m_iCurrentDelay > 0)
    {
        m_bDelayed = true;
    }
    m_iCurrentRestart = m_iRestart;
    if (m_iRestartVariation > 0)
    {
        m_iCurrentRestart += DelayRandom().GetNextInt() % m_iRestartVariation;
    }
    return m_bDelayed;
}

// Ends the bucket at once: the living particles go with the array. With the restart time at 0,
// Update does not start it again.
void CTaParticleSystemBucket::Stop()
{
    m_aParticles.Deallocate();
    m_bStarted = false;
    m_bDelayed = false;
    m_iCurrentDelay = 0;
    m_iCurrentRestart = 0;
}

// Lets the living particles finish: the array stays, and UpdateJob goes on moving and ageing them
// but adds none, as m_bStarted is false. m_bEmissionStopped also holds back the restart in Update
// until the next Start clears it.
void CTaParticleSystemBucket::StopEmission()
{
    m_bStarted = false;
    m_bDelayed = false;
    m_iCurrentDelay = 0;
    m_iCurrentRestart = 0;
    m_bEmissionStopped = true;
}

void CTaParticleSystemBucket::Update(float dt)
{
    m_fElapsed += dt;
    if (m_bDelayed)
    {
        // During the delay no job is handed out, only the clock runs: with a delay of 500 ms and
        // 0.49 s elapsed, 500 > 490 and the call returns.
        if (float(m_iCurrentDelay) > m_fElapsed * 1000.0f)
        {
            m_fLastEmission = m_fElapsed;
            return;
        }
        // The clock starts over with this frame's step, so the delay counts neither towards the
        // emission nor towards the duration.
        m_fLastEmission = 0.0f;
        m_fElapsed = dt;
        m_bDelayed = false;
        m_iCurrentDelay = 0;
    }
    const bool sameRestart = m_pOwner != nullptr && m_pOwner->IsSameRestart();
    // UpdateJob sets the clock to 0 when a run ends, so here it measures the pause: a restart of
    // 2000 starts again once more than 2 s have passed. Buckets whose owner restarts them together
    // are left out.
    if (!m_bStarted && !m_bEmissionStopped && m_iCurrentRestart > 0 && !sameRestart &&
        m_fElapsed * 1000.0f > float(m_iCurrentRestart))
    {
        Start();
    }
    m_fTimeStep = dt;
    // World-space particles got the world translation when they were made, so another transform
    // here would move them twice.
    if (m_bWorldSpace)
    {
        m_mWorld = CTaMatrix44::makeIdentity();
    }
    else
    {
        UpdateWorldTM(true);
        m_mWorld = GetWorldTM();
        if (m_pOwner != nullptr)
        {
            m_pOwner->UpdateWorldTM(true);
            // The bucket's transform is applied first and the owner's after it, which with row
            // vectors is bucket times owner. Swapped, the owner's rotation would no longer swing
            // the bucket's offset round.
            m_mWorld = m_mWorld.MultiplyCorrect(m_pOwner->GetWorldTM());
        }
    }
    // Cleared before the job is handed out. Cleared afterwards, it could wipe out the 1 of a job
    // already finished, and Render would wait for ever.
    m_iReady = 0;
    const bool editor = CTaParticleSystemInstanceManager::GetInstance()->GetEditorBucket() == this;
    if (editor)
    {
        CTaWorkerManager::GetInstance()->RunJob(&UpdateJobThunk, this, BUCKET_JOB_TAG);
        return;
    }
    // World-space buckets are excluded because the static box lies in the bucket's own space and
    // follows its present transform, while particles already emitted stay where they are.
    if (!m_bWorldSpace && m_pOwner != nullptr && s_pParticleCamera != nullptr)
    {
        CTaAABB3 box;
        box.SetEmpty();
        for (int i = 0; i < 8; ++i)
        {
            // The bits of i pick the corner: i = 5 is max x, min y, max z. All eight are needed,
            // as after a rotation the two extreme corners no longer bound the box.
            const CTaVector3 corner((i & 1) ? m_StaticAABB.GetMax().x : m_StaticAABB.GetMin().x,
                                    (i & 2) ? m_StaticAABB.GetMax().y : m_StaticAABB.GetMin().y,
                                    (i & 4) ? m_StaticAABB.GetMax().z : m_StaticAABB.GetMin().z);
            box.AddPoint(corner.TransformPosition(m_mWorld));
        }
        if (s_pParticleCamera->GetFrustum().ContainsAABB(box.GetMin(), box.GetMax()) ==
            CTaFrustum3::CONTAINMENT_OUTSIDE)
        {
            // No job will run to set the flag, so it is set here; otherwise Render would not get
            // past its wait. The particles stand still while the bucket is out of view, though
            // m_fElapsed goes on.
            m_iReady = 1;
            return;
        }
    }
    if (m_aParticles.GetCount() >= 8)
    {
        CTaWorkerManager::GetInstance()->AddJob(&UpdateJobThunk, this, BUCKET_JOB_TAG);
    }
    else
    {
        CTaWorkerManager::GetInstance()->RunJob(&UpdateJobThunk, this, BUCKET_JOB_TAG);
    }
}

// Turns the untyped argument back into the bucket that Update passed as this. The bucket must stay
// alive until the job has set m_iReady.
void CTaParticleSystemBucket::UpdateJobThunk(void* bucket) { static_cast<CTaParticleSystemBucket*>(bucket)->UpdateJob(); }

// Moves and ages the old particles first and emits afterwards, so a new particle is not advanced
// in the frame it is made. The run then ends if its time is up, and visibility is settled last,
// when the particles have their places for this frame.
void CTaParticleSystemBucket::UpdateJob()
{
    const float dt = m_fTimeStep;
    // No ++i in the header: removing puts another particle, or the end, at i, and that one must be
    // looked at too.
    for (int i = 0; i < m_aParticles.GetCount();)
    {
        CTaParticle& p = m_aParticles[i];
        if (p.age >= m_fLife)
        {
            m_aParticles.Remove(i);
            continue;
        }
        // Velocity before position: ComputeStaticAABB steps in the same order, so its box follows
        // the same kind of path. Change one and the other has to follow.
        p.velocity += m_vGravity * dt;
        p.position += p.velocity * dt;
        float t;
        if (m_bUseMiddleColor)
        {
            // With a life of 2 s and the middle at 0.5 s, age 0.25 gives t = 0.5 from start to
            // middle, and age 1.25 gives 0.75 / 1.5 = 0.5 from middle to end.
            if (p.age < m_fMiddleTime)
            {
                t = std::clamp(SafeQuotient(p.age, m_fMiddleTime), 0.0f, 1.0f);
                p.colour = Blend(m_StartColor, m_MiddleColor, t);
            }
            else
            {
                t = std::clamp(SafeQuotient(p.age - m_fMiddleTime, m_fLife - m_fMiddleTime), 0.0f, 1.0f);
                p.colour = Blend(m_MiddleColor, m_EndColor, t);
            }
        }
        else
        {
            t = std::clamp(SafeQuotient(p.age, m_fLife), 0.0f, 1.0f);
            p.colour = Blend(m_StartColor, m_EndColor, t);
        }
        p.age += dt;
        p.size += m_fSizeRate * dt;
        p.angularSpeed += m_fAngularSpeedRate * dt;
        p.angle += p.angularSpeed * dt * BUCKET_DEGREES_TO_RADIANS;
        if (p.angle < 0.0f || p.angle >= 6.2831855f)
        {
            // fmod keeps the sign, so a particle turning backwards keeps an angle between -2 pi
            // and 0, which sine and cosine take just as well.
            p.angle = float(std::fmod(double(p.angle), TWO_PI));
        }
        ++i;
    }

    if (m_bStarted)
    {
        // One due particle is held back: at 10 per second and 0.35 s since the last emission,
        // int(3.5) - 1 = 2. The last emission then moves on by 0.2 s, so the remaining 0.15 s
        // counts next time. Duration mode 0 gets at least one.
        int n = int((m_fElapsed - m_fLastEmission) * float(m_iEmissionRate)) - 1;
        if (m_iDurationMode == 0 && n <= 0)
        {
            n = 1;
        }
        if (!m_bEmissionStopped && n > 0)
        {
            // Advanced before n is cut to the free room, so particles that do not fit are dropped
            // and not owed to a later frame.
            m_fLastEmission += SafeQuotient(float(n), float(m_iEmissionRate));
            if (m_aParticles.GetCount() + n > GetMaxParticleCount())
            {
                n = GetMaxParticleCount() - m_aParticles.GetCount();
            }
            if (m_iDurationMode == 0 && n <= 0)
            {
                n = 1;
            }
            // Without storage (it could not be had) nothing is emitted.
            if (m_bNoStorage)
            {
                n = 0;
            }
            for (int k = 0; k < n; ++k)
            {
                GenerateParticle(RandomUnit());
            }
        }
        // Mode 0 ends after this one emission, mode 1 once m_iDuration ms have passed, so 1500
        // ends it beyond 1.5 s. The clock returns to 0 because Update measures the restart pause
        // with it; living particles are kept and age out.
        if (m_iDurationMode == 0 || (m_iDurationMode == 1 && m_fElapsed > float(m_iDuration) * 0.001f) ||
            (m_bEmissionStopped && m_aParticles.GetCount() == 0))
        {
            m_bStarted = false;
            m_fElapsed = 0.0f;
        }
    }

    const bool editor = CTaParticleSystemInstanceManager::GetInstance()->GetEditorBucket() == this;
    if (m_aParticles.GetCount() == 0)
    {
        // The visible flag stays as it was (nothing is drawn without particles).
        m_bVisible = m_bVisible || editor;
        m_iReady = 1;
        return;
    }
    if (m_pOwner != nullptr)
    {
        UpdateAABB();
        m_bVisible = s_pParticleCamera == nullptr ||
                     s_pParticleCamera->GetFrustum().ContainsAABB(m_WorldAABB.GetMin(), m_WorldAABB.GetMax()) !=
                         CTaFrustum3::CONTAINMENT_OUTSIDE;
    }
    else
    {
        m_bVisible = true;
    }
    if (editor)
    {
        m_bVisible = true;
    }
    // Last of all, as from here on Render may read the particles on another thread.
    m_iReady = 1;
}

void CTaParticleSystemBucket::GenerateParticle(float t)
{
    CTaParticle p;
    p.colour = m_StartColor;
    p.size = m_fStartSize;
    p.age = 0.0f;
    p.angularSpeed = m_fStartAngularSpeed;
    const float a = m_fMinStartAngle * BUCKET_DEGREES_TO_RADIANS;
    const float b = m_fMaxStartAngle * BUCKET_DEGREES_TO_RADIANS;
    p.angle = float(std::fmod(double(a + float(CTaFullScreenEffectLightning::GetRandomInt()) / 32767.0f * (b - a)),
                              TWO_PI));
    p.position = m_Emitter.GeneratePosition(t);
    if (m_Receiver.GetType() != CTaParticleEmitterReceiver::e_type_none)
    {
        const CTaVector3 target = m_Receiver.GeneratePosition(t);
        // Chosen so that the life ends at the target when neither gravity nor variation
        // interferes: 10 units in a life of 2 s is 5 per second. Both points got the same t, so
        // they are picked as a pair.
        p.velocity = (target - p.position) * SafeQuotient(1.0f, m_fLife);
    }
    else
    {
        p.velocity = m_Emitter.GenerateVelocity(p.position, t) * SafeQuotient(1.0f, m_fLife);
    }
    // Drawn into locals because the order in which a call's arguments are evaluated is
    // unspecified; in this form x takes the first draw.
    const float r1 = float(CTaFullScreenEffectLightning::GetRandomInt());
    const float r2 = float(CTaFullScreenEffectLightning::GetRandomInt());
    const float r3 = float(CTaFullScreenEffectLightning::GetRandomInt());
    p.velocity += CTaVector3(m_vVelocityVariation.x * (2.0f * r1 / 32767.0f - 1.0f),
                             m_vVelocityVariation.y * (2.0f * r2 / 32767.0f - 1.0f),
                             m_vVelocityVariation.z * (2.0f * r3 / 32767.0f - 1.0f));
    // Added after the velocity is set: target minus start is taken in the shapes' own space, and
    // an offset on just one of them would bend the direction.
    p.position += m_bWorldSpace ? GetWorldTM().getTranslation() : GetRelativePosition();
    m_aParticles.AddGrow(p);
}

// Gives the quad's plane for a mode. Modes 1 to 3 use fixed axes; 4 to 6 are the same three planes
// taken from the world matrix's rows, so with an identity world mode 4 equals mode 1, 5 equals 2
// and 6 equals 3. For any other mode the outputs are left unset, so a caller must test the result.
bool CTaParticleSystemBucket::GetDisplayAxes(int mode, const CTaMatrix44& inverseView, const CTaMatrix44& world,
                                             CTaVector3& facing, CTaVector3& right, CTaVector3& up)
{
    switch (mode)
    {
    case 0:
        // Facing the camera: the inverse view's rows are the camera's right,
        // up and back axes, as the billboards read them.
        facing = Row(inverseView, 2), right = Row(inverseView, 0), up = Row(inverseView, 1);
        return true;
    case 1:
        facing = CTaVector3(0, 0, 1), right = CTaVector3(0, -1, 0), up = CTaVector3(1, 0, 0);
        return true;
    case 2:
        facing = CTaVector3(0, 0, 1), right = CTaVector3(1, 0, 0), up = CTaVector3(0, 1, 0);
        return true;
    case 3:
        facing = CTaVector3(0, -1, 0), right = CTaVector3(1, 0, 0), up = CTaVector3(0, 0, 1);
        return true;
    case 4:
        facing = Row(world, 2), right = Row(world, 1) * -1.0f, up = Row(world, 0);
        return true;
    case 5:
        facing = Row(world, 2), right = Row(world, 0), up = Row(world, 1);
        return true;
    case 6:
        facing = Row(world, 1) * -1.0f, right = Row(world, 0), up = Row(world, 2);
        return true;
    default:
        return false;
    }
}

void CTaParticleSystemBucket::UpdateAABB()
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Turned inside out, so that the first point added becomes both minimum and maximum.
    m_WorldAABB.SetMin(infinity, infinity, infinity);
    m_WorldAABB.SetMax(-infinity, -infinity, -infinity);
    const CTaMatrix44 inverseView =
        s_pParticleCamera != nullptr ? s_pParticleCamera->GetInverseViewMatrix() : CTaMatrix44::makeIdentity();
    CTaVector3 facing, right, up;
    // A mode outside 0 to 6 is drawn as mode 0.
    if (!GetDisplayAxes(m_iDisplayMode, inverseView, m_mWorld, facing, right, up))
    {
        GetDisplayAxes(0, inverseView, m_mWorld, facing, right, up);
    }
    for (const CTaParticle& p : m_aParticles)
    {
        const CTaVector3 w = p.position.TransformPosition(m_mWorld);
        // The square root of 2 turns the side into the diagonal, to leave room for the spin: a
        // size of 2 reaches 1.41 along right and up instead of 1.
        const CTaVector3 r = right * (p.size * 1.4142135f);
        const CTaVector3 u = up * (p.size * 1.4142135f);
        m_WorldAABB.AddPoint(w + r * 0.5f - u * 0.5f);
        m_WorldAABB.AddPoint(w - r * 0.5f + u * 0.5f);
    }
}

// Estimates where particles may go before there are any: it takes the extreme start velocities,
// carries two corners through the life in fixed steps and adds the places they pass. Update's
// first culling test uses the result and so needs no particle data.
void CTaParticleSystemBucket::ComputeStaticAABB()
{
    const CTaAABB3 emitter = m_Emitter.ComputeAABB();
    m_StaticAABB = emitter;
    CTaVector3 low, high;
    if (m_Receiver.GetType() != CTaParticleEmitterReceiver::e_type_none)
    {
        const CTaAABB3 receiver = m_Receiver.ComputeAABB();
        // Largest and smallest travel between the boxes: emitter x 0 to 1 and receiver x 5 to 7
        // give 7 - 0 = 7 and 5 - 1 = 4.
        const CTaVector3 a = receiver.GetMax() - emitter.GetMin();
        const CTaVector3 b = receiver.GetMin() - emitter.GetMax();
        low = CTaVector3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
        high = CTaVector3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    }
    else
    {
        const CTaAABB3 velocities = m_Emitter.ComputeMinMaxVelocities();
        low = velocities.GetMin();
        high = velocities.GetMax();
    }
    const float inverseLife = SafeQuotient(1.0f, m_fLife);
    low *= inverseLife;
    high *= inverseLife;
    const CTaVector3& v = m_vVelocityVariation;
    low = CTaVector3(std::min(low.x + v.x, low.x - v.x), std::min(low.y + v.y, low.y - v.y),
                     std::min(low.z + v.z, low.z - v.z));
    high = CTaVector3(std::max(high.x + v.x, high.x - v.x), std::max(high.y + v.y, high.y - v.y),
                      std::max(high.z + v.z, high.z - v.z));
    constexpr float STEP = 0.01666f;
    CTaVector3 lowPosition = emitter.GetMin();
    CTaVector3 highPosition = emitter.GetMax();
    float time = 0.0f;
    // Bounded: a life beyond an hour of steps is not followed further.
    for (int step = 0; step < 216000; ++step)
    {
        // Read before time moves on, so the walk goes past the end of the life: a life of 0 still
        // makes two steps.
        const bool last = time > m_fLife;
        low += m_vGravity * STEP;
        high += m_vGravity * STEP;
        lowPosition += low * STEP;
        highPosition += high * STEP;
        // Added at each step and not just at the end, because gravity can turn the path, and its
        // highest point then lies in between.
        m_StaticAABB.AddPoint(lowPosition);
        m_StaticAABB.AddPoint(highPosition);
        time += STEP;
        if (last)
        {
            break;
        }
    }
    const float grow = 0.5f * std::max(std::fabs(m_fStartSize), std::fabs(m_fEndSize));
    m_StaticAABB.SetMin(m_StaticAABB.GetMin() - CTaVector3(grow, grow, grow));
    m_StaticAABB.SetMax(m_StaticAABB.GetMax() + CTaVector3(grow, grow, grow));
}

CTaSegment3 CTaParticleSystemBucket::GetFirstLastSegment() const
{
    const CTaMatrix44& world = GetWorldTM();
    if (m_aParticles.GetCount() < 2)
    {
        const CTaVector3 p = GetRelativePosition().TransformPosition(world);
        return CTaSegment3(p, p);
    }
    // The strict comparisons keep the first of equal ages; when all ages are equal both stay 0 and
    // the segment has no length.
    int youngest = 0;
    int oldest = 0;
    for (int i = 1; i < m_aParticles.GetCount(); ++i)
    {
        if (m_aParticles[i].age < m_aParticles[youngest].age)
        {
            youngest = i;
        }
        if (m_aParticles[i].age > m_aParticles[oldest].age)
        {
            oldest = i;
        }
    }
    return CTaSegment3(m_aParticles[youngest].position.TransformPosition(world),
                       m_aParticles[oldest].position.TransformPosition(world));
}

void CTaParticleSystemBucket::GetMemoryUsage(int& memory, int& video) const
{
    // Adds to the caller's totals instead of setting them. 56 is one particle: colour 16, position
    // and velocity 12 each, and 16 for age, size, angle and angular speed. It is counted for the
    // maximum, whatever is alive now.
    memory += 56 * GetMaxParticleCount();
    if (m_pVertexBuffer != nullptr)
    {
        video += m_pVertexBuffer->GetVertexCount() * m_pVertexBuffer->GetStride();
    }
}

bool CTaParticleSystemBucket::UpdateBuffers(int particles)
{
    // At least one particle, since duration mode 0 emits one even where the computed maximum is 0.
    particles = std::max(particles, 1);
    if (particles >= MAX_BUFFER_PARTICLES)
    {
        return false;
    }
    CTaDriverVertexBufferManager* buffers = CTaDriverVertexBufferManager::GetInstance();
    buffers->DestroyVertexBuffer(m_pVertexBuffer);
    // Two triangles without an index buffer are six vertices: 100 particles take 600 vertices of
    // 20 bytes, 12000 bytes.
    m_pVertexBuffer = buffers->CreateVertexBuffer(PARTICLE_VERTEX_SIZE, particles * 6,
                                                  TA_DRIVER_BUFFER_DYNAMIC | TA_DRIVER_BUFFER_WRITEONLY, 0,
                                                  "ParticleSystemBucket", nullptr);
    return true;
}

#if defined(__SSE2__)
namespace
{
__m128 Lanes(const CTaVector3& v) { return _mm_setr_ps(v.x, v.y, v.z, 0.0f); }

// clamp(c, 0, 1) x 255 truncated, per channel (a NaN as 0), packed
// 0xAARRGGBB. For every float from 0 to 1 the single-precision product
// truncates to the same byte as the exact one.
uint32_t PackColour(__m128 rgba)
{
    // The operand order matters: _mm_max_ps returns its second operand when one is a NaN, which
    // here is the 0.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(rgba, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    // b, g, r, a: the bytes of a little-endian 0xAARRGGBB.
    const __m128 bgra = _mm_shuffle_ps(clamped, clamped, _MM_SHUFFLE(3, 0, 1, 2));
    const __m128i words = _mm_cvttps_epi32(_mm_mul_ps(bgra, _mm_set1_ps(255.0f)));
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
    return uint32_t(_mm_cvtsi128_si32(bytes));
}
}  // namespace
#endif

// Turns each particle into a quad spun about the facing axis by its angle, six vertices from
// vertices + 6 * i on. The memory must have room for 6 * count of them, as nothing is checked
// here. Positions stay in the particles' frame, and box is extended by the corners. Both branches
// below build the same corners, so a change in one belongs in the other.
void CTaParticleSystemBucket::WriteQuads(const CTaParticle* particles, int count, const CTaVector3& facing,
                                         const CTaVector3& right, const CTaVector3& up, const CTaRGBA<float>& tint,
                                         SVertex* vertices, CTaAABB3& box)
{
    const float length = facing.GetLength();
    const CTaVector3 n = length > 0.0f ? facing * (1.0f / length) : facing;
    // Matches the corner order a, b, cc, cc, b, d used below: a is (0, 0), b (0, 1), cc (1, 0), d
    // (1, 1). The two triangles share the edge from b to cc.
    static constexpr int16_t UV[6][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 0}, {0, 1}, {1, 1}};
#if defined(__SSE2__)
    // Four lanes (x, y, z, w) at a time. The rotation about n by a, rows in
    // the row-vector convention: M = cos a I + (1 - cos a) n n^T + sin a K,
    // v K = n x v.
    const __m128 nLanes = Lanes(n);
    const __m128 identity[3] = {_mm_setr_ps(1, 0, 0, 0), _mm_setr_ps(0, 1, 0, 0), _mm_setr_ps(0, 0, 1, 0)};
    const __m128 cross[3] = {_mm_setr_ps(0.0f, n.z, -n.y, 0.0f), _mm_setr_ps(-n.z, 0.0f, n.x, 0.0f),
                             _mm_setr_ps(n.y, -n.x, 0.0f, 0.0f)};
    const float nComponents[3] = {n.x, n.y, n.z};
    const float rightComponents[3] = {right.x, right.y, right.z};
    const float upComponents[3] = {up.x, up.y, up.z};
    const __m128 tintLanes = _mm_setr_ps(tint.r, tint.g, tint.b, tint.a);
    const __m128 half = _mm_set1_ps(0.5f);
    __m128 low = _mm_set1_ps(FLT_MAX);
    __m128 high = _mm_set1_ps(-FLT_MAX);
    for (int i = 0; i < count; ++i)
    {
        const CTaParticle& p = particles[i];
        const uint32_t colour = PackColour(
            _mm_mul_ps(_mm_setr_ps(p.colour.r, p.colour.g, p.colour.b, p.colour.a), tintLanes));
        const float cosine = std::cos(p.angle);
        const float sine = std::sin(p.angle);
        const __m128 c = _mm_set1_ps(cosine);
        const __m128 s = _mm_set1_ps(sine);
        __m128 r = _mm_setzero_ps();
        __m128 u = _mm_setzero_ps();
        // Builds M row by row and adds up right M and up M, with the size folded in. With n = (0,
        // 0, 1) and a quarter turn, row 0 is (0, 1, 0), so right (1, 0, 0) turns into (0, 1, 0).
        for (int row = 0; row < 3; ++row)
        {
            const __m128 m = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(c, identity[row]),
                           _mm_mul_ps(_mm_set1_ps((1.0f - cosine) * nComponents[row]), nLanes)),
                _mm_mul_ps(s, cross[row]));
            r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(rightComponents[row] * p.size), m));
            u = _mm_add_ps(u, _mm_mul_ps(_mm_set1_ps(upComponents[row] * p.size), m));
        }
        const __m128 a = _mm_sub_ps(_mm_add_ps(Lanes(p.position), _mm_mul_ps(half, r)), _mm_mul_ps(half, u));
        const __m128 b = _mm_sub_ps(a, r);
        const __m128 cc = _mm_add_ps(a, u);
        const __m128 d = _mm_sub_ps(cc, r);
        const __m128 corners[6] = {a, b, cc, cc, b, d};
        SVertex* out = vertices + 6 * i;
        for (int k = 0; k < 6; ++k)
        {
            // x, y, z and a lane over u, v, which are written next.
            _mm_storeu_ps(&out[k].x, corners[k]);
            out[k].u = UV[k][0];
            out[k].v = UV[k][1];
            out[k].colour = colour;
        }
        low = _mm_min_ps(low, _mm_min_ps(_mm_min_ps(a, b), _mm_min_ps(cc, d)));
        high = _mm_max_ps(high, _mm_max_ps(_mm_max_ps(a, b), _mm_max_ps(cc, d)));
    }
    // For no particles the start values are still inside out and must not reach box.
    if (count > 0)
    {
        float lowValues[4], highValues[4];
        _mm_storeu_ps(lowValues, low);
        _mm_storeu_ps(highValues, high);
        box.AddPoint(CTaVector3(lowValues[0], lowValues[1], lowValues[2]));
        box.AddPoint(CTaVector3(highValues[0], highValues[1], highValues[2]));
    }
#else
    // v M for the rotation M about n by a: v cos a + n (v . n)(1 - cos a) + (n x v) sin a.
    const auto turn = [&n](const CTaVector3& v, float c, float s) {
        return v * c + n * (v.DotProduct(n) * (1.0f - c)) + n.CrossProduct(v) * s;
    };
    for (int i = 0; i < count; ++i)
    {
        const CTaParticle& p = particles[i];
        const CTaRGBA<float> c(p.colour.r * tint.r, p.colour.g * tint.g, p.colour.b * tint.b, p.colour.a * tint.a);
        const uint32_t colour = TaConvertRGBAToARGB(c);
        const float cosine = std::cos(p.angle);
        const float sine = std::sin(p.angle);
        const CTaVector3 r = turn(right * p.size, cosine, sine);
        const CTaVector3 u = turn(up * p.size, cosine, sine);
        const CTaVector3 a = p.position + r * 0.5f - u * 0.5f;
        const CTaVector3 b = a - r;
        const CTaVector3 cc = a + u;
        const CTaVector3 d = cc - r;
        const CTaVector3* corners[6] = {&a, &b, &cc, &cc, &b, &d};
        SVertex* out = vertices + 6 * i;
        for (int k = 0; k < 6; ++k)
        {
            out[k].x = corners[k]->x;
            out[k].y = corners[k]->y;
            out[k].z = corners[k]->z;
            out[k].u = UV[k][0];
            out[k].v = UV[k][1];
            out[k].colour = colour;
        }
        box.AddPoint(a);
        box.AddPoint(b);
        box.AddPoint(cc);
        box.AddPoint(d);
    }
#endif
}

// Gives the axes in the space the quads are written in. GetDisplayAxes answers in world
// directions, but the matrices Render passes to the shader contain the world transform, so the
// axes are turned back by its rotation first; without that a camera-facing quad would turn with
// its bucket.
void CTaParticleSystemBucket::GetParticleFrameAxes(int mode, const CTaMatrix44& inverseView,
                                                   const CTaMatrix44& world, CTaVector3& facing, CTaVector3& right,
                                                   CTaVector3& up)
{
    if (!GetDisplayAxes(mode, inverseView, world, facing, right, up))
    {
        GetDisplayAxes(0, inverseView, world, facing, right, up);
    }
    // The rotation of the transform: the world matrix's axes made unit.
    CTaMatrix44 rotation = CTaMatrix44::makeIdentity();
    for (int row = 0; row < 3; ++row)
    {
        const CTaVector3 axis(world(row, 0), world(row, 1), world(row, 2));
        const float length = axis.GetLength();
        // Dividing by the length takes the scale out of the rotation; a zero axis stays zero
        // instead of being divided by 0.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            rotation(row, column) = world(row, column) * scale;
        }
    }
    // For a rotation the transpose is the inverse. If the world turns x into y, the axis (0, 1, 0)
    // becomes (1, 0, 0) here, which the world matrix turns back into (0, 1, 0).
    const CTaMatrix44 toParticles = rotation.getTranspose();
    facing = facing.TransformNormal(toParticles);
    right = right.TransformNormal(toParticles);
    up = up.TransformNormal(toParticles);
}

void CTaParticleSystemBucket::Render(const CTaRGBA<float>& tint, bool editor)
{
    if (m_pVertexBuffer == nullptr || m_pVertexBuffer->GetVertexCount() == 0)
    {
        return;
    }
    // Waits for the job of the last Update; the acquire load keeps the reads of the particles
    // below from moving ahead of the flag.
    while (__atomic_load_n(&m_iReady, __ATOMIC_ACQUIRE) == 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const CTaMatrix44 world = m_mWorld;
    const CTaCamera* camera = CTaCameraManager::GetInstance()->GetCurrentCamera();
    const CTaMatrix44 identity = CTaMatrix44::makeIdentity();
    const CTaMatrix44& view = camera != nullptr ? camera->GetViewMatrix() : identity;
    const CTaMatrix44& viewProjection = camera != nullptr ? camera->GetViewProjectionMatrix() : identity;
    const CTaMatrix44& inverseView = camera != nullptr ? camera->GetInverseViewMatrix() : identity;

    if (editor)
    {
        if (m_bShowEmitters)
        {
            m_Emitter.Render(world, CTaRGBA<float>(1.0f, 0.0f, 0.0f, 1.0f));
            if (m_Receiver.GetType() != CTaParticleEmitterReceiver::e_type_none)
            {
                m_Receiver.Render(world, CTaRGBA<float>(0.0f, 0.0f, 1.0f, 1.0f));
            }
            else
            {
                m_Emitter.DrawRange(world, CTaRGBA<float>(0.0f, 1.0f, 0.0f, 0.25f));
            }
        }
    }
    else if (!m_bVisible)
    {
        return;
    }
    const CTaMatrix44 worldView = world.MultiplyCorrect(view);
    const CTaMatrix44 worldViewProjection = world.MultiplyCorrect(viewProjection);
    CTaVector3 facing, right, up;
    GetParticleFrameAxes(m_iDisplayMode, inverseView, world, facing, right, up);

    // The count is tested first: once BeginRender has returned true a pass is open and EndRender
    // has to follow, so an empty bucket must not get that far.
    if (m_aParticles.GetCount() == 0 || !BeginRender(&worldView, &worldViewProjection))
    {
        return;
    }
    // Never more particles than the buffer holds: a buffer refused or a
    // bucket re-initialised smaller draws what was written, not past it.
    const int written = std::min(m_aParticles.GetCount(), m_pVertexBuffer->GetVertexCount() / 6);
    void* locked = m_pVertexBuffer->Lock(1);
    if (locked != nullptr)
    {
        CTaAABB3 box;
        box.SetEmpty();
        WriteQuads(&m_aParticles[0], written, facing, right, up, tint, static_cast<SVertex*>(locked), box);
        const float target[6] = {box.GetMin().x, box.GetMin().y, box.GetMin().z,
                                 box.GetMax().x, box.GetMax().y, box.GetMax().z};
        for (int i = 0; i < 6; ++i)
        {
            // Follows the drawn box slowly, a thirtieth of the gap per drawn frame: with 30 to go
            // it moves by about 1.
            m_afRenderAABB[i] += (target[i] - m_afRenderAABB[i]) * 0.0333333f;
        }
        m_pVertexBuffer->Unlock();
        CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
        driver->SetVertexBuffer(0, m_pVertexBuffer);
        driver->DrawPrimitive(TA_PRIMITIVE_TRIANGLELIST, 0, static_cast<unsigned>(2 * written));
    }
    // Outside the lock test, so the pass is closed even when the lock gave nothing.
    EndRender();
}

bool CTaParticleSystemBucket::BeginRender(const CTaMatrix44* worldView, const CTaMatrix44* worldViewProjection)
{
    const CTaParticleSystemManager* systems = CTaParticleSystemManager::GetInstance();
    CTaShader* shader = systems->GetParticleShader();
    // Leaves before any driver state is changed; Render then skips EndRender.
    if (shader == nullptr)
    {
        return false;
    }
    CTaDisplayDriver* driver = CTaDisplayDriver::GetInstance();
    switch (m_iBlendFunction)
    {
    case 0: driver->SetBlendNone(0); break;
    case 1: driver->SetBlendAdd(0); break;
    case 2: driver->SetBlendAlpha(0); break;
    case 3: driver->SetBlendAlphaAdd(0); break;
    case 4: driver->SetBlendSub(0); break;
    default: break;
    }
    driver->EnableZRead();
    // Particles are hidden by nearer things already in the depth buffer but leave no depth
    // themselves, so they do not cut holes into each other.
    driver->DisableZWrite();
    const bool animated = m_bAnimated;
    const char* technique = m_bNormalMap ? (animated ? systems->GetNormalAnimTechnique()
                                                     : systems->GetNormalNoAnimTechnique())
                                         : (animated ? systems->GetNoNormalAnimTechnique()
                                                     : systems->GetNoNormalNoAnimTechnique());
    driver->SetVertexDeclaration(&TaVertexDeclarations::ParticleBucket);
    shader->SetMatrix(systems->GetWorldView(), worldView);
    shader->SetMatrix(systems->GetWorldViewProj(), worldViewProjection);
    shader->SetTechnique(technique);
    if (animated && m_pAnimatedTexture != nullptr)
    {
        const float t = m_fAnimationSpeed * m_fElapsed;
        CTaTexture* current = nullptr;
        CTaTexture* next = nullptr;
        m_pAnimatedTexture->GetAnimatedTextures(t, &current, &next);
        if (current != nullptr && next != nullptr)
        {
            shader->SetTextureRef(systems->GetAnimated1Map(), current->GetBaseTexture());
            shader->SetTextureRef(systems->GetAnimated2Map(), next->GetBaseTexture());
        }
        // The fraction blends the two frames: speed 10 after 0.25 s gives t = 2.5 and a factor of
        // 0.5.
        shader->SetVector(systems->GetAnimatedTextureBlendFactor(), CTaVector4(std::fmod(t, 1.0f), 0.0f, 0.0f, 0.0f));
    }
    else if (m_pTexture != nullptr)
    {
        shader->SetTextureRef(systems->GetDiffuseMap(), m_pTexture->GetBaseTexture());
    }
    if (m_bNormalMap && m_pNormalMap != nullptr)
    {
        shader->SetTextureRef(systems->GetNormalMap(), m_pNormalMap->GetBaseTexture());
    }
    shader->SetVector(systems->GetLightVector(), CTaVector4(0.0f, -200.0f, 100.0f, 1.0f));
    shader->SetVector(systems->GetLightColor(), CTaVector4(0.8f, 0.8f, 0.8f, 1.0f));
    shader->SetDefaultVariables();
    shader->CommitChanges();
    shader->Begin();
    shader->BeginPass(0);
    return true;
}

// Closes what a successful BeginRender opened, the pass before the effect. The depth and blend
// settings are not put back.
void CTaParticleSystemBucket::EndRender()
{
    CTaShader* shader = CTaParticleSystemManager::GetInstance()->GetParticleShader();
    if (shader != nullptr)
    {
        shader->EndPass();
        shader->End();
    }
}

void CTaParticleSystemBucket::LoadTexture()
{
    // BeginRender tests this pointer before use, so a bucket without its texture is still drawn,
    // just with no diffuse map set by it.
    m_pTexture = CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(m_sTextureName));
}

void CTaParticleSystemBucket::LoadNormalMap()
{
    m_pNormalMap = CTaTextureManager::GetInstance()->FindTexture(CTaIdentifier(m_sNormalMapName));
}

void CTaParticleSystemBucket::LoadAnimatedMap()
{
    m_pAnimatedTexture = CTaAnimatedTextureManager::GetInstance()->Find(CTaIdentifier(m_sTextureName));
}
