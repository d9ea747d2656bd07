// Loading a project into the editor: the recent-project list, the version
// check with the project updater (the fake tool in the test program's
// Tools/ folder), and a load into a running editor.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "../TaEditorTestSupport.h"
#include "TaProjectTestSupport.h"
#include "entities/QTaEntitySelectionWindow.h"
#include "entities/QTaEntityPreviewWidget.h"
#include "project/QTaEditorProjectManager.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "render/TaDisplayOptions.h"
#include "scene/TaGlobalSettings.h"
#include "viewport/QTaCameraList.h"
#include "viewport/QTaRenderView.h"

using namespace ta_project_test;

namespace
{

struct SRecent
{
    QString name;
    QDateTime date;
};

std::vector<SRecent> ReadRecent()
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    std::vector<SRecent> list;
    const int count = settings.beginReadArray("recent_project");
    for (int i = 0; i < count; ++i)
    {
        settings.setArrayIndex(i);
        list.push_back({settings.value("name").toString(), settings.value("date").toDateTime()});
    }
    settings.endArray();
    return list;
}

QStringList RecentNames()
{
    QStringList names;
    for (const SRecent& entry : ReadRecent())
        names.append(entry.name);
    return names;
}

// Engine paths keep '\'; compared as system paths.
QString Slashed(const TTaString<char>& path)
{
    return QString::fromUtf8(path.GetText()).replace('\\', '/');
}

// A temporary folder for project files; the working folder, the resource
// paths, the current project and the recent list are put back afterwards.
class EditorProjectManager : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = QDir::currentPath();
        m_compiled = CTaGlobalSettings::GetInstance()->GetResourcePath();
        m_generic = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
        QSettings("TalvoResearch", "TalvoEditor").remove("recent_project");
    }
    void TearDown() override
    {
        QDir::setCurrent(m_folder);
        CTaGlobalSettings::GetInstance()->SetResourcePath(m_compiled);
        CTaGlobalSettings::GetInstance()->SetGenericResourcePath(m_generic);
        CTaProjectManager::GetInstance()->SetCurrentProject(nullptr);
        QSettings("TalvoResearch", "TalvoEditor").remove("recent_project");
    }
    // A project file of that version under the temporary folder.
    QString Project(const QString& name, const QString& version)
    {
        const QString path = m_dir.path() + "/" + name;
        ta_editor_test::WriteFile(path, ("<project project_version=\"" + version +
                                         "\"><project_settings><general>"
                                         "<setting name=\"generalname\" value=\"P\"/>"
                                         "<setting name=\"generalGeneric\" value=\"Generic\"/>"
                                         "<setting name=\"generalTmp\" value=\"Cooking\"/>"
                                         "</general></project_settings></project>\n")
                                            .toUtf8());
        return path;
    }
    static bool Load(const QString& file)
    {
        return QTaEditorProjectManager::GetInstance()->LoadProject(TTaString<char>(QFile::encodeName(file).constData()));
    }
    static QString CurrentFile()
    {
        return Slashed(CTaProjectManager::GetInstance()->GetCurrentProjectFile());
    }

    QTemporaryDir m_dir;
    QString m_folder;
    TTaString<char> m_compiled;
    TTaString<char> m_generic;
};

