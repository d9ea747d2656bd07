// Hide, freeze and select-invert over every object of the level: objects
// whose name holds "@" (the editor's own) and the collision-shape,
// collision-segment and path managers' objects are left alone by the "all"
// and "none" variants; select-invert toggles every listed object.
#include <gtest/gtest.h>

#include "TaEditorTestSupport.h"
#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "explorers/QTaItemExplorer.h"
#include "files/TaPooledObjectManagerManager.h"
#include "objects/TaDummySphere.h"
#include "objects/TaPath.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"

using namespace ta_editor_test;

namespace
{

// Triggers the main window's hide, freeze and select-invert actions on a small level of three
// dummy spheres and one path, then reads the outcome back from the movables, the explorer rows and
// the selection. SetUp builds the level through the singleton managers, wraps each object in a
// pickable handle and registers that handle with the editor's object list and the explorers. The
// tests then fire actions by name and compare flags or selected indices. Because the singletons
// outlive a test, TearDown empties them again, from the selection down to the object managers and
// layers.
class MainWindowObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance();
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        // The registry is shared by the whole process, so it is released and given its top pool
        // again before the managers below create objects under that same global identifier.
        registry->Release();
        registry->SetTopPoolIdentifier(TAID::GetSingleton()->global);
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaDummySphereManager::GetInstance()->Initialize();
        CTaPathManager::GetInstance()->Initialize();
        // Looked up after Initialize because DestroyAllLayers has just removed the layers of the
        // previous test; all three spheres are created in this layer.
        CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
        const CTaIdentifier& global = TAID::GetSingleton()->global;
        const CTaVector3 at(0, 0, 0), unit(1, 1, 1);
        const CTaEulerAngles still(0, 0, 0);
        // Creation order fixes the indices that the tests use: 0 ball, 1 other ball, 2 @editor
        // ball. The path comes last, as 3.
        for (const char* name : {"ball", "other ball", "@editor ball"})
            m_spheres.push_back(CTaDummySphereManager::GetInstance()->CreateDummySphere(
                global, CTaIdentifier(name), layer, true, at, still, unit));
        m_path = CTaPathManager::GetInstance()->CreatePath(global, CTaIdentifier("route"));
        for (int i = 0; i < 3; ++i)
            m_handles.push_back(new CTaPickableObject(CTaPickableObject::e_type_dummy_sphere, m_spheres[i]));
        m_handles.push_back(new CTaPickableObject(CTaPickableObject::e_type_path, m_path));
        // Rows in both explorer trees for every object; the entries own the
        // handles.
        for (CTaPickableObject* handle : m_handles)
        {
            CTaEditorObjectManager::GetInstance()->AddObjectInList(handle);
            QTaExplorerManager::GetInstance()->AddObjectInExplorers(handle, CTaArray<QTaItemExplorer*>());
            // Read after AddObjectInExplorers, which makes the rows. Two rows are kept per object,
            // so m_items holds object i at 2 * i and 2 * i + 1; the route, i = 3, has entries 6
            // and 7.
            const CTaArray<QTaItemExplorer*> rows = handle->GetCorrespondingItems();
            for (int tree = 0; tree < 2; ++tree)
                m_items.push_back(rows[tree]);
        }
    }
    void TearDown() override
    {
        // The selection refers to handles that the entries own, so it is emptied before the
        // entries go.
        g_Selection.Clear(false);
        CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        QTaExplorerManager::GetInstance()->DeselectAll();
        // The managers give up the path and the spheres only after the handles pointing at them
        // are out of the list and the explorers; the layers follow the spheres that were placed in
        // them.
        CTaPathManager::GetInstance()->Release();
        CTaDummySphereManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
    }

    // Object flag and both rows' flag, per object: ball, other ball, @editor ball, route.
    std::vector<std::string> Flags(bool hidden)
    {
        std::vector<std::string> out;
        const std::vector<CTaMovable*> objects{m_spheres[0], m_spheres[1], m_spheres[2], m_path};
        for (size_t i = 0; i < objects.size(); ++i)
        {
            // Three characters per object: its own flag, then one for each tree's row. "111" means
            // that object and rows agree; "100" would be a hidden object whose rows still show it.
            std::string flags;
            flags += (hidden ? objects[i]->IsHidden() : objects[i]->IsFrozen()) ? '1' : '0';
            for (int tree = 0; tree < 2; ++tree)
            {
                const QTaItemExplorer* item = m_items[i * 2 + tree];
                // A row stores whether it is shown, the opposite sense of IsHidden, hence the
                // negation in the hidden case only.
                flags += (hidden ? !item->IsShow() : item->IsFrozen()) ? '1' : '0';
            }
            out.push_back(flags);
        }
        return out;
    }

    std::vector<CTaDummySphere*> m_spheres;
    CTaPath* m_path = nullptr;
    std::vector<QTaItemExplorer*> m_items;
    std::vector<CTaPickableObject*> m_handles;
};

