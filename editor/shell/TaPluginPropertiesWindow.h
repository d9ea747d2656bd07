// CTaPluginPropertiesWindow: the game plug-ins of the engine, one row each,
// ticked when the level (or prefab) being edited uses the plug-in; ticking
// or unticking changes the edited level or prefab at once and marks it
// unsaved. Beside the list, CTaPluginPropertiesWidget shows the selected
// plug-in's description from Extensions/<name>/gui.xml. A singleton.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaReflectionInformation.h"

#include <QList>

#include <QDockWidget>

class QGridLayout;
class QGroupBox;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

class CTaPluginPropertiesWidget : public QDockWidget
{
    Q_OBJECT
public:
    explicit CTaPluginPropertiesWidget(QWidget* parent) : QDockWidget(parent) {}
    void Initialize();
    void SetPluginIdentifier(const CTaIdentifier& identifier) { m_identifier = identifier; }
    const CTaIdentifier& GetPluginIdentifier() const { return m_identifier; }
    void DisplayPluginProperties(const QString& name);
    // The root's "description" child's "value" in a "Description" box; nothing
    // when the file, the element or the text is missing.
    void DisplayPluginDescription(const QString& path);
    void ClearPluginsPropertiesWidget();
    // No rows are made for a plug-in's members: the panel shows only the
    // description. Both do nothing.
    void DisplayPluginVariables(const QString&) {}
    void Release() {}
    QGroupBox* GetDescriptionBox() const { return m_pDescription; }

    // One member of the plug-in and the editors showing it (one per
    // component for vectors and angles).
    struct SRow
    {
        CTaReflectionInformation information;
        QList<QWidget*> widgets;
    };

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    // Writes every row's editors into the plug-in of that identifier, by the
    // member's type; nothing when no plug-in has it.
    void UpdatePluginValue(const CTaIdentifier& plugin, const QString& = QString(), const QString& = QString());
    bool PropertyLineEditKeyPressEvent(QObject* object, QEvent* event);
    // A check box's presses and a colour widget's own events: swallowed.
    bool PropertyCheckboxMouseEvent(QObject*, QEvent*) { return true; }
    bool PropertyWidgetColorEvent(QObject*, QEvent*) { return true; }
    CTaArray<SRow> m_aRows;

private:
    QSplitter* m_pSplitter = nullptr;
    QWidget* m_pContent = nullptr;
    QGridLayout* m_pLayout = nullptr;
    CTaIdentifier m_identifier;
    QGroupBox* m_pDescription = nullptr;
    QWidget* m_pPropertyWidget = nullptr;
};

class CTaPluginPropertiesWindow : public QDockWidget
{
    Q_OBJECT
public:
    static CTaPluginPropertiesWindow* GetInstance();
    void Initialize(QWidget* parent);
    void DisplayPluginsList();
    QTreeWidget* GetList() const { return m_pList; }
    QSplitter* GetSplitter() const { return m_pSplitter; }
    CTaPluginPropertiesWidget* GetPanel() const { return m_pPanel; }
    // Both do nothing: the window is kept, and its layout sizes its parts.
    void Release() {}
    void ResizeWidgets() {}

public Q_SLOTS:
    void SlotItemSelectionChanged();
    void SlotItemClicked(QTreeWidgetItem* item, int column);
    void SlotClicked(bool checked = false);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CTaPluginPropertiesWindow() = default;
    QWidget* m_pContent = nullptr;
    QGridLayout* m_pLayout = nullptr;
    QSplitter* m_pSplitter = nullptr;
    CTaPluginPropertiesWidget* m_pPanel = nullptr;
    QTreeWidget* m_pList = nullptr;
    QPushButton* m_pClose = nullptr;
    QScrollArea* m_pScroll = nullptr;
    bool m_sizesSet = false;
    bool m_shown = false;
};