TEST_F(EditorProjectManager, TheRecentProjectList)
{
    // One project loaded twice: one entry, first, with the newer date.
    const QString a = Project("A.project", "1.1");
    const QString b = Project("B.project", "1.1");
    ASSERT_TRUE(Load(a));
    const QDateTime first = ReadRecent().at(0).date;
    // The second load's date must be a later one than the first's.
    QTest::qWait(20);
    ASSERT_TRUE(Load(b));
    ASSERT_TRUE(Load(a));
    EXPECT_EQ((QStringList{a, b}), RecentNames());
    EXPECT_GT(ReadRecent().at(0).date, first);

    // Seven stored and a new one: the new one and the first four stored.
    {
        QSettings settings("TalvoResearch", "TalvoEditor");
        settings.beginWriteArray("recent_project");
        for (int i = 0; i < 7; ++i)
        {
            settings.setArrayIndex(i);
            settings.setValue("name", QString("/p/%1.project").arg(i));
            settings.setValue("date", QDateTime::currentDateTime());
        }
        settings.endArray();
    }
    QTaEditorProjectManager::SaveRecentProjectFile("/p/new.project");
    EXPECT_EQ((QStringList{"/p/new.project", "/p/0.project", "/p/1.project", "/p/2.project", "/p/3.project"}),
              RecentNames());

    // A relative path, as on the command line: absolute everywhere after the
    // load has changed the working folder.
    QDir(m_dir.path()).mkpath("sub");
    const QString relative = Project("sub/R.project", "1.1");
    QDir::setCurrent(m_dir.path());
    ASSERT_TRUE(Load("sub/R.project"));
    EXPECT_EQ(relative, CurrentFile());
    EXPECT_EQ(relative, RecentNames().at(0));
    EXPECT_EQ(QFileInfo(relative).absolutePath(), QDir::currentPath());
    EXPECT_EQ(m_dir.path() + "/sub/Cooking/Linux/OpenGL3/", Slashed(CTaGlobalSettings::GetInstance()->GetResourcePath()));
    EXPECT_EQ(m_dir.path() + "/sub/Generic/", Slashed(CTaGlobalSettings::GetInstance()->GetGenericResourcePath()));
}

// The version check: the question, the updater run and the result. A refused
// load leaves the previous project and working folder in place.
TEST_F(EditorProjectManager, TheVersionCheck)
{
    enum EAnswer
    {
        e_none,
        e_ok,
        e_cancel
    };
    static const struct
    {
        const char* version;
        bool readOnly;
        EAnswer answer;
        int updaterExit;
        const char* question;
        bool loads;
    } rows[] = {
        {"1.0", false, e_ok, 0, "Bad project version", true},
        {"1.0", false, e_cancel, 0, "Bad project version", false},
        {"1.0", true, e_ok, 0, "Project file is not writable", false},
        {"1.0", false, e_ok, 3, "Bad project version", false},
        {"0.9", false, e_cancel, 0, "Bad project version", false},
        {"2", false, e_none, 0, "", true},
        {"1.1.5", false, e_none, 0, "", true},
        {"1.1", false, e_none, 0, "", true},
    };
    const QString previous = Project("Previous.project", "1.1");
    int row = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.version << " read-only " << r.readOnly << " answer " << r.answer
                                        << " updater exit " << r.updaterExit);
        ASSERT_TRUE(Load(previous));
        const QString folder = QDir::currentPath();
        const QString file = Project(QString("V%1.project").arg(row++), r.version);
        if (r.readOnly)
        {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        CScopedFakeLog log;
        CScopedRecipe recipe("TaProjectUpdater", "exit " + QByteArray::number(r.updaterExit) + "\n");
        QStringList questions;
        CModalDriver driver([&](QWidget* modal) {
            if (QMessageBox* box = qobject_cast<QMessageBox*>(modal))
            {
                questions.append(box->windowTitle());
                if (r.answer == e_cancel)
                    box->button(QMessageBox::Cancel)->click();
                else
                    box->button(QMessageBox::Ok)->click();
                return;
            }
            ClickWhenEnabled(modal, "ProjectUpdaterWindow", "pushButtonOk");
        });
        EXPECT_EQ(r.loads, Load(file));
        EXPECT_EQ(r.question[0] ? QStringList({r.question}) : QStringList(), questions);
        // Ok on the question runs the updater with the project file alone.
        const bool updates = r.answer == e_ok && !r.readOnly;
        EXPECT_EQ(updates ? QStringList({"TaProjectUpdater\t" + file}) : QStringList(), log.Runs());
        if (r.loads)
        {
            EXPECT_EQ(file, CurrentFile());
        }
        else
        {
            EXPECT_EQ(previous, CurrentFile());
            EXPECT_EQ(folder, QDir::currentPath());
        }
    }
}

