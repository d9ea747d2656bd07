// The fixture of the object-kind tests: the layer manager with its two
// layers and every object-kind manager initialised, all released again
// after each test, and small helpers to build nodes and read names.
#pragma once

#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerSML.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummyAABB3.h"
#include "objects/TaDummyCircle.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPointManager.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaRuler.h"
#include "objects/TaSpline2.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ta_objects_test
{

// A node on the stack that deletes its subtree when it goes.
class CNode : public CTaScriptTreeNode
{
public:
    explicit CNode(const CTaIdentifier& identifier) : CTaScriptTreeNode(identifier) {}
    CNode(const char* identifier, std::vector<std::pair<const char*, const char*>> attributes)
        : CTaScriptTreeNode(CTaIdentifier(identifier))
    {
        for (const auto& [name, value] : attributes)
            AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(name), value));
    }
    ~CNode() override { Empty(); }
};

// A heap node for a parent to own.
inline CTaScriptTreeNode* NewNode(const char* identifier, std::vector<std::pair<const char*, const char*>> attributes)
{
    CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier(identifier));
    for (const auto& [name, value] : attributes)
        node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(name), value));
    return node;
}

// The root of a prefab file of the current save version in the tree, with
// an empty object list: the list, for the test's object nodes.
inline CTaScriptTreeNode* NewPrefabObjectList(CTaScriptTree& tree)
{
    CTaScriptTreeNode* root = tree.CreateRootNode(TAID::GetSingleton()->prefab);
    root->AddAttribute(CTaScriptTreeAttribute(TAID::GetSingleton()->engine_save_ver, CTaPrefabResource::SAVE_VERSION));
    CTaScriptTreeNode* objects = new CTaScriptTreeNode(TAID::GetSingleton()->object_list);
    root->AddChild(objects);
    return objects;
}

// The prefab manager started and a fresh resource manager holding the
// prefab "<name>" read from a file of the one object node (registered as
// "<name>.prefab"); null when the file does not load. StopPrefabs undoes it.
inline CTaPrefabResource* StartOneObjectPrefab(const char* name, CTaScriptTreeNode* objectNode)
{
    CTaPrefabManager::GetInstance()->Initialize();
    CTaPrefabResourceManager::DeleteInstance();
    CTaScriptTree tree;
    NewPrefabObjectList(tree)->AddChild(objectNode);
    CTaPrefabResource* resource = new CTaPrefabResource(CTaIdentifier(name));
    if (!resource->LoadFromStream(tree.GetRootNode()))
    {
        delete resource;
        return nullptr;
    }
    CTaPrefabResourceManager::GetInstance()->AddPrefabResource(resource, (std::string(name) + ".prefab").c_str());
    return resource;
}

// An instance of the prefab in the pool and layer, added into the engine.
inline CTaPrefab* NewPrefabInstance(const CTaIdentifier& pool, const char* name, const char* prefab, CTaLayer* layer)
{
    CTaPrefab* instance = CTaPrefabManager::GetInstance()->CreatePrefab(
        pool, CTaIdentifier(name), CTaIdentifier(prefab), layer, CTaVector3(1, 1, 0), CTaEulerAngles(0, 0, 0),
        CTaVector3(1, 1, 1));
    if (instance)
        instance->AddObjectIntoEngine();
    return instance;
}

// The pool's instances, the prefab manager and the resource manager gone.
inline void StopPrefabs(const CTaIdentifier& pool)
{
    CTaPrefabManager::GetInstance()->Clear(pool);
    CTaPrefabManager::GetInstance()->Release();
    CTaPrefabResourceManager::GetInstance()->Release();
    CTaPrefabResourceManager::DeleteInstance();
}

// The tree written as XML and as SML and read back, check called on each
// read root with "XML" or "SML"; the XML text is returned.
inline std::string CheckXmlAndSmlRoundTrips(CTaScriptTree& tree,
                                            const std::function<void(CTaScriptTreeNode*, const char*)>& check)
{
    CTaScriptTreeSerializerXML xml;
    TTaString<char> text;
    EXPECT_TRUE(xml.Dump(tree, text));
    CTaScriptTree fromXml;
    EXPECT_TRUE(xml.Parse(fromXml, text));
    check(fromXml.GetRootNode(), "XML");
    CTaScriptTreeSerializerSML sml;
    CTaArray<unsigned char> image;
    EXPECT_TRUE(sml.SaveSmlToImage(tree, false, image));
    CTaScriptTree fromSml;
    EXPECT_TRUE(sml.LoadSmlFromMemory(fromSml, image.GetData(), unsigned(image.GetCount())));
    check(fromSml.GetRootNode(), "SML");
    return text.GetText();
}

