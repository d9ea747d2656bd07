// The plug-in properties window: rows of the engine's plug-ins, ticked by the
// edited level, ticking changes the level and marks it unsaved, the
// description panel, Escape, and resizing.
#include "editor/TaEditorTestSupport.h"

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "extensions/TaExtension.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResource.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/TaPluginPropertiesWindow.h"
#include "properties/QTaPropertyWidgets.h"
#include "objects/TaEditorObjectManager.h"

#include <QMouseEvent>

#include <QGroupBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <clocale>
#include <limits>

using namespace ta_editor_test;

namespace
{
// Puts three plug-ins and a level into the shared managers, with only "two" belonging to the
// level. The managers and the window are single instances that outlive each test, so everything
// SetUp sets in them has to be undone in TearDown.
class PluginPropertiesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_dir.isValid());
        // The path ends in a slash because the plug-in folders, such as "one/", follow directly
        // after it.
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>((m_dir.path() + "/").toUtf8().constData()));
        // The order of registration is the order of the rows, and the tests count on it: row 0 is
        // "one", row 1 "two" and row 2 "three".
        for (CTaPlugin& plugin : m_plugins)
            CTaPluginManager::GetInstance()->RegisterPlugin(&plugin);
        m_level.AddPlugin(CTaIdentifier("two"));
        CTaLevelManager::GetInstance()->SetEditorLevel(&m_level);
        // Starts from a clear flag, so that a set one can only come from what the test does.
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
    }
    void TearDown() override
    {
        // The window is closed before the level and plug-ins it shows are taken away. Both are
        // members of the fixture and are destroyed soon after this, so the managers must not keep
        // their addresses.
        CTaPluginPropertiesWindow::GetInstance()->close();
        CTaLevelManager::GetInstance()->SetEditorLevel(nullptr);
        for (CTaPlugin& plugin : m_plugins)
            CTaPluginManager::GetInstance()->UnregisterPlugin(plugin.GetIdentifier());
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(false);
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>());
    }

    // Collects the names in the first column of the rows with the given tick state, in list order.
    // It reads the widget and not the level, so a test can compare the two.
    static std::vector<std::string> Rows(Qt::CheckState state)
    {
        std::vector<std::string> rows;
        QTreeWidget* list = CTaPluginPropertiesWindow::GetInstance()->GetList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == state)
                rows.push_back(list->topLevelItem(i)->text(0).toStdString());
        return rows;
    }

    QTemporaryDir m_dir;
    // Registered by address, so they must stay in place until TearDown has unregistered them.
    CTaPlugin m_plugins[3] = {CTaPlugin(CTaIdentifier("one")), CTaPlugin(CTaIdentifier("two")),
                              CTaPlugin(CTaIdentifier("three"))};
    CTaLevel m_level{CTaIdentifier("level")};
};
} // namespace

TEST_F(PluginPropertiesWindow, RowsTickingAndClosing)
{
    CTaPluginPropertiesWindow* window = CTaPluginPropertiesWindow::GetInstance();
    window->show();
    QTreeWidget* list = window->GetList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Only "two" is ticked, as it is the one SetUp added to the level.
    EXPECT_EQ(Rows(Qt::Checked), (std::vector<std::string>{"two"}));
    EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "ReInitialize");

    QTreeWidgetItem* two = list->topLevelItem(1);
    // The "ReInitialize" cell changes nothing.
    two->setCheckState(0, Qt::Unchecked);
    // The box is already unticked while the level still has the plug-in. A click handled without
    // regard to its column would therefore remove it, and the next check would fail.
    window->SlotItemClicked(two, 1);
    EXPECT_TRUE(m_level.IsLevelPlugin(CTaIdentifier("two")));
    EXPECT_FALSE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());
    // Unticking removes it at once and leaves the level unsaved.
    window->SlotItemClicked(two, 0);
    EXPECT_FALSE(m_level.IsLevelPlugin(CTaIdentifier("two")));
    EXPECT_TRUE(CTaEditorObjectManager::GetInstance()->IsNeedToSave());

    // Escape closes; a click made while closed is ignored.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    QTreeWidgetItem* one = list->topLevelItem(0);
    // This leaves the row out of step with the level on purpose: the tick is set, but the click is
    // ignored. Showing the window again must drop it.
    one->setCheckState(0, Qt::Checked);
    window->SlotItemClicked(one, 0);
    EXPECT_FALSE(m_level.IsLevelPlugin(CTaIdentifier("one")));
    // Shown again, the rows follow the level.
    window->show();
    // Nothing is ticked: "two" was removed above and "one" was never added.
    EXPECT_TRUE(Rows(Qt::Checked).empty());
}

