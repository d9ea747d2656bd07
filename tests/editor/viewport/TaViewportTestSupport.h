// Helpers of the viewport tests: the display driver and the primitives on a
// back-end with a 64 x 64 display window, a current camera at one world unit
// per pixel (origin at the picture's centre, y up, z from -50 to 50 onto
// depth 0 to 1) whose viewport is the picture, and an editor level with the
// 2D and 3D dummies, spheres and cameras. The editor's tests run on the
// recording back-end; the fixture puts it back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../TaEditorTestSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaDummyAABB2.h"
#include "objects/TaDummySphere.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "render/TaPrimitiveTestSupport.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

namespace ta_editor_test
{

constexpr int kViewSize = 64;

class ViewportFixture : public ta_render_test::PrimitiveFixture
{
protected:
    void StartViewport(ETaRenderBackEnd backEnd)
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
        StartPrimitives(backEnd, kViewSize, kViewSize);
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        registry->Release();
        registry->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        Layers()->DestroyAllLayers();
        Layers()->Initialize();
        CTaDummyAABB2Manager::GetInstance()->Initialize();
        CTaDummySphereManager::GetInstance()->Initialize();
        CTaCameraManager::GetInstance()->Initialize();
        CTaGlobalSettings::GetInstance()->SetShowDebugInfo(true);
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        SetPixelCamera(kViewSize, kViewSize);
        m_camera->SetViewport(float(kViewSize), float(kViewSize));
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
        g_EditorInterface.SetLocalModification(false);
    }
    void TearDown() override
    {
        g_Selection.Clear(true);
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        for (auto it = m_free.rbegin(); it != m_free.rend(); ++it)
            (*it)();
        m_free.clear();
        CTaCameraManager::GetInstance()->Release();
        CTaDummySphereManager::GetInstance()->Release();
        CTaDummyAABB2Manager::GetInstance()->Release();
        Layers()->Release();
        Layers()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
        g_EditorInterface.SetModifier(ITaEditorInterface::e_modifier_none);
        g_EditorInterface.SetLocalModification(true);
        PrimitiveFixture::TearDown();
        TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
    }

    static CTaLayerManager* Layers() { return CTaLayerManager::GetInstance(); }
    static CTaEditorObjectManager* Objects() { return CTaEditorObjectManager::GetInstance(); }
    static CTaLayer* Default() { return Layers()->FindLayer(TAID::GetSingleton()->layer_default); }

    // A 2D box centred at (x, y) with half side `half`, registered in the editor.
    CTaDummyAABB2* Box(const char* name, float x, float y, float half)
    {
        CTaDummyAABB2* box = CTaDummyAABB2Manager::GetInstance()->CreateDummyAABB2(
            TAID::GetSingleton()->global, CTaIdentifier(name), Default(), true, CTaVector3(x, y, 0),
            CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaAABB2(CTaVector2(-half, -half), CTaVector2(half, half)));
        Objects()->AddObjectInEditor(box);
        return box;
    }
    // A dummy sphere at the position, registered in the editor.
    CTaDummySphere* Sphere(const char* name, const CTaVector3& at)
    {
        CTaDummySphere* sphere = CTaDummySphereManager::GetInstance()->CreateDummySphere(
            TAID::GetSingleton()->global, CTaIdentifier(name), Default(), true, at, CTaEulerAngles(0, 0, 0),
            CTaVector3(1, 1, 1));
        Objects()->AddObjectInEditor(sphere);
        return sphere;
    }
    static CTaPickableObject* HandleOf(CTaObject* object) { return Objects()->GetPickableFromObject(object); }

    std::vector<std::function<void()>> m_free;
};

} // namespace ta_editor_test