// The registered text of an object's identifier.
inline std::string NameOf(const CTaManaged* object)
{
    return object ? std::string(object->GetIdentifier().DebugString().GetText()) : std::string("<null>");
}

// The attribute names of a node, in order.
inline std::vector<std::string> AttributeNames(const CTaScriptTreeNode& node)
{
    std::vector<std::string> names;
    for (int i = 0; i < node.GetAttributeCount(); ++i)
        names.push_back(node.GetAttribute(i).GetIdentifier().DebugString().GetText());
    return names;
}

inline std::vector<CTaPooledObjectManager*> AllKindManagers()
{
    return {CTaDummyAABB2Manager::GetInstance(), CTaDummyAABB3Manager::GetInstance(),
            CTaDummyCircleManager::GetInstance(), CTaDummySphereManager::GetInstance(),
            CTaRulerManager::GetInstance(),      CTaSpline2Manager::GetInstance(),
            CTaPointManager::GetInstance(),      CTaCameraManager::GetInstance(),
            CTaEntity3Manager::GetInstance(),    CTaLightManager::GetInstance()};
}

// A fresh registry with the global pool on top, the default layers and every
// kind's manager started; and their release, in the reverse order.
inline void StartObjectManagers()
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    registry->Release();
    registry->SetTopPoolIdentifier(TAID::GetSingleton()->global);
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaLayerManager::GetInstance()->Initialize();
    for (CTaPooledObjectManager* manager : AllKindManagers())
        manager->Initialize();
}

inline void StopObjectManagers()
{
    for (CTaPooledObjectManager* manager : AllKindManagers())
        manager->Release();
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaPooledObjectManagerManager::GetInstance()->Release();
}

class ObjectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectManagers();
    }
    void TearDown() override
    {
        StopObjectManagers();
    }

    static CTaPooledObjectManagerManager* Registry() { return CTaPooledObjectManagerManager::GetInstance(); }
    static const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }
    static const TAID* Id() { return TAID::GetSingleton(); }
    static CTaLayer* DefaultLayer() { return CTaLayerManager::GetInstance()->FindLayer(Id()->layer_default); }
    static CTaLayer* GuiLayer() { return CTaLayerManager::GetInstance()->FindLayer(CTaIdentifier("layer_gui")); }
    static int CountIn(const CTaPooledObjectManager* manager, const CTaIdentifier& pool)
    {
        const CTaObjectPool* found = manager->FindPool(pool);
        return found ? found->GetObjects().GetCount() : 0;
    }

    static CTaDummyAABB2Manager* Boxes2() { return CTaDummyAABB2Manager::GetInstance(); }
    static CTaDummyAABB3Manager* Boxes3() { return CTaDummyAABB3Manager::GetInstance(); }
    static CTaDummyCircleManager* Circles() { return CTaDummyCircleManager::GetInstance(); }
    static CTaDummySphereManager* Spheres() { return CTaDummySphereManager::GetInstance(); }
    static CTaRulerManager* Rulers() { return CTaRulerManager::GetInstance(); }
    static CTaSpline2Manager* Splines() { return CTaSpline2Manager::GetInstance(); }
    static CTaPointManager* Points() { return CTaPointManager::GetInstance(); }
    static CTaCameraManager* Cameras() { return CTaCameraManager::GetInstance(); }

    // Placement shortcuts.
    static CTaVector3 At(float x, float y, float z) { return CTaVector3(x, y, z); }
    static CTaEulerAngles NoTurn() { return CTaEulerAngles(0.0f, 0.0f, 0.0f); }
    static CTaVector3 Unit() { return CTaVector3(1.0f, 1.0f, 1.0f); }
    static CTaAABB2 Box2() { return CTaAABB2(CTaVector2(-1.0f, -1.0f), CTaVector2(1.0f, 1.0f)); }
    static CTaAABB3 Box3() { return CTaAABB3(CTaVector3(-1.0f, -1.0f, -1.0f), CTaVector3(1.0f, 1.0f, 1.0f)); }
    static CTaRGBA<float> White() { return CTaRGBA<float>(1.0f, 1.0f, 1.0f, 1.0f); }
};

} // namespace ta_objects_test
