// QTaNewProjectWizard: asks for a new project's name and workspace folder;
// the project file it names is <workspace>\<name>\<name>.project.
#pragma once

#include <QWizard>

class QLineEdit;

class QTaNewProjectWizard : public QWizard
{
    Q_OBJECT
public:
    static QTaNewProjectWizard* GetInstance();
    // The project file of the accepted wizard.
    QString GetProjectFile() const;

private:
    QTaNewProjectWizard();
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pWorkspace = nullptr;
    static QTaNewProjectWizard* ms_pInstance;
};
