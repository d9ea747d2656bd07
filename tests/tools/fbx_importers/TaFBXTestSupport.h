// Shared pieces of the FBX scene layer tests: a manager that goes with the
// test, loading a file through the layer, and the folder of Debian's
// assimp-testmodels FBX scenes.
#pragma once

#include "TaFBXScene/TaFBXManager.h"
#include "TaFBXScene/TaFBXMatrix.h"
#include "TaFBXScene/TaFBXScene.h"
#include "TaFBXScene/TaFBXSceneImporter.h"

#include <gtest/gtest.h>

#include <string>

namespace ta_fbx_test
{
// The folder of the FBX test scenes; a missing folder fails the tests that use
// it (the package belongs to the set-up).
inline std::string ModelsFolder()
{
    return TA_ASSIMP_MODELS_DIR;
}

inline std::string ModelPath(const std::string& name)
{
    return ModelsFolder() + "/" + name;
}

inline void ExpectVectorNear(const CTaFBXVector4& v, double x, double y, double z, double tolerance = 1e-12)
{
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
}

// A manager for the length of a test.
class CScopedManager
{
public:
    CScopedManager() : m_pManager(CTaFBXManager::Create()) {}
    ~CScopedManager()
    {
        if (m_pManager)
            m_pManager->Destroy();
    }
    CScopedManager(const CScopedManager&) = delete;
    CScopedManager& operator=(const CScopedManager&) = delete;

    CTaFBXManager* Get() const { return m_pManager; }
    CTaFBXManager* operator->() const { return m_pManager; }

private:
    CTaFBXManager* m_pManager;
};

// Loads a file into a new scene of the manager; null (with the importer's
// status text in `error`) when Initialize or Import fails.
inline CTaFBXScene* LoadScene(CTaFBXManager* manager, const std::string& path, std::string* error = nullptr)
{
    CTaFBXScene* scene = CTaFBXScene::Create(manager, "Scene");
    CTaFBXSceneImporter* importer = CTaFBXSceneImporter::Create(manager, "");
    const bool loaded = importer->Initialize(path.c_str(), -1, manager->GetIOSettings()) && importer->Import(scene);
    if (!loaded && error)
        *error = importer->GetStatus().GetErrorString();
    importer->Destroy();
    if (!loaded)
    {
        scene->Destroy();
        return nullptr;
    }
    return scene;
}
} // namespace ta_fbx_test
