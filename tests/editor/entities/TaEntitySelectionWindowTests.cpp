// The entity selection window and its preview widget on the offscreen
// platform, the engine's managers filled by the tests: the four lists, the
// filter, the chosen entry, the window's keys, the preview's own layers, the
// particle-system preview and the sprite picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <string>
#include <vector>

#include "../TaEditorTestSupport.h"
#include "TaTgaTestFile.h"
#include "core/TaId.h"
#include "entities/QTaEntityPreviewWidget.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSpriteManager.h"
#include "particles/TaParticleSystem.h"
#include "particles/TaParticleSystemBucket.h"
#include "particles/TaParticleSystemBucketPreset.h"
#include "particles/TaParticleSystemInstance.h"
#include "particles/TaParticleSystemInstanceManager.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "documents/TaEditorFileManager.h"
#include "scene/TaLayer.h"
#include "scene/TaLayerManager.h"
#include "shell/QTaEditorGuiManager.h"

namespace
{

using ta_editor_test::WriteFile;

// The pool the fixture names as the top one, and the one under which the preview's particle
// instance is looked up.
const CTaIdentifier& Global() { return TAID::GetSingleton()->global; }

// The window and the engine's managers are singletons that outlive a test, so SetUp and TearDown
// bring them back to a known state. A test fills the managers through the Add helpers and then
// calls UpdateLists on the window; the lists show new entries only after that. Rows and Choose
// then work on what the view shows.
class EntitySelectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
        registry->Release();
        registry->SetTopPoolIdentifier(Global());
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaLayerManager::GetInstance()->Initialize();
        CTaParticleSystemInstanceManager::GetInstance()->Initialize();
        // A level with an empty name is the neutral state: no prefab counts as the one being
        // edited, so none is left out of the prefab list.
        CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
        CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
        // The creation modifier's action, in a main window of the test's own.
        m_modifierAdd = new QAction(&m_mainWindow);
        m_modifierAdd->setObjectName("actionModifierAdd");
        // An action that is not checkable never reports itself checked, so the modifier test would
        // fail without this.
        m_modifierAdd->setCheckable(true);
        QTaEditorGuiManager::GetInstance()->SetMainWindow(&m_mainWindow);
    }

    void TearDown() override
    {
        // The window and its preview let go first, while the particle instance manager that holds
        // the preview instance still exists. The managers are deleted after that.
        Window()->close();
        Window()->GetPreviewWidget()->ReleasePreview();
        CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
        CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
        CTaSpriteManager::DeleteInstance();
        CTaMeshManager::DeleteInstance();
        CTaPrefabResourceManager::DeleteInstance();
        CTaParticleSystemInstanceManager::GetInstance()->Release();
        CTaParticleSystemInstanceManager::DeleteInstance();
        CTaParticleSystemManager::DeleteInstance();
        CTaParticleSystemBucketPresetManager::DeleteInstance();
        // Rebuilds the lists once the managers are gone, so the shared window carries no rows of
        // this test into the next one.
        Window()->UpdateLists();
        CTaLayerManager::GetInstance()->Release();
        CTaLayerManager::GetInstance()->DestroyAllLayers();
        CTaPooledObjectManagerManager::GetInstance()->Release();
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
        // The main window is a member of the fixture and dies with it, so the GUI manager must not
        // keep its address.
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
    }

    // Each call gives the one shared window, so a view setting or filter text changed by a test
    // stays until something resets it.
    static QTaEntitySelectionWindow* Window() { return QTaEntitySelectionWindow::GetInstance(); }
    static QTreeView* View() { return Window()->GetTreeView(); }

    static void AddMeshes(const std::vector<const char*>& names)
    {
        // A mesh or prefab is only a name here, with no file behind it, which is enough for the
        // lists.
        for (const char* name : names)
            CTaMeshManager::GetInstance()->AddVoidObject(new CTaMesh(CTaIdentifier(name)), TTaString<char>(name));
    }
    static void AddPrefabs(const std::vector<const char*>& names)
    {
        for (const char* name : names)
            CTaPrefabResourceManager::GetInstance()->AddVoidObject(new CTaPrefabResource(CTaIdentifier(name)),
                                                                  TTaString<char>(name));
    }
    // A loaded library of 16 × 16 sprites.
    static CTaSpriteLibrary* AddLibrary(const char* name, const std::vector<const char*>& sprites)
    {
        CTaSpriteLibrary* library = new CTaSpriteLibrary(CTaIdentifier(name));
        // Marked loaded by hand, since the library is built in memory and not read from a file.
        library->SetStatus(CTaResource::e_status_loaded);
        for (const char* spriteName : sprites)
        {
            CTaSprite* sprite = new CTaSprite;
            // The picture test does not use "none.tga"; it finds the picture by library and sprite
            // name, as in Lib.A.tga.
            sprite->Initialize(CTaIdentifier(spriteName), CTaIdentifier("none.tga"), 16, 16, 0, 0, 16, 16);
            // Sprites keep the order of the names given, so the second name is index 1 in the
            // library.
            library->AddSprite(sprite);
        }
        CTaSpriteManager::GetInstance()->AddVoidObject(library, TTaString<char>(name));
        return library;
    }
    // A system of one bucket whose preset has heat haze and world space on.
    static void AddSystem(const char* name)
    {
        // Both flags are switched on so that the preview test can see them off in the preview
        // instance's bucket.
        auto* preset =
            new CTaParticleSystemBucketPreset(CTaIdentifier("hot_bucket"), CTaResource::e_status_loaded);
        preset->m_bHeatHaze = true;
        preset->m_bWorldSpace = true;
        CTaParticleSystemBucketPresetManager::GetInstance()->AddParticleSystemBucketPreset(preset);
        CTaParticleSystem* system = CTaParticleSystemManager::GetInstance()->CreateParticleSystem(CTaIdentifier(name));
        // The system refers to its preset by identifier, so this text must match the name the
        // preset was made with.
        system->AddBucketDef(CTaIdentifier("hot_bucket"), 0, 0, 0, 0, CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                             CTaVector3(1, 1, 1));
    }

    // The rows the view shows, top to bottom (the engine's identifiers keep
    // their text folded to lower case).
    static std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        // The view's own model is read, so the rows come back filtered and sorted, not in the
        // order in which the managers were filled.
        QAbstractItemModel* model = View()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            rows.push_back(model->index(i, 0).data().toString().toStdString());
        return rows;
    }
    // Makes the row of that text the only selected one.
    static void Choose(const char* text)
    {
        // The text must be in lower case, as the rows are. Making a row current also selects it,
        // which runs whatever the window ties to a new selection.
        QAbstractItemModel* model = View()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            if (model->index(i, 0).data().toString() == text)
                View()->setCurrentIndex(model->index(i, 0));
        // Without a matching row the old selection stays and this check fails. A failed ASSERT
        // leaves only this helper, so the calling test goes on.
        ASSERT_EQ(std::string(Window()->GetSelectedName().GetText()), text);
    }

    // Also the parent of m_modifierAdd, which is deleted with it and needs no delete of its own.
    QMainWindow m_mainWindow;
    QAction* m_modifierAdd = nullptr;
};

