// The base and data-set property sheets and the data-set chooser over a small
// scene made here (a light, a 3D entity, spheres, path tangents and data-set
// instances): which members and instance names are shared, edits and drags as
// undo actions, and the chooser's additions and removals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <vector>

#include "../objects/TaEditorObjectsTestSupport.h"
#include "core/TaId.h"
#include "files/TaDataSetInstance.h"
#include "files/TaDataSetResource.h"
#include "files/TaDataSetResourceManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaLight.h"
#include "objects/TaPath.h"
#include "objects/TaPathTangentPoint.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPickableObject.h"
#include "properties/QTaPropertyListItems.h"
#include "TaPropertyListTestSupport.h"
#include "properties/QTaPropertySheets.h"
#include "properties/QTaPropertyWidgets.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "undo/TaEditorActionDataSet.h"
#include "undo/TaEditorActionManager.h"

using namespace ta_editor_test;

namespace
{

using R = CTaReflectionInformation;
using P = CTaPickableObject;

// The stack is one shared singleton, so actions left by one test would show up in the next test's
// undo counts. The fixture therefore resets it both in SetUp and in TearDown.
CTaEditorActionManager* SheetStack() { return CTaEditorActionManager::GetInstance(); }

// Texts come in index order, and a blank entry is kept as an empty string, so a combo that holds
// only a blank line gives {""} and not an empty vector.
std::vector<std::string> SheetComboTexts(const QComboBox* combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.push_back(combo->itemText(i).toStdString());
    return texts;
}

// A sphere publishing the records the test gives it.
class CRecordsSphere : public CTaDummySphere
{
public:
    // The records are copied into the sphere's own array, so the caller's vector need not outlive
    // it. The override below returns that array by reference, which stays valid only as long as
    // the sphere does.
    CRecordsSphere(const char* name, const std::vector<R>& records) : CTaDummySphere(GlobalPool(), CTaIdentifier(name))
    {
        for (const R& record : records)
            m_records.Add(record);
    }
    const CTaArray<R>& GetReflectionInformationArray() const override { return m_records; }

private:
    CTaArray<R> m_records;
};

// Holds the two sheets, the selection handles and a sphere level for each test. The usual path is
// to make objects, Select them, call Bind, then drive a row or a sheet method and check the
// objects and the undo stack. Objects that a test keeps as locals must leave the selection before
// the test returns, because TearDown runs after they are gone.
class PropertySheets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance();
        StartSphereLevel();
        SheetStack()->ResetStackAction();
        base.Initialize(&tabs);
        dataSet.Initialize(&tabs);
        // The global sheet pointers are aimed at the fixture's members only after both sheets are
        // initialized. TearDown sets them back to null, since these members die with the fixture.
        g_pPropertySheetBase = &base;
        g_pPropertySheetDataSet = &dataSet;
    }
    void TearDown() override
    {
        // The order matters: the selection holds raw pointers to the handles, so it is emptied
        // before m_handles frees them, and the sheet is unbound while the spheres of the level
        // still exist.
        g_Selection.Clear(true);
        base.UnbindProperties();
        SheetStack()->ResetStackAction();
        g_pPropertySheetBase = nullptr;
        g_pPropertySheetDataSet = nullptr;
        m_handles.clear();
        EndSphereLevel();
        CTaDataSetResourceManager::DeleteInstance();
    }
    // Selects the object through a handle of that kind.
    void Select(P::EType type, void* object)
    {
        // The fixture owns the handle and the selection gets the bare pointer. Each handle is
        // allocated on its own, so its address stays the same when the vector grows. The type must
        // match the real class behind the void pointer, as the compiler cannot check it.
        m_handles.push_back(std::make_unique<P>(type, object));
        g_Selection.AddObject(m_handles.back().get(), true);
    }
    void Bind()
    {
        // Unbinding first lets a test call Bind again after it has attached data sets directly to
        // objects, and the rows are then built afresh from the current selection.
        base.UnbindProperties();
        base.BindProperties(&g_Selection.GetObjectList());
    }
    // A registered, loaded definition with a float "damage" and an int "ammo".
    static void Define(const char* name)
    {
        CTaDataSetResource* definition = new CTaDataSetResource(CTaIdentifier(name));
        // The definition has no setter for its entries: they are filled in place.
        CTaArray<CTaData>& entries = const_cast<CTaArray<CTaData>&>(definition->GetEntries());
        // The order of the entries counts: "damage" is index 0 and "ammo" index 1, both here and
        // in Attach. Tests read the damage as GetDatas()[0], and the chooser test expects the
        // description rows in this order.
        entries.Add(CTaData(CTaIdentifier("damage"), 1.5f));
        entries.Add(CTaData(CTaIdentifier("ammo"), 12));
        // Entries and the loaded status are complete before the definition is handed to the
        // manager, so it is not registered half filled.
        definition->SetStatus(CTaResource::e_status_loaded);
        CTaDataSetResourceManager::GetInstance()->AddObject(definition,
                                                            TTaString<char>((std::string(name) + ".dataset").c_str()));
    }
    // An instance of the data set with the entries of Define, on the object.
    static CTaDataSetInstance* Attach(CTaObject* object, const char* dataSet, const char* name, float damage = 1.5f)
    {
        // The data set's name and the instance's name are separate: "Weapon" says which definition
        // is meant, "Weapon_0" which instance on the object. The returned pointer lets a test read
        // the values later without looking the instance up again.
        auto* instance = new CTaDataSetInstance(CTaIdentifier(dataSet));
        instance->SetDataSetInstanceName(name);
        instance->GetDatas().Add(CTaData(CTaIdentifier("damage"), damage));
        instance->GetDatas().Add(CTaData(CTaIdentifier("ammo"), 12));
        object->AddDataSet(instance);
        return instance;
    }
    // Looked up by its Qt object name on each call. findChild gives null when no child has that
    // name and type, so renaming the widget in the form breaks the tests that use it.
    QComboBox* Combo() { return dataSet.findChild<QComboBox*>("comboBoxDataSet"); }
    // The value carrier of the member of that name in a list's first object.
    template <class T>
    static T* Row(QTaPropertyList* list, const CTaIdentifier& name)
    {
        // Only the first object's records are searched, and a record counts only when its user
        // list holds exactly one carrier. The cast is unchecked, so T must be the class the sheet
        // really makes for that member. An unknown name or another number of carriers gives null,
        // which callers assert against.
        for (R& record : list->GetReflectionInformationArrays()[0])
            if (record.GetIdentifier() == name && record.GetUserList1().GetCount() == 1)
                return static_cast<T*>(record.GetUserList1()[0]);
        return nullptr;
    }

    // Declared before the sheets and so destroyed after them, because members are destroyed in
    // reverse order. The sheets were initialized with this tab widget and are gone before it is.
    QTabWidget tabs;
    QTaPropertySheetBase base;
    QTaPropertySheetDataSet dataSet{"User", nullptr};
    std::vector<std::unique_ptr<P>> m_handles;
};

