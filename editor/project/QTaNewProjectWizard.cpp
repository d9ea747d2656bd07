#include "project/QTaNewProjectWizard.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QWizardPage>

#include "shell/QTaMainWindow.h"

QTaNewProjectWizard* QTaNewProjectWizard::ms_pInstance = nullptr;

QTaNewProjectWizard* QTaNewProjectWizard::GetInstance()
{
    if (!ms_pInstance)
        ms_pInstance = new QTaNewProjectWizard;
    return ms_pInstance;
}

QTaNewProjectWizard::QTaNewProjectWizard() : QWizard(QTaMainWindow::GetInstance())
{
    setObjectName("NewProjectWizard");
    setWindowTitle("New Project");
    QWizardPage* page = new QWizardPage(this);
    page->setObjectName("wizardPageProject");
    QFormLayout* layout = new QFormLayout(page);
    m_pName = new QLineEdit(page);
    m_pName->setObjectName("lineEditProjectName");
    m_pWorkspace = new QLineEdit(page);
    m_pWorkspace->setObjectName("lineEditWorkspace");
    layout->addRow("Project name", m_pName);
    layout->addRow("Workspace", m_pWorkspace);
    addPage(page);
}

QString QTaNewProjectWizard::GetProjectFile() const
{
    QString workspace = m_pWorkspace->text();
    if (!workspace.isEmpty() && !workspace.endsWith('\\') && !workspace.endsWith('/'))
        workspace += '\\';
    const QString name = m_pName->text();
    return workspace + name + '\\' + name + ".project";
}