TEST_F(EntitySelectionTest, ListsComeFromTheManagers)
{
    CTaSpriteLibrary* library = AddLibrary("lib", {"a", "b"});
    AddMeshes({"rock", "tree"});
    AddSystem("fire");
    AddPrefabs({"P", "Q"});
    Window()->UpdateLists();

    // The position in this table is the entity type: 0 meshes, 1 sprites as library.sprite, 2
    // particle systems, 3 prefabs.
    const std::vector<std::vector<std::string>> expected = {
        {"rock", "tree"}, {"lib.a", "lib.b"}, {"fire"}, {"p", "q"}};
    for (int kind = 0; kind < 4; ++kind)
    {
        Window()->SetEntityType(kind);
        EXPECT_EQ(Window()->GetEntityType(), kind);
        EXPECT_EQ(Rows(), expected[size_t(kind)]) << "kind " << kind;
    }
    Window()->SetEntityType(7);  // not a kind: the list stays
    EXPECT_EQ(Window()->GetEntityType(), 3);

    Window()->SetEntityType(1);
    // The row's text is taken apart at the dot: "lib.b" gives library "lib" and sprite "b", which
    // is index 1 of the library.
    Choose("lib.b");
    TTaString<char> libraryName, spriteName;
    Window()->GetSelectedSprite(libraryName, spriteName);
    EXPECT_STREQ(libraryName.GetText(), "lib");
    EXPECT_STREQ(spriteName.GetText(), "b");
    EXPECT_EQ(Window()->GetSelectedSpriteObject(), library->GetSpriteWithoutEnsure(1));

    // No row, then two rows: no name.
    for (bool both : {false, true})
    {
        // Single selection would not let selectAll take two rows, so the mode is widened for this
        // loop.
        View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        View()->clearSelection();
        if (both)
            View()->selectAll();
        EXPECT_TRUE(Window()->GetSelectedName().IsEmpty()) << both;
        // In the first round both strings still hold "lib" and "b", so finding them empty shows
        // that the call clears its outputs when there is no single choice.
        Window()->GetSelectedSprite(libraryName, spriteName);
        EXPECT_TRUE(libraryName.IsEmpty());
        EXPECT_TRUE(spriteName.IsEmpty());
        EXPECT_EQ(Window()->GetSelectedSpriteObject(), nullptr);
    }
    // The view is shared with the later tests, and Choose counts on one selected row.
    View()->setSelectionMode(QAbstractItemView::SingleSelection);
}

