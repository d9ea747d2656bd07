// QTaProjectExtensionsWidget: the list of the extensions the editor offers
// with their state in a project, the selected one's details, and the button
// that enables or disables it. Bound to a project, a change takes effect at
// once: the project file is saved and the extension activated or
// deactivated in the running editor. Bound to no project (the new-project
// wizard's plug-in page), the button only adds or removes the name in the
// widget's own list, which GetAddedPlugins returns; nothing is activated or
// written.
//
// QTaProjectExtensionsWindow: the floating window around the widget for the
// loaded project; filled each time it is shown, emptied when it closes.
#pragma once

#include <QDockWidget>
#include <QWidget>

#include "core/TaArray.h"
#include "core/TaString.h"

class CTaExtension;
class CTaProject;
class QLabel;
class QPushButton;
class QScrollArea;
class QTreeWidget;

class QTaProjectExtensionsWidget : public QWidget
{
    Q_OBJECT
public:
    QTaProjectExtensionsWidget() = default;

    // Builds the widgets.
    void Initialize();
    // One row per available extension, "Enabled" when the project lists it.
    // A null project lists them against the widget's own list (all
    // "Disabled" until the button adds them). The array is not used.
    void DisplayExtensionsList(CTaProject* project, const CTaArray<CTaExtension*>& extensions);
    // The details of the named extension; an extension the manager no longer
    // knows leaves the previous details in place.
    void DisplayExtensionInformations(const TTaString<char>& name);
    void ShowInformations();
    void HideInformations();
    // Empties the tree and the widget's own list.
    void ClearExplorers();
    // The names added while bound to no project, in the order added.
    CTaArray<TTaString<char>> GetAddedPlugins() const { return m_aAdded; }

public Q_SLOTS:
    void on_pushButtonEnableDisableInProject_clicked();
    void on_treeWidgetPluginList_itemSelectionChanged();

private:
    bool IsEnabled(const TTaString<char>& name) const;

    CTaProject* m_pProject = nullptr;
    CTaArray<TTaString<char>> m_aAdded;
    QTreeWidget* m_pTree = nullptr;
    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pDetails[9] = {};
    QLabel* m_pName = nullptr;
    QLabel* m_pDescription = nullptr;
    QLabel* m_pVersion = nullptr;
    QLabel* m_pDependencies = nullptr;
    QPushButton* m_pButton = nullptr;
};

class QTaProjectExtensionsWindow : public QDockWidget
{
    Q_OBJECT
public:
    QTaProjectExtensionsWindow() = default;
    // Builds the window, hidden; it deletes itself when closed.
    void Initialize();
    virtual void ClearExplorers();
    QTaProjectExtensionsWidget* GetWidget() const { return m_pWidget; }

public Q_SLOTS:
    void SlotButtonOkClicked(bool bChecked);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTaProjectExtensionsWidget* m_pWidget = nullptr;
    QPushButton* m_pOk = nullptr;
    QWidget* m_pInner = nullptr;
};
