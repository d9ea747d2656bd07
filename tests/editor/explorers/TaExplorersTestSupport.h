// The explorers' tests: a small level made by the test (lights, dummy
// spheres, an attached sphere, a path with two points, a prefab instance
// with a member) registered in the editor as a load does, and helpers that
// read the trees.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include <string>
#include <vector>

#include "../objects/TaEditorObjectsTestSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "explorers/QTaItemExplorerModel.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPrefab.h"
#include "objects/TaPrefabManager.h"
#include "physics/TaCollisionSegment.h"
#include "physics/TaCollisionShape.h"
#include "properties/QTaPropertySheets.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "undo/TaEditorActionManager.h"

namespace ta_editor_test
{

inline QTaExplorerManager* Explorers() { return QTaExplorerManager::GetInstance(); }
inline CTaEditorObjectManager* EditorObjects() { return CTaEditorObjectManager::GetInstance(); }
inline CTaEditorActionManager* EditorActions() { return CTaEditorActionManager::GetInstance(); }

// The two rows of a name (object row, scene row); nulls when it has none.
inline QTaItemExplorer* ObjectRow(const char* name)
{
    CTaArray<QTaItemExplorer*> rows;
    return Explorers()->FindItemInMap(name, rows) && rows.GetCount() > 0 ? rows[0] : nullptr;
}
inline QTaItemExplorer* SceneRow(const char* name)
{
    CTaArray<QTaItemExplorer*> rows;
    return Explorers()->FindItemInMap(name, rows) && rows.GetCount() > 1 ? rows[1] : nullptr;
}

// The text of a row's parent; "<root>" for a row under an explorer root.
inline std::string ParentOf(const QStandardItem* row)
{
    if (!row || !row->parent())
        return "-";
    if (row->parent() == Explorers()->GetRootItem(0) || row->parent() == Explorers()->GetRootItem(1))
        return "<root>";
    return row->parent()->text().toStdString();
}

// The texts of the rows a view shows below its root index, depth first.
inline void CollectShown(const QAbstractItemModel* model, const QModelIndex& parent, std::vector<std::string>& out)
{
    for (int i = 0; i < model->rowCount(parent); ++i)
    {
        const QModelIndex index = model->index(i, 0, parent);
        out.push_back(model->data(index).toString().toStdString());
        CollectShown(model, index, out);
    }
}
inline std::vector<std::string> ShownRows(const QTreeView* view)
{
    std::vector<std::string> rows;
    CollectShown(view->model(), view->rootIndex(), rows);
    return rows;
}

// The engine level and the editor's lists, emptied around each test.
class ExplorerLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorResources();
        QDir::addSearchPath("gui", TA_EDITOR_BIN_DIR "/gui/");
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
        StartSphereLevel();
        CTaLightManager::GetInstance()->Initialize();
        CTaPathManager::GetInstance()->Initialize();
        CTaPrefabManager::GetInstance()->Initialize();
        CTaCollisionSegmentManager::GetInstance()->Initialize();
        CTaCollisionShapeManager::GetInstance()->Initialize();
        EditorObjects()->RemoveAllObjectInList();
        EditorObjects()->ClearKindMap();
        Explorers()->ReinitializeExplorers();
        Explorers()->GetFilterLineEdit()->clear();
        EditorActions()->ResetStackAction();
        EditorActions()->SaveAction(nullptr);
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
        g_pPropertySheetBase = nullptr;
    }
    void TearDown() override
    {
        g_pPropertySheetBase = nullptr;
        g_Selection.Clear(true);
        EditorActions()->SaveAction(nullptr);
        EditorActions()->ResetStackAction();
        Explorers()->GetFilterLineEdit()->clear();
        Explorers()->ReinitializeExplorers();
        EditorObjects()->RemoveAllObjectInList();
        EditorObjects()->ClearKindMap();
        CTaCollisionShapeManager::GetInstance()->Release();
        CTaCollisionSegmentManager::GetInstance()->Release();
        CTaPrefabManager::GetInstance()->Release();
        CTaPathManager::GetInstance()->Release();
        CTaLightManager::GetInstance()->Release();
        EndSphereLevel();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
    }

    static CTaLayer* Layer() { return CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default); }
    // Each made in the engine and registered in the editor.
    static CTaDummySphere* AddSphere(const char* name, CTaMovable* parent = nullptr)
    {
        CTaDummySphere* sphere = MakeSphere(name);
        if (parent)
            sphere->Link(parent, false);
        EditorObjects()->AddObjectInEditor(sphere);
        return sphere;
    }
    static CTaLight* AddLight(const char* name)
    {
        CTaLight* light = CTaLightManager::GetInstance()->CreateLight(
            GlobalPool(), CTaIdentifier(name), Layer(), true, CTaVector3(0, 0, 0), CTaRGBA<float>(1, 1, 1, 1), 1, 1, 1);
        EditorObjects()->AddObjectInEditor(light);
        return light;
    }
    // A path with the points <name>.0 and <name>.1.
    static CTaPath* AddPath(const char* name)
    {
        CTaPath* path = CTaPathManager::GetInstance()->CreatePath(GlobalPool(), CTaIdentifier(name));
        for (int i = 0; i < 2; ++i)
        {
            const std::string pointName = std::string(name) + "." + std::to_string(i);
            CTaPathPoint* point = new CTaPathPoint(GlobalPool(), CTaIdentifier(pointName.c_str()));
            point->SetRelativePosition(CTaVector3(float(i), 0, 0), true);
            EXPECT_TRUE(path->AddPoint(point));
        }
        EditorObjects()->AddObjectInEditor(path);
        return path;
    }
    static CTaPrefab* AddPrefab(const char* name)
    {
        CTaPrefab* prefab = CTaPrefabManager::GetInstance()->CreatePrefab(
            GlobalPool(), CTaIdentifier(name), CTaIdentifier("house_resource"), Layer(), CTaVector3(0, 0, 0),
            CTaEulerAngles(0, 0, 0), CTaVector3(1, 1, 1), CTaArray<CTaMovable*>());
        EditorObjects()->AddObjectInEditor(prefab);
        return prefab;
    }

    // The small level: lamp_a (with lamp_a_child attached), lamp_b, ball
    // (with ball_child attached), route with two points, and house (a prefab
    // instance) with the member house_door.
    void BuildLevel()
    {
        m_lampA = AddLight("lamp_a");
        m_lampB = AddLight("lamp_b");
        m_lampChild = AddSphere("lamp_a_child", m_lampA);
        m_ball = AddSphere("ball");
        m_ballChild = AddSphere("ball_child", m_ball);
        m_route = AddPath("route");
        m_house = AddPrefab("house");
        m_door = AddSphere("house_door", m_house);
    }

    CTaLight* m_lampA = nullptr;
    CTaLight* m_lampB = nullptr;
    CTaDummySphere* m_lampChild = nullptr;
    CTaDummySphere* m_ball = nullptr;
    CTaDummySphere* m_ballChild = nullptr;
    CTaPath* m_route = nullptr;
    CTaPrefab* m_house = nullptr;
    CTaDummySphere* m_door = nullptr;
};

} // namespace ta_editor_test
