// CTaParticleSystemBucket: one emitter of a running particle system. It owns
// its particles, emits new ones at its rate from its emitter shape (towards
// its receiver when it has one), moves and ages them, and keeps their boxes.
// A bucket is a movable so that it can sit at an offset inside its instance;
// its values come from a bucket preset copied by Initialize.
//
// Each frame Update does the timers, delays, restarts, transforms and culling
// on the main thread, then hands the particle work to a job (through the
// worker manager, or at once for fewer than 8 particles). The ready flag is
// cleared before the job and set as its last step; with no worker threads
// the job always runs at once. All random numbers of emission come from the
// process-wide 0-32767 generator the lightning effect shares; start delays
// come from a generator of their own.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "math/TaColor.h"
#include "math/TaVector3.h"
#include "math/geometry/TaAABB3.h"
#include "math/geometry/TaSegment3.h"
#include "particles/TaParticleEmitterReceiver.h"
#include "scene/TaMovable.h"

#include <cstdint>

class CTaCamera;
class CTaDriverVertexBuffer;
class CTaTexture;
class CTaAnimatedTexture;
class CTaParticleSystemBucketPreset;
class CTaParticleSystemInstance;

struct CTaParticle
{
    CTaVector3 position;  // bucket frame, or world when the bucket is in world space
    CTaVector3 velocity;  // units per second
    CTaRGBA<float> colour;
    float size;
    float age;           // seconds
    float angle;         // radians
    float angularSpeed;  // degrees per second
};

class CTaParticleSystemBucket : public CTaMovable
{
public:
    static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaParticleSystemBucket;
    // The largest vertex buffer a bucket takes, in particles (exclusive).
    static constexpr int MAX_BUFFER_PARTICLES = 5000;

    // The camera buckets cull against; the layer sets it before updating its
    // instances. Without one nothing is culled.
    static CTaCamera* s_pParticleCamera;

    CTaParticleSystemBucket();
    CTaParticleSystemBucket(const CTaParticleSystemBucket&) = delete;
    CTaParticleSystemBucket& operator=(const CTaParticleSystemBucket&) = delete;
    ~CTaParticleSystemBucket() override;

    const CTaIdentifier& GetTypeIdentifier() const override;
    const CTaRTTI& GetRtti() const override { return TYPE; }
    // The movable's release, the vertex buffer, and the path instances of the
    // emitter and receiver.
    void Release() override;

    // Copies the preset's values, loads its textures and paths, sizes the
    // vertex buffer and computes the static box.
    void Initialize(const CTaParticleSystemBucketPreset& preset);
    // False (and nothing changed) when already started; otherwise fresh
    // storage, started, and true when a start delay was drawn.
    bool Start();
    void Stop();
    void StopEmission();
    // Drops every particle, keeping the storage.
    void Reset() { m_aParticles.Empty(); }
    // The instance's common restart: Start, then `extraDelay` ms added to the
    // start delay, elapsed and last emission 0, no restart of its own;
    // delayed when the delay is then above 0. Returns the delayed flag.
    bool StartAfter(int32_t extraDelay);
    // Cleared by the owner before each update, set again by the update.
    void ClearVisible() { m_bVisible = false; }
    // The editor's writing of the live values back into the bucket's preset
    // (found or made), saved; then every bucket of that preset in the
    // instance manager's pools and in the editor's instance initialised
    // again from it. False when the preset could not be saved.
    bool SaveBucketPreset();
    void Update(float dt);