TEST_F(EntitySelectionTest, EditedPrefabIsNotListedUntilALevelLoads)
{
    AddPrefabs({"P", "Q"});
    // While a prefab is being edited it is left out of the prefab list, so it cannot be picked for
    // placing into itself.
    CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_PREFAB);
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier("P"));
    Window()->UpdateLists();
    Window()->SetEntityType(3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"q"}));
    // As a load names it: the file, with its suffix and in its own case.
    CTaEditorFileManager::SetCurrentFileName("P.prefab");
    Window()->UpdateLists();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"q"}));
    // With a level loaded the name no longer hides anything, and "p" returns at the next
    // UpdateLists.
    CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
    CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier("Forest"));
    Window()->UpdateLists();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"p", "q"}));
}

TEST_F(EntitySelectionTest, FilterKeepsMatchesAnywhereAndARowCurrent)
{
    // The names are picked to tell the patterns apart. "for" also stands inside "platform", while
    // "f*t" needs an f with a t somewhere after it: "left" matches, but "tf" and "platform" have
    // their t only before the f.
    AddMeshes({"Ruins", "Forest", "tf", "platform", "Fort", "Left"});
    Window()->UpdateLists();
    Window()->Open(0);
    struct SCase
    {
        const char* filter;
        std::vector<std::string> rows;
    };
    const SCase cases[] = {
        {"for", {"forest", "fort", "platform"}},
        {"f*t", {"forest", "fort", "left"}},
        {"FOR", {"forest", "fort", "platform"}},
        {"zzz", {}},
        {"", {"forest", "fort", "left", "platform", "ruins", "tf"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.filter);
        // QLineEdit::setText does not emit textEdited, which is for the user's edits, so the
        // signal is sent by hand.
        Window()->GetFilterLine()->setText(c.filter);
        Q_EMIT Window()->GetFilterLine()->textEdited(c.filter);  // as typing does: the filter runs
        EXPECT_EQ(Rows(), c.rows);
        // The case after "zzz" starts from an empty list without a current row, so it shows that a
        // row becomes current again when rows return.
        if (!c.rows.empty())
        {
            EXPECT_TRUE(View()->currentIndex().isValid());
            EXPECT_FALSE(Window()->GetSelectedName().IsEmpty());
        }
    }
}

TEST_F(EntitySelectionTest, ChoosingOpeningAndClosing)
{
    AddMeshes({"rock", "tree"});
    AddSystem("fire");
    AddSystem("smoke");
    Window()->UpdateLists();

    // A chosen entry switches the editor to the creation modifier.
    Window()->Open(0);
    // Opening already makes a row current, which may have checked the action; clearing it here
    // ties the check below to Choose alone.
    m_modifierAdd->setChecked(false);
    Choose("tree");
    EXPECT_TRUE(m_modifierAdd->isChecked());

    // A double click closes the window.
    ASSERT_TRUE(Window()->isVisible());
    // The signal is sent directly, so the test does not depend on where the row is drawn.
    Q_EMIT View()->doubleClicked(View()->currentIndex());
    EXPECT_FALSE(Window()->isVisible());

    // Open(2): the particle list, an empty filter holding the focus, a row current.
    Window()->GetFilterLine()->setText("zz");
    // The text "zz" left in the filter matches neither system, so both rows appear only if opening
    // clears it.
    Window()->Open(2);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Window()->GetEntityType(), 2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"fire", "smoke"}));
    EXPECT_TRUE(Window()->GetFilterLine()->text().isEmpty());
    // QWidget::focusWidget names the child that holds the window's focus even when the window is
    // not the active one.
    EXPECT_EQ(Window()->focusWidget(), Window()->GetFilterLine());
    EXPECT_FALSE(Window()->GetSelectedName().IsEmpty());

    // Escape, Return and Enter close; closing drops the preview instance.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
    {
        // The key of the round before closed the window and dropped the instance, so each round
        // opens, chooses and previews anew.
        Window()->Open(2);
        Choose("smoke");
        Window()->GetPreviewWidget()->PreviewParticleSystem();
        // Without a live instance here, the null check after the key press would prove nothing.
        ASSERT_NE(Window()->GetPreviewWidget()->GetPreviewInstance(), nullptr);
        QTest::keyClick(Window(), key);
        EXPECT_FALSE(Window()->isVisible()) << key;
        EXPECT_EQ(Window()->GetPreviewWidget()->GetPreviewInstance(), nullptr) << key;
    }
    // The Ok button closes too.
    Window()->Open(2);
    // The button is found by its object name, so renaming it in the window breaks this step.
    QTest::mouseClick(Window()->findChild<QWidget*>("pushButtonOk"), Qt::LeftButton);
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(EntitySelectionTest, PreviewWidgetsOwnTheirLayers)
{
    QTaEntityPreviewWidget* first = Window()->GetPreviewWidget();
    // A second widget beside the window's own shows that layers and layer managers are not shared
    // between previews.
    QTaEntityPreviewWidget second(nullptr);
    second.Initialize();
    EXPECT_EQ(second.objectName(), "Entity Preview Widget");
    const std::string firstName = first->GetPreviewLayer()->GetIdentifier().GetName();
    const std::string secondName = second.GetPreviewLayer()->GetIdentifier().GetName();
    ASSERT_EQ(firstName.compare(0, 14, "preview_layer_"), 0) << firstName;
    // The count goes on over the whole program: the later widget has the higher number.
    ASSERT_EQ(secondName.compare(0, 14, "preview_layer_"), 0) << secondName;
    // The number after the 14-character prefix is compared as an integer, since as text "10" would
    // sort before "9".
    EXPECT_GT(std::stoi(secondName.substr(14)), std::stoi(firstName.substr(14)));
    for (QTaEntityPreviewWidget* widget : {first, &second})
    {
        const CTaIdentifier& layer = widget->GetPreviewLayer()->GetIdentifier();
        // The layer is known to the widget's own manager and not to the engine's, so the scene's
        // layers never include a preview layer.
        EXPECT_EQ(widget->GetLayerManager()->FindLayer(layer), widget->GetPreviewLayer());
        EXPECT_EQ(CTaLayerManager::GetInstance()->FindLayer(layer), nullptr);
        EXPECT_NE(widget->GetLayerManager(), CTaLayerManager::GetInstance());
        EXPECT_NE(widget->GetLightManager(), nullptr);
        // Four bytes for each pixel of a 1280 × 720 picture, 3686400 in all.
        EXPECT_EQ(widget->GetPixelBuffer().size(), 1280u * 720u * 4u);
    }
    EXPECT_EQ(first->GetAngle(0), 0.0f);
    EXPECT_EQ(first->GetAngle(1), 0.0f);
}

