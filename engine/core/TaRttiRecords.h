// The type records of the engine's classes, with their parents, defined
// here once so that the whole hierarchy exists (and is tested) before the
// classes that own the records are written. A class's TYPE is its record in
// this table, bound by reference:
//     class CTaCamera : public CTaMovable
//     {
//     public:
//         static constexpr const CTaRTTI& TYPE = TaRttiRecords::CTaCamera;
//         const CTaRTTI& GetRtti() const override { return TYPE; }
//     };
// The root of the managed objects is CTaManaged::TYPE (core/TaManaged.h).
// Classes that already own their record are not listed: the project
// settings (CTaProjectSettings and its thirteen platform and group records,
// engine/project). A class written later with a TYPE of its own replaces its
// entry here, which is then removed.
//
// Costs one CTaRTTI (two pointers) per class, built by static initialisation.
#pragma once

#include "core/TaRtti.h"

// Every record in definition order: RECORD(class name, parent record or null).
#define TA_RTTI_RECORD_LIST(RECORD) \
    RECORD(CTaObject, &CTaManaged::TYPE) \
    RECORD(CTaMovable, &CTaObject) \
    RECORD(CTaCamera, &CTaMovable) \
    RECORD(CTaPrefab, &CTaMovable) \
    RECORD(CTaPoint, &CTaMovable) \
    RECORD(CTaLayerObject, &CTaMovable) \
    RECORD(CTaCollisionSegment, &CTaMovable) \
    RECORD(CTaCollisionSegmentPoint, &CTaMovable) \
    RECORD(CTaPath, &CTaMovable) \
    RECORD(CTaPathTangentPoint, &CTaMovable) \
    RECORD(CTaParticleSystemBucket, &CTaMovable) \
    RECORD(CTaShapeInstance, &CTaMovable) \
    RECORD(CTaPathPoint, &CTaPoint) \
    RECORD(CTaBillboard, &CTaLayerObject) \
    RECORD(CTaDummyAABB2, &CTaLayerObject) \
    RECORD(CTaDummyAABB3, &CTaLayerObject) \
    RECORD(CTaDummyCircle, &CTaLayerObject) \
    RECORD(CTaDummySphere, &CTaLayerObject) \
    RECORD(CTaEntity2, &CTaLayerObject) \
    RECORD(CTaEntity3, &CTaLayerObject) \
    RECORD(CTaLight, &CTaLayerObject) \
    RECORD(CTaParticleSystemInstance, &CTaLayerObject) \
    RECORD(CTaRuler, &CTaLayerObject) \
    RECORD(CTaTextZone, &CTaLayerObject) \
    RECORD(CTaAnimNode, nullptr) \
    RECORD(CTaAnimLayerNode, &CTaAnimNode) \
    RECORD(CTaAnimPlaybackNode, &CTaAnimNode) \
    RECORD(CTaMetaAnimationKeyFrame, nullptr) \
    RECORD(CTaMetaAnimationKeyFrameAttachMesh, &CTaMetaAnimationKeyFrame) \
    RECORD(CTaMetaAnimationKeyFrameEmitLight, &CTaMetaAnimationKeyFrame) \
    RECORD(CTaMetaAnimationKeyFramePlayParticleSystem, &CTaMetaAnimationKeyFrame) \
    RECORD(CTaMetaAnimationKeyFramePlaySound, &CTaMetaAnimationKeyFrame) \
    RECORD(CTaMetaAnimationKeyFrameStartEffect, &CTaMetaAnimationKeyFrame) \
    RECORD(CTaMetaAnimationKeyFrameTriggerEvent, &CTaMetaAnimationKeyFrame) \
    RECORD(CTaPathShape, nullptr) \
    RECORD(CTaGlobalSettings, nullptr) \
    RECORD(CTaShape, nullptr) \
    RECORD(CTaGameEvent, nullptr) \
    RECORD(CTaPlugin, nullptr) \
    RECORD(CTaPostEffect, nullptr)

namespace TaRttiRecords
{
#define TA_RTTI_DECLARE_RECORD(name, parent) extern const CTaRTTI name;
TA_RTTI_RECORD_LIST(TA_RTTI_DECLARE_RECORD)
#undef TA_RTTI_DECLARE_RECORD

#define TA_RTTI_COUNT_RECORD(name, parent) +1
// Number of records in the list (CTaManaged::TYPE not included).
constexpr int32_t RECORD_COUNT = 0 TA_RTTI_RECORD_LIST(TA_RTTI_COUNT_RECORD);
#undef TA_RTTI_COUNT_RECORD

// The records of the list in list order (RECORD_COUNT entries).
const CTaRTTI* const* GetAll();
} // namespace TaRttiRecords
