// Material libraries: each ".materials" file of the resource folder is one
// CTaMaterialLibrary resource, found by its file name without folder and
// extension. Loading reads the file as an SML script tree and builds, for
// every child of the root in order, the four materials of TaMaterial.h; the
// i-th entry of each of the four arrays comes from the i-th node.
//
// CTaMaterialManager registers the libraries, and is where the 3D node
// registers the scene renderer (light pre-pass, or the direct slot) and the
// shadow renderer, whose G-buffer, light-buffer and shadow-map textures the
// materials bind. No renderer is owned. A library owns its materials;
// materials hold no device object. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "core/TaString.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "platform/gpu/TaGpuDevice.h"
#include "render/TaMaterial.h"

class CTaDirectRenderer;
class CTaLightPrePassRenderer;
class CTaShadowRenderer;

class CTaMaterialLibrary : public CTaResource
{
public:
    explicit CTaMaterialLibrary(const CTaIdentifier& id);
    ~CTaMaterialLibrary() override;

    // ---- resource ----
    bool LoadResourceFromFileHandle(CTaFileHandle* handle) override;
    // Deletes every material and frees the arrays.
    void ReleaseResource() override;
    EResourceType ResourceType() const override { return StaticResourceType(); }
    const char* ResourceDescription() const override { return StaticResourceDescription(); }
    // 4, 4 per reserved slot of each array and the materials' usage; 0.
    void GetResourceMemoryUsage(int& main, int& other) const override;
    static EResourceType StaticResourceType() { return e_resource_type_material_library; }
    static const char* StaticResourceDescription() { return GetResourceTypeName(e_resource_type_material_library); }

    // The first material of that array named exactly `name`, else null.
    CTaMaterial* FindMaterial(const char* name) const { return Find(m_aMaterials, name); }
    CTaMaterial* FindMaterialShadow(const char* name) const { return Find(m_aMaterialsShadow, name); }
    CTaMaterial* FindMaterialNormalDepth(const char* name) const { return Find(m_aMaterialsNormalDepth, name); }
    CTaMaterial* FindMaterialLightPrePassFinal(const char* name) const
    {
        return Find(m_aMaterialsLightPrePassFinal, name);
    }

    int GetMaterialCount() const { return m_aMaterials.GetCount(); }
    // 0 <= index < count is the caller's duty.
    CTaMaterial* GetMaterial(int index) const { return m_aMaterials[index]; }
    CTaMaterial* GetMaterialShadow(int index) const { return m_aMaterialsShadow[index]; }
    CTaMaterial* GetMaterialNormalDepth(int index) const { return m_aMaterialsNormalDepth[index]; }
    CTaMaterial* GetMaterialLightPrePassFinal(int index) const { return m_aMaterialsLightPrePassFinal[index]; }

private:
    static CTaMaterial* Find(const CTaArray<CTaMaterial*>& materials, const char* name);

    CTaArray<CTaMaterial*> m_aMaterials;
    CTaArray<CTaMaterial*> m_aMaterialsShadow;
    CTaArray<CTaMaterial*> m_aMaterialsNormalDepth;
    CTaArray<CTaMaterial*> m_aMaterialsLightPrePassFinal;
};

class CTaMaterialManager : public CTaResourceManager<CTaMaterialLibrary, CTaMaterialManager>,
                           public CTaSingleton<CTaMaterialManager>
{
    friend class CTaSingleton<CTaMaterialManager>;

public:
    ~CTaMaterialManager() override = default;

    // Takes the identifier "resource_type_material_library", registers with
    // the resource-manager manager and registers every ".materials" file
    // below the resource path. Libraries come from loose files: the big-file
    // path has no effect.
    void Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath);
    // An unloaded library named after the file without folder and extension.
    static CTaMaterialLibrary* CreateEmptyObject(const TTaString<char>& path);
    int GetMaterialLibraryCount() const { return GetCount(); }
    // The registered library, loaded on its first look-up; null when none.
    CTaMaterialLibrary* FindMaterialLibrary(const CTaIdentifier& id) { return Find(id); }

    void SetShadowRenderer(CTaShadowRenderer* renderer) { m_pShadowRenderer = renderer; }
    CTaShadowRenderer* GetShadowRenderer() const { return m_pShadowRenderer; }
    // Each clears the other scene renderer.
    void SetSceneRenderer(CTaLightPrePassRenderer* renderer)
    {
        m_pSceneRenderer = renderer;
        m_pDirectRenderer = nullptr;
    }
    void SetSceneRenderer(CTaDirectRenderer* renderer)
    {
        m_pDirectRenderer = renderer;
        m_pSceneRenderer = nullptr;
    }
    CTaLightPrePassRenderer* GetSceneRenderer() const { return m_pSceneRenderer; }
    CTaDirectRenderer* GetDirectRenderer() const { return m_pDirectRenderer; }

    // The scene renderer's G-buffer targets 0 (normal and shininess) and 1
    // (depth) and its light buffer; null without a scene renderer.
    ITaGpuTexture* GetNormalTexture() const;
    ITaGpuTexture* GetDepthTexture() const;
    ITaGpuTexture* GetLightTexture() const;

private:
    CTaMaterialManager() = default;

    CTaShadowRenderer* m_pShadowRenderer = nullptr;
    CTaLightPrePassRenderer* m_pSceneRenderer = nullptr;
    CTaDirectRenderer* m_pDirectRenderer = nullptr;
};