TEST_F(PluginPropertiesWindow, DescriptionFromThePackageFolder)
{
    // The folder bears the plug-in's identifier. The XML entity must arrive decoded, so "Moves
    // &amp; turns" is shown as "Moves & turns".
    WriteFile(m_dir.path() + "/one/gui.xml", "<extension><description value=\"Moves &amp; turns\"/></extension>");
    // Row 2 has a file with an empty description and row 1 has no file at all; both must end
    // without a box.
    WriteFile(m_dir.path() + "/three/gui.xml", "<extension><description value=\"\"/></extension>");
    CTaPluginPropertiesWindow* window = CTaPluginPropertiesWindow::GetInstance();
    window->show();
    QTreeWidget* list = window->GetList();
    struct Case
    {
        int row;
        const char* text; // null: no box
    } cases[] = {{0, "Moves & turns"}, {1, nullptr}, {2, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        // Cleared first, so that exactly one row is selected. The panel is read right after the
        // selection, without running the event loop, so it has to be rebuilt while the selection
        // change is being handled.
        list->clearSelection();
        list->topLevelItem(c.row)->setSelected(true);
        QGroupBox* box = window->GetPanel()->GetDescriptionBox();
        if (!c.text)
        {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        // The ASSERTs stop the test before a null box or text field is used.
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), "Description");
        QTextEdit* text = box->findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText().toStdString(), c.text);
    }
}

TEST_F(PluginPropertiesWindow, ResizingKeepsTheRatio)
{
    CTaPluginPropertiesWindow* window = CTaPluginPropertiesWindow::GetInstance();
    window->resize(800, 600);
    window->show();
    window->GetSplitter()->setSizes({200, 600});
    // Read back instead of assumed: setSizes() is a request, and the splitter fits the sizes to
    // the width it really has and to the panes' minimum sizes.
    const QList<int> before = window->GetSplitter()->sizes();
    // The second size is a divisor below.
    ASSERT_GT(before[1], 0);
    const double ratio = static_cast<double>(before[0]) / before[1];
    window->resize(1600, 600);
    // Lets pending resize and layout events run before the sizes are read again.
    QApplication::processEvents();
    const QList<int> after = window->GetSplitter()->sizes();
    ASSERT_GT(after[1], 0);
    // Panes have whole pixel widths, so the ratio cannot be met exactly. A start of 200 to 600,
    // about 0.333, should end between roughly 0.283 and 0.383.
    EXPECT_NEAR(static_cast<double>(after[0]) / after[1], ratio, 0.05);
    EXPECT_GT(after[0], before[0]);
    // The window is shared with the other tests, so its size is put back.
    window->resize(800, 600);
}

namespace
{
// A plug-in with one member of each type the panel writes.
struct CTestPlugin : public CTaPlugin
{
    CTestPlugin() : CTaPlugin(CTaIdentifier("valued")) {}
    bool b = false;
    // Starts true, so that a partly ticked box wrongly taken as unticked would show.
    bool untouched = true;
    int32_t i = 0;
    float f = 0.0f;
    CTaRGBA<float> c;
    // Three different non-zero values, so that a kept component can be told from one written as 0.
    CTaVector3 v{1.0f, 2.0f, 3.0f};
    CTaEulerAngles e;
    // The distance in bytes from the start of the plug-in to the member, which is how the
    // reflection information names a member. The member must belong to this very object, or the
    // distance means nothing.
    int32_t Offset(const void* member) const
    {
        return static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(this));
    }
};

// Exposes the rows and the update.
class CTestPanel : public CTaPluginPropertiesWidget
{
public:
    CTestPanel() : CTaPluginPropertiesWidget(nullptr) {}
    // The row only points to the widgets. They have no parent and stay the caller's to delete.
    void AddRow(const CTaReflectionInformation& information, const QList<QWidget*>& widgets)
    {
        m_aRows.Add(SRow{information, widgets});
    }
    void Update(const CTaIdentifier& plugin) { UpdatePluginValue(plugin); }
    bool Filter(QObject* object, QEvent* event) { return eventFilter(object, event); }
};

// Made without a parent, so the caller must take ownership.
QTaPropertyLineEdit* Edit(const char* text)
{
    auto* edit = new QTaPropertyLineEdit(nullptr);
    edit->setText(text);
    return edit;
}
} // namespace

