// The bucket operations that reach beyond one bucket: the instance's common
// restart and the editor's writing of a bucket back into its preset.
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"

// Restarts the bucket through Start, then adds extraDelay to the delay Start left in
// m_iCurrentDelay. With 200 left there and 300 passed in, the bucket waits 500 and the result is
// true. The return value tells the caller whether the bucket is waiting.
bool CTaParticleSystemBucket::StartAfter(int32_t extraDelay)
{
    // Start has to come first: the lines below add to or overwrite the state it leaves, so a later
    // call could undo them.
    Start();
    m_iCurrentDelay += extraDelay;
    m_fElapsed = 0.0f;
    m_fLastEmission = 0.0f;
    m_iCurrentRestart = 0;
    // The flag is only raised here, never cleared. When the sum is zero or negative, m_bDelayed
    // and the result stay as Start left them.
    if (m_iCurrentDelay > 0)
        m_bDelayed = true;
    return m_bDelayed;
}

// Copies the bucket's live values into the preset it is named after, writes that preset to disk,
// then makes the buckets built from it start over with the new values. The mesh and follow-path
// values are not copied, so an existing preset keeps its own and a new one keeps those of its
// construction.
bool CTaParticleSystemBucket::SaveBucketPreset()
{
    CTaParticleSystemBucketPresetManager* presets = CTaParticleSystemBucketPresetManager::GetInstance();
    CTaParticleSystemBucketPreset* preset = presets->FindParticleSystemBucketPreset(m_PresetName);
    if (!preset)
    {
        // The status is loaded because the values come from this bucket and not from a file. The
        // manager owns the preset from the next line on, and it stays registered even if Save
        // fails.
        preset = new CTaParticleSystemBucketPreset(m_PresetName, CTaResource::e_status_loaded);
        presets->AddParticleSystemBucketPreset(preset);
    }
    // The inverse of Initialize.
    preset->m_TextureFileName = CTaFilePath(m_sTextureName, false);
    // Copied as it stands, since only LoadFromStream derives this flag from the texture's
    // extension.
    preset->m_bAnimatedTexture = m_bAnimated;
    preset->m_bNormalMap = m_bNormalMap;
    preset->m_NormalMapFileName = CTaFilePath(m_sNormalMapName, false);
    preset->m_iDurationMode = m_iDurationMode;
    preset->m_fDuration = float(m_iDuration);
    preset->m_iBlendMode = m_iBlendFunction;
    preset->m_iDisplayMode = m_iDisplayMode;
    preset->m_fAnimationSpeed = m_fAnimationSpeed;
    preset->m_bHeatHaze = m_bHeatHaze;
    preset->m_bWorldSpace = m_bWorldSpace;
    preset->m_iEmissionRate = m_iEmissionRate;
    // Seconds become whole milliseconds and the cast cuts the fraction: 1.5 gives 1500.
    preset->m_iLifeTime = int32_t(m_fLife * 1000.0f);
    preset->m_vVelocityVariation = m_vVelocityVariation;
    preset->m_vGravity = m_vGravity;
    preset->m_fStartSize = m_fStartSize;
    preset->m_fEndSize = m_fEndSize;
    preset->m_fStartAngularSpeed = m_fStartAngularSpeed;
    preset->m_fEndAngularSpeed = m_fEndAngularSpeed;
    preset->m_StartColor = m_StartColor;
    preset->m_EndColor = m_EndColor;
    preset->m_MiddleColor = m_MiddleColor;
    preset->m_bUseMiddleColor = m_bUseMiddleColor;
    // A fraction of the life becomes a whole percent, cut and not rounded: 0.5 gives 50, 0.255
    // gives 25.
    preset->m_iMiddleColorPosition = int32_t(m_fMiddlePosition * 100.0f);
    preset->m_fMinStartAngle = m_fMinStartAngle;
    preset->m_fMaxStartAngle = m_fMaxStartAngle;
    preset->m_iEmitterType = int32_t(m_Emitter.GetType());
    preset->m_vEmitterPosition = m_Emitter.GetPosition();
    preset->m_fPitchMin = m_Emitter.GetPitchRange().x;
    preset->m_fPitchMax = m_Emitter.GetPitchRange().y;
    preset->m_fYawMin = m_Emitter.GetYawRange().x;
    preset->m_fYawMax = m_Emitter.GetYawRange().y;
    preset->m_fRangeMin = m_Emitter.GetRange().x;
    preset->m_fRangeMax = m_Emitter.GetRange().y;
    preset->m_fEmitterRingInnerRadius = m_Emitter.GetInnerRadius();
    preset->m_fEmitterRingOuterRadius = m_Emitter.GetOutterRadius();
    preset->m_fEmitterPlaneLength = m_Emitter.GetPlaneExtents().x;
    preset->m_fEmitterPlaneWidth = m_Emitter.GetPlaneExtents().y;
    preset->m_sEmitterPathName = m_Emitter.GetPathName();
    preset->m_bOffCenter = m_Emitter.IsOffCentre();
    preset->m_iReceiverType = int32_t(m_Receiver.GetType());
    preset->m_vReceiverPosition = m_Receiver.GetPosition();
    preset->m_fReceiverRingInnerRadius = m_Receiver.GetInnerRadius();
    preset->m_fReceiverRingOuterRadius = m_Receiver.GetOutterRadius();
    preset->m_fReceiverPlaneLength = m_Receiver.GetPlaneExtents().x;
    preset->m_fReceiverPlaneWidth = m_Receiver.GetPlaneExtents().y;
    preset->m_sReceiverPathName = m_Receiver.GetPathName();
    // Save runs before the refresh because it fills empty texts with their defaults, which the
    // buckets then receive as well. Its result is only kept for the return, so the buckets are
    // refreshed even when the file could not be written.
    const bool saved = preset->Save();

    // Every bucket of that preset, this one included, takes the values again.
    const CTaIdentifier name = preset->GetIdentifier();
    auto refresh = [&](CTaParticleSystemInstance& instance) {
        for (int i = 0; i < instance.GetBucketCount(); ++i)
        {
            CTaParticleSystemBucket* bucket = instance.GetBucket(i);
            if (bucket->GetPresetName() != name)
                continue;
            // This may be the very bucket whose method is running. Nothing after the refresh reads
            // its members, and the name compared above is a local copy; keep it so when adding
            // code below.
            bucket->Release();
            bucket->Initialize(*preset);
        }
    };
    CTaParticleSystemInstanceManager* instances = CTaParticleSystemInstanceManager::GetInstance();
    instances->ForEachInstance(refresh);
    // The editor's instance is asked for separately and may be null.
    if (CTaParticleSystemInstance* editor = instances->GetEditorParticleSystemInstance())
        refresh(*editor);
    return saved;
}
