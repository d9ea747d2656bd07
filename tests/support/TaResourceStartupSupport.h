// Starting the resource managers in a test: afresh, from a folder of the
// test's own, with their log lines caught.
#pragma once

#include "files/TaResourceManagerManager.h"
#include "files/TaResourceStartup.h"
#include "scene/TaGlobalSettings.h"
#include "support/TaLogCatcher.h"

namespace ta_test_support
{

// Runs the start-up with `resourcePath` as the global resource path and
// gives back the path it replaced, for the test to put back.
inline TTaString<char> StartResourceManagersAt(const TTaString<char>& resourcePath)
{
    CTaResourceManagerManager::DeleteInstance();
    const TTaString<char> previous = CTaGlobalSettings::GetInstance()->GetResourcePath();
    CTaGlobalSettings::GetInstance()->SetResourcePath(resourcePath);
    LogCatcher quiet;
    TaInitializeResourceManagers();
    return previous;
}

} // namespace ta_test_support
