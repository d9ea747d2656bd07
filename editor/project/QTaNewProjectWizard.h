// QTaNewProjectWizard: creates a new project on disk. The first page asks
// for the name, the folder, the project file, the icon, the splash screen,
// the generic (resource) folder and the cooking folder; the plug-in page
// lets the user pick the extensions the project starts with. Finishing
// writes the project file through the engine's CTaProject and fills the
// project folder from the template folders "BlankProject", "Build" and
// "Generic" beside the editor program. A step that fails is shown with its
// reason and the wizard stays open, so that nobody opens a project that was
// never written.
//
// One instance, reused: each run starts at the first page with the texts of
// the previous run.
#pragma once

#include <QWizard>
#include <QWizardPage>

#include "core/TaArray.h"
#include "core/TaString.h"

class QLineEdit;
class QPushButton;
class QTaProjectExtensionsWidget;

class QTaProjectWizardPageFirst : public QWizardPage
{
    Q_OBJECT
public:
    QTaProjectWizardPageFirst() = default;
    // Builds the widgets and marks the page final.
    void Initialize();
    // The refusals come as warning boxes; a missing folder is created when
    // the user agrees.
    bool validatePage() override;

    TTaString<char> GetProjectName() const;
    TTaString<char> GetProjectDirectory() const;
    TTaString<char> GetFileProject() const;
    TTaString<char> GetResourcePath() const;
    TTaString<char> GetTempDirectory() const;
    TTaString<char> GetSplashscreenPath() const;
    const TTaString<char>& GetIconPath() const { return m_sIconPath; }

public Q_SLOTS:
    void on_pushButtonSearchDirectory_pressed();
    void on_pushButtonResourceSearch_pressed();
    void on_pushButtonTempDirectory_pressed();
    void on_iconButton_pressed();
    void on_searchSplashscreenButton_pressed();
    void on_lineEditProjectName_textEdited(const QString& strText);
    void on_lineEditProjectDirectory_textChanged(const QString&);
    void on_lineEditProjectFile_textEdited(const QString&);
    void on_lineEditResourcePath_textEdited(const QString&);
    void on_lineEditTempDirectory_textEdited(const QString&);

private:
    // The one entry chosen in a file dialog, or empty.
    QString Choose(const QString& title, bool folders);
    // <folder>/<leaf> in native form.
    QString InFolder(const QString& leaf) const;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pDirectory = nullptr;
    QLineEdit* m_pFile = nullptr;
    QLineEdit* m_pResource = nullptr;
    QLineEdit* m_pTemp = nullptr;
    QLineEdit* m_pSplash = nullptr;
    QPushButton* m_pIcon = nullptr;
    TTaString<char> m_sIconPath;
    bool m_bFileByHand = false;
    bool m_bResourceByHand = false;
    bool m_bTempByHand = false;
};

class QTaProjectWizardPagePlugin : public QWizardPage
{
    Q_OBJECT
public:
    QTaProjectWizardPagePlugin() = default;
    // Builds the page around the extensions widget and marks it final.
    void Initialize();
    // Lists the available extensions against the names added so far.
    void initializePage() override;
    // The names the user enabled for the new project.
    CTaArray<TTaString<char>> GetAddedPlugins() const;
    // Empties the list and the names added.
    void ClearExplorers();
    QTaProjectExtensionsWidget* GetWidget() const { return m_pWidget; }

private:
    QTaProjectExtensionsWidget* m_pWidget = nullptr;
};

class QTaNewProjectWizard : public QWizard
{
    Q_OBJECT
public:
    // Created on the first call, without a parent.
    static QTaNewProjectWizard* GetInstance();
    // The editor uses GetInstance; a wizard of its own is for tests.
    QTaNewProjectWizard() = default;
    void Initialize(QWidget* parent);
    // The project file written by the last accepted run (native path).
    QString GetProjectFile() const { return m_sProjectFile; }
    QTaProjectWizardPageFirst* GetFirstPage() const { return m_pFirst; }
    QTaProjectWizardPagePlugin* GetPluginPage() const { return m_pPlugin; }
    // The folder holding the templates; empty (the default) is the editor
    // program's folder.
    static void SetTemplateDirectory(const QString& folder) { ms_templateDirectory = folder; }

    // Finishing validates the page, writes the project and copies the
    // templates, and closes as accepted only when every step succeeded;
    // either way out clears the plug-in list and goes back to the first page.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The steps of a finished run; false after a box naming the failed step.
    bool CreateProject();
    // Clears the plug-in list and goes back to the first page.
    void Reset();

    QString m_sProjectFile;
    QTaProjectWizardPageFirst* m_pFirst = nullptr;
    QTaProjectWizardPagePlugin* m_pPlugin = nullptr;
    static QTaNewProjectWizard* ms_pInstance;
    static QString ms_templateDirectory;
};