TEST_F(PropertySheets, ALightAndAnEntityShareExactlyTheMembersBothPublish)
{
    std::unique_ptr<CTaLight> light(new CTaLight(GlobalPool(), CTaIdentifier("lamp")));
    std::unique_ptr<CTaEntity3> entity(new CTaEntity3(GlobalPool(), CTaIdentifier("rock")));
    Select(P::e_type_light, light.get());
    Select(P::e_type_entity3, entity.get());
    Bind();
    // Expected from the reflection arrays: the first object's names (map
    // order) that each publishes exactly once, in that order.
    std::vector<const CTaObject*> objects;
    // The objects are read back in the selection's own iteration order, which need not be the
    // order of the Select calls. The sheet takes the first object from the same list, so the
    // expected names have to start from the same one.
    for (const auto& entry : g_Selection.GetObjectList())
        objects.push_back(entry.first->GetAsObject());
    auto count = [](const CTaObject* object, const CTaIdentifier& name) {
        int n = 0;
        for (const R& record : object->GetReflectionInformationArray())
            n += record.GetIdentifier() == name ? 1 : 0;
        return n;
    };
    std::vector<std::string> expected;
    // Counting in both objects drops a name that one of them lists twice as well as a name the
    // other lacks. With a count of 2 in the first object, for example, neither of the two records
    // is expected.
    for (const R& record : objects[0]->GetReflectionInformationArray())
        if (count(objects[0], record.GetIdentifier()) == 1 && count(objects[1], record.GetIdentifier()) == 1)
            expected.push_back(record.GetIdentifier().DebugString().GetText());
    // An empty list would let the comparison loop below pass without checking anything.
    ASSERT_FALSE(expected.empty());
    const auto& bound = base.GetBoundProperties();
    ASSERT_EQ(bound.GetCount(), 2);
    ASSERT_EQ(bound[0].GetCount(), static_cast<int32_t>(expected.size()));
    ASSERT_EQ(bound[1].GetCount(), bound[0].GetCount());
    for (int32_t p = 0; p < bound[0].GetCount(); ++p)
    {
        EXPECT_EQ(expected[static_cast<size_t>(p)], bound[0][p].GetIdentifier().DebugString().GetText());
        EXPECT_EQ(bound[0][p].GetIdentifier(), bound[1][p].GetIdentifier());
        EXPECT_EQ(bound[0][p].GetType(), bound[1][p].GetType());
    }
    EXPECT_TRUE(base.GetPropertyListWidget()->IsBound());
    EXPECT_GT(base.GetPropertyListWidget()->GetTreeWidget()->topLevelItemCount(), 0);

    // Unbinding the base sheet alone is expected to empty the data-set sheet too, both its tree
    // and its combo box.
    base.UnbindProperties();
    EXPECT_EQ(base.GetPropertyListWidget()->GetTreeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(dataSet.GetPropertyList()->GetTreeWidget()->topLevelItemCount(), 0);
    EXPECT_EQ(Combo()->count(), 0);
    // The light and the entity are locals and are destroyed when the test returns, before TearDown
    // runs, so the selection has to let go of them here.
    g_Selection.Clear(true);
}

TEST_F(PropertySheets, ANameIsSharedOnlyWhenEveryObjectPublishesItOnceInTheFirstOrder)
{
    // The array is copied because the sphere is a temporary that is destroyed at the end of this
    // statement. A reference to its array would dangle.
    CTaArray<R> sphere = CTaDummySphere(GlobalPool(), CTaIdentifier("model")).GetReflectionInformationArray();
    R radius, position;
    ASSERT_TRUE(TaFindReflectionInformation(CTaIdentifier("Radius"), sphere, radius));
    ASSERT_TRUE(TaFindReflectionInformation(TAID::GetSingleton()->position, sphere, position));
    // "Radius" twice in one object and missing in the other; both objects
    // publish "position" and "Radius"... in different orders.
    const struct
    {
        // The records published by the two spheres. The three cases are a name doubled in one
        // object, the same two names in opposite orders, and no common name at all.
        std::vector<R> first, second;
        // The names expected when the first sphere leads, in that sphere's order. The loop adapts
        // the order when the second one leads.
        std::vector<std::string> shared;
    } cases[] = {
        {{radius, radius, position}, {position}, {"position"}},
        {{radius, position}, {position, radius}, {"Radius", "position"}},
        {{position}, {radius}, {}},
    };
    for (const auto& c : cases)
    {
        // Both spheres live for one round of the loop only, which is why the sheet is unbound and
        // the selection cleared at the end of every round.
        CRecordsSphere a("a", c.first), b("b", c.second);
        g_Selection.Clear(true);
        Select(P::e_type_dummy_sphere, &a);
        Select(P::e_type_dummy_sphere, &b);
        Bind();
        const auto& bound = base.GetBoundProperties();
        // Whichever comes first in the map fixes the order.
        const bool aFirst = g_Selection.GetObjectList().begin()->first->GetAsObject() == &a;
        std::vector<std::string> shared = c.shared;
        // Only the case with two shared names depends on the order. When b leads, its records give
        // "position" before "Radius", so the expected pair is swapped.
        if (!aFirst && shared.size() == 2)
            std::swap(shared[0], shared[1]);
        ASSERT_EQ(bound.GetCount(), 2);
        for (int32_t o = 0; o < 2; ++o)
        {
            ASSERT_EQ(bound[o].GetCount(), static_cast<int32_t>(shared.size()));
            for (int32_t p = 0; p < bound[o].GetCount(); ++p)
            {
                EXPECT_EQ(CTaIdentifier(shared[static_cast<size_t>(p)].c_str()), bound[o][p].GetIdentifier());
            }
        }
        base.UnbindProperties();
        g_Selection.Clear(true);
    }
}

TEST_F(PropertySheets, AFloatTypedAndLeftIsOneActionEscapeNone)
{
    CTaDummySphere* a = MakeSphere("a");
    CTaDummySphere* b = MakeSphere("b");
    // Different start values make the undo checks meaningful: restoring one common value to both
    // spheres would fail for one of them.
    a->SetRadius(1.0f);
    b->SetRadius(2.0f);
    Select(P::e_type_dummy_sphere, a);
    Select(P::e_type_dummy_sphere, b);
    Bind();
    int32_t p = 0;
    const auto& bound = base.GetBoundProperties();
    while (p < bound[0].GetCount() && bound[0][p].GetIdentifier() != CTaIdentifier("Radius"))
        ++p;
    ASSERT_LT(p, bound[0].GetCount());
    // The index found in the bound records is used again in the list's own arrays, so both must
    // keep the same order. One row edits the member for all selected objects, and its carrier is
    // found through the first object.
    auto* row = static_cast<QTaPropertyListFloatLineEdit*>(
        base.GetPropertyListWidget()->GetReflectionInformationArrays()[0][p].GetUserList1()[0]);
    QLineEdit* edit = row->GetLineEdit();

    // Escape: no action and the old values.
    ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
    edit->selectAll();
    // The typed value reaches the objects while the field still has the focus, so the radius is
    // already 4 here. Escape must therefore write the old 1 and 2 back and drop the pending
    // action, not just reset the text.
    QTest::keyClicks(edit, "4");
    EXPECT_EQ(a->GetRadius(), 4.0f);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(SheetStack()->GetUndoCount(), 0);
    EXPECT_EQ(a->GetRadius(), 1.0f);
    EXPECT_EQ(b->GetRadius(), 2.0f);
    EXPECT_EQ(base.GetPendingAction(), nullptr);

    // Typed and left: one action, whose undo restores objects and row.
    ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
    edit->selectAll();
    QTest::keyClicks(edit, "5");
    // Losing the focus is what turns the edit into an action. Both spheres change to 5, yet the
    // stack grows by one, and a single Undo gives each sphere its own old value.
    ta_property_test::SendFocusEvent(edit, QEvent::FocusOut);
    EXPECT_EQ(SheetStack()->GetUndoCount(), 1);
    EXPECT_EQ(a->GetRadius(), 5.0f);
    EXPECT_EQ(b->GetRadius(), 5.0f);
    SheetStack()->Undo();
    EXPECT_EQ(a->GetRadius(), 1.0f);
    EXPECT_EQ(b->GetRadius(), 2.0f);
    // The row shows four decimals, so text left over from the edit would read "5.0000". A
    // different text proves that Undo refreshed the row along with the objects.
    EXPECT_NE(edit->text(), "5.0000");
    SheetStack()->Redo();
    EXPECT_EQ(a->GetRadius(), 5.0f);
    g_Selection.Clear(true);
}

TEST_F(PropertySheets, ADragIsOneActionARenameOnlyWhileFlagged)
{
    CTaDummySphere* ball = MakeSphere("ball");
    Select(P::e_type_dummy_sphere, ball);
    Bind();
    const CTaVector3 start = ball->GetRelativePosition();
    // Without the flag nothing is recorded.
    base.PushPropertyAction(TAID::GetSingleton()->position);
    EXPECT_EQ(SheetStack()->GetUndoCount(), 0);
    // The flag marks a drag in progress. It stays set over all ten steps and is cleared at the end
    // of the drag, and only then is the number of actions checked.
    base.SetPropertyChanged();
    for (int step = 1; step <= 10; ++step)
    {
        // The push comes before the move, so the first one sees the position from before the drag.
        // The nine later pushes must add no action; otherwise Undo would go back to a middle step
        // such as x = 9 and not to the start.
        base.PushPropertyAction(TAID::GetSingleton()->position);
        ball->SetRelativePosition(CTaVector3(static_cast<float>(step), 0.0f, 0.0f), true);
    }
    base.ResetPropertyChanged();
    EXPECT_EQ(SheetStack()->GetUndoCount(), 1);
    SheetStack()->Undo();
    EXPECT_EQ(ball->GetRelativePosition().x, start.x);

    // A rename pushes only while the flag is set, and clears it.
    base.PushChangeObjectName("ball", "globe");
    // The stack was at zero after the Undo above, so zero again means that the unflagged rename
    // was ignored.
    EXPECT_EQ(SheetStack()->GetUndoCount(), 0);
    base.SetPropertyChanged();
    base.PushChangeObjectName("ball", "globe");
    EXPECT_EQ(SheetStack()->GetUndoCount(), 1);
    EXPECT_FALSE(base.IsPropertyChanged());
    g_Selection.Clear(true);
}

TEST_F(PropertySheets, ADraggedTangentCarriesItsOppositeBothSelectedMakeItBreakable)
{
    CTaPathPoint point(GlobalPool(), CTaIdentifier("p"));
    CTaPathTangentPoint* in = point.CreateTangentIn(CTaVector3(-1.0f, 0.0f, 0.0f));
    CTaPathTangentPoint* out = point.CreateTangentOut(CTaVector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(in && out);
    Select(P::e_type_path_tangent_in, in);
    base.SetPropertyChanged();
    // The action is pushed while both tangents are still at their old places. Only the incoming
    // one is selected, yet the action must hold the outgoing one too, because the checks after
    // Undo expect both back at x = -1 and x = 1.
    base.PushPropertyAction(TAID::GetSingleton()->position);
    base.ResetPropertyChanged();
    ASSERT_EQ(SheetStack()->GetUndoCount(), 1);
    in->SetRelativePosition(CTaVector3(-3.0f, 1.0f, 0.0f), true);
    out->SetRelativePosition(CTaVector3(3.0f, -1.0f, 0.0f), true);
    SheetStack()->Undo();
    EXPECT_FLOAT_EQ(in->GetRelativePosition().x, -1.0f);
    EXPECT_FLOAT_EQ(out->GetRelativePosition().x, 1.0f);
    EXPECT_FLOAT_EQ(out->GetRelativePosition().y, 0.0f);
    EXPECT_FALSE(point.GetBreakable());

    // Both tangents selected: the point turns breakable.
    Select(P::e_type_path_tangent_out, out);
    base.SetPropertyChanged();
    base.PushPropertyAction(TAID::GetSingleton()->position);
    base.ResetPropertyChanged();
    EXPECT_TRUE(point.GetBreakable());
    g_Selection.Clear(true);
    // The point is a local that owns the scene for this test, so the selection and the recorded
    // actions are dropped while it still exists.
    SheetStack()->ResetStackAction();
}

TEST_F(PropertySheets, TheComboListsTheInstanceNamesEveryObjectCarries)
{
    const struct
    {
        // Instance names for the two spheres, attached in this order. The second case has the same
        // names in opposite orders and expects them sorted, with "Health_0" first, so the order of
        // attaching does not show in the combo.
        std::vector<const char*> first, second;
        // When the spheres have no name in common the combo is not empty but holds one blank
        // entry, hence {""} in the last case.
        std::vector<std::string> listed;
    } cases[] = {
        {{"Weapon_0", "Health_0"}, {"Weapon_0"}, {"Weapon_0"}},
        {{"Weapon_0", "Health_0"}, {"Health_0", "Weapon_0"}, {"Health_0", "Weapon_0"}},
        {{"Weapon_0"}, {"Health_0"}, {""}},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        // The spheres of earlier rounds are not removed from the level, so the round number keeps
        // the names distinct: a0 and b0, then a1 and b1.
        const std::string suffix = std::to_string(round++);
        CTaDummySphere* a = MakeSphere(("a" + suffix).c_str());
        CTaDummySphere* b = MakeSphere(("b" + suffix).c_str());
        for (const char* name : c.first)
            Attach(a, name[0] == 'W' ? "Weapon" : "Health", name);
        for (const char* name : c.second)
            Attach(b, name[0] == 'W' ? "Weapon" : "Health", name);
        g_Selection.Clear(true);
        Select(P::e_type_dummy_sphere, a);
        Select(P::e_type_dummy_sphere, b);
        Bind();
        EXPECT_EQ(SheetComboTexts(Combo()), c.listed);
        base.UnbindProperties();
    }
}

TEST_F(PropertySheets, ActivatingANameShowsItsEntriesAndStaysChosen)
{
    CTaDummySphere* a = MakeSphere("a");
    CTaDummySphere* b = MakeSphere("b");
    Attach(a, "Weapon", "Weapon_0", 2.0f);
    Attach(a, "Health", "Health_0");
    Attach(b, "Weapon", "Weapon_0", 3.0f);
    Attach(b, "Health", "Health_0");
    Select(P::e_type_dummy_sphere, a);
    Select(P::e_type_dummy_sphere, b);
    Bind();
    // The slot is called directly with the text, as if the user had picked the entry. The sheet
    // then shows one group for that name, with the damage and ammo entries below it, and holds one
    // instance per selected sphere.
    dataSet.on_comboBoxDataSet_activated("Weapon_0");
    EXPECT_EQ(Combo()->currentText().toStdString(), "Weapon_0");
    QTreeWidget* tree = dataSet.GetPropertyList()->GetTreeWidget();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "DataSet Weapon_0");
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(dataSet.GetInstances().GetCount(), 2);
    // Rebinding keeps the chosen name current (the first sorted is Health_0).
    Bind();
    EXPECT_EQ(Combo()->currentText().toStdString(), "Weapon_0");
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "DataSet Weapon_0");
    // The entries differ between the objects: showing them writes nothing.
    EXPECT_EQ(a->FindDataSetInstance(TTaString<char>("Weapon_0"))->GetDatas()[0].GetValueFloat(), 2.0f);
    EXPECT_EQ(b->FindDataSetInstance(TTaString<char>("Weapon_0"))->GetDatas()[0].GetValueFloat(), 3.0f);
    g_Selection.Clear(true);
}

