// Helpers of the object-manager and naming-action tests: the test extension
// library loaded for the duration of a test, whose trace lines tell what the
// editor announced.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "../TaEditorTestSupport.h"
#include "core/TaId.h"
#include "files/TaPooledObjectManagerManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector3.h"
#include "objects/TaDummySphere.h"
#include "scene/TaLayerManager.h"
#include "extensions/TaExtension.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/TaExtensionsManager.h"

namespace ta_editor_test
{

// The pool the editor's objects live in.
inline CTaIdentifier GlobalPool() { return TAID::GetSingleton()->global; }

// An empty engine level: the object registry with the pool "global" on top,
// the default layers and the dummy-sphere manager.
inline void StartSphereLevel()
{
    CTaPooledObjectManagerManager* registry = CTaPooledObjectManagerManager::GetInstance();
    registry->Release();
    registry->SetTopPoolIdentifier(GlobalPool());
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaLayerManager::GetInstance()->Initialize();
    CTaDummySphereManager::GetInstance()->Initialize();
}

// Frees what StartSphereLevel made and every sphere made since.
inline void EndSphereLevel()
{
    CTaDummySphereManager::GetInstance()->Release();
    CTaLayerManager::GetInstance()->DestroyAllLayers();
    CTaPooledObjectManagerManager::GetInstance()->Release();
}

// A dummy sphere of the pool "global" at the origin, on the default layer.
inline CTaDummySphere* MakeSphere(const char* name)
{
    CTaLayer* layer = CTaLayerManager::GetInstance()->FindLayer(TAID::GetSingleton()->layer_default);
    return CTaDummySphereManager::GetInstance()->CreateDummySphere(GlobalPool(), CTaIdentifier(name), layer, true,
                                                                  CTaVector3(0, 0, 0), CTaEulerAngles(0, 0, 0),
                                                                  CTaVector3(1, 1, 1));
}

// Loads and activates the test library "ExtA" while it lives and collects
// the names of the hooks it reports ("ExtensionOnCreateObject", ...) with
// their arguments.
class CScopedTracingExtension
{
public:
    CScopedTracingExtension()
    {
        EXPECT_TRUE(m_dir.isValid());
        const QString folder = m_dir.path() + "/Extensions/";
        QDir().mkpath(folder);
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>(folder.toUtf8().constData()));
        WriteFile(folder + "a.configext", "<extension name=\"A\" identifier=\"ExtA\"><version value=\"1\"/></extension>");
        EXPECT_TRUE(QFile::copy(TA_TEST_EXTENSIONS_DIR "/ExtA.so", folder + "ExtA.so"));
        m_window.menuBar();
        m_previousWindow = QTaEditorGuiManager::GetInstance()->GetMainWindow();
        QTaEditorGuiManager::GetInstance()->SetMainWindow(&m_window);
        TaSetExtensionTraceSink([this](const std::string& line) { m_trace.push_back(line); });
        CTaExtensionsManager::GetInstance()->Initialize();
        for (const auto& extension : CTaExtensionsManager::GetInstance()->GetExtensions())
            EXPECT_TRUE(extension->ActivateExtension());
        QTaEditorGuiManager::GetInstance()->SetMainWindow(m_previousWindow);
        m_trace.clear();
    }
    ~CScopedTracingExtension()
    {
        QDir(m_dir.path() + "/Extensions/").removeRecursively();
        QDir().mkpath(m_dir.path() + "/Extensions/");
        CTaExtensionsManager::GetInstance()->Initialize();
        TaSetExtensionTraceSink(nullptr);
        CTaExtension::SetExtensionBaseDirectory(TTaString<char>());
    }
    CScopedTracingExtension(const CScopedTracingExtension&) = delete;
    CScopedTracingExtension& operator=(const CScopedTracingExtension&) = delete;

    // The reported hooks whose name begins with `hook`, "a:" left off.
    std::vector<std::string> Calls(const std::string& hook) const
    {
        std::vector<std::string> calls;
        for (const std::string& line : m_trace)
            if (line.compare(0, 2 + hook.size(), "a:" + hook) == 0)
                calls.push_back(line.substr(2));
        return calls;
    }
    void ClearCalls() { m_trace.clear(); }

private:
    QTemporaryDir m_dir;
    QMainWindow m_window;
    QMainWindow* m_previousWindow = nullptr;
    std::vector<std::string> m_trace;
};

} // namespace ta_editor_test
