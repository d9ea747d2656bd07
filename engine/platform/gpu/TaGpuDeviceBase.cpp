#include "platform/gpu/TaGpuDeviceBase.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/TaChecksum.h"
#include "core/TaLog.h"

namespace
{

// Log lines of the device layer: errors in the general category.
void GpuError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void GpuError(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    TaLog(TA_LOG_ERROR, TA_LOG_TYPE_GENERAL, 0, TTaString<char>(text));
}

const char* ObjectName(const ITaGpuObject* object) { return object ? object->GetName() : "null"; }

}  // namespace

// ---------------------------------------------------------------------------
// Formats and names.

int TaGpuFormatBytes(uint32_t format)
{
    switch (format)
    {
    case TA_GPU_FMT_A8R8G8B8:
    case TA_GPU_FMT_X8R8G8B8:
    case TA_GPU_FMT_D24S8:
    case TA_GPU_FMT_R32F: return 4;
    case TA_GPU_FMT_R16F: return 2;
    case TA_GPU_FMT_A16B16G16R16F: return 8;
    case TA_GPU_FMT_A32B32G32R32F: return 16;
    case TA_GPU_FMT_DXT1:
    case TA_GPU_FMT_BC4: return 8;
    case TA_GPU_FMT_DXT3:
    case TA_GPU_FMT_DXT5:
    case TA_GPU_FMT_BC5: return 16;
    default: return 0;
    }
}

bool TaGpuFormatIsCompressed(uint32_t format)
{
    return format == TA_GPU_FMT_DXT1 || format == TA_GPU_FMT_DXT3 || format == TA_GPU_FMT_DXT5 ||
           format == TA_GPU_FMT_BC4 || format == TA_GPU_FMT_BC5;
}

bool TaGpuFormatIsDepth(uint32_t format) { return format == TA_GPU_FMT_D24S8; }

uint32_t TaGpuRowPitch(uint32_t format, uint32_t width)
{
    uint32_t bytes = uint32_t(TaGpuFormatBytes(format));
    return TaGpuFormatIsCompressed(format) ? ((width + 3) / 4) * bytes : width * bytes;
}

uint32_t TaGpuLevelBytes(uint32_t format, uint32_t width, uint32_t height)
{
    uint32_t rows = TaGpuFormatIsCompressed(format) ? (height + 3) / 4 : height;
    return TaGpuRowPitch(format, width) * rows;
}

const char* TaGpuFormatName(uint32_t format)
{
    switch (format)
    {
    case TA_GPU_FMT_UNKNOWN: return "UNKNOWN";
    case TA_GPU_FMT_R8G8B8: return "R8G8B8";
    case TA_GPU_FMT_A8R8G8B8: return "A8R8G8B8";
    case TA_GPU_FMT_X8R8G8B8: return "X8R8G8B8";
    case TA_GPU_FMT_R5G6B5: return "R5G6B5";
    case TA_GPU_FMT_D24S8: return "D24S8";
    case TA_GPU_FMT_INDEX16: return "INDEX16";
    case TA_GPU_FMT_INDEX32: return "INDEX32";
    case TA_GPU_FMT_R16F: return "R16F";
    case TA_GPU_FMT_A16B16G16R16F: return "A16B16G16R16F";
    case TA_GPU_FMT_R32F: return "R32F";
    case TA_GPU_FMT_A32B32G32R32F: return "A32B32G32R32F";
    case TA_GPU_FMT_DXT1: return "DXT1";
    case TA_GPU_FMT_DXT3: return "DXT3";
    case TA_GPU_FMT_DXT5: return "DXT5";
    case TA_GPU_FMT_BC4: return "ATI1";
    case TA_GPU_FMT_BC5: return "ATI2";
    default: return "?";
    }
}

const char* TaGpuRenderStateName(uint32_t state)
{
    switch (state)
    {
    case TA_GPU_RS_ZENABLE: return "ZENABLE";
    case TA_GPU_RS_FILLMODE: return "FILLMODE";
    case TA_GPU_RS_ZWRITEENABLE: return "ZWRITEENABLE";
    case TA_GPU_RS_ALPHATESTENABLE: return "ALPHATESTENABLE";
    case TA_GPU_RS_SRCBLEND: return "SRCBLEND";
    case TA_GPU_RS_DESTBLEND: return "DESTBLEND";
    case TA_GPU_RS_CULLMODE: return "CULLMODE";
    case TA_GPU_RS_ZFUNC: return "ZFUNC";
    case TA_GPU_RS_ALPHAREF: return "ALPHAREF";
    case TA_GPU_RS_ALPHAFUNC: return "ALPHAFUNC";
    case TA_GPU_RS_ALPHABLENDENABLE: return "ALPHABLENDENABLE";
    case TA_GPU_RS_STENCILENABLE: return "STENCILENABLE";
    case TA_GPU_RS_STENCILFAIL: return "STENCILFAIL";
    case TA_GPU_RS_STENCILZFAIL: return "STENCILZFAIL";
    case TA_GPU_RS_STENCILPASS: return "STENCILPASS";
    case TA_GPU_RS_STENCILFUNC: return "STENCILFUNC";
    case TA_GPU_RS_STENCILREF: return "STENCILREF";
    case TA_GPU_RS_STENCILMASK: return "STENCILMASK";
    case TA_GPU_RS_STENCILWRITEMASK: return "STENCILWRITEMASK";
    case TA_GPU_RS_LIGHTING: return "LIGHTING";
    case TA_GPU_RS_COLORWRITEENABLE: return "COLORWRITEENABLE";
    case TA_GPU_RS_BLENDOP: return "BLENDOP";
    case TA_GPU_RS_SCISSORTESTENABLE: return "SCISSORTESTENABLE";
    case TA_GPU_RS_SLOPESCALEDEPTHBIAS: return "SLOPESCALEDEPTHBIAS";
    case TA_GPU_RS_DEPTHBIAS: return "DEPTHBIAS";
    default: return nullptr;
    }
}

TTaString<char> TaGpuAttributeName(uint8_t usage, uint8_t usageIndex)
{
    const char* base = "Unknown";
    switch (usage)
    {
    case TA_GPU_DECLUSAGE_POSITION: base = "Position"; break;
    case TA_GPU_DECLUSAGE_BLENDWEIGHT: base = "BlendWeight"; break;
    case TA_GPU_DECLUSAGE_BLENDINDICES: base = "BlendIndices"; break;
    case TA_GPU_DECLUSAGE_NORMAL: base = "Normal"; break;
    case TA_GPU_DECLUSAGE_TEXCOORD: base = "TexCoord"; break;
    case TA_GPU_DECLUSAGE_TANGENT: base = "Tangent"; break;
    case TA_GPU_DECLUSAGE_BINORMAL: base = "Binormal"; break;
    case TA_GPU_DECLUSAGE_COLOR: base = "Color"; break;
    }
    char name[48];
    snprintf(name, sizeof(name), "ta_%s%u", base, unsigned(usageIndex));
    return TTaString<char>(name);
}

namespace ta_gpu
{

int SamplerSlot(uint32_t sampler)
{
    if (sampler < TA_GPU_PIXEL_SAMPLERS)
        return int(sampler);
    if (sampler >= TA_GPU_VERTEX_SAMPLER_BASE && sampler < TA_GPU_VERTEX_SAMPLER_BASE + TA_GPU_VERTEX_SAMPLERS)
        return int(TA_GPU_PIXEL_SAMPLERS + sampler - TA_GPU_VERTEX_SAMPLER_BASE);
    return -1;
}

const char* PoolName(uint32_t pool)
{
    switch (pool)
    {
    case TA_GPU_POOL_DEFAULT: return "DEFAULT";
    case TA_GPU_POOL_MANAGED: return "MANAGED";
    case TA_GPU_POOL_SYSTEMMEM: return "SYSTEMMEM";
    default: return "?";
    }
}

const char* PrimitiveName(uint32_t type)
{
    static const char* const names[] = {"?", "POINTLIST", "LINELIST", "LINESTRIP",
                                        "TRIANGLELIST", "TRIANGLESTRIP", "TRIANGLEFAN"};
    return type <= 6 ? names[type] : "?";
}

int DeclTypeBytes(uint8_t type)
{
    switch (type)
    {
    case TA_GPU_DECLTYPE_FLOAT1:
    case TA_GPU_DECLTYPE_D3DCOLOR:
    case TA_GPU_DECLTYPE_UBYTE4:
    case TA_GPU_DECLTYPE_SHORT2: return 4;
    case TA_GPU_DECLTYPE_FLOAT2: return 8;
    case TA_GPU_DECLTYPE_FLOAT3: return 12;
    case TA_GPU_DECLTYPE_FLOAT4: return 16;
    default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Reference counting.

bool CObjectCore::Check(const char* call) const
{
    if (m_Refs > 0)
        return true;
    GpuError("GPU device: %s of %s, which was released", call, m_Name.c_str());
    return false;
}

template <class I>
uint32_t TObject<I>::AddRef()
{
    if (!Check("AddRef"))
        return 0;
    return ++m_Refs;
}

template <class I>
uint32_t TObject<I>::Release()
{
    if (!Check("Release"))
        return 0;
    if (--m_Refs == 0)
    {
        Free();
        m_Device->OnObjectFreed(this);
    }
    return m_Refs;
}

template class TObject<ITaGpuVertexBuffer>;
template class TObject<ITaGpuIndexBuffer>;
template class TObject<ITaGpuSurface>;
template class TObject<ITaGpuTexture>;
template class TObject<ITaGpuVertexDeclaration>;
template class TObject<ITaGpuQuery>;
template class TObject<ITaGpuProgram>;
template class TObject<ITaGpuDevice>;

// ---------------------------------------------------------------------------
// Buffers.

static TaGpuResult LockBuffer(CTaGpuDeviceBase* device, const std::string& name, SBufferData& data, uint32_t offset,
                              uint32_t size, void** out, uint32_t flags)
{
    if (!out)
        return TA_GPU_ERR_INVALIDCALL;
    *out = nullptr;
    uint32_t total = uint32_t(data.Bytes.size());
    if (offset == 0 && size == 0)
        size = total;
    if (data.Locked || offset > total || size > total - offset)
    {
        GpuError("GPU device: Lock of %s refused (offset %u, size %u of %u bytes%s)", name.c_str(), offset, size,
                 total, data.Locked ? ", already locked" : "");
        return TA_GPU_ERR_INVALIDCALL;
    }
    device->Record("Lock %s %u %u 0x%x", name.c_str(), offset, size, flags);
    data.Locked = true;
    data.LockOffset = offset;
    data.LockSize = size;
    data.LockFlags = flags;
    *out = data.Bytes.data() + offset;
    return TA_GPU_OK;
}

static TaGpuResult UnlockBuffer(CTaGpuDeviceBase* device, const std::string& name, SBufferData& data, bool index)
{
    if (!data.Locked)
        return TA_GPU_ERR_INVALIDCALL;
    device->Record("Unlock %s", name.c_str());
    data.Locked = false;
    if (!(data.LockFlags & TA_GPU_LOCK_READONLY))
        device->BackBuffer(data, index, false, data.LockOffset, data.LockSize);
    return TA_GPU_OK;
}

static void DescribeBuffer(const SBufferData& data, STaGpuBufferDesc* desc)
{
    desc->Format = data.Format;
    desc->Usage = data.Usage;
    desc->Pool = data.Pool;
    desc->Size = uint32_t(data.Bytes.size());
    desc->Fvf = data.Fvf;
}

TaGpuResult CVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (!Check("Lock"))
        return TA_GPU_ERR_INVALIDCALL;
    return LockBuffer(m_Device, m_Name, m_Data, offset, size, data, flags);
}

TaGpuResult CVertexBuffer::Unlock()
{
    if (!Check("Unlock"))
        return TA_GPU_ERR_INVALIDCALL;
    return UnlockBuffer(m_Device, m_Name, m_Data, false);
}

TaGpuResult CVertexBuffer::GetDesc(STaGpuBufferDesc* desc)
{
    if (!Check("GetDesc") || !desc)
        return TA_GPU_ERR_INVALIDCALL;
    DescribeBuffer(m_Data, desc);
    return TA_GPU_OK;
}

void CVertexBuffer::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    m_Device->BackFreeBuffer(m_Data);
    std::vector<uint8_t>().swap(m_Data.Bytes);
}

TaGpuResult CIndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (!Check("Lock"))
        return TA_GPU_ERR_INVALIDCALL;
    return LockBuffer(m_Device, m_Name, m_Data, offset, size, data, flags);
}

