// Helpers of the document tests: a project in a temporary folder (a copy of
// the sample project file with an "editor_settings" node, so that recent
// files are kept), its generic and compiled folders, an engine scene with the
// pool "global", the default layers, dummy spheres and cameras, and levels
// written there by the engine.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "../objects/TaEditorObjectsTestSupport.h"
#include "documents/TaEditorFileManager.h"
#include "explorers/QTaExplorerManager.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "objects/TaPrefabResource.h"
#include "physics/TaNavMeshFile.h"
#include "project/TaProjectManager.h"
#include "properties/QTaPropertySheetLevel.h"
#include "scene/TaGlobalSettings.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "support/TaTestSupport.h"
#include "undo/TaEditorActionManager.h"
#include "viewport/TaGameEditorRenderer.h"

namespace ta_editor_test
{

// Engine text of a system path, with a trailing separator for a folder.
inline TTaString<char> EngineText(const QString& path)
{
    return TTaString<char>(QFile::encodeName(path).constData());
}

// Runs xmllint with an XPath expression on a file; its output.
inline std::string XPathOf(const QString& file, const std::string& expression)
{
    return ta_test_support::XPath(QFile::encodeName(file).toStdString(), expression);
}

class DocumentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        RegisterEditorResources();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(nullptr);
        QTaMainWindow::GetInstance()->SetIsLoadingLevel(false);
        // The project, with its recent-file list.
        m_project = m_folder.path() + "/Game.project";
        QFile sample(TA_EXAMPLES_DIR "/SampleGame/SampleGame.project");
        ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
        QByteArray project = sample.readAll();
        project.replace("</project>", "    <editor_settings/>\n</project>");
        WriteFile(m_project, project);
        ASSERT_TRUE(CTaProjectManager::GetInstance()->LoadProject(QFile::encodeName(m_project).constData()));
        m_generic = m_folder.path() + "/Generic/";
        m_compiled = m_folder.path() + "/Compiled/";
        ASSERT_TRUE(QDir().mkpath(m_generic + "Levels"));
        ASSERT_TRUE(QDir().mkpath(m_compiled));
        CTaGlobalSettings* settings = CTaGlobalSettings::GetInstance();
        m_previousGeneric = settings->GetGenericResourcePath();
        m_previousCompiled = settings->GetResourcePath();
        settings->SetGenericResourcePath(EngineText(m_generic));
        settings->SetResourcePath(EngineText(m_compiled));

        StartSphereLevel();
        CTaCameraManager::GetInstance()->Initialize();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_level);
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        CTaEditorActionManager::GetInstance()->ResetStackAction();
        CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
        CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
        CTaEditorFileManager::SetSaveFileCallBack(nullptr);
    }

    void TearDown() override
    {
        g_Selection.Clear(true);
        QTaPropertySheetLevel::GetInstance()->Clear();
        QTaExplorerManager::GetInstance()->ReinitializeExplorers();
        Objects()->RemoveAllObjectInList();
        Objects()->ClearKindMap();
        CTaEditorActionManager::GetInstance()->ResetStackAction();
        CTaLevelManager* levels = CTaLevelManager::GetInstance();
        levels->SetEditorLevel(nullptr);
        CTaPrefabResourceManager::GetInstance()->SetEditorPrefabResource(nullptr);
        CTaArray<CTaLevel*>& list = levels->GetLevelArray();
        for (int i = 0; i < list.GetCount(); ++i)
            delete list[i];
        list.SetCount(0);
        CTaPrefabResourceManager::GetInstance()->Release();
        // Loads and releases make the editor camera; later tests start without.
        g_EditorRenderer.Release();
        CTaNavMeshFileManager::GetInstance()->Release();
        CTaCameraManager::GetInstance()->Release();
        EndSphereLevel();
        g_EditorInterface.SetActivedView(ITaEditorInterface::e_active_view_none);
        Objects()->SetNeedToSave(false);
        Objects()->SetAlreadySave(false);
        CTaEditorFileManager::SetCurrentFileTypeLoaded(CTaEditorFileManager::FILE_TYPE_LEVEL);
        CTaEditorFileManager::SetCurrentFileLoadedIdentifier(CTaIdentifier());
        CTaEditorFileManager::SetSaveFileCallBack(nullptr);
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_previousGeneric);
        CTaGlobalSettings::GetInstance()->SetResourcePath(m_previousCompiled);
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
    }

    static CTaEditorObjectManager* Objects() { return CTaEditorObjectManager::GetInstance(); }

    // Writes the level of that name with spheres of those names through the
    // engine, empties the scene again and lists the level folders. Level
    // identifiers (and so the names read back) are in lower case.
    void WriteLevel(const char* name, std::initializer_list<const char*> spheres)
    {
        {
            CTaLevel level{CTaIdentifier(name)};
            for (const char* sphere : spheres)
                MakeSphere(sphere);
            ASSERT_TRUE(level.Save());
            level.ReleaseManager();
        }
        // The engine writes its identifiers, folded to lower case; the file
        // as a designer named it.
        const QString folded = QString(name).toLower();
        if (folded != name)
        {
            ASSERT_TRUE(QDir().rename(m_generic + "Levels/" + folded, m_generic + "Levels/" + name));
            ASSERT_TRUE(QDir().rename(m_generic + "Levels/" + name + "/" + folded + ".level", LevelFile(name)));
        }
        ListLevels();
    }
    // The level manager lists the level folders again (the former levels
    // are deleted first: the manager never deletes them).
    static void ListLevels()
    {
        CTaArray<CTaLevel*>& list = CTaLevelManager::GetInstance()->GetLevelArray();
        for (int i = 0; i < list.GetCount(); ++i)
            delete list[i];
        list.SetCount(0);
        ASSERT_TRUE(CTaLevelManager::GetInstance()->Initialize("", ""));
    }
    QString LevelFile(const char* name) const
    {
        return m_generic + "Levels/" + name + "/" + name + ".level";
    }
    static std::string EditorLevelName()
    {
        const CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel();
        return level ? level->GetIdentifier().DebugString().GetText() : "<none>";
    }
    static std::string CurrentFile()
    {
        const char* name = CTaEditorFileManager::GetCurrentFileLoadedIdentifier().GetName();
        return name ? name : "";
    }

    QTemporaryDir m_folder;
    QString m_project;
    QString m_generic;
    QString m_compiled;
    TTaString<char> m_previousGeneric;
    TTaString<char> m_previousCompiled;
};

} // namespace ta_editor_test