TEST_F(MainWindowObjects, HideAndFreezeLeaveEditorObjectsAndExcludedManagersAlone)
{
    struct SRow
    {
        const char* action;
        bool hidden; // which flag the row reads
        std::vector<std::string> flags;
    };
    // The rows share one level and run in this order. The "None" rows prove something only because
    // the "All" row before them has just set the flags.
    const SRow rows[] = {
        {"actionHideAll", true, {"111", "111", "000", "000"}},
        {"actionHideNone", true, {"000", "000", "000", "000"}},
        {"actionFreezeAll", false, {"111", "111", "000", "000"}},
        {"actionFreezeNone", false, {"000", "000", "000", "000"}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.action);
        QTaEditorGuiManager::GetInstance()->TriggerAction(row.action);
        EXPECT_EQ(row.flags, Flags(row.hidden));
    }
    // The selected variants take every selected movable, "@" and path alike.
    g_Selection.AddObject(m_handles[1], true);
    g_Selection.AddObject(m_handles[2], true);
    g_Selection.AddObject(m_handles[3], true);
    // The "None" rows left all flags clear, so the ball, the one object not selected, has to stay
    // "000" while the other three turn to "111".
    QTaEditorGuiManager::GetInstance()->TriggerAction("actionHideSelected");
    EXPECT_EQ((std::vector<std::string>{"000", "111", "111", "111"}), Flags(true));
    QTaEditorGuiManager::GetInstance()->TriggerAction("actionFreezeSelected");
    EXPECT_EQ((std::vector<std::string>{"000", "111", "111", "111"}), Flags(false));
}

TEST_F(MainWindowObjects, SelectInvertTogglesTheListedObjectsWithoutAt)
{
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    struct SRow
    {
        std::vector<int> selectedBefore;
        std::vector<int> selectedAfter; // of ball, other ball, @editor ball, route
    };
    // In the last row, ball and route go from unselected to selected and other ball the opposite
    // way, while the "@" object, index 2, keeps the selection it had.
    const SRow rows[] = {
        {{}, {0, 1, 3}},
        {{0, 1, 3}, {}},
        {{1, 2}, {0, 2, 3}},
    };
    for (const SRow& row : rows)
    {
        // The previous row's result is still selected at this point; without the clear it would
        // add to this row's starting set.
        g_Selection.Clear(false);
        for (int index : row.selectedBefore)
            g_Selection.AddObject(m_handles[index], true);
        QTaEditorGuiManager::GetInstance()->TriggerAction("actionSelectInvert");
        std::vector<int> selected;
        for (int i = 0; i < 4; ++i)
            if (g_Selection.Contains(m_handles[i]))
                selected.push_back(i);
        EXPECT_EQ(row.selectedAfter, selected);
        // The explorers show the selection and listen again.
        EXPECT_EQ(g_Selection.GetObjectList(), explorers->GetSelectedObjects());
        EXPECT_TRUE(explorers->IsSignalAndSlotConnected());
        // The movables' flags follow, except the "@" object, which is not visited.
        EXPECT_EQ(g_Selection.Contains(m_handles[0]), m_spheres[0]->IsSelected());
        EXPECT_EQ(g_Selection.Contains(m_handles[3]), m_path->IsSelected());
    }
}

TEST_F(MainWindowObjects, SelectInvertOnAnEmptyLevelLeavesNothingSelected)
{
    // SetUp has filled the list, so it is emptied here to leave the action no object to visit.
    CTaEditorObjectManager::GetInstance()->RemoveAllObjectInList();
    QTaEditorGuiManager::GetInstance()->TriggerAction("actionSelectInvert");
    EXPECT_TRUE(g_Selection.IsEmpty());
    EXPECT_TRUE(QTaExplorerManager::GetInstance()->GetSelectedObjects().empty());
}

} // namespace