TEST_F(EntitySelectionTest, ParticleSystemPreview)
{
    AddSystem("fire");
    AddMeshes({"rock"});
    Window()->UpdateLists();
    Window()->Open(2);
    Choose("fire");
    QTaEntityPreviewWidget* preview = Window()->GetPreviewWidget();
    CTaParticleSystemInstanceManager* instances = CTaParticleSystemInstanceManager::GetInstance();
    for (int round = 0; round < 2; ++round)  // the second replaces the first
    {
        preview->PreviewParticleSystem();
        CTaParticleSystemInstance* instance = preview->GetPreviewInstance();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instances->FindObject(Global(), CTaIdentifier("@internal_preview")), instance);
        // A count of one in the second round shows that the first instance was removed, not just
        // hidden behind the same name.
        EXPECT_EQ(instances->GetObjectCount(instances->FindPoolIndex(Global())), 1);
        EXPECT_EQ(instance->GetLayer(), preview->GetPreviewLayer());
        EXPECT_TRUE(instance->IsPreviewParticleSystem());
        EXPECT_TRUE(instance->IsStarted());
        ASSERT_EQ(instance->GetBucketCount(), 1);
        // The preset has both effects on, so the preview must have switched them off in its own
        // instance.
        EXPECT_FALSE(instance->GetBucket(0)->IsHeatHaze());
        EXPECT_FALSE(instance->GetBucket(0)->IsWorldSpace());
    }
    preview->ReleasePreview();
    EXPECT_EQ(preview->GetPreviewInstance(), nullptr);
    EXPECT_EQ(instances->FindObject(Global(), CTaIdentifier("@internal_preview")), nullptr);
    EXPECT_EQ(instances->GetObjectCount(instances->FindPoolIndex(Global())), 0);
    // Shown and hidden objects are added up so that an instance merely hidden on the layer would
    // still be noticed.
    EXPECT_EQ(preview->GetPreviewLayer()->GetShownObjectCount() + preview->GetPreviewLayer()->GetHiddenObjectCount(),
              0);

    // A name that is no particle system makes none.
    Window()->Open(0);
    // The preview goes by the selected name whatever the list, and no particle system is called
    // "rock".
    Choose("rock");
    preview->PreviewParticleSystem();
    EXPECT_EQ(preview->GetPreviewInstance(), nullptr);
    EXPECT_EQ(instances->FindObject(Global(), CTaIdentifier("@internal_preview")), nullptr);
}