    // Truncation of emission rate x life, clamped to 0 .. INT32_MAX.
    int GetMaxParticleCount() const;
    // The live particles.
    int GetParticleCount() const { return m_aParticles.GetCount(); }
    bool IsVisible() const { return m_bVisible; }
    bool IsHeatHaze() const { return m_bHeatHaze; }
    void SetHeatHaze(bool heatHaze) { m_bHeatHaze = heatHaze; }
    // Particles move with the world, not with their instance.
    bool IsWorldSpace() const { return m_bWorldSpace; }
    void SetWorldSpace(bool worldSpace) { m_bWorldSpace = worldSpace; }
    bool IsStarted() const { return m_bStarted; }
    bool IsDelayed() const { return m_bDelayed; }
    bool IsReady() const { return m_iReady != 0; }
    const CTaAABB3& GetAABB() const { return m_WorldAABB; }
    const CTaAABB3& GetStaticAABB() const { return m_StaticAABB; }
    const CTaIdentifier& GetPresetName() const { return m_PresetName; }
    const CTaUnorderedArray<CTaParticle>& GetParticles() const { return m_aParticles; }
    float GetElapsedTime() const { return m_fElapsed; }
    float GetLife() const { return m_fLife; }
    const CTaMatrix44& GetParticleWorldTM() const { return m_mWorld; }
    CTaDriverVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer; }

    void UpdateAABB();
    void ComputeStaticAABB();
    // From the youngest particle to the oldest, in world coordinates.
    CTaSegment3 GetFirstLastSegment() const;
    void GetMemoryUsage(int& memory, int& video) const;

    // A buffer of 6 vertices per particle (at least one particle); false and
    // the old buffer kept from MAX_BUFFER_PARTICLES on.
    bool UpdateBuffers(int particles);
    // The facing, right and up axes of a display mode from the camera's
    // inverse view matrix and the bucket's world matrix; false for a mode
    // outside 0 to 6 (the axes are then left alone).
    static bool GetDisplayAxes(int mode, const CTaMatrix44& inverseView, const CTaMatrix44& world, CTaVector3& facing,
                               CTaVector3& right, CTaVector3& up);

    // The axes Render draws with: the display mode's (a mode outside 0 to 6
    // as mode 0) brought into the particle frame by the transposed rotation
    // of the world matrix (its rows made unit).
    static void GetParticleFrameAxes(int mode, const CTaMatrix44& inverseView, const CTaMatrix44& world,
                                     CTaVector3& facing, CTaVector3& right, CTaVector3& up);

    // One drawn vertex: six per particle, two triangles.
    struct SVertex
    {
        float x, y, z;   // particle frame
        int16_t u, v;    // 0 or 1
        uint32_t colour; // 0xAARRGGBB
    };
    // Writes the quads of `count` particles (six vertices each) turned about
    // the facing axis by each particle's angle and grows `box` with their
    // corners. The axes are already in the particle frame. Corners, colour
    // and box are worked four lanes (x, y, z, w) at a time, the rotation
    // matrix built once per particle.
    static void WriteQuads(const CTaParticle* particles, int count, const CTaVector3& facing,
                           const CTaVector3& right, const CTaVector3& up, const CTaRGBA<float>& tint,
                           SVertex* vertices, CTaAABB3& box);

    // Draws the particles with the particle effect, tinted; the editor flag
    // draws an invisible bucket too, with its gizmos when they are shown.
    // Nothing is drawn without a vertex buffer or without the effect.
    void Render(const CTaRGBA<float>& tint, bool editor);
    // Look the texture, normal map or animated texture up again by name.
    void LoadTexture();
    void LoadNormalMap();
    void LoadAnimatedMap();
    // The smoothed box of what was drawn, in the particle frame: minimum x,
    // y, z then maximum x, y, z.
    const float* GetRenderAABB() const { return m_afRenderAABB; }
    void SetShowEmitters(bool show) { m_bShowEmitters = show; }

    // Values an instance copies from its bucket definition.
    void SetStartPosition(const CTaVector3& position) { m_vStartPosition = position; }
    void SetDelay(int delay, int variation)
    {
        m_iDelay = delay;
        m_iDelayVariation = variation;
    }
    int GetDelay() const { return m_iDelay; }
    int GetDelayVariation() const { return m_iDelayVariation; }
    int GetRestart() const { return m_iRestart; }
    int GetRestartVariation() const { return m_iRestartVariation; }
    void SetRestart(int restart, int variation)
    {
        m_iRestart = restart;
        m_iRestartVariation = variation;
    }
    void SetOwner(CTaParticleSystemInstance* owner) { m_pOwner = owner; }
    CTaParticleSystemInstance* GetOwner() const { return m_pOwner; }
    CTaParticleEmitterReceiver& GetEmitter() { return m_Emitter; }
    CTaParticleEmitterReceiver& GetReceiver() { return m_Receiver; }