TEST_F(PropertySheets, TheChooserAddsTheNextFreeInstanceByOneAction)
{
    Define("Weapon");
    Define("Health");
    QTaPropertySelectDataSetWindow* chooser = dataSet.GetChooser();
    ASSERT_NE(chooser, nullptr);
    CTaDummySphere* a = MakeSphere("a");
    CTaDummySphere* b = MakeSphere("b");
    // The spheres hold different numbers, so 0 is taken on one and 1 on the other. The next number
    // free on both is 2, which a search over a single sphere would not find.
    Attach(a, "Weapon", "Weapon_0");
    Attach(b, "Weapon", "Weapon_1");
    Select(P::e_type_dummy_sphere, a);
    Select(P::e_type_dummy_sphere, b);
    Bind();

    chooser->show();
    QTreeWidget* definitions = chooser->findChild<QTreeWidget*>("treeWidgetDataSetList");
    QTreeWidget* description = chooser->findChild<QTreeWidget*>("treeWidgetDataSetDecription");
    ASSERT_EQ(definitions->topLevelItemCount(), 2);
    // Identifier texts are registered folded to lower case.
    EXPECT_EQ(definitions->topLevelItem(0)->text(0).toStdString(), "weapon");
    EXPECT_EQ(definitions->topLevelItem(1)->text(0).toStdString(), "health");
    // Selecting a definition is what fills the description tree, with the entry names in column 0
    // and their type names in column 1.
    definitions->topLevelItem(0)->setSelected(true);
    ASSERT_EQ(description->topLevelItemCount(), 2);
    EXPECT_EQ(description->topLevelItem(0)->text(0).toStdString(), "damage");
    EXPECT_EQ(description->topLevelItem(0)->text(1).toStdString(),
              CTaData::EType::GetMaps().FindName(CTaData::EType::e_type_float));
    EXPECT_EQ(description->topLevelItem(1)->text(1).toStdString(),
              CTaData::EType::GetMaps().FindName(CTaData::EType::e_type_int));

    chooser->on_pushButtonAdd_clicked(false);
    ASSERT_EQ(SheetStack()->GetUndoCount(), 1);
    auto* add = dynamic_cast<CTaEditorActionAddDataSet*>(SheetStack()->GetUndoAction(0));
    ASSERT_NE(add, nullptr);
    // Taken names compare as identifiers: Weapon_0 and weapon_0 are one.
    EXPECT_EQ(std::string(add->GetInstanceName().GetText()), "weapon_2");
    // The lookup by identifier ignores case, so "Weapon_2" finds the instance that was stored as
    // "weapon_2". Both spheres must have received it from the one action.
    EXPECT_NE(a->FindDataSetInstance(CTaIdentifier("Weapon_2")), nullptr);
    EXPECT_NE(b->FindDataSetInstance(CTaIdentifier("Weapon_2")), nullptr);
    EXPECT_EQ(Combo()->currentText().toStdString(), "weapon_2");
    EXPECT_TRUE(chooser->isVisible());
    SheetStack()->Undo();
    EXPECT_EQ(a->FindDataSetInstance(CTaIdentifier("Weapon_2")), nullptr);
    EXPECT_EQ(b->FindDataSetInstance(CTaIdentifier("Weapon_2")), nullptr);

    // Other keys do nothing, Escape closes.
    QTest::keyClick(chooser, Qt::Key_A);
    QTest::keyClick(chooser, Qt::Key_Return);
    EXPECT_TRUE(chooser->isVisible());
    QTest::keyClick(chooser, Qt::Key_Escape);
    EXPECT_FALSE(chooser->isVisible());

    // Remove: one action for the current name.
    SheetStack()->ResetStackAction();
    // Weapon_0 and Weapon_1 are each on one sphere only, so Health_0 becomes the sole shared name.
    // After the new Bind it is the current entry, and so the one the remove button acts on.
    Attach(a, "Health", "Health_0");
    Attach(b, "Health", "Health_0");
    Bind();
    QTest::mouseClick(dataSet.findChild<QPushButton*>("pushButtonRemoveDataSetInstance"), Qt::LeftButton);
    ASSERT_EQ(SheetStack()->GetUndoCount(), 1);
    EXPECT_NE(dynamic_cast<CTaEditorActionRemoveDataSet*>(SheetStack()->GetUndoAction(0)), nullptr);
    EXPECT_EQ(a->FindDataSetInstance(TTaString<char>("Health_0")), nullptr);
    SheetStack()->Undo();
    EXPECT_NE(a->FindDataSetInstance(TTaString<char>("Health_0")), nullptr);
    g_Selection.Clear(true);
}