TEST_F(EntitySelectionTest, SpritePictureKeepsItsAspect)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString generic = dir.path() + "/Generic/";
    QDir().mkpath(generic + "Resources/Sprites");
    // The engine's name is matched without regard to case.
    WriteFile(generic + "Resources/Sprites/Lib.A.tga", ta_editor_test::SolidTga24(64, 32, qRgb(0x90, 0x60, 0x30)));
    auto T = [](const QString& text) { return TTaString<char>(text.toUtf8().constData()); };
    // The project's folders point into the temporary directory, which is where the sprite's
    // picture is looked up.
    CTaProjectManager::GetInstance()->SetCurrentProject(new CTaProject(
        T("P"), T(dir.path() + "/P.project"), T(generic), T(dir.path() + "/tmp/"), T(""), T(""), 1, 0));
    // "A" has a picture file under Resources/Sprites and "missing" has none, which gives one row
    // for each outcome.
    AddLibrary("LIB", {"A", "missing"});
    Window()->UpdateLists();
    Window()->Open(1);
    QTaEntityPreviewWidget* preview = Window()->GetPreviewWidget();
    // The size is set before choosing, because the picture is scaled to the widget it is shown in.
    preview->resize(300, 300);
    Choose("lib.a");
    QPixmap shown = preview->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    // The 64 × 32 picture fits 300 × 300 at the smaller factor, 300 / 64 = 4.6875, so its height
    // becomes 32 × 4.6875 = 150.
    EXPECT_EQ(shown.size(), QSize(300, 150));
    // The centre of a one-colour picture keeps its exact colour however the scaling blends
    // neighbouring pixels.
    EXPECT_EQ(shown.toImage().pixel(150, 75), qRgb(0x90, 0x60, 0x30));
    Choose("lib.missing");
    // A sprite without a file must also clear the picture of the sprite chosen before it.
    EXPECT_TRUE(preview->pixmap(Qt::ReturnByValue).isNull());
}

} // namespace