TaGpuResult CIndexBuffer::Unlock()
{
    if (!Check("Unlock"))
        return TA_GPU_ERR_INVALIDCALL;
    return UnlockBuffer(m_Device, m_Name, m_Data, true);
}

TaGpuResult CIndexBuffer::GetDesc(STaGpuBufferDesc* desc)
{
    if (!Check("GetDesc") || !desc)
        return TA_GPU_ERR_INVALIDCALL;
    DescribeBuffer(m_Data, desc);
    return TA_GPU_OK;
}

void CIndexBuffer::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    m_Device->BackFreeBuffer(m_Data);
    std::vector<uint8_t>().swap(m_Data.Bytes);
}

// ---------------------------------------------------------------------------
// Surfaces.

static TaGpuResult LockLevel(std::vector<uint8_t>& bytes, uint32_t format, uint32_t width, uint32_t height,
                             STaGpuLockedRect* locked, const STaGpuRect* rect)
{
    uint32_t pitch = TaGpuRowPitch(format, width);
    size_t offset = 0;
    if (rect)
    {
        bool compressed = TaGpuFormatIsCompressed(format);
        if (rect->Left < 0 || rect->Top < 0 || rect->Right > int32_t(width) || rect->Bottom > int32_t(height) ||
            rect->Left >= rect->Right || rect->Top >= rect->Bottom ||
            (compressed && ((rect->Left | rect->Top) & 3)))
            return TA_GPU_ERR_INVALIDCALL;
        uint32_t row = compressed ? uint32_t(rect->Top) / 4 : uint32_t(rect->Top);
        uint32_t column = compressed ? uint32_t(rect->Left) / 4 : uint32_t(rect->Left);
        offset = size_t(row) * pitch + size_t(column) * uint32_t(TaGpuFormatBytes(format));
    }
    locked->Pitch = int32_t(pitch);
    locked->Bits = bytes.data() + offset;
    return TA_GPU_OK;
}

TaGpuResult CSurface::GetDesc(STaGpuSurfaceDesc* desc)
{
    if (!Check("GetDesc") || !desc)
        return TA_GPU_ERR_INVALIDCALL;
    desc->Format = m_Format;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->MultiSample = m_MultiSample;
    desc->Width = m_Width;
    desc->Height = m_Height;
    return TA_GPU_OK;
}

std::vector<uint8_t>* CSurface::LockableBytes()
{
    if (m_Kind == SURFACE_LEVEL)
        return &m_Texture->m_LevelBytes[m_Level];
    return &m_Bytes;
}

TaGpuResult CSurface::LockRect(STaGpuLockedRect* locked, const STaGpuRect* rect, uint32_t flags)
{
    if (!Check("LockRect") || !locked)
        return TA_GPU_ERR_INVALIDCALL;
    if (m_Kind == SURFACE_LEVEL)
        return m_Texture->LockRect(m_Level, locked, rect, flags);
    bool lockable = m_Kind == SURFACE_PLAIN || (m_Kind == SURFACE_RENDERTARGET && m_Lockable);
    if (!lockable || m_Locked)
    {
        GpuError("GPU device: LockRect of %s refused (%s)", m_Name.c_str(),
                 m_Locked ? "already locked" : "not lockable");
        return TA_GPU_ERR_INVALIDCALL;
    }
    if (m_Kind == SURFACE_RENDERTARGET)
        m_Device->BackReadSurface(*this, m_Bytes.data());
    TaGpuResult result = LockLevel(m_Bytes, m_Format, m_Width, m_Height, locked, rect);
    if (result == TA_GPU_OK)
    {
        m_Locked = true;
        m_Device->Record("LockRect %s 0x%x", m_Name.c_str(), flags);
    }
    return result;
}

TaGpuResult CSurface::UnlockRect()
{
    if (!Check("UnlockRect"))
        return TA_GPU_ERR_INVALIDCALL;
    if (m_Kind == SURFACE_LEVEL)
        return m_Texture->UnlockRect(m_Level);
    if (!m_Locked)
        return TA_GPU_ERR_INVALIDCALL;
    m_Locked = false;
    m_Device->Record("UnlockRect %s", m_Name.c_str());
    return TA_GPU_OK;
}

// A level's surface shares the texture's lifetime: each of its references is
// also a reference on the texture.
uint32_t CSurface::AddRef()
{
    if (m_Kind != SURFACE_LEVEL)
        return TObject::AddRef();
    if (!Check("AddRef") || !m_Texture->IsLive())
        return 0;
    m_Texture->AddRef();
    return ++m_Refs;
}

uint32_t CSurface::Release()
{
    if (m_Kind != SURFACE_LEVEL)
        return TObject::Release();
    if (!Check("Release"))
        return 0;
    uint32_t refs = --m_Refs;
    m_Texture->Release();
    return refs;
}

void CSurface::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    m_Device->BackFreeSurface(*this);
    std::vector<uint8_t>().swap(m_Bytes);
}

// ---------------------------------------------------------------------------
// Textures.

// A texture that makes its own lower levels shows only level 0, as in
// Direct3D 9: its level count is 1 and the others cannot be reached.
uint32_t CTexture::VisibleLevels() const { return (m_Usage & TA_GPU_USAGE_AUTOGENMIPMAP) ? 1 : m_Levels; }

uint32_t CTexture::GetLevelCount() { return Check("GetLevelCount") ? VisibleLevels() : 0; }

TaGpuResult CTexture::GetLevelDesc(uint32_t level, STaGpuSurfaceDesc* desc)
{
    if (!Check("GetLevelDesc") || !desc || level >= VisibleLevels())
        return TA_GPU_ERR_INVALIDCALL;
    desc->Format = m_Format;
    desc->Usage = m_Usage;
    desc->Pool = m_Pool;
    desc->MultiSample = 0;
    desc->Width = LevelWidth(level);
    desc->Height = LevelHeight(level);
    return TA_GPU_OK;
}

TaGpuResult CTexture::GetSurfaceLevel(uint32_t level, ITaGpuSurface** surface)
{
    if (!surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = nullptr;
    if (!Check("GetSurfaceLevel") || level >= VisibleLevels())
        return TA_GPU_ERR_INVALIDCALL;
    CSurface*& shell = m_LevelSurfaces[level];
    if (!shell)
    {
        shell = m_Device->MakeLevelSurface(m_Name + "." + std::to_string(level));
        shell->m_Kind = SURFACE_LEVEL;
        shell->m_Texture = this;
        shell->m_Level = level;
        shell->m_Width = LevelWidth(level);
        shell->m_Height = LevelHeight(level);
        shell->m_Format = m_Format;
        shell->m_Pool = m_Pool;
        shell->m_Usage = m_Usage;
        shell->m_Refs = 0;
    }
    m_Device->Record("GetSurfaceLevel %s %u -> %s", m_Name.c_str(), level, shell->m_Name.c_str());
    ++m_Refs;
    ++shell->m_Refs;
    *surface = shell;
    return TA_GPU_OK;
}

TaGpuResult CTexture::LockRect(uint32_t level, STaGpuLockedRect* locked, const STaGpuRect* rect, uint32_t flags)
{
    if (!Check("LockRect") || !locked || level >= VisibleLevels())
        return TA_GPU_ERR_INVALIDCALL;
    if ((m_Usage & TA_GPU_USAGE_RENDERTARGET) || m_LevelLocked[level] ||
        (m_Pool == TA_GPU_POOL_DEFAULT && !(m_Usage & TA_GPU_USAGE_DYNAMIC)))
    {
        GpuError("GPU device: LockRect of %s level %u refused (%s)", m_Name.c_str(), level,
                 m_LevelLocked[level] ? "already locked" : "not lockable");
        return TA_GPU_ERR_INVALIDCALL;
    }
    TaGpuResult result =
        LockLevel(m_LevelBytes[level], m_Format, LevelWidth(level), LevelHeight(level), locked, rect);
    if (result == TA_GPU_OK)
    {
        m_LevelLocked[level] = true;
        m_Device->Record("LockRect %s %u 0x%x", m_Name.c_str(), level, flags);
    }
    return result;
}

TaGpuResult CTexture::UnlockRect(uint32_t level)
{
    if (!Check("UnlockRect") || level >= VisibleLevels() || !m_LevelLocked[level])
        return TA_GPU_ERR_INVALIDCALL;
    m_LevelLocked[level] = false;
    m_Device->Record("UnlockRect %s %u", m_Name.c_str(), level);
    m_Device->BackUploadLevel(*this, level);
    if (level == 0 && (m_Usage & TA_GPU_USAGE_AUTOGENMIPMAP))
        m_Device->BackGenerateMips(*this);
    return TA_GPU_OK;
}

void CTexture::GenerateMipSubLevels()
{
    if (!Check("GenerateMipSubLevels"))
        return;
    m_Device->Record("GenerateMipSubLevels %s", m_Name.c_str());
    m_Device->BackGenerateMips(*this);
}

void CTexture::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    m_Device->BackFreeTexture(*this);
    std::vector<std::vector<uint8_t>>().swap(m_LevelBytes);
}