// An empty or damaged project file is not an old one: the editor says it
// cannot be read and why, never offers the update, and keeps the previous
// project.
TEST_F(EditorProjectManager, AProjectFileThatCannotBeReadSaysWhy)
{
    const QString previous = Project("Previous.project", "1.1");
    const std::pair<const char*, const char*> cases[] = {
        {"", "the file is empty"},
        {"<project project_version=\"1.1\"><project_settings>", "the file is not a well-formed XML document"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.second);
        ASSERT_TRUE(Load(previous));
        const QString file = m_dir.path() + "/Damaged.project";
        ta_editor_test::WriteFile(file, QByteArray(c.first));
        CScopedFakeLog log;
        QStringList titles;
        QStringList texts;
        CModalDriver driver([&](QWidget* modal) {
            if (QMessageBox* box = qobject_cast<QMessageBox*>(modal))
            {
                titles.append(box->windowTitle());
                texts.append(box->text());
                box->button(QMessageBox::Ok)->click();
            }
        });
        EXPECT_FALSE(Load(file));
        EXPECT_EQ(QStringList({"Project file cannot be read"}), titles);
        EXPECT_EQ(QStringList({"The project file " + file + " cannot be read: " + c.second + "."}), texts);
        EXPECT_TRUE(log.Runs().isEmpty());
        EXPECT_EQ(previous, CurrentFile());
        EXPECT_EQ(QByteArray(c.first), ta_editor_test::ReadFileBytes(file));
    }
}

// The render view whose engine reload is counted, with the status it saw.
class CCountingRenderView : public QTaRenderView
{
public:
    CCountingRenderView()
        : QTaRenderView("Render View", nullptr, TTaString<char>(), TTaString<char>(),
                        CTaDisplayOptions(true, true, true, true, true, true))
    {
    }
    void Reinitialize() override { m_statuses.push_back(GetStatus()); }
    std::vector<int> m_statuses;
};

// A load into a running editor: the engine is not ticked while it loads
// (status 4), its managers are made again once from the new resource paths,
// the camera list and the entity preview start afresh, and it goes on at 2.
// A refused load puts the status back.
TEST_F(EditorProjectManager, ALoadIntoARunningEditor)
{
    CCountingRenderView view;
    QTaCameraList cameras;
    g_pRenderView = &view;
    g_pCameraList = &cameras;
    view.SetStatus(CTaApplication::e_status_running);

    const QString file = Project("Running.project", "1.1");
    EXPECT_TRUE(Load(file));
    EXPECT_EQ((std::vector<int>{CTaApplication::e_status_quit}), view.m_statuses);
    EXPECT_EQ(CTaApplication::e_status_initialized, view.GetStatus());
    EXPECT_TRUE(cameras.GetCameraNames().isEmpty());
    // The preview's read-back buffer and render texture were made for the
    // new engine.
    QTaEntityPreviewWidget* preview = QTaEntitySelectionWindow::GetInstance()->GetPreviewWidget();
    EXPECT_EQ(size_t(QTaEntityPreviewWidget::kWidth) * QTaEntityPreviewWidget::kHeight * 4,
              preview->GetPixelBuffer().size());
    EXPECT_NE(nullptr, preview->GetRenderTexture());
    EXPECT_EQ(m_dir.path() + "/Cooking/Linux/OpenGL3/", Slashed(CTaGlobalSettings::GetInstance()->GetResourcePath()));
    EXPECT_EQ(m_dir.path() + "/Generic/", Slashed(CTaGlobalSettings::GetInstance()->GetGenericResourcePath()));

    // Refused: the previous project, folder and status are back, the engine
    // was not reloaded.
    view.SetStatus(CTaApplication::e_status_running);
    const QString old = Project("Old.project", "1.0");
    {
        CModalDriver driver([](QWidget* modal) {
            if (QMessageBox* box = qobject_cast<QMessageBox*>(modal))
                box->button(QMessageBox::Cancel)->click();
        });
        EXPECT_FALSE(Load(old));
    }
    EXPECT_EQ(CTaApplication::e_status_running, view.GetStatus());
    EXPECT_EQ(file, CurrentFile());
    EXPECT_EQ(m_dir.path(), QDir::currentPath());
    EXPECT_EQ(1u, view.m_statuses.size());

    g_pRenderView = nullptr;
    g_pCameraList = nullptr;
}

} // namespace
