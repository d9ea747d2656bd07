// QTaEntitySelectionWindow: the "Entity Selection" dialog in which the user
// picks the resource a creation tool places: a mesh (kind 0, 3D entities), a
// sprite "<library>.<sprite>" (kind 1, 2D entities), a particle system (kind
// 2) or a prefab (kind 3). It keeps one list per kind, filled from the
// engine's resource managers, shows the current kind's list through a
// wildcard filter and, beside it, the preview widget. One window per
// process, created on the first GetInstance; GUI thread only.
#pragma once

#include <QDialog>
#include <QModelIndex>

#include "core/TaString.h"

class CTaSprite;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTaEntityPreviewWidget;
class QTreeView;

class QTaEntitySelectionWindow : public QDialog
{
    Q_OBJECT
public:
    // Kinds listed, the value of each list model's property "EntityType".
    enum EEntityType
    {
        e_entity_3d = 0,
        e_entity_2d = 1,
        e_particle_system = 2,
        e_prefab = 3,
        e_entity_type_count = 4,
    };

    // Made on the first call with the main window as parent (and made again
    // should the main window have deleted it).
    static QTaEntitySelectionWindow* GetInstance();

    QTaEntitySelectionWindow();
    ~QTaEntitySelectionWindow() override;

    // Builds the form, the four lists, the proxy and the preview widget.
    void Initialize(QWidget* parent);
    // Refills the four lists from the engine's managers; the prefab being
    // edited is left out of the prefab list.
    void UpdateLists();
    // Shows the list of that kind (another value keeps the current list).
    void SetEntityType(int kind);
    // Empty filter, the kind's list, a current row, no preview instance, the
    // focus in the filter, and the window shown.
    void Open(int kind);
    // The filter's text as a case-insensitive wildcard pattern matched
    // anywhere in an entry; a row is made current when none is selected.
    void ApplyFilter();
    // The kind of the list shown; -1 before Initialize.
    int GetEntityType() const;
    // The text of the one selected row; empty for none or several.
    TTaString<char> GetSelectedName() const;
    // The selected "<library>.<sprite>" split at "."; both empty without one.
    void GetSelectedSprite(TTaString<char>& library, TTaString<char>& sprite) const;
    // The sprite named by the selection; null when its library or it is missing.
    CTaSprite* GetSelectedSpriteObject() const;
    // The render view's per-frame hook: the preview draws nothing.
    void UpdatePreview() {}

    QTaEntityPreviewWidget* GetPreviewWidget() const { return m_pPreview; }
    QTreeView* GetTreeView() const { return m_pTreeView; }
    QLineEdit* GetFilterLine() const { return m_pLineEditFilter; }
    QSortFilterProxyModel* GetProxyModel() const { return m_pProxy; }
    // The sprite picture of the selected entry shown in the preview (kind 1):
    // "<generic>Resources\Sprites\<name>.tga" of the current project.
    void ShowSpritePicture();

public Q_SLOTS:
    void on_actionFilterEdited_triggered();
    void OnCurrentItemChanged(const QModelIndex& current, const QModelIndex& previous);
    void OnDoubleClicked(const QModelIndex index);
    void on_actionOk_triggered();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    void ConnectView(bool connect);

    QAction* m_pActionFilterEdited = nullptr;
    QAction* m_pActionSetFilterFocus = nullptr;
    QAction* m_pActionOk = nullptr;
    QHBoxLayout* m_pHorizontalLayout = nullptr;
    QTreeView* m_pTreeView = nullptr;
    QLineEdit* m_pLineEditFilter = nullptr;
    QPushButton* m_pPushButtonOk = nullptr;
    QStandardItemModel* m_pModels[e_entity_type_count] = {};
    QSortFilterProxyModel* m_pProxy = nullptr;
    QTaEntityPreviewWidget* m_pPreview = nullptr;
};