TEST_F(PropertySheets, AnEditedTangentCarriesItsOppositeInOneAction)
{
    CTaPathPoint point(GlobalPool(), CTaIdentifier("p"));
    CTaPathTangentPoint* in = point.CreateTangentIn(CTaVector3(-1.0f, 0.0f, 0.0f));
    CTaPathTangentPoint* out = point.CreateTangentOut(CTaVector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(in && out);
    Select(P::e_type_path_tangent_in, in);
    Bind();
    auto* position = Row<QTaPropertyListVector>(base.GetPropertyListWidget(), TAID::GetSingleton()->position);
    ASSERT_NE(position, nullptr);
    // Only the Y field of the vector is edited. The typed 2 must give the incoming tangent y = 2
    // and the opposite one y = -2, with a single action covering both.
    QLineEdit* y = position->GetFloatVectorY()->GetLineEdit();
    ta_property_test::SendFocusEvent(y, QEvent::FocusIn);
    y->selectAll();
    QTest::keyClicks(y, "2");
    ta_property_test::SendFocusEvent(y, QEvent::FocusOut);
    EXPECT_FLOAT_EQ(in->GetRelativePosition().y, 2.0f);
    EXPECT_FLOAT_EQ(out->GetRelativePosition().y, -2.0f);
    ASSERT_EQ(SheetStack()->GetUndoCount(), 1);
    SheetStack()->Undo();
    EXPECT_FLOAT_EQ(in->GetRelativePosition().y, 0.0f);
    EXPECT_FLOAT_EQ(out->GetRelativePosition().y, 0.0f);
    // Redo has to move the opposite tangent again as well, so the action must know the new state
    // of both tangents and not only the old one.
    SheetStack()->Redo();
    EXPECT_FLOAT_EQ(out->GetRelativePosition().y, -2.0f);
    // The rows and actions refer to tangents of the local point, so the sheet, the selection and
    // the stack are all emptied before it is destroyed.
    base.UnbindProperties();
    g_Selection.Clear(true);
    SheetStack()->ResetStackAction();
}

TEST_F(PropertySheets, ADataSetEntryEditIsOneActionOverEveryInstance)
{
    CTaDummySphere* a = MakeSphere("a");
    CTaDummySphere* b = MakeSphere("b");
    CTaDataSetInstance* first = Attach(a, "Weapon", "Weapon_0", 2.0f);
    CTaDataSetInstance* second = Attach(b, "Weapon", "Weapon_0", 3.0f);
    Select(P::e_type_dummy_sphere, a);
    Select(P::e_type_dummy_sphere, b);
    Bind();
    // The row is found through the first object's records, but an edit in it is written to the
    // instance of that name on every selected sphere: 7 replaces both 2 and 3, and Undo brings
    // each back.
    auto* damage = Row<QTaPropertyListFloatLineEdit>(dataSet.GetPropertyList(), CTaIdentifier("damage"));
    ASSERT_NE(damage, nullptr);
    QLineEdit* edit = damage->GetLineEdit();
    ta_property_test::SendFocusEvent(edit, QEvent::FocusIn);
    edit->selectAll();
    QTest::keyClicks(edit, "7");
    ta_property_test::SendFocusEvent(edit, QEvent::FocusOut);
    EXPECT_EQ(first->GetDatas()[0].GetValueFloat(), 7.0f);
    EXPECT_EQ(second->GetDatas()[0].GetValueFloat(), 7.0f);
    ASSERT_EQ(SheetStack()->GetUndoCount(), 1);
    SheetStack()->Undo();
    EXPECT_EQ(first->GetDatas()[0].GetValueFloat(), 2.0f);
    EXPECT_EQ(second->GetDatas()[0].GetValueFloat(), 3.0f);
    g_Selection.Clear(true);
}

TEST_F(PropertySheets, TheFilterDrivesCombosAndAppliesOnTheWidgetsEvent)
{
    CTaDummySphere* ball = MakeSphere("ball");
    ball->SetRadius(1.0f);
    Select(P::e_type_dummy_sphere, ball);
    Bind();
    auto* radius = Row<QTaPropertyListFloatLineEdit>(base.GetPropertyListWidget(), CTaIdentifier("Radius"));
    ASSERT_NE(radius, nullptr);

    QTaPropertyComboBox combo(nullptr);
    combo.addItems({"", "one", "two"});
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(&combo, &enter);
    EXPECT_TRUE(combo.IsEditOpen());
    // While the popup shows, leaving is swallowed.
    combo.SetGuard(true);
    QApplication::sendEvent(&combo, &leave);
    EXPECT_TRUE(combo.IsEditOpen());
    combo.SetGuard(false);
    QApplication::sendEvent(&combo, &leave);
    EXPECT_FALSE(combo.IsEditOpen());

    // The "apply every value" event of a colour editor refreshes the sheets.
    ball->SetRadius(9.0f);
    QTaPropertyWidgetColor colour(nullptr);
    QEvent apply(QEvent::User);
    QApplication::sendEvent(&colour, &apply);
    EXPECT_EQ(radius->GetLineEdit()->text().toStdString(), "9.0000");
    // The refresh must go from the object to the row. Writing the row's old value into the sphere
    // would have put the radius back to 1.
    EXPECT_EQ(ball->GetRadius(), 9.0f);
    g_Selection.Clear(true);
}

} // namespace