// ---------------------------------------------------------------------------
// Declarations, queries, programs.

TaGpuResult CDeclaration::GetDeclaration(STaGpuVertexElement* elements, uint32_t* count)
{
    if (!Check("GetDeclaration") || !count)
        return TA_GPU_ERR_INVALIDCALL;
    uint32_t total = uint32_t(m_Elements.size()) + 1;
    if (elements)
    {
        uint32_t n = std::min(*count, total);
        for (uint32_t i = 0; i < n; ++i)
            elements[i] = i + 1 < total ? m_Elements[i] : TA_GPU_DECL_END;
    }
    *count = total;
    return TA_GPU_OK;
}

void CDeclaration::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    std::vector<STaGpuVertexElement>().swap(m_Elements);
}

TaGpuResult CQuery::Issue(uint32_t flags)
{
    if (!Check("Issue"))
        return TA_GPU_ERR_INVALIDCALL;
    m_Device->Record("Issue %s %s", m_Name.c_str(), (flags & TA_GPU_ISSUE_BEGIN) ? "BEGIN" : "END");
    if (m_Type != TA_GPU_QUERYTYPE_OCCLUSION)
    {
        m_Ended = true;
        return TA_GPU_OK;
    }
    if (flags & TA_GPU_ISSUE_BEGIN)
    {
        if (m_Begun)
            return TA_GPU_ERR_INVALIDCALL;
        m_Begun = true;
        m_Ended = false;
        m_Device->BackQuery(*this, true);
    }
    else if (flags & TA_GPU_ISSUE_END)
    {
        if (!m_Begun)
            return TA_GPU_ERR_INVALIDCALL;
        m_Begun = false;
        m_Ended = true;
        m_Device->BackQuery(*this, false);
    }
    return TA_GPU_OK;
}

TaGpuResult CQuery::GetData(void* data, uint32_t size, uint32_t flags)
{
    if (!Check("GetData"))
        return TA_GPU_ERR_INVALIDCALL;
    if (m_Device->IsLost())
        return TA_GPU_ERR_DEVICELOST;
    if (!m_Ended)
        return TA_GPU_ERR_INVALIDCALL;
    if (m_Type == TA_GPU_QUERYTYPE_EVENT)
    {
        if (data && size >= sizeof(uint32_t))
        {
            uint32_t one = 1;
            memcpy(data, &one, sizeof(one));
        }
        return TA_GPU_OK;
    }
    uint32_t samples = 0;
    if (!m_Device->BackQueryResult(*this, samples, (flags & TA_GPU_GETDATA_FLUSH) != 0))
        return TA_GPU_S_FALSE;
    if (data && size >= sizeof(uint32_t))
        memcpy(data, &samples, sizeof(samples));
    return TA_GPU_OK;
}

void CQuery::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    m_Device->BackFreeQuery(*this);
}

int CProgram::FindUniform(const char* name) const
{
    if (!Check("FindUniform") || !name)
        return -1;
    for (size_t i = 0; i < m_Uniforms.size(); ++i)
        if (m_Uniforms[i].Name == name)
            return int(i);
    return -1;
}

void CProgram::Free()
{
    m_Device->Record("Release %s", m_Name.c_str());
    m_Device->BackFreeProgram(*this);
}

// ---------------------------------------------------------------------------
// The device.

std::vector<STaGpuVertexElement> FvfElements(uint32_t fvf)
{
    std::vector<STaGpuVertexElement> elements;
    uint16_t offset = 0;
    if (fvf & TA_GPU_FVF_XYZRHW)
    {
        elements.push_back({0, offset, TA_GPU_DECLTYPE_FLOAT4, 0, TA_GPU_DECLUSAGE_POSITION, 0});
        offset += 16;
    }
    else if (fvf & TA_GPU_FVF_XYZ)
    {
        elements.push_back({0, offset, TA_GPU_DECLTYPE_FLOAT3, 0, TA_GPU_DECLUSAGE_POSITION, 0});
        offset += 12;
    }
    if (fvf & TA_GPU_FVF_DIFFUSE)
    {
        elements.push_back({0, offset, TA_GPU_DECLTYPE_D3DCOLOR, 0, TA_GPU_DECLUSAGE_COLOR, 0});
        offset += 4;
    }
    if (fvf & TA_GPU_FVF_TEX1)
        elements.push_back({0, offset, TA_GPU_DECLTYPE_FLOAT2, 0, TA_GPU_DECLUSAGE_TEXCOORD, 0});
    return elements;
}

CTaGpuDeviceBase::CTaGpuDeviceBase(const char* name) : TObject(this, name) {}

CTaGpuDeviceBase::~CTaGpuDeviceBase() { FreeAllObjects(); }

void CTaGpuDeviceBase::FreeAllObjects()
{
    // Objects the caller never released go with the device.
    std::vector<CObjectCore*> live;
    live.swap(m_LiveObjects);
    bool recording = m_Recording;
    m_Recording = false;
    for (CObjectCore* object : live)
    {
        object->m_Refs = 0;
        object->Free();
    }
    m_Recording = recording;
    m_BackBuffer = nullptr;
    m_AutoDepth = nullptr;
    for (auto& target : m_RenderTargets)
        target = nullptr;
    m_DepthStencil = nullptr;
    for (auto& texture : m_Textures)
        texture = nullptr;
    m_Declaration = nullptr;
    for (auto& stream : m_Streams)
        stream = SStream();
    m_Indices = nullptr;
    m_Program = nullptr;
}

template <class T>
T* CTaGpuDeviceBase::Make(const char* prefix, uint32_t& counter)
{
    T* object = new T(this, std::string(prefix) + std::to_string(++counter));
    m_Shells.emplace_back(object);
    m_LiveObjects.push_back(object);
    return object;
}

CSurface* CTaGpuDeviceBase::MakeLevelSurface(const std::string& name)
{
    CSurface* object = new CSurface(this, name);
    m_Shells.emplace_back(object);
    return object;
}

uint32_t CTaGpuDeviceBase::Release()
{
    if (m_Refs == 0)
        return 0;
    if (--m_Refs == 0)
    {
        delete this;
        return 0;
    }
    return m_Refs;
}