TEST(PluginPropertiesPanel, UpdatePluginValueWritesEachTypeItsWay)
{
    CTestPlugin plugin;
    CTaPluginManager::GetInstance()->RegisterPlugin(&plugin);
    CTestPanel panel;
    using R = CTaReflectionInformation;
    auto info = [&](const char* name, R::EType type, const void* member) {
        return R(CTaIdentifier(name), type, plugin.Offset(member), nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    auto* checked = new QTaPropertyCheckBox(nullptr);
    checked->setCheckState(Qt::Checked);
    auto* partial = new QTaPropertyCheckBox(nullptr);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* color = new QTaPropertyWidgetColor(nullptr);
    CTaRGBA<float> red;
    red.r = 1.0f;
    red.a = 1.0f;
    color->SetColor(red);
    // Owns the widgets of all rows in one flat list, in table order: 0 and 1 are the check boxes,
    // 2 the int field, 3 the float field, 4 the colour, 5 to 7 the vector and 8 to 10 the angles.
    // The second half of the test picks fields by these indexes, so a new row belongs at the end.
    std::vector<std::unique_ptr<QWidget>> owned;
    struct Row
    {
        R information;
        QList<QWidget*> widgets;
    };
    const Row rows[] = {
        {info("b", R::e_bool, &plugin.b), {checked}},
        {info("untouched", R::e_bool, &plugin.untouched), {partial}},
        {info("i", R::e_int, &plugin.i), {Edit("42")}},
        {info("f", R::e_float, &plugin.f), {Edit("2.5")}},
        {info("c", R::e_color, &plugin.c), {color}},
        // An empty component keeps the member's.
        {info("v", R::e_vector3, &plugin.v), {Edit("7"), Edit(""), Edit("9")}},
        {info("e", R::e_euler, &plugin.e), {Edit("0.5"), Edit("0.25"), Edit("")}},
    };
    for (const Row& row : rows)
    {
        panel.AddRow(row.information, row.widgets);
        for (QWidget* widget : row.widgets)
            owned.emplace_back(widget);
    }
    // Nothing for an identifier no plug-in has.
    panel.Update(CTaIdentifier("nobody"));
    // The row for i holds "42", so a value still at 0 shows that nothing was written.
    EXPECT_EQ(plugin.i, 0);
    panel.Update(CTaIdentifier("valued"));
    CTaPluginManager::GetInstance()->UnregisterPlugin(CTaIdentifier("valued"));
    EXPECT_TRUE(plugin.b);
    EXPECT_TRUE(plugin.untouched);
    EXPECT_EQ(plugin.i, 42);
    EXPECT_FLOAT_EQ(plugin.f, 2.5f);
    EXPECT_FLOAT_EQ(plugin.c.r, 1.0f);
    EXPECT_FLOAT_EQ(plugin.v.x, 7.0f);
    EXPECT_FLOAT_EQ(plugin.v.y, 2.0f);
    EXPECT_FLOAT_EQ(plugin.v.z, 9.0f);
    EXPECT_FLOAT_EQ(plugin.e.x, 0.5f);
    EXPECT_FLOAT_EQ(plugin.e.y, 0.25f);

    // Numbers beyond the member's type are clamped to it; a text that is
    // not one number keeps the member's value, in any process locale.
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    auto* intEdit = static_cast<QLineEdit*>(owned[2].get());
    auto* floatEdit = static_cast<QLineEdit*>(owned[3].get());
    auto* xEdit = static_cast<QLineEdit*>(owned[5].get());
    CTaPluginManager::GetInstance()->RegisterPlugin(&plugin);
    // The rows run in turn on the same plug-in, so their order matters. The first drives the
    // values to their limits; the second holds no valid number and so expects those same limits
    // again. In the third, 0.123456 is stored as 0.1235, rounded to four decimals.
    const struct
    {
        const char *intText, *floatText, *xText;
        int wantInt;
        float wantFloat, wantX;
    } texts[] = {
        {"99999999999999", "1e40", "-1e99", INT32_MAX, std::numeric_limits<float>::max(),
         -std::numeric_limits<float>::max()},
        {"-5.5.5", "2,5", "x", INT32_MAX, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()},
        {"-12", "0.123456", "1.5", -12, 0.1235f, 1.5f},
    };
    for (const auto& t : texts)
    {
        SCOPED_TRACE(t.intText);
        intEdit->setText(t.intText);
        floatEdit->setText(t.floatText);
        xEdit->setText(t.xText);
        panel.Update(CTaIdentifier("valued"));
        EXPECT_EQ(plugin.i, t.wantInt);
        EXPECT_EQ(plugin.f, t.wantFloat);
        EXPECT_EQ(plugin.v.x, t.wantX);
    }
    CTaPluginManager::GetInstance()->UnregisterPlugin(CTaIdentifier("valued"));
    std::setlocale(LC_ALL, localeBefore.c_str());

    // The filter: check-box presses and colour events of type 1000 swallowed.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(panel.Filter(checked, &press));
    QEvent custom(static_cast<QEvent::Type>(1000));
    EXPECT_TRUE(panel.Filter(color, &custom));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // A result of true means the event goes no further, so the line edit does not receive the
    // Escape.
    EXPECT_TRUE(panel.Filter(owned[2].get(), &escape));
}

namespace
{
// A resource kind whose resources are registered loaded, without files.
class CTestResource : public CTaResource
{
public:
    CTestResource(const char* name, const CTaIdentifier& kind) : CTaResource(CTaIdentifier(name), kind, e_status_loaded)
    {
    }
    // Released here and not left to the base class: once this destructor has finished, virtual
    // calls no longer reach the overrides below.
    ~CTestResource() override { Release(); }
    void ReleaseResource() override {}
    bool LoadResourceFromFileHandle(CTaFileHandle*) override { return true; }
    EResourceType ResourceType() const override { return e_resource_type_texture; }
    const char* ResourceDescription() const override { return "texture"; }
    void GetResourceMemoryUsage(int& ram, int& vram) const override { ram = vram = 0; }
    static const char* StaticResourceDescription() { return "texture"; }
};

class CTestResourceManager : public CTaResourceManager<CTestResource, CTestResourceManager>
{
public:
    // The identifier is set before the manager is added, so it already bears its kind when it is
    // registered.
    explicit CTestResourceManager(const char* kind)
    {
        SetIdentifier(CTaIdentifier(kind));
        CTaResourceManagerManager::GetInstance()->AddManager(this);
    }
    // Gives nothing, as the resources of this test come from Add() alone.
    static CTestResource* CreateEmptyObject(const TTaString<char>&) { return nullptr; }
    // The resource takes the manager's identifier as its kind, which is what a sub type such as
    // "plugin_panel_textures" is matched against.
    CTestResource* Add(const char* name)
    {
        auto* resource = new CTestResource(name, GetIdentifier());
        AddObject(resource, TTaString<char>(name));
        return resource;
    }
};

// An object kind whose objects are plain managed objects.
class CTestObjectManager : public CTaPooledObjectManager
{
public:
    // Initialize() is called from the body, when m_type is set and the overrides of this class are
    // in force.
    explicit CTestObjectManager(const char* type) : CTaPooledObjectManager(CTaIdentifier(type)), m_type(type)
    {
        Initialize();
    }
    ~CTestObjectManager() override { Release(); }
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    const CTaIdentifier& GetManagedTypeIdentifier() const override { return m_type; }
    CTaManaged* CreateObject(const CTaIdentifier& identifier, CTaScriptTreeNode*) override
    {
        return new CTaManaged(identifier);
    }
    // The object goes into the pool that is on top at the time of the call.
    CTaManaged* Add(const char* name)
    {
        CTaManaged* object = CreateObject(CTaIdentifier(name), nullptr);
        AddObject(CTaPooledObjectManagerManager::GetInstance()->GetTopPoolIdentifier(), object);
        return object;
    }

private:
    // A member because GetManagedTypeIdentifier() returns a reference, which needs something that
    // lives as long as the manager.
    CTaIdentifier m_type;
};

// A plug-in with one enumeration, one resource and one object member.
struct CLookUpPlugin : public CTaPlugin
{
    CLookUpPlugin() : CTaPlugin(CTaIdentifier("looked_up")) {}
    // 7 is not the value of any entry in the test, so a member left alone differs from one found
    // (3 or 5) and from one not found (-1).
    int32_t mood = 7;
    CTaResource* skin = nullptr;
    CTaManaged* target = nullptr;
    int32_t Offset(const void* member) const
    {
        return static_cast<int32_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(this));
    }
};

// The combo must be editable, since setEditText() has no effect otherwise. This also lets it hold
// a name that is not among its entries. The caller owns it.
QTaPropertyComboBox* Combo(const char* text)
{
    auto* combo = new QTaPropertyComboBox(nullptr);
    combo->setEditable(true);
    combo->setEditText(text);
    return combo;
}
} // namespace

// Enumeration entries by name; resources and objects by name, of any kind
// for the sub type "all", else of the kind the sub type names. An empty combo
// text leaves the member alone; a name not found writes -1 or null.
TEST(PluginPropertiesPanel, UpdatePluginValueLooksUpEnumEntriesResourcesAndObjects)
{
    // Two managers of each sort with one item in each. "rain" exists only among the sounds, so it
    // must be found for "all" and missed for "plugin_panel_textures".
    CTestResourceManager textures("plugin_panel_textures");
    CTestResourceManager sounds("plugin_panel_sounds");
    CTaResource* brick = textures.Add("brick");
    CTaResource* rain = sounds.Add("rain");
    CTestObjectManager lights("plugin_panel_light");
    CTestObjectManager cameras("plugin_panel_camera");
    CTaManaged* lamp = lights.Add("lamp");
    CTaManaged* eye = cameras.Add("eye");
    STaEnum::SEntry moods;
    // The values 3 and 5 differ from the positions 0 and 1, so writing the position of an entry
    // instead of its value would fail.
    moods.AddPair(3, "low");
    moods.AddPair(5, "high");

    CLookUpPlugin plugin;
    CTaPluginManager::GetInstance()->RegisterPlugin(&plugin);
    using R = CTaReflectionInformation;
    const R mood(CTaIdentifier("mood"), plugin.Offset(&plugin.mood), nullptr, nullptr, nullptr, &moods, nullptr,
                 nullptr);
    auto typed = [&](R::EType type, const void* member, const char* subType) {
        return R(CTaIdentifier("member"), type, plugin.Offset(member), nullptr, nullptr, nullptr,
                 CTaIdentifier(subType), nullptr, nullptr);
    };
    // The plug-in's own address serves as a marker that is neither null nor a registered resource,
    // so "left alone" can be told from "not found". It is only compared here and must not be used
    // as a resource.
    CTaResource* const unset = reinterpret_cast<CTaResource*>(&plugin);
    CTaManaged* const unsetObject = reinterpret_cast<CTaManaged*>(&plugin);
    struct Case
    {
        const char* what;
        R information;
        const char* text;
        int32_t mood;
        CTaResource* skin;
        CTaManaged* target;
    };
    // Each case states all three members, so a write to the wrong one is noticed as well. A kind
    // no manager has, such as "plugin_panel_meshes", gives null even though "brick" exists
    // elsewhere.
    const Case cases[] = {
        {"enum entry", mood, "high", 5, unset, unsetObject},
        {"enum first entry", mood, "low", 3, unset, unsetObject},
        {"enum names are exact", mood, "HIGH", -1, unset, unsetObject},
        {"enum unknown", mood, "medium", -1, unset, unsetObject},
        {"enum empty text", mood, "", 7, unset, unsetObject},
        {"resource of any kind", typed(R::e_resource, &plugin.skin, "all"), "rain", 7, rain, unsetObject},
        {"resource of its kind", typed(R::e_resource, &plugin.skin, "plugin_panel_textures"), "brick", 7, brick,
         unsetObject},
        {"resource of another kind", typed(R::e_resource, &plugin.skin, "plugin_panel_textures"), "rain", 7,
         nullptr, unsetObject},
        {"resource of no kind", typed(R::e_resource, &plugin.skin, "plugin_panel_meshes"), "brick", 7, nullptr,
         unsetObject},
        {"resource unknown", typed(R::e_resource, &plugin.skin, "all"), "marble", 7, nullptr, unsetObject},
        {"resource empty text", typed(R::e_resource, &plugin.skin, "all"), "", 7, unset, unsetObject},
        {"object of any type", typed(R::e_object, &plugin.target, "all"), "eye", 7, unset, eye},
        {"object of its type", typed(R::e_object, &plugin.target, "plugin_panel_light"), "lamp", 7, unset, lamp},
        {"object of another type", typed(R::e_object, &plugin.target, "plugin_panel_light"), "eye", 7, unset,
         nullptr},
        {"object of no type", typed(R::e_object, &plugin.target, "plugin_panel_sprite"), "lamp", 7, unset, nullptr},
        {"object empty text", typed(R::e_object, &plugin.target, "all"), "", 7, unset, unsetObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reset for every case, so that no result carries over into the next.
        plugin.mood = 7;
        plugin.skin = unset;
        plugin.target = unsetObject;
        // A new panel each time, so that it holds the row of this case alone.
        CTestPanel panel;
        std::unique_ptr<QWidget> combo(Combo(c.text));
        panel.AddRow(c.information, {combo.get()});
        panel.Update(CTaIdentifier("looked_up"));
        EXPECT_EQ(plugin.mood, c.mood);
        EXPECT_EQ(plugin.skin, c.skin);
        EXPECT_EQ(plugin.target, c.target);
    }
    // The plug-in is a local variable, so the manager must let go of it before the test returns.
    CTaPluginManager::GetInstance()->UnregisterPlugin(CTaIdentifier("looked_up"));
}
