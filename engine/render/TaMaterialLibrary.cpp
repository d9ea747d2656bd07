/*
 * Parses an SML tree and fills four parallel material arrays from it, which the name and index
 * look-ups then read. A load checks the new tree before it releases the old materials, and release
 * is shared with the destructor. The manager half registers the library files and passes on the
 * textures of the light pre-pass renderer.
 */
#include "render/TaMaterialLibrary.h"

#include "core/TaId.h"
#include "files/TaFilePath.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "render/TaLightPrePassRenderer.h"

namespace
{

// A material of that kind read from the node and appended; it stays in the
// library whatever its load answers.
template <class M>
void AppendLoaded(CTaArray<CTaMaterial*>& materials, CTaScriptTreeNode* node)
{
    CTaMaterial* material = new M;
    material->LoadFromStream(node);
    // Adding even after a failed load keeps the arrays aligned: if the second of three nodes fails
    // as a shadow material, the third still lands at index 2 in the four arrays.
    materials.Add(material);
}

} // namespace

// ---------------------------------------------------------------------------
// CTaMaterialLibrary

CTaMaterialLibrary::CTaMaterialLibrary(const CTaIdentifier& id)
    : CTaResource(id, TAID::GetSingleton()->resource_type_material_library, e_status_unloaded)
{
}

CTaMaterialLibrary::~CTaMaterialLibrary() { ReleaseResource(); }

bool CTaMaterialLibrary::LoadResourceFromFileHandle(CTaFileHandle* handle)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerSML serializer;
    if (!handle || !serializer.LoadSmlFromFileHandle(tree, handle) || !tree.GetRootNode())
        return false;
    // The old materials go only once the new tree has a root, so a null handle or failed parse
    // leaves the library as it was. After this, material pointers fetched earlier are dangling.
    ReleaseResource();
    CTaScriptTreeNode* root = tree.GetRootNode();
    const int count = root->GetChildCount();
    // A root without children still counts as a successful load and leaves the arrays empty.
    if (count > 0)
    {
        m_aMaterials = CTaArray<CTaMaterial*>(count);
        m_aMaterialsShadow = CTaArray<CTaMaterial*>(count);
        m_aMaterialsNormalDepth = CTaArray<CTaMaterial*>(count);
        m_aMaterialsLightPrePassFinal = CTaArray<CTaMaterial*>(count);
    }
    for (int i = 0; i < count; ++i)
    {
        CTaScriptTreeNode* node = root->GetChild(i);
        AppendLoaded<CTaMaterial>(m_aMaterials, node);
        AppendLoaded<CTaMaterialShadow>(m_aMaterialsShadow, node);
        AppendLoaded<CTaMaterialNormalDepth>(m_aMaterialsNormalDepth, node);
        AppendLoaded<CTaMaterialLightPrePassFinal>(m_aMaterialsLightPrePassFinal, node);
    }
    return true;
}

void CTaMaterialLibrary::ReleaseResource()
{
    for (CTaArray<CTaMaterial*>* materials :
         {&m_aMaterials, &m_aMaterialsShadow, &m_aMaterialsNormalDepth, &m_aMaterialsLightPrePassFinal})
    {
        // Deleting needs the stored pointers, so it comes before the slots are freed.
        materials->DeleteAll();
        materials->Deallocate();
    }
}

void CTaMaterialLibrary::GetResourceMemoryUsage(int& main, int& other) const
{
    main = 4;
    for (const CTaArray<CTaMaterial*>* materials :
         {&m_aMaterials, &m_aMaterialsShadow, &m_aMaterialsNormalDepth, &m_aMaterialsLightPrePassFinal})
    {
        // Capacity counts, not the number in use: with 3 slots in each of the four arrays, the
        // total is 4 + 4 * 12 = 52 before the materials' own usage.
        main += 4 * materials->GetCapacity();
        for (const CTaMaterial* material : *materials)
            main += material->GetMemoryUsage();
    }
    other = 0;
}

CTaMaterial* CTaMaterialLibrary::Find(const CTaArray<CTaMaterial*>& materials, const char* name)
{
    if (!name)
        return nullptr;
    // The load does not reject duplicate names, so a later material of the same name can be
    // reached by index only.
    for (CTaMaterial* material : materials)
        if (material->GetName() == name)
            return material;
    return nullptr;
}

// ---------------------------------------------------------------------------
// CTaMaterialManager

void CTaMaterialManager::Initialize(const TTaString<char>& resourcePath, const TTaString<char>& bigFilePath)
{
    (void)bigFilePath;
    SetIdentifier(TAID::GetSingleton()->resource_type_material_library);
    CTaResourceManagerManager::GetInstance()->AddManager(this);
    ScanForFileType(resourcePath, "materials");
}

CTaMaterialLibrary* CTaMaterialManager::CreateEmptyObject(const TTaString<char>& path)
{
    return new CTaMaterialLibrary(CTaIdentifier(CTaFilePath(path, false).getFileName()));
}

// Registering a direct renderer clears m_pSceneRenderer, so this getter and the two below then
// return null.
ITaGpuTexture* CTaMaterialManager::GetNormalTexture() const
{
    return m_pSceneRenderer ? m_pSceneRenderer->GetNormalTexture() : nullptr;
}

ITaGpuTexture* CTaMaterialManager::GetDepthTexture() const
{
    return m_pSceneRenderer ? m_pSceneRenderer->GetDepthTexture() : nullptr;
}

ITaGpuTexture* CTaMaterialManager::GetLightTexture() const
{
    return m_pSceneRenderer ? m_pSceneRenderer->GetLightTexture() : nullptr;
}
