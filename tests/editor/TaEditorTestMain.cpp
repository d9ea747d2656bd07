// The editor's offscreen tests: one Qt application on the offscreen
// platform, a settings store in a temporary folder, the engine on its
// recording back-end, and no answer to a modal window outliving its test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "TaEditorTestSupport.h"
#include "render/TaRenderBackEnd.h"

// Qt's offscreen platform keeps its screen objects until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libdbus-1.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    TaRenderSetBackEnd(TA_RENDER_BACKEND_RECORDING);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ta_editor_test::CModalAnswerCheck);
    return RUN_ALL_TESTS();
}