void CTaGpuDeviceBase::Record(const char* format, ...)
{
    if (!m_Recording)
        return;
    char line[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    m_Log += line;
    m_Log += '\n';
}

void CTaGpuDeviceBase::OnObjectFreed(CObjectCore* object)
{
    auto it = std::find(m_LiveObjects.begin(), m_LiveObjects.end(), object);
    if (it != m_LiveObjects.end())
        m_LiveObjects.erase(it);
    Unbind(object);
}

// Released objects leave every slot they were bound to, so a back-end never
// draws from freed storage.
void CTaGpuDeviceBase::Unbind(CObjectCore* object)
{
    for (auto& target : m_RenderTargets)
        if (target == object || (target && target->m_Kind == SURFACE_LEVEL && target->m_Texture == object))
        {
            target = nullptr;
            m_TargetsDirty = true;
        }
    if (m_DepthStencil == object)
    {
        m_DepthStencil = nullptr;
        m_TargetsDirty = true;
    }
    for (auto& texture : m_Textures)
        if (texture == object)
        {
            texture = nullptr;
            m_SamplersDirty = true;
        }
    if (m_Declaration == object)
        m_Declaration = nullptr;
    for (auto& stream : m_Streams)
        if (stream.Buffer == object)
            stream = SStream();
    if (m_Indices == object)
        m_Indices = nullptr;
    if (m_Program == object)
        m_Program = nullptr;
    if (m_ActiveQuery == object)
        m_ActiveQuery = nullptr;
}

bool CTaGpuDeviceBase::CheckObject(const char* call, ITaGpuObject* object) const
{
    if (!object)
        return true;
    // Every object handed out by this layer is also a CObjectCore.
    const CObjectCore* core = dynamic_cast<const CObjectCore*>(object);
    if (!core || core->m_Device != this)
    {
        GpuError("GPU device: %s names an object of another device", call);
        return false;
    }
    if (core->IsLive())
        return true;
    GpuError("GPU device: %s names %s, which was released", call, core->m_Name.c_str());
    return false;
}

bool CTaGpuDeviceBase::Initialize(const STaGpuPresentParameters& parameters)
{
    m_Parameters = parameters;
    if (m_Parameters.BackBufferFormat == TA_GPU_FMT_UNKNOWN)
        m_Parameters.BackBufferFormat = TA_GPU_FMT_A8R8G8B8;
    if (!BackInitialize())
        return false;
    MakeDeviceSurfaces();
    SetDefaultStates();
    return true;
}

void CTaGpuDeviceBase::MakeDeviceSurfaces()
{
    if (m_Parameters.BackBufferWidth == 0 || m_Parameters.BackBufferHeight == 0)
    {
        uint32_t width = 0, height = 0;
        BackWindowSize(width, height);
        // Headless devices have no window to measure.
        m_Parameters.BackBufferWidth = width ? width : 640;
        m_Parameters.BackBufferHeight = height ? height : 480;
    }
    m_BackBuffer = Make<CSurface>("backbuffer", m_Counters[0]);
    m_BackBuffer->m_Kind = SURFACE_BACKBUFFER;
    m_BackBuffer->m_DeviceOwned = true;
    m_BackBuffer->m_Width = m_Parameters.BackBufferWidth;
    m_BackBuffer->m_Height = m_Parameters.BackBufferHeight;
    m_BackBuffer->m_Format = m_Parameters.BackBufferFormat;
    m_BackBuffer->m_Usage = TA_GPU_USAGE_RENDERTARGET;
    m_BackBuffer->m_MultiSample = m_Parameters.MultiSampleType;
    BackCreateSurface(*m_BackBuffer);
    m_RenderTargets[0] = m_BackBuffer;
    if (m_Parameters.EnableAutoDepthStencil)
    {
        m_AutoDepth = Make<CSurface>("autodepth", m_Counters[0]);
        m_AutoDepth->m_Kind = SURFACE_DEPTHSTENCIL;
        m_AutoDepth->m_DeviceOwned = true;
        m_AutoDepth->m_Width = m_Parameters.BackBufferWidth;
        m_AutoDepth->m_Height = m_Parameters.BackBufferHeight;
        m_AutoDepth->m_Format = m_Parameters.AutoDepthStencilFormat;
        m_AutoDepth->m_Usage = TA_GPU_USAGE_DEPTHSTENCIL;
        m_AutoDepth->m_MultiSample = m_Parameters.MultiSampleType;
        BackCreateSurface(*m_AutoDepth);
    }
    m_DepthStencil = m_AutoDepth;
    m_TargetsDirty = true;
}

void CTaGpuDeviceBase::SetDefaultStates()
{
    memset(m_RenderStates, 0, sizeof(m_RenderStates));
    m_RenderStates[TA_GPU_RS_ZENABLE] = m_Parameters.EnableAutoDepthStencil ? TA_GPU_ZB_TRUE : TA_GPU_ZB_FALSE;
    m_RenderStates[TA_GPU_RS_FILLMODE] = TA_GPU_FILL_SOLID;
    m_RenderStates[TA_GPU_RS_ZWRITEENABLE] = 1;
    m_RenderStates[TA_GPU_RS_SRCBLEND] = TA_GPU_BLEND_ONE;
    m_RenderStates[TA_GPU_RS_DESTBLEND] = TA_GPU_BLEND_ZERO;
    m_RenderStates[TA_GPU_RS_CULLMODE] = TA_GPU_CULL_CCW;
    m_RenderStates[TA_GPU_RS_ZFUNC] = TA_GPU_CMP_LESSEQUAL;
    m_RenderStates[TA_GPU_RS_ALPHAFUNC] = TA_GPU_CMP_ALWAYS;
    m_RenderStates[TA_GPU_RS_STENCILFAIL] = TA_GPU_STENCILOP_KEEP;
    m_RenderStates[TA_GPU_RS_STENCILZFAIL] = TA_GPU_STENCILOP_KEEP;
    m_RenderStates[TA_GPU_RS_STENCILPASS] = TA_GPU_STENCILOP_KEEP;
    m_RenderStates[TA_GPU_RS_STENCILFUNC] = TA_GPU_CMP_ALWAYS;
    m_RenderStates[TA_GPU_RS_STENCILMASK] = 0xFFFFFFFFu;
    m_RenderStates[TA_GPU_RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
    m_RenderStates[TA_GPU_RS_LIGHTING] = 1;
    m_RenderStates[TA_GPU_RS_COLORWRITEENABLE] = 0xF;
    m_RenderStates[TA_GPU_RS_BLENDOP] = TA_GPU_BLENDOP_ADD;
    for (auto& sampler : m_SamplerStates)
    {
        memset(sampler, 0, sizeof(sampler));
        sampler[TA_GPU_SAMP_ADDRESSU] = sampler[TA_GPU_SAMP_ADDRESSV] = sampler[TA_GPU_SAMP_ADDRESSW] =
            TA_GPU_TADDRESS_WRAP;
        sampler[TA_GPU_SAMP_MAGFILTER] = sampler[TA_GPU_SAMP_MINFILTER] = TA_GPU_TEXF_POINT;
        sampler[TA_GPU_SAMP_MIPFILTER] = TA_GPU_TEXF_NONE;
    }
    memset(m_StageStates, 0, sizeof(m_StageStates));
    // Direct3D's defaults: stage 0 modulates texture and diffuse colour and
    // takes the texture's alpha; the other stages are off.
    for (uint32_t stage = 0; stage < TA_GPU_TEXTURE_STAGES; ++stage)
    {
        m_StageStates[stage][TA_GPU_TSS_COLOROP] = stage == 0 ? 4u : 1u;  // MODULATE, DISABLE
        m_StageStates[stage][TA_GPU_TSS_ALPHAOP] = stage == 0 ? 2u : 1u;  // SELECTARG1, DISABLE
        m_StageStates[stage][TA_GPU_TSS_COLORARG1] = m_StageStates[stage][TA_GPU_TSS_ALPHAARG1] = 2u;  // TEXTURE
        m_StageStates[stage][TA_GPU_TSS_COLORARG2] = m_StageStates[stage][TA_GPU_TSS_ALPHAARG2] = 1u;  // CURRENT
    }
    for (auto& matrix : m_Transforms)
    {
        memset(matrix, 0, sizeof(matrix));
        matrix[0] = matrix[5] = matrix[10] = matrix[15] = 1.0f;
    }
    m_Viewport = {0, 0, m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight, 0.0f, 1.0f};
    m_Scissor = {0, 0, int32_t(m_Parameters.BackBufferWidth), int32_t(m_Parameters.BackBufferHeight)};
    m_StatesDirty = m_SamplersDirty = m_TargetsDirty = true;
}

TaGpuResult CTaGpuDeviceBase::TestCooperativeLevel()
{
    Record("TestCooperativeLevel");
    switch (m_LossState)
    {
    case LOSS_LOST: m_LossState = LOSS_NOTRESET; return TA_GPU_ERR_DEVICELOST;
    case LOSS_NOTRESET: return TA_GPU_ERR_DEVICENOTRESET;
    default: return TA_GPU_OK;
    }
}

uint32_t CTaGpuDeviceBase::CountResetBlockers(std::string& names) const
{
    uint32_t count = 0;
    for (const CObjectCore* object : m_LiveObjects)
    {
        const CSurface* surface = dynamic_cast<const CSurface*>(object);
        bool heldDeviceSurface = surface && surface->m_DeviceOwned && surface->m_Refs > 1;
        if (object->BlocksReset() || heldDeviceSurface)
        {
            if (count++ < 8)
                names += (names.empty() ? "" : " ") + object->m_Name;
        }
    }
    return count;
}

TaGpuResult CTaGpuDeviceBase::Reset(STaGpuPresentParameters* parameters)
{
    if (!parameters)
        return TA_GPU_ERR_INVALIDCALL;
    Record("Reset %ux%u %s windowed=%d", parameters->BackBufferWidth, parameters->BackBufferHeight,
           TaGpuFormatName(parameters->BackBufferFormat), parameters->Windowed ? 1 : 0);
    if (m_LossState == LOSS_LOST)
    {
        m_LossState = LOSS_NOTRESET;
        return TA_GPU_ERR_DEVICELOST;
    }
    std::string names;
    uint32_t blockers = CountResetBlockers(names);
    if (blockers)
    {
        GpuError("GPU device: Reset refused while %u default-pool objects live (%s)", blockers, names.c_str());
        return TA_GPU_ERR_INVALIDCALL;
    }
    // The old back buffer and depth-stencil surface go; new ones are made
    // from the new parameters.
    for (CSurface* surface : {m_BackBuffer, m_AutoDepth})
        if (surface && surface->IsLive())
            surface->Release();
    m_BackBuffer = m_AutoDepth = nullptr;
    m_Parameters = *parameters;
    if (m_Parameters.BackBufferFormat == TA_GPU_FMT_UNKNOWN)
        m_Parameters.BackBufferFormat = TA_GPU_FMT_A8R8G8B8;
    for (auto& target : m_RenderTargets)
        target = nullptr;
    for (auto& texture : m_Textures)
        texture = nullptr;
    for (auto& stream : m_Streams)
        stream = SStream();
    m_Indices = nullptr;
    m_Declaration = nullptr;
    m_Program = nullptr;
    m_Fvf = 0;
    MakeDeviceSurfaces();
    SetDefaultStates();
    parameters->BackBufferWidth = m_Parameters.BackBufferWidth;
    parameters->BackBufferHeight = m_Parameters.BackBufferHeight;
    m_LossState = LOSS_NONE;
    return TA_GPU_OK;
}

void CTaGpuDeviceBase::SimulateDeviceLoss()
{
    Record("SimulateDeviceLoss");
    m_LossState = LOSS_LOST;
    // What lived in the default pool is gone with the device.
    for (CObjectCore* object : m_LiveObjects)
    {
        if (CVertexBuffer* vb = dynamic_cast<CVertexBuffer*>(object); vb && vb->m_Data.Pool == TA_GPU_POOL_DEFAULT)
        {
            std::fill(vb->m_Data.Bytes.begin(), vb->m_Data.Bytes.end(), 0);
            BackBuffer(vb->m_Data, false, false, 0, uint32_t(vb->m_Data.Bytes.size()));
        }
        else if (CIndexBuffer* ib = dynamic_cast<CIndexBuffer*>(object);
                 ib && ib->m_Data.Pool == TA_GPU_POOL_DEFAULT)
        {
            std::fill(ib->m_Data.Bytes.begin(), ib->m_Data.Bytes.end(), 0);
            BackBuffer(ib->m_Data, true, false, 0, uint32_t(ib->m_Data.Bytes.size()));
        }
        else if (CTexture* texture = dynamic_cast<CTexture*>(object);
                 texture && texture->m_Pool == TA_GPU_POOL_DEFAULT)
        {
            for (uint32_t level = 0; level < texture->m_Levels; ++level)
            {
                std::fill(texture->m_LevelBytes[level].begin(), texture->m_LevelBytes[level].end(), 0);
                if (!(texture->m_Usage & TA_GPU_USAGE_RENDERTARGET))
                    BackUploadLevel(*texture, level);
            }
        }
    }
}

TaGpuResult CTaGpuDeviceBase::Present()
{
    Record("Present");
    if (IsLost())
        return TA_GPU_ERR_DEVICELOST;
    BackPresent();
    ++m_FrameCount;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::BeginScene()
{
    Record("BeginScene");
    if (m_InScene)
        return TA_GPU_ERR_INVALIDCALL;
    m_InScene = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::EndScene()
{
    Record("EndScene");
    if (!m_InScene)
        return TA_GPU_ERR_INVALIDCALL;
    m_InScene = false;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetBackBuffer(uint32_t index, ITaGpuSurface** surface)
{
    if (!surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = nullptr;
    if (index != 0 || !m_BackBuffer)
        return TA_GPU_ERR_INVALIDCALL;
    Record("GetBackBuffer %u -> %s", index, m_BackBuffer->m_Name.c_str());
    m_BackBuffer->AddRef();
    *surface = m_BackBuffer;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetDepthStencilSurface(ITaGpuSurface** surface)
{
    if (!surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = m_DepthStencil;
    Record("GetDepthStencilSurface -> %s", ObjectName(m_DepthStencil));
    if (!m_DepthStencil)
        return TA_GPU_ERR_NOTAVAILABLE;
    m_DepthStencil->AddRef();
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetDeviceCaps(STaGpuCaps* caps)
{
    if (!caps)
        return TA_GPU_ERR_INVALIDCALL;
    caps->MaxTextureWidth = caps->MaxTextureHeight = 8192;
    caps->NumSimultaneousRTs = 4;
    caps->MaxStreams = TA_GPU_MAX_STREAMS;
    caps->MaxVertexShaderConst = 256;
    caps->MaxPrimitiveCount = 0xFFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->VertexShaderVersion = 0xFFFE0300;
    caps->PixelShaderVersion = 0xFFFF0300;
    return TA_GPU_OK;
}

// ---------------------------------------------------------------------------
// Creation.

TaGpuResult CTaGpuDeviceBase::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                                 ITaGpuVertexBuffer** buffer)
{
    if (!buffer)
        return TA_GPU_ERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || pool > TA_GPU_POOL_SYSTEMMEM || length > (1u << 30))
    {
        GpuError("GPU device: CreateVertexBuffer of %u bytes in pool %u refused", length, pool);
        return TA_GPU_ERR_INVALIDCALL;
    }
    CVertexBuffer* object = Make<CVertexBuffer>("vb", m_Counters[1]);
    object->m_Data.Bytes.assign(length, 0);
    object->m_Data.Usage = usage;
    object->m_Data.Pool = pool;
    object->m_Data.Fvf = fvf;
    BackBuffer(object->m_Data, false, true, 0, length);
    Record("CreateVertexBuffer %u usage=0x%x fvf=0x%x %s -> %s", length, usage, fvf, PoolName(pool),
           object->m_Name.c_str());
    *buffer = object;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::CreateIndexBuffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                                ITaGpuIndexBuffer** buffer)
{
    if (!buffer)
        return TA_GPU_ERR_INVALIDCALL;
    *buffer = nullptr;
    if (length == 0 || pool > TA_GPU_POOL_SYSTEMMEM || length > (1u << 30) ||
        (format != TA_GPU_FMT_INDEX16 && format != TA_GPU_FMT_INDEX32))
    {
        GpuError("GPU device: CreateIndexBuffer of %u bytes, format %u, pool %u refused", length, format, pool);
        return TA_GPU_ERR_INVALIDCALL;
    }
    CIndexBuffer* object = Make<CIndexBuffer>("ib", m_Counters[2]);
    object->m_Data.Bytes.assign(length, 0);
    object->m_Data.Usage = usage;
    object->m_Data.Pool = pool;
    object->m_Data.Format = format;
    BackBuffer(object->m_Data, true, true, 0, length);
    Record("CreateIndexBuffer %u usage=0x%x %s %s -> %s", length, usage, TaGpuFormatName(format), PoolName(pool),
           object->m_Name.c_str());
    *buffer = object;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                            uint32_t format, uint32_t pool, ITaGpuTexture** texture)
{
    if (!texture)
        return TA_GPU_ERR_INVALIDCALL;
    *texture = nullptr;
    bool renderTarget = (usage & TA_GPU_USAGE_RENDERTARGET) != 0;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || TaGpuFormatBytes(format) == 0 ||
        TaGpuFormatIsDepth(format) || pool > TA_GPU_POOL_SYSTEMMEM ||
        (renderTarget && (pool != TA_GPU_POOL_DEFAULT || TaGpuFormatIsCompressed(format))) ||
        ((usage & TA_GPU_USAGE_DYNAMIC) && pool == TA_GPU_POOL_MANAGED))
    {
        GpuError("GPU device: CreateTexture %ux%u %s usage 0x%x pool %u refused", width, height,
                 TaGpuFormatName(format), usage, pool);
        return TA_GPU_ERR_INVALIDCALL;
    }
    uint32_t chain = 1;
    while ((std::max(width, height) >> chain) > 0)
        ++chain;
    if (usage & TA_GPU_USAGE_AUTOGENMIPMAP)
        levels = chain;  // the lower levels are the device's to fill
    else if (levels == 0 || levels > chain)
        levels = chain;
    CTexture* object = Make<CTexture>("tex", m_Counters[3]);
    object->m_Width = width;
    object->m_Height = height;
    object->m_Levels = levels;
    object->m_Usage = usage;
    object->m_Format = format;
    object->m_Pool = pool;
    object->m_LevelBytes.resize(levels);
    for (uint32_t level = 0; level < levels; ++level)
        object->m_LevelBytes[level].assign(
            TaGpuLevelBytes(format, object->LevelWidth(level), object->LevelHeight(level)), 0);
    object->m_LevelSurfaces.assign(levels, nullptr);
    object->m_LevelLocked.assign(levels, false);
    BackCreateTexture(*object);
    Record("CreateTexture %ux%u levels=%u usage=0x%x %s %s -> %s", width, height, levels, usage,
           TaGpuFormatName(format), PoolName(pool), object->m_Name.c_str());
    *texture = object;
    return TA_GPU_OK;
}

static bool ValidMultiSample(uint32_t type)
{
    return type == TA_GPU_MULTISAMPLE_NONE || type == TA_GPU_MULTISAMPLE_2_SAMPLES ||
           type == TA_GPU_MULTISAMPLE_4_SAMPLES;
}

TaGpuResult CTaGpuDeviceBase::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t format,
                                                 uint32_t multiSample, uint32_t quality, bool lockable,
                                                 ITaGpuSurface** surface)
{
    if (!surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || TaGpuFormatBytes(format) == 0 ||
        TaGpuFormatIsDepth(format) || TaGpuFormatIsCompressed(format) || !ValidMultiSample(multiSample) ||
        (lockable && multiSample != TA_GPU_MULTISAMPLE_NONE))
    {
        GpuError("GPU device: CreateRenderTarget %ux%u %s x%u refused", width, height, TaGpuFormatName(format),
                 multiSample);
        return TA_GPU_ERR_INVALIDCALL;
    }
    CSurface* object = Make<CSurface>("rt", m_Counters[4]);
    object->m_Kind = SURFACE_RENDERTARGET;
    object->m_Width = width;
    object->m_Height = height;
    object->m_Format = format;
    object->m_Usage = TA_GPU_USAGE_RENDERTARGET;
    object->m_MultiSample = multiSample;
    object->m_Lockable = lockable;
    if (lockable)
        object->m_Bytes.assign(TaGpuLevelBytes(format, width, height), 0);
    BackCreateSurface(*object);
    Record("CreateRenderTarget %ux%u %s ms=%u lockable=%d -> %s", width, height, TaGpuFormatName(format), multiSample,
           lockable ? 1 : 0, object->m_Name.c_str());
    *surface = object;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::CreateDepthStencilSurface(uint32_t width, uint32_t height, uint32_t format,
                                                        uint32_t multiSample, uint32_t quality, bool discard,
                                                        ITaGpuSurface** surface)
{
    if (!surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || !TaGpuFormatIsDepth(format) ||
        !ValidMultiSample(multiSample))
    {
        GpuError("GPU device: CreateDepthStencilSurface %ux%u %s x%u refused", width, height,
                 TaGpuFormatName(format), multiSample);
        return TA_GPU_ERR_INVALIDCALL;
    }
    CSurface* object = Make<CSurface>("ds", m_Counters[5]);
    object->m_Kind = SURFACE_DEPTHSTENCIL;
    object->m_Width = width;
    object->m_Height = height;
    object->m_Format = format;
    object->m_Usage = TA_GPU_USAGE_DEPTHSTENCIL;
    object->m_MultiSample = multiSample;
    BackCreateSurface(*object);
    Record("CreateDepthStencilSurface %ux%u %s ms=%u -> %s", width, height, TaGpuFormatName(format), multiSample,
           object->m_Name.c_str());
    *surface = object;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, uint32_t format,
                                                          uint32_t pool, ITaGpuSurface** surface)
{
    if (!surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = nullptr;
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || TaGpuFormatBytes(format) == 0 ||
        TaGpuFormatIsDepth(format) || pool == TA_GPU_POOL_MANAGED || pool > TA_GPU_POOL_SYSTEMMEM)
    {
        GpuError("GPU device: CreateOffscreenPlainSurface %ux%u %s pool %u refused", width, height,
                 TaGpuFormatName(format), pool);
        return TA_GPU_ERR_INVALIDCALL;
    }
    CSurface* object = Make<CSurface>("plain", m_Counters[6]);
    object->m_Kind = SURFACE_PLAIN;
    object->m_Width = width;
    object->m_Height = height;
    object->m_Format = format;
    object->m_Pool = pool;
    object->m_Bytes.assign(TaGpuLevelBytes(format, width, height), 0);
    Record("CreateOffscreenPlainSurface %ux%u %s %s -> %s", width, height, TaGpuFormatName(format), PoolName(pool),
           object->m_Name.c_str());
    *surface = object;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::CreateVertexDeclaration(const STaGpuVertexElement* elements,
                                                      ITaGpuVertexDeclaration** declaration)
{
    if (!declaration || !elements)
        return TA_GPU_ERR_INVALIDCALL;
    *declaration = nullptr;
    std::vector<STaGpuVertexElement> list;
    for (int i = 0; elements[i].Stream != 0xFF; ++i)
    {
        const STaGpuVertexElement& e = elements[i];
        if (i >= TA_GPU_MAX_DECL_ELEMENTS || e.Stream >= TA_GPU_MAX_STREAMS || DeclTypeBytes(e.Type) == 0)
        {
            GpuError("GPU device: CreateVertexDeclaration refused at element %d", i);
            return TA_GPU_ERR_INVALIDCALL;
        }
        list.push_back(e);
    }
    CDeclaration* object = Make<CDeclaration>("decl", m_Counters[7]);
    object->m_Elements = list;
    if (m_Recording)
    {
        std::string text;
        for (const STaGpuVertexElement& e : list)
            text += " " + std::to_string(e.Stream) + ":" + std::to_string(e.Offset) + ":" + std::to_string(e.Type) +
                    ":" + std::to_string(e.Usage) + ":" + std::to_string(e.UsageIndex);
        Record("CreateVertexDeclaration%s -> %s", text.c_str(), object->m_Name.c_str());
    }
    *declaration = object;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::CreateQuery(uint32_t type, ITaGpuQuery** query)
{
    if (type != TA_GPU_QUERYTYPE_OCCLUSION && type != TA_GPU_QUERYTYPE_EVENT)
        return TA_GPU_ERR_NOTAVAILABLE;
    // A null out pointer asks whether the type is supported.
    if (!query)
        return TA_GPU_OK;
    CQuery* object = Make<CQuery>("query", m_QueryCounter);
    object->m_Type = type;
    Record("CreateQuery %u -> %s", type, object->m_Name.c_str());
    *query = object;
    return TA_GPU_OK;
}

// The uniforms a source declares, for back-ends that compile nothing: each
// "uniform <type> <name>[<n>];" in order of appearance.
static void ScanUniforms(const char* source, std::vector<SUniform>& uniforms)
{
    std::string text(source ? source : "");
    size_t at = 0;
    while ((at = text.find("uniform", at)) != std::string::npos)
    {
        bool word = (at == 0 || !(isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_'));
        at += 7;
        if (!word || at >= text.size() || !isspace((unsigned char)text[at]))
            continue;
        size_t end = text.find(';', at);
        if (end == std::string::npos)
            break;
        std::string declaration = text.substr(at, end - at);
        // The last identifier before an optional "[n]" is the name.
        size_t bracket = declaration.find('[');
        std::string head = declaration.substr(0, bracket);
        while (!head.empty() && isspace((unsigned char)head.back()))
            head.pop_back();
        size_t start = head.find_last_of(" \t\r\n");
        std::string name = start == std::string::npos ? head : head.substr(start + 1);
        bool known = false;
        for (const SUniform& u : uniforms)
            known |= u.Name == name;
        if (!name.empty() && !known)
        {
            SUniform uniform;
            uniform.Name = name;
            if (bracket != std::string::npos)
                uniform.Size = std::max(1, atoi(declaration.c_str() + bracket + 1));
            uniforms.push_back(uniform);
        }
        at = end;
    }
}

TaGpuResult CTaGpuDeviceBase::CreateProgram(const char* vertexSource, const char* pixelSource,
                                            ITaGpuProgram** program, TTaString<char>* errors)
{
    if (!program || !vertexSource || !pixelSource)
        return TA_GPU_ERR_INVALIDCALL;
    *program = nullptr;
    CProgram* object = Make<CProgram>("prog", m_ProgramCounter);
    std::string log;
    if (!BackCreateProgram(*object, vertexSource, pixelSource, log))
    {
        if (m_LogProgramErrors)
            GpuError("GPU device: program not built:\n%s", log.c_str());
        if (errors)
            *errors = log.c_str();
        object->Release();
        return TA_GPU_ERR_INVALIDCALL;
    }
    if (object->m_Uniforms.empty() && object->m_GLName == 0)
    {
        ScanUniforms(vertexSource, object->m_Uniforms);
        ScanUniforms(pixelSource, object->m_Uniforms);
    }
    Record("CreateProgram vs=%08x ps=%08x -> %s", uint32_t(CreateCRC32(vertexSource, int32_t(strlen(vertexSource)))),
           uint32_t(CreateCRC32(pixelSource, int32_t(strlen(pixelSource)))), object->m_Name.c_str());
    *program = object;
    return TA_GPU_OK;
}

// ---------------------------------------------------------------------------
// States.

TaGpuResult CTaGpuDeviceBase::SetRenderState(uint32_t state, uint32_t value)
{
    if (state >= TA_GPU_RS_COUNT)
        return TA_GPU_ERR_INVALIDCALL;
    const char* name = TaGpuRenderStateName(state);
    if (name)
        Record("SetRenderState %s %u", name, value);
    else
        Record("SetRenderState %u %u", state, value);
    m_RenderStates[state] = value;
    m_StatesDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetRenderState(uint32_t state, uint32_t* value)
{
    if (state >= TA_GPU_RS_COUNT || !value)
        return TA_GPU_ERR_INVALIDCALL;
    *value = m_RenderStates[state];
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    int slot = SamplerSlot(sampler);
    if (slot < 0 || type >= TA_GPU_SAMP_COUNT)
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetSamplerState %u %u %u", sampler, type, value);
    m_SamplerStates[slot][type] = value;
    m_SamplersDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value)
{
    int slot = SamplerSlot(sampler);
    if (slot < 0 || type >= TA_GPU_SAMP_COUNT || !value)
        return TA_GPU_ERR_INVALIDCALL;
    *value = m_SamplerStates[slot][type];
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= TA_GPU_TEXTURE_STAGES || type >= TA_GPU_TSS_COUNT)
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetTextureStageState %u %u %u", stage, type, value);
    m_StageStates[stage][type] = value;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value)
{
    if (stage >= TA_GPU_TEXTURE_STAGES || type >= TA_GPU_TSS_COUNT || !value)
        return TA_GPU_ERR_INVALIDCALL;
    *value = m_StageStates[stage][type];
    return TA_GPU_OK;
}

static int TransformSlot(uint32_t which)
{
    switch (which)
    {
    case TA_GPU_TS_WORLD: return 0;
    case TA_GPU_TS_VIEW: return 1;
    case TA_GPU_TS_PROJECTION: return 2;
    case TA_GPU_TS_TEXTURE0: return 3;
    default: return -1;
    }
}

TaGpuResult CTaGpuDeviceBase::SetTransform(uint32_t which, const float* matrix16)
{
    int slot = TransformSlot(which);
    if (slot < 0 || !matrix16)
        return TA_GPU_ERR_INVALIDCALL;
    if (m_Recording)
    {
        std::string text;
        char number[32];
        for (int i = 0; i < 16; ++i)
        {
            snprintf(number, sizeof(number), " %.9g", double(matrix16[i]));
            text += number;
        }
        Record("SetTransform %u%s", which, text.c_str());
    }
    memcpy(m_Transforms[slot], matrix16, sizeof(float) * 16);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetTransform(uint32_t which, float* matrix16)
{
    int slot = TransformSlot(which);
    if (slot < 0 || !matrix16)
        return TA_GPU_ERR_INVALIDCALL;
    memcpy(matrix16, m_Transforms[slot], sizeof(float) * 16);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetViewport(const STaGpuViewport* viewport)
{
    if (!viewport)
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetViewport %u %u %u %u %.9g %.9g", viewport->X, viewport->Y, viewport->Width, viewport->Height,
           double(viewport->MinZ), double(viewport->MaxZ));
    m_Viewport = *viewport;
    m_StatesDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetViewport(STaGpuViewport* viewport)
{
    if (!viewport)
        return TA_GPU_ERR_INVALIDCALL;
    *viewport = m_Viewport;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetScissorRect(const STaGpuRect* rect)
{
    if (!rect)
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetScissorRect %d %d %d %d", rect->Left, rect->Top, rect->Right, rect->Bottom);
    m_Scissor = *rect;
    m_StatesDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetScissorRect(STaGpuRect* rect)
{
    if (!rect)
        return TA_GPU_ERR_INVALIDCALL;
    *rect = m_Scissor;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    if (!data || start > 256 || count > 256 - start)
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetVertexShaderConstantF %u %u", start, count);
    memcpy(m_VSConstants + start * 4, data, count * 4 * sizeof(float));
    ++m_VSConstantsSerial;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    if (!data || start > 224 || count > 224 - start)
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetPixelShaderConstantF %u %u", start, count);
    memcpy(m_PSConstants + start * 4, data, count * 4 * sizeof(float));
    ++m_PSConstantsSerial;
    return TA_GPU_OK;
}

// ---------------------------------------------------------------------------
// Targets and clears.

TaGpuResult CTaGpuDeviceBase::SetRenderTarget(uint32_t index, ITaGpuSurface* surface)
{
    if (index >= 4 || !CheckObject("SetRenderTarget", surface))
        return TA_GPU_ERR_INVALIDCALL;
    CSurface* target = static_cast<CSurface*>(surface);
    if (target && (target->m_Kind == SURFACE_DEPTHSTENCIL || target->m_Kind == SURFACE_PLAIN ||
                   (target->m_Kind == SURFACE_LEVEL && !(target->m_Usage & TA_GPU_USAGE_RENDERTARGET))))
    {
        GpuError("GPU device: SetRenderTarget %u with %s, which is no render target", index, target->m_Name.c_str());
        return TA_GPU_ERR_INVALIDCALL;
    }
    if (index == 0 && !target)
    {
        // Render target 0 cannot be left empty.
        GpuError("GPU device: SetRenderTarget 0 with null refused");
        return TA_GPU_ERR_INVALIDCALL;
    }
    Record("SetRenderTarget %u %s", index, ObjectName(surface));
    m_RenderTargets[index] = target;
    m_TargetsDirty = true;
    if (index == 0)
    {
        m_Viewport = {0, 0, target->m_Width, target->m_Height, 0.0f, 1.0f};
        m_Scissor = {0, 0, int32_t(target->m_Width), int32_t(target->m_Height)};
        m_StatesDirty = true;
    }
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetRenderTarget(uint32_t index, ITaGpuSurface** surface)
{
    if (index >= 4 || !surface)
        return TA_GPU_ERR_INVALIDCALL;
    *surface = m_RenderTargets[index];
    Record("GetRenderTarget %u -> %s", index, ObjectName(m_RenderTargets[index]));
    if (!m_RenderTargets[index])
        return TA_GPU_ERR_NOTAVAILABLE;
    m_RenderTargets[index]->AddRef();
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetDepthStencilSurface(ITaGpuSurface* surface)
{
    if (!CheckObject("SetDepthStencilSurface", surface))
        return TA_GPU_ERR_INVALIDCALL;
    CSurface* target = static_cast<CSurface*>(surface);
    if (target && target->m_Kind != SURFACE_DEPTHSTENCIL)
    {
        GpuError("GPU device: SetDepthStencilSurface with %s, which is no depth-stencil surface",
                 target->m_Name.c_str());
        return TA_GPU_ERR_INVALIDCALL;
    }
    Record("SetDepthStencilSurface %s", ObjectName(surface));
    m_DepthStencil = target;
    m_TargetsDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::Clear(uint32_t rectCount, const STaGpuRect* rects, uint32_t flags, uint32_t color,
                                    float z, uint32_t stencil)
{
    Record("Clear %u 0x%x 0x%08x %.9g %u", rectCount, flags, color, double(z), stencil);
    if ((flags & (TA_GPU_CLEAR_ZBUFFER | TA_GPU_CLEAR_STENCIL)) && !m_DepthStencil)
        return TA_GPU_ERR_INVALIDCALL;
    if (IsLost())
        return TA_GPU_OK;
    STaGpuRect viewport = {int32_t(m_Viewport.X), int32_t(m_Viewport.Y), int32_t(m_Viewport.X + m_Viewport.Width),
                           int32_t(m_Viewport.Y + m_Viewport.Height)};
    z = std::clamp(z, 0.0f, 1.0f);
    if (rectCount == 0 || !rects)
    {
        BackClear(viewport, flags, color, z, stencil);
        return TA_GPU_OK;
    }
    for (uint32_t i = 0; i < rectCount; ++i)
    {
        STaGpuRect area = {std::max(rects[i].Left, viewport.Left), std::max(rects[i].Top, viewport.Top),
                           std::min(rects[i].Right, viewport.Right), std::min(rects[i].Bottom, viewport.Bottom)};
        if (area.Left < area.Right && area.Top < area.Bottom)
            BackClear(area, flags, color, z, stencil);
    }
    return TA_GPU_OK;
}

// ---------------------------------------------------------------------------
// Input and drawing.

TaGpuResult CTaGpuDeviceBase::SetTexture(uint32_t sampler, ITaGpuTexture* texture)
{
    int slot = SamplerSlot(sampler);
    if (slot < 0 || !CheckObject("SetTexture", texture))
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetTexture %u %s", sampler, ObjectName(texture));
    m_Textures[slot] = static_cast<CTexture*>(texture);
    m_SamplersDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetVertexDeclaration(ITaGpuVertexDeclaration* declaration)
{
    if (!CheckObject("SetVertexDeclaration", declaration))
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetVertexDeclaration %s", ObjectName(declaration));
    m_Declaration = static_cast<CDeclaration*>(declaration);
    m_Fvf = 0;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetFVF(uint32_t fvf)
{
    Record("SetFVF 0x%x", fvf);
    m_Fvf = fvf;
    m_FvfElements = FvfElements(fvf);
    if (fvf)
        m_Declaration = nullptr;
    return TA_GPU_OK;
}

const std::vector<STaGpuVertexElement>* CTaGpuDeviceBase::CurrentElements() const
{
    if (m_Declaration)
        return &m_Declaration->m_Elements;
    if (m_Fvf)
        return &m_FvfElements;
    return nullptr;
}

TaGpuResult CTaGpuDeviceBase::SetStreamSource(uint32_t stream, ITaGpuVertexBuffer* buffer, uint32_t offset,
                                              uint32_t stride)
{
    if (stream >= TA_GPU_MAX_STREAMS || !CheckObject("SetStreamSource", buffer))
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetStreamSource %u %s %u %u", stream, ObjectName(buffer), offset, stride);
    m_Streams[stream].Buffer = static_cast<CVertexBuffer*>(buffer);
    m_Streams[stream].Offset = buffer ? offset : 0;
    m_Streams[stream].Stride = buffer ? stride : 0;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetIndices(ITaGpuIndexBuffer* buffer)
{
    if (!CheckObject("SetIndices", buffer))
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetIndices %s", ObjectName(buffer));
    m_Indices = static_cast<CIndexBuffer*>(buffer);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetProgram(ITaGpuProgram* program)
{
    if (!CheckObject("SetProgram", program))
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetProgram %s", ObjectName(program));
    m_Program = static_cast<CProgram*>(program);
    m_SamplersDirty = true;
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetProgramFloats(int handle, const float* data, uint32_t floatCount)
{
    if (!m_Program || !data || handle < 0 || size_t(handle) >= m_Program->m_Uniforms.size())
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetProgramFloats %s %s %u", m_Program->m_Name.c_str(), m_Program->m_Uniforms[handle].Name.c_str(),
           floatCount);
    BackSetUniform(*m_Program, m_Program->m_Uniforms[handle], data, floatCount, false);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::SetProgramInts(int handle, const int32_t* data, uint32_t intCount)
{
    if (!m_Program || !data || handle < 0 || size_t(handle) >= m_Program->m_Uniforms.size())
        return TA_GPU_ERR_INVALIDCALL;
    Record("SetProgramInts %s %s %u", m_Program->m_Name.c_str(), m_Program->m_Uniforms[handle].Name.c_str(),
           intCount);
    BackSetUniform(*m_Program, m_Program->m_Uniforms[handle], data, intCount, true);
    return TA_GPU_OK;
}

bool CTaGpuDeviceBase::PrimitiveVertices(uint32_t type, uint32_t primitiveCount, uint32_t& vertices) const
{
    switch (type)
    {
    case TA_GPU_PT_POINTLIST: vertices = primitiveCount; break;
    case TA_GPU_PT_LINELIST: vertices = primitiveCount * 2; break;
    case TA_GPU_PT_LINESTRIP: vertices = primitiveCount ? primitiveCount + 1 : 0; break;
    case TA_GPU_PT_TRIANGLELIST: vertices = primitiveCount * 3; break;
    case TA_GPU_PT_TRIANGLESTRIP:
    case TA_GPU_PT_TRIANGLEFAN: vertices = primitiveCount ? primitiveCount + 2 : 0; break;
    default: return false;
    }
    return primitiveCount <= 0x1000000;
}

bool CTaGpuDeviceBase::CheckStreams(const char* call, uint32_t firstVertex, uint32_t vertexCount)
{
    const std::vector<STaGpuVertexElement>* elements = CurrentElements();
    if (!elements)
    {
        GpuError("GPU device: %s without a vertex declaration or vertex format", call);
        return false;
    }
    for (const STaGpuVertexElement& e : *elements)
    {
        const SStream& stream = m_Streams[e.Stream];
        if (!stream.Buffer)
        {
            GpuError("GPU device: %s reads stream %u, which has no buffer", call, e.Stream);
            return false;
        }
        uint64_t last = vertexCount == 0 || stream.Stride == 0 ? 0 : uint64_t(firstVertex) + vertexCount - 1;
        uint64_t end = stream.Offset + last * stream.Stride + e.Offset + uint64_t(DeclTypeBytes(e.Type));
        if (end > stream.Buffer->m_Data.Bytes.size())
        {
            GpuError("GPU device: %s reads %" PRIu64 " bytes of %s, which holds %zu", call, end,
                     stream.Buffer->m_Name.c_str(), stream.Buffer->m_Data.Bytes.size());
            return false;
        }
    }
    return true;
}

// The largest index of a run, for the range checks.
static uint32_t MaxIndex(const void* indices, uint32_t format, uint32_t count)
{
    uint32_t result = 0;
    if (format == TA_GPU_FMT_INDEX16)
    {
        const uint16_t* p = static_cast<const uint16_t*>(indices);
        for (uint32_t i = 0; i < count; ++i)
            result = std::max<uint32_t>(result, p[i]);
    }
    else
    {
        const uint32_t* p = static_cast<const uint32_t*>(indices);
        for (uint32_t i = 0; i < count; ++i)
            result = std::max(result, p[i]);
    }
    return result;
}

TaGpuResult CTaGpuDeviceBase::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t primitiveCount)
{
    Record("DrawPrimitive %s %u %u", PrimitiveName(type), startVertex, primitiveCount);
    SDraw draw;
    if (!PrimitiveVertices(type, primitiveCount, draw.VertexCount))
        return TA_GPU_ERR_INVALIDCALL;
    if (IsLost() || primitiveCount == 0)
        return TA_GPU_OK;
    if (!CheckStreams("DrawPrimitive", startVertex, draw.VertexCount))
        return TA_GPU_ERR_INVALIDCALL;
    draw.Type = type;
    draw.PrimitiveCount = primitiveCount;
    draw.StartVertex = startVertex;
    BackDraw(draw);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::DrawIndexedPrimitive(uint32_t type, int32_t baseVertex, uint32_t minIndex,
                                                   uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    Record("DrawIndexedPrimitive %s %d %u %u %u %u", PrimitiveName(type), baseVertex, minIndex, vertexCount,
           startIndex, primitiveCount);
    SDraw draw;
    if (!PrimitiveVertices(type, primitiveCount, draw.IndexCount))
        return TA_GPU_ERR_INVALIDCALL;
    if (IsLost() || primitiveCount == 0)
        return TA_GPU_OK;
    if (!m_Indices)
    {
        GpuError("GPU device: DrawIndexedPrimitive without an index buffer");
        return TA_GPU_ERR_INVALIDCALL;
    }
    uint32_t indexBytes = m_Indices->m_Data.Format == TA_GPU_FMT_INDEX16 ? 2 : 4;
    if ((uint64_t(startIndex) + draw.IndexCount) * indexBytes > m_Indices->m_Data.Bytes.size())
    {
        GpuError("GPU device: DrawIndexedPrimitive reads past the end of %s", m_Indices->m_Name.c_str());
        return TA_GPU_ERR_INVALIDCALL;
    }
    uint32_t maxIndex = MaxIndex(m_Indices->m_Data.Bytes.data() + size_t(startIndex) * indexBytes,
                                 m_Indices->m_Data.Format, draw.IndexCount);
    int64_t lastVertex = int64_t(maxIndex) + baseVertex;
    if (lastVertex < 0 || !CheckStreams("DrawIndexedPrimitive", 0, uint32_t(lastVertex) + 1))
        return TA_GPU_ERR_INVALIDCALL;
    draw.Type = type;
    draw.PrimitiveCount = primitiveCount;
    draw.Indexed = true;
    draw.BaseVertex = baseVertex;
    draw.StartIndex = startIndex;
    draw.VertexCount = uint32_t(lastVertex) + 1;
    draw.IndexFormat = m_Indices->m_Data.Format;
    BackDraw(draw);
    return TA_GPU_OK;
}

bool CTaGpuDeviceBase::CheckUserElements(const char* call, uint32_t stride)
{
    const std::vector<STaGpuVertexElement>* elements = CurrentElements();
    if (!elements)
    {
        GpuError("GPU device: %s without a vertex declaration or vertex format", call);
        return false;
    }
    for (const STaGpuVertexElement& e : *elements)
        if (e.Stream != 0 || e.Offset + DeclTypeBytes(e.Type) > int(stride))
        {
            GpuError("GPU device: %s with stride %u cannot feed element at stream %u offset %u", call, stride,
                     e.Stream, e.Offset);
            return false;
        }
    return true;
}

TaGpuResult CTaGpuDeviceBase::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices,
                                              uint32_t stride)
{
    Record("DrawPrimitiveUP %s %u %u", PrimitiveName(type), primitiveCount, stride);
    SDraw draw;
    if (!PrimitiveVertices(type, primitiveCount, draw.VertexCount) || (!vertices && primitiveCount) || stride == 0)
        return TA_GPU_ERR_INVALIDCALL;
    // Direct3D unbinds stream 0 after a user-memory draw.
    m_Streams[0] = SStream();
    if (IsLost() || primitiveCount == 0)
        return TA_GPU_OK;
    if (!CheckUserElements("DrawPrimitiveUP", stride))
        return TA_GPU_ERR_INVALIDCALL;
    draw.Type = type;
    draw.PrimitiveCount = primitiveCount;
    draw.UserVertices = vertices;
    draw.UserStride = stride;
    BackDraw(draw);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::DrawIndexedPrimitiveUP(uint32_t type, uint32_t minIndex, uint32_t vertexCount,
                                                     uint32_t primitiveCount, const void* indices,
                                                     uint32_t indexFormat, const void* vertices, uint32_t stride)
{
    Record("DrawIndexedPrimitiveUP %s %u %u %u %s %u", PrimitiveName(type), minIndex, vertexCount, primitiveCount,
           TaGpuFormatName(indexFormat), stride);
    SDraw draw;
    if (!PrimitiveVertices(type, primitiveCount, draw.IndexCount) || stride == 0 ||
        (indexFormat != TA_GPU_FMT_INDEX16 && indexFormat != TA_GPU_FMT_INDEX32) ||
        (primitiveCount && (!indices || !vertices)))
        return TA_GPU_ERR_INVALIDCALL;
    m_Streams[0] = SStream();
    m_Indices = nullptr;
    if (IsLost() || primitiveCount == 0)
        return TA_GPU_OK;
    if (!CheckUserElements("DrawIndexedPrimitiveUP", stride))
        return TA_GPU_ERR_INVALIDCALL;
    // The caller's vertex range bounds what may be read.
    uint32_t maxIndex = MaxIndex(indices, indexFormat, draw.IndexCount);
    if (uint64_t(maxIndex) >= uint64_t(minIndex) + vertexCount)
    {
        GpuError("GPU device: DrawIndexedPrimitiveUP index %u outside the vertex range %u + %u", maxIndex, minIndex,
                 vertexCount);
        return TA_GPU_ERR_INVALIDCALL;
    }
    draw.Type = type;
    draw.PrimitiveCount = primitiveCount;
    draw.Indexed = true;
    draw.VertexCount = maxIndex + 1;
    draw.UserVertices = vertices;
    draw.UserStride = stride;
    draw.UserIndices = indices;
    draw.IndexFormat = indexFormat;
    BackDraw(draw);
    return TA_GPU_OK;
}

// ---------------------------------------------------------------------------
// Copies.

TaGpuResult CTaGpuDeviceBase::StretchRect(ITaGpuSurface* source, const STaGpuRect* sourceRect,
                                          ITaGpuSurface* destination, const STaGpuRect* destinationRect,
                                          uint32_t filter)
{
    if (!source || !destination || !CheckObject("StretchRect", source) || !CheckObject("StretchRect", destination))
        return TA_GPU_ERR_INVALIDCALL;
    CSurface* from = static_cast<CSurface*>(source);
    CSurface* to = static_cast<CSurface*>(destination);
    STaGpuRect a = sourceRect ? *sourceRect : STaGpuRect{0, 0, int32_t(from->m_Width), int32_t(from->m_Height)};
    STaGpuRect b = destinationRect ? *destinationRect : STaGpuRect{0, 0, int32_t(to->m_Width), int32_t(to->m_Height)};
    Record("StretchRect %s %d %d %d %d %s %d %d %d %d %u", from->m_Name.c_str(), a.Left, a.Top, a.Right, a.Bottom,
           to->m_Name.c_str(), b.Left, b.Top, b.Right, b.Bottom, filter);
    auto inside = [](const STaGpuRect& r, const CSurface* s) {
        return r.Left >= 0 && r.Top >= 0 && r.Left < r.Right && r.Top < r.Bottom && r.Right <= int32_t(s->m_Width) &&
               r.Bottom <= int32_t(s->m_Height);
    };
    bool colourTarget = [](const CSurface* s) {
        return s->m_Kind == SURFACE_RENDERTARGET || s->m_Kind == SURFACE_BACKBUFFER ||
               (s->m_Kind == SURFACE_LEVEL && (s->m_Usage & TA_GPU_USAGE_RENDERTARGET));
    }(to);
    bool colourSource = from->m_Kind != SURFACE_DEPTHSTENCIL && from->m_Kind != SURFACE_PLAIN &&
                        !(from->m_Kind == SURFACE_LEVEL && !(from->m_Usage & TA_GPU_USAGE_RENDERTARGET));
    if (!inside(a, from) || !inside(b, to) || !colourTarget || !colourSource || from == to ||
        to->m_MultiSample != TA_GPU_MULTISAMPLE_NONE)
    {
        GpuError("GPU device: StretchRect from %s to %s refused", from->m_Name.c_str(), to->m_Name.c_str());
        return TA_GPU_ERR_INVALIDCALL;
    }
    if (!IsLost())
        BackStretch(*from, a, *to, b, filter);
    return TA_GPU_OK;
}

TaGpuResult CTaGpuDeviceBase::GetRenderTargetData(ITaGpuSurface* renderTarget, ITaGpuSurface* destination)
{
    if (!renderTarget || !destination || !CheckObject("GetRenderTargetData", renderTarget) ||
        !CheckObject("GetRenderTargetData", destination))
        return TA_GPU_ERR_INVALIDCALL;
    CSurface* from = static_cast<CSurface*>(renderTarget);
    CSurface* to = static_cast<CSurface*>(destination);
    Record("GetRenderTargetData %s %s", from->m_Name.c_str(), to->m_Name.c_str());
    bool source = from->m_Kind == SURFACE_RENDERTARGET || from->m_Kind == SURFACE_BACKBUFFER ||
                  (from->m_Kind == SURFACE_LEVEL && (from->m_Usage & TA_GPU_USAGE_RENDERTARGET));
    if (!source || to->m_Kind != SURFACE_PLAIN || to->m_Pool != TA_GPU_POOL_SYSTEMMEM ||
        from->m_Width != to->m_Width || from->m_Height != to->m_Height || from->m_Format != to->m_Format)
    {
        GpuError("GPU device: GetRenderTargetData from %s to %s refused", from->m_Name.c_str(), to->m_Name.c_str());
        return TA_GPU_ERR_INVALIDCALL;
    }
    if (IsLost())
        return TA_GPU_ERR_DEVICELOST;
    BackReadSurface(*from, to->m_Bytes.data());
    return TA_GPU_OK;
}

void CTaGpuDeviceBase::BeginEvent(uint32_t colour, const char* name)
{
    Record("BeginEvent 0x%08x %s", colour, name ? name : "");
    ++m_EventDepth;
    BackEvent(name ? name : "");
}

void CTaGpuDeviceBase::EndEvent()
{
    Record("EndEvent");
    if (m_EventDepth == 0)
        return;
    --m_EventDepth;
    BackEvent(nullptr);
}

}  // namespace ta_gpu