private:
    // False (nothing begun) without the particle effect.
    bool BeginRender(const CTaMatrix44* worldView, const CTaMatrix44* worldViewProjection);
    void EndRender();
    static void UpdateJobThunk(void* bucket);
    void UpdateJob();
    void GenerateParticle(float t);
    // Frees and allocates the particle storage for GetMaxParticleCount();
    // logs and keeps it empty when it cannot be had.
    void AllocateParticles();
    // q / d, or 0 when d is not above 0.
    static float SafeQuotient(float q, float d) { return d > 0.0f ? q / d : 0.0f; }

    bool m_bStarted = false;
    bool m_bHeatHaze = false;
    bool m_bVisible = false;
    bool m_bWorldSpace = false;
    bool m_bEmissionStopped = false;
    CTaAABB3 m_WorldAABB{CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f)};
    CTaAABB3 m_StaticAABB{CTaVector3(0.0f, 0.0f, 0.0f), CTaVector3(0.0f, 0.0f, 0.0f)};
    CTaUnorderedArray<CTaParticle> m_aParticles;
    CTaVector3 m_vStartPosition{0.0f, 0.0f, 0.0f};
    float m_fLastEmission = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fTimeStep = 0.0f;
    CTaDriverVertexBuffer* m_pVertexBuffer = nullptr;
    CTaTexture* m_pTexture = nullptr;
    bool m_bAnimated = false;
    CTaAnimatedTexture* m_pAnimatedTexture = nullptr;
    bool m_bNormalMap = false;
    CTaTexture* m_pNormalMap = nullptr;
    int32_t m_iDurationMode = 2;
    int32_t m_iDuration = 1000;
    bool m_bDelayed = false;
    int32_t m_iDelay = 0;
    int32_t m_iDelayVariation = 0;
    int32_t m_iRestart = 0;
    int32_t m_iRestartVariation = 0;
    int32_t m_iEmissionRate = 1;
    float m_fLife = 1.0f;
    float m_fStartAngularSpeed = 0.0f;
    float m_fEndAngularSpeed = 0.0f;
    CTaVector3 m_vVelocityVariation{0.0f, 0.0f, 0.0f};
    CTaVector3 m_vGravity{0.0f, 0.0f, 0.0f};
    CTaParticleEmitterReceiver m_Emitter;
    CTaParticleEmitterReceiver m_Receiver;
    float m_fStartSize = 0.0f;
    float m_fEndSize = 0.0f;
    CTaRGBA<float> m_StartColor{1.0f, 1.0f, 1.0f, 1.0f};
    CTaRGBA<float> m_EndColor{1.0f, 1.0f, 1.0f, 1.0f};
    CTaRGBA<float> m_MiddleColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bUseMiddleColor = false;
    float m_fMiddlePosition = 0.5f;
    float m_fMinStartAngle = 0.0f;
    float m_fMaxStartAngle = 0.0f;
    int32_t m_iBlendFunction = 2;
    int32_t m_iDisplayMode = 0;
    TTaString<char> m_sTextureName;
    TTaString<char> m_sNormalMapName;
    bool m_bShowEmitters = false;
    int32_t m_iReady = 1;
    float m_fSizeRate = 0.0f;
    float m_fAngularSpeedRate = 0.0f;
    float m_fMiddleTime = 0.0f;
    float m_fAnimationSpeed = 15.0f;
    float m_afRenderAABB[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int32_t m_iCurrentDelay = 0;
    int32_t m_iCurrentRestart = 0;
    CTaIdentifier m_PresetName;
    CTaParticleSystemInstance* m_pOwner = nullptr;
    bool m_bNoStorage = false;  // the last Start could not have its storage
    // The matrix particles are drawn and boxed with: identity in world
    // space, else the bucket's world matrix (combined with its owner's).
    CTaMatrix44 m_mWorld = CTaMatrix44::makeIdentity();
};
