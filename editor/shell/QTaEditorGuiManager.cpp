#include "shell/QTaEditorGuiManager.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegExp>
#include <QRegExpValidator>

#include "shell/QTaMainWindow.h"

QTaEditorGuiManager* QTaEditorGuiManager::GetInstance()
{
    static QTaEditorGuiManager* instance = new QTaEditorGuiManager;
    return instance;
}

QMainWindow* QTaEditorGuiManager::GetMainWindow() const
{
    return m_pMainWindow ? m_pMainWindow : QTaMainWindow::GetInstance();
}

QMenu* QTaEditorGuiManager::FindMenu(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return GetMainWindow()->menuBar()->findChild<QMenu*>(name);
}

QMenu* QTaEditorGuiManager::FindMenuInMenu(const QString& name, QMenu* menu) const
{
    if (name.isEmpty() || !menu)
        return nullptr;
    return menu->findChild<QMenu*>(name);
}

QAction* QTaEditorGuiManager::FindAction(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    return GetMainWindow()->findChild<QAction*>(name);
}

bool QTaEditorGuiManager::TriggerAction(const QString& name) const
{
    QAction* action = FindAction(name);
    if (!action)
        return false;
    action->trigger();
    return true;
}

void QTaEditorGuiManager::SetCheckedAction(const QString& name, bool checked) const
{
    if (QAction* action = FindAction(name))
        action->setChecked(checked);
}

void QTaEditorGuiManager::SetEnabledAction(const QString& name, bool enabled) const
{
    if (QAction* action = FindAction(name))
        action->setEnabled(enabled);
}

bool QTaEditorGuiManager::IsCheckedAction(const QString& name) const
{
    QAction* action = FindAction(name);
    return action && action->isChecked();
}

void QTaEditorGuiManager::SetLineEditRegExp(QLineEdit* lineEdit) const
{
    if (!lineEdit)
        return;
    const QString pattern = lineEdit->property("RegExp").toString();
    if (pattern.isEmpty())
        return;
    lineEdit->setValidator(
        new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), lineEdit));
}
