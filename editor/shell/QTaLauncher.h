// The launcher: the small window shown when the editor starts without a
// project file and again when a project fails to load. Three tiles (create,
// load, getting started) and one tile for the most recently opened project.
// Whatever the user picks that names a project file goes to one callback;
// the launcher itself opens nothing.
#pragma once

#include <QDialog>
#include <QList>
#include <QUrl>
#include <QWidget>

namespace Ui
{
class Launcher;
class LauncherActionWidget;
class LauncherRecentProjectWidget;
}  // namespace Ui

class QTaLauncherActionWidget;
class QTaLauncherRecentProjectWidget;

class QTaLauncher : public QDialog
{
    Q_OBJECT
public:
    // Takes the chosen project file as UTF-8 text.
    using TProjectChosen = int (*)(const char* projectFile);

    // The first call builds the launcher.
    static QTaLauncher* GetInstance();

    void SetProjectChosenCallback(TProjectChosen callback) { m_pProjectChosen = callback; }
    TProjectChosen GetProjectChosenCallback() const { return m_pProjectChosen; }
    // Calls the callback, when set, with the path.
    void CallProjectChosen(const QString& projectFile);

    // The tiles: create, load, help.
    QTaLauncherActionWidget* GetActionWidget(int index) const { return m_apActions[index]; }
    const QList<QWidget*>& GetRecentProjectWidgets() const { return m_recentProjects; }

    // A tile for the first entry of the settings store's "recent_project"
    // list, or null when there is none or its file cannot be read.
    static QTaLauncherRecentProjectWidget* CreateMostRecentProjectWidget(QTaLauncher* launcher);
    // The address the help tile opens.
    static QUrl GetHelpUrl();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTaLauncher();
    ~QTaLauncher() override;
    QTaLauncherActionWidget* ActionWidgetAt(const QPoint& position) const;

    Ui::Launcher* m_pForm;
    QTaLauncherActionWidget* m_apActions[3] = {};
    QList<QWidget*> m_recentProjects;
    TProjectChosen m_pProjectChosen = nullptr;
    QTaLauncherActionWidget* m_pPressed = nullptr;
    static QTaLauncher* ms_pInstance;
};

// One action tile; its object name is its action.
class QTaLauncherActionWidget : public QWidget
{
    Q_OBJECT
public:
    QTaLauncherActionWidget();
    ~QTaLauncherActionWidget() override;
    // Parent, object name, form, and the icon of the action ("createProject",
    // "loadProject", "help"; another name gets no icon).
    void Initialize(QTaLauncher* launcher, const QString& action);
    void SetTitle(const QString& title);
    QString GetTitle() const;
    void TriggerAction();

private Q_SLOTS:
    void on_iconButton_pressed();

private:
    Ui::LauncherActionWidget* m_pForm;
    QTaLauncher* m_pLauncher = nullptr;
};

// The tile of a recent project: its icon and name from the project file's
// "project_settings"; clicking it chooses the project.
class QTaLauncherRecentProjectWidget : public QWidget
{
    Q_OBJECT
public:
    QTaLauncherRecentProjectWidget();
    ~QTaLauncherRecentProjectWidget() override;
    // False when the project file cannot be read as XML.
    bool Initialize(QTaLauncher* launcher, const QString& name, const QString& projectFile);
    const QString& GetProjectFile() const { return m_sProjectFile; }
    const QString& GetSplashScreen() const { return m_sSplashScreen; }

private Q_SLOTS:
    void on_iconButton_clicked(bool checked);

private:
    Ui::LauncherRecentProjectWidget* m_pForm;
    QTaLauncher* m_pLauncher = nullptr;
    QString m_sProjectFile;
    QString m_sSplashScreen;
};
