// Vertex layouts in the engine's own element table, their device
// declarations, and the engine's fixed layouts.
//
// A CTaVertexDeclaration copies its layout and makes its device declaration
// on first use; the declaration survives device resets. The engine's fixed
// layouts are static objects made at start-up, so they outlive any one
// device: each remembers the device it made its declaration on and makes a
// new one when the display driver has made a new device since (a process
// that starts the driver again, as the tests do), never touching a
// declaration of a device that has gone.
#pragma once

#include <cstdint>

#include "platform/gpu/TaGpuDevice.h"

enum TaVertexElementType : int32_t
{
    TA_VERTEX_TYPE_END = 0,  // ends a layout
    TA_VERTEX_TYPE_SHORT2 = 1,
    TA_VERTEX_TYPE_D3DCOLOR = 2,
    TA_VERTEX_TYPE_UBYTE4 = 3,
    TA_VERTEX_TYPE_FLOAT1 = 4,
    TA_VERTEX_TYPE_FLOAT2 = 5,
    TA_VERTEX_TYPE_FLOAT3 = 6,
    TA_VERTEX_TYPE_FLOAT4 = 7,
};

enum TaVertexElementUsage : int32_t
{
    TA_VERTEX_USAGE_POSITION = 0,
    TA_VERTEX_USAGE_TEXCOORD = 1,
    TA_VERTEX_USAGE_COLOR = 2,
    TA_VERTEX_USAGE_TANGENT = 3,
    TA_VERTEX_USAGE_BINORMAL = 4,
    TA_VERTEX_USAGE_NORMAL = 5,
    TA_VERTEX_USAGE_BLENDWEIGHT = 6,
    TA_VERTEX_USAGE_BLENDINDICES = 7,
};

// One element of a layout; a layout ends with an element of type END. At most
// 31 elements precede the end.
struct TaVertexElement
{
    uint16_t Stream;
    uint16_t Offset;  // bytes
    int32_t Type;     // TaVertexElementType
    int32_t Usage;    // TaVertexElementUsage
    int32_t UsageIndex;  // only the low byte counts
};
static_assert(sizeof(TaVertexElement) == 16, "vertex element layout");

constexpr int TA_VERTEX_DECLARATION_MAX_ELEMENTS = 32;  // 31 elements and the end

class CTaVertexDeclaration
{
public:
    // Copies `layout` up to and including its end marker (or its first 31
    // elements and an end).
    explicit CTaVertexDeclaration(const TaVertexElement* layout);
    ~CTaVertexDeclaration();
    CTaVertexDeclaration(const CTaVertexDeclaration&) = delete;
    CTaVertexDeclaration& operator=(const CTaVertexDeclaration&) = delete;

    // The first element of that usage and usage index (low byte), or null.
    const TaVertexElement* FindUsage(TaVertexElementUsage usage, unsigned char usageIndex) const;
    // The layout with its end marker.
    const TaVertexElement* GetElements() const { return m_pElements; }
    // The device declaration, made on the first call for the display
    // driver's current device; null without a device.
    ITaGpuVertexDeclaration* GetDrivenObj() const;

    // Writes up to `maxCount` device elements, the end marker translated to
    // the device's end; returns how many were written, the end included.
    unsigned Translate(STaGpuVertexElement* out, unsigned maxCount) const;

private:
    ITaGpuVertexDeclaration* CreateDrivenObj() const;

    TaVertexElement* m_pElements = nullptr;
    mutable ITaGpuVertexDeclaration* m_pDeclaration = nullptr;
    mutable uint32_t m_uDeviceSerial = 0;  // the driver's device the declaration belongs to
};

// The device's declaration type and usage of an engine element's.
uint8_t TaVertexElementDeviceType(int32_t type);
uint8_t TaVertexElementDeviceUsage(int32_t usage);

// The engine's fixed layouts.
namespace TaVertexDeclarations
{
extern CTaVertexDeclaration FullScreenQuad;  // effects' full-screen quads, 24 bytes
extern CTaVertexDeclaration LightPass;       // 16 bytes
extern CTaVertexDeclaration Billboard;       // 20 bytes
extern CTaVertexDeclaration Cloth;           // 68 bytes
extern CTaVertexDeclaration RibbonTrail;     // 24 bytes
extern CTaVertexDeclaration FontText;        // 32 bytes
extern CTaVertexDeclaration StaticSubMesh;   // 56 bytes
extern CTaVertexDeclaration SkinnedSubMesh;  // streams of 76, 48 and 48 bytes
extern CTaVertexDeclaration ParticleBucket;  // 20 bytes
extern CTaVertexDeclaration Sprite;          // 16 bytes
extern CTaVertexDeclaration Drawer;          // 16 bytes
extern CTaVertexDeclaration DebugPrimitive;  // 16 bytes
}  // namespace TaVertexDeclarations

// The vertex the StaticSubMesh declaration reads: position, texture
// coordinate, tangent, binormal and normal, floats in that order.
struct STaStaticSubMeshVertex
{
    float Position[3];
    float TexCoord[2];
    float Tangent[3];
    float Binormal[3];
    float Normal[3];
};
static_assert(sizeof(STaStaticSubMeshVertex) == 56, "the static sub-mesh vertex");
