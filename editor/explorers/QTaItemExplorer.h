// QTaItemExplorer: one explorer row, bound to one object. It knows the tree
// view that shows it (to reach the view's proxy and selection), the same
// object's row in the other explorer and the object's pickable handle; it
// owns none of them. Its shown and frozen states decide the text colour
// (white, slate when hidden, gray for a shown object that is frozen), drawn
// on the explorers' near-black ground.
//
// A value type for Qt's meta-type system too: it streams as a QStandardItem
// (its data roles and flags), and a copy keeps the five fields.
#pragma once

#include <QDataStream>
#include <QItemSelectionModel>
#include <QMetaType>
#include <QStandardItem>

#include "core/TaString.h"

class CTaPickableObject;
class QTreeView;

class QTaItemExplorer : public QStandardItem
{
public:
    // The text colour of a row whose object is hidden: dimmer than the
    // frozen gray and bluish, still readable on the explorers' dark ground.
    static constexpr QRgb HIDDEN_ROW_COLOUR = 0x7d8ea3;

    // Empty text, no tree view.
    QTaItemExplorer();
    explicit QTaItemExplorer(const QString& text, QTreeView* view = nullptr);
    QTaItemExplorer(const QTaItemExplorer& other);
    QTaItemExplorer& operator=(const QTaItemExplorer& other);
    ~QTaItemExplorer() override;

    // Forgets the tree view, the other item and the object.
    void Release();
    void SetTreeView(QTreeView* view) { m_pTreeView = view; }
    QTreeView* GetTreeView() const { return m_pTreeView; }
    // The object's row in the other explorer; null for roots and kind rows.
    QTaItemExplorer* GetOtherItem() const { return m_pOtherItem; }
    void SetOtherItem(QTaItemExplorer* item) { m_pOtherItem = item; }
    // The handle of the row's object (owned by the explorer entry); null for
    // roots and kind rows.
    CTaPickableObject* GetCorrespondingObject() const { return m_pCorrespondingObject; }
    void SetCorrespondingObject(CTaPickableObject* object) { m_pCorrespondingObject = object; }

    // The row's text and, under Qt::UserRole, the object name it stands for
    // (what the filter matches and a rename compares with).
    void ChangeName(const QString& name);
    // The row's text as UTF-8; the argument is not used.
    TTaString<char> GetText(int) const;
    TTaString<char> GetItemName() const { return GetText(0); }

    // The row's index in its own model, and that index mapped into the
    // view's proxy (invalid without a view or a proxy).
    QModelIndex GetSourceModelIndex() const;
    QModelIndex GetProxyModelIndex() const;

    bool IsShow() const { return m_bShow; }
    void SetShow(bool show);
    // Every ancestor row, up to the model's top-level row, is shown.
    bool ParentIsShow() const;
    bool IsFrozen() const { return m_bFrozen; }
    // A frozen row can be neither selected, dragged nor checked; an unfrozen
    // one gets all six flags back. The engine object is not touched.
    void SetFrozen(bool frozen);

    // Shows or hides this row's object, its other row and everything below
    // both (the cascade a kind row's check box starts).
    void SetShowObjectAndItem(bool show);
    void SetShowObjectAndItemChildren(bool show);

    // Selects the row's proxy index in its view with the flags (nothing
    // without a view).
    void SetSelected(QItemSelectionModel::SelectionFlags flags);
    bool IsSelected() const;
    // Selects every row below this one.
    void SelectChildren();
    // Outside local modification an attached object is not picked alone.
    bool CorrespondingObjectIsSelectable() const;

    // Locale-aware order of the texts; not used by the proxies' sorting.
    bool operator<(const QTaItemExplorer& other) const;

    void ExpandParent() {}
    void Initialize() {}
    QTaItemExplorer* FindChild(const TTaString<char>&) { return nullptr; }

    // Hides or shows the engine object of a handle (a movable's flag).
    static void SetObjectHidden(CTaPickableObject* object, bool hidden);

private:
    // White; black when hidden; gray for a shown, frozen movable.
    void UpdateDisplay();

    bool m_bShow = true;
    bool m_bFrozen = false;
    QTaItemExplorer* m_pOtherItem = nullptr;
    CTaPickableObject* m_pCorrespondingObject = nullptr;
    QTreeView* m_pTreeView = nullptr;
};

QDataStream& operator<<(QDataStream& out, const QTaItemExplorer& item);
QDataStream& operator>>(QDataStream& in, QTaItemExplorer& item);

Q_DECLARE_METATYPE(QTaItemExplorer)
