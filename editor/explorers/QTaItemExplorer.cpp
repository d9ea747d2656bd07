/*
 * Keeps one explorer row's text, colour, selection and visibility in step with the object it
 * stands for. Visibility runs as a cascade: a change on one row walks down its subtree, hides or
 * shows each movable it meets and crosses to the partner row in the other explorer. Selection runs
 * through indexes: the row finds its place in the source model, maps it through the view's proxy
 * and passes the result to the view's selection model. Rows hold plain pointers to view, partner
 * and object, so these must be cleared or replaced before their targets die.
 */
#include "explorers/QTaItemExplorer.h"

#include <QAbstractProxyModel>
#include <QBrush>
#include <QMap>
#include <QStandardItemModel>
#include <QString>
#include <QTreeView>

#include "objects/TaPickableObject.h"
#include "scene/TaMovable.h"
#include "shell/TaEditorInterface.h"
#include "viewport/QTaRenderView.h"

QTaItemExplorer::QTaItemExplorer() { UpdateDisplay(); }

QTaItemExplorer::QTaItemExplorer(const QString& text, QTreeView* view) : QStandardItem(text), m_pTreeView(view)
{
    UpdateDisplay();
}

// The base copy takes data roles and flags but neither children nor model. The foreground is one
// of those roles, so no repaint is needed. The copy points at the same partner, whose own pointer
// still leads to the original.
QTaItemExplorer::QTaItemExplorer(const QTaItemExplorer& other)
    : QStandardItem(other), m_bShow(other.m_bShow), m_bFrozen(other.m_bFrozen), m_pOtherItem(other.m_pOtherItem),
      m_pCorrespondingObject(other.m_pCorrespondingObject), m_pTreeView(other.m_pTreeView)
{
}

QTaItemExplorer& QTaItemExplorer::operator=(const QTaItemExplorer& other)
{
    QStandardItem::operator=(other);
    m_bShow = other.m_bShow;
    m_bFrozen = other.m_bFrozen;
    m_pOtherItem = other.m_pOtherItem;
    m_pCorrespondingObject = other.m_pCorrespondingObject;
    m_pTreeView = other.m_pTreeView;
    return *this;
}

// The partner's pointer to this row is not cleared here, so code that deletes one row of a pair
// alone must reset the other first.
QTaItemExplorer::~QTaItemExplorer() = default;

void QTaItemExplorer::Release()
{
    m_pTreeView = nullptr;
    m_pOtherItem = nullptr;
    m_pCorrespondingObject = nullptr;
}

void QTaItemExplorer::ChangeName(const QString& name)
{
    // Both roles in one change: a row whose text differs from its name is a
    // user's rename to the explorers, and this is none.
    if (QStandardItemModel* owner = model())
    {
        QMap<int, QVariant> roles;
        roles[Qt::DisplayRole] = name;
        roles[Qt::UserRole] = name;
        owner->setItemData(index(), roles);
        return;
    }
    // Without a model nobody is notified of the half-done state, so two separate writes do no
    // harm.
    setText(name);
    setData(name, Qt::UserRole);
}

TTaString<char> QTaItemExplorer::GetText(int) const { return TTaString<char>(text().toUtf8().constData()); }

// Builds the index from the top down by recursion. For the second child of the first top-level
// row, the parent call yields index(0, 0) and this one index(1, 0) below it. Every ancestor must
// be a QTaItemExplorer, as the cast is unchecked.
QModelIndex QTaItemExplorer::GetSourceModelIndex() const
{
    if (!model())
        return QModelIndex();
    const QTaItemExplorer* up = static_cast<const QTaItemExplorer*>(parent());
    const QModelIndex parentIndex = up ? up->GetSourceModelIndex() : QModelIndex();
    return model()->index(row(), column(), parentIndex);
}

QModelIndex QTaItemExplorer::GetProxyModelIndex() const
{
    const QAbstractProxyModel* proxy = m_pTreeView ? qobject_cast<QAbstractProxyModel*>(m_pTreeView->model()) : nullptr;
    if (!proxy)
        return QModelIndex();
    // A row the filter rejects maps to an invalid index, which callers must expect.
    return proxy->mapFromSource(GetSourceModelIndex());
}

// Changes this row alone; the object, the children and the partner keep their state.
void QTaItemExplorer::SetShow(bool show)
{
    m_bShow = show;
    UpdateDisplay();
}

bool QTaItemExplorer::ParentIsShow() const
{
    // Rows that are not explorer rows (a model's own root) count as shown.
    for (const QStandardItem* up = parent(); up; up = up->parent())
    {
        const QTaItemExplorer* row = dynamic_cast<const QTaItemExplorer*>(up);
        if (row && !row->IsShow())
            return false;
    }
    return true;
}

void QTaItemExplorer::SetFrozen(bool frozen)
{
    m_bFrozen = frozen;
    if (frozen)
        setFlags(Qt::ItemIsEditable | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
    else
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
                 Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    UpdateDisplay();
}

// The gray follows the movable's own frozen flag, not m_bFrozen, so that flag has to be set before
// a repaint can show it. In a model, a changed foreground is also reported as an item change.
void QTaItemExplorer::UpdateDisplay()
{
    QBrush brush(Qt::white, Qt::SolidPattern);
    if (!m_bShow)
        brush = QBrush(QColor(HIDDEN_ROW_COLOUR), Qt::SolidPattern);
    else if (m_pCorrespondingObject)
    {
        const CTaObject* object = m_pCorrespondingObject->GetAsObject();
        if (object && object->IsMovable() && static_cast<const CTaMovable*>(object)->IsFrozen())
            brush = QBrush(Qt::gray, Qt::SolidPattern);
    }
    setForeground(brush);
}

// Goes through the render view when there is one, else sets the flag directly. Null handles and
// objects that are not movable are ignored.
void QTaItemExplorer::SetObjectHidden(CTaPickableObject* object, bool hidden)
{
    CTaMovable* movable = object ? object->GetAsMovable() : nullptr;
    if (movable && g_pRenderView)
        g_pRenderView->SetHidden(movable, hidden);
    else if (movable)
        movable->SetHidden(hidden);
}

void QTaItemExplorer::SetShowObjectAndItem(bool show)
{
    SetShow(show);
    SetShowObjectAndItemChildren(show);
    if (m_pCorrespondingObject)
        SetObjectHidden(m_pCorrespondingObject, !show);
    if (m_pOtherItem)
    {
        m_pOtherItem->SetShow(show);
        m_pOtherItem->SetShowObjectAndItemChildren(show);
    }
}

// Crossing to the partner makes the cascade follow both hierarchies. If A is hidden through its
// kind row and B is attached to A, B's scene row is reached below A's, and B's object row through
// B's partner. Earlier individual states are overwritten.
void QTaItemExplorer::SetShowObjectAndItemChildren(bool show)
{
    for (int i = 0; i < rowCount(); ++i)
    {
        QTaItemExplorer* row = dynamic_cast<QTaItemExplorer*>(child(i));
        if (!row)
            continue;
        row->SetShow(show);
        row->SetShowObjectAndItemChildren(show);
        if (row->m_pCorrespondingObject)
            SetObjectHidden(row->m_pCorrespondingObject, !show);
        if (QTaItemExplorer* other = row->m_pOtherItem)
        {
            other->SetShow(show);
            other->SetShowObjectAndItemChildren(show);
        }
    }
}

void QTaItemExplorer::SetSelected(QItemSelectionModel::SelectionFlags flags)
{
    if (m_pTreeView && m_pTreeView->selectionModel())
        m_pTreeView->selectionModel()->select(GetProxyModelIndex(), flags);
}

bool QTaItemExplorer::IsSelected() const
{
    if (!m_pTreeView || !m_pTreeView->selectionModel())
        return false;
    const QModelIndex index = GetProxyModelIndex();
    return index.isValid() && m_pTreeView->selectionModel()->isSelected(index);
}

void QTaItemExplorer::SelectChildren()
{
    if (!hasChildren() || !m_pTreeView || !m_pTreeView->selectionModel())
        return;
    const QTaItemExplorer* first = dynamic_cast<QTaItemExplorer*>(child(0));
    const QTaItemExplorer* last = dynamic_cast<QTaItemExplorer*>(child(rowCount() - 1));
    if (first && last)
    {
        // The two proxy indexes span the children the filter lets through.
        const QModelIndex top = first->GetProxyModelIndex(), bottom = last->GetProxyModelIndex();
        // Siblings go in as one range, giving one selection change instead of one per row.
        if (top.isValid() && bottom.isValid())
            m_pTreeView->selectionModel()->select(QItemSelection(top, bottom), QItemSelectionModel::Select);
    }
    for (int i = 0; i < rowCount(); ++i)
        if (QTaItemExplorer* row = dynamic_cast<QTaItemExplorer*>(child(i)))
            if (row->hasChildren())
                row->SelectChildren();
}

bool QTaItemExplorer::CorrespondingObjectIsSelectable() const
{
    // Rows without an object, such as kind rows, pass as selectable.
    if (g_EditorInterface.IsLocalModification() || !m_pCorrespondingObject)
        return true;
    const CTaMovable* movable = m_pCorrespondingObject->GetAsMovable();
    return !(movable && movable->GetParent());
}

bool QTaItemExplorer::operator<(const QTaItemExplorer& other) const
{
    return QString::localeAwareCompare(text(), other.text()) < 0;
}

QDataStream& operator<<(QDataStream& out, const QTaItemExplorer& item)
{
    item.write(out);
    return out;
}

// Only the base item's data is read; the shown and frozen states and the pointers stay as they
// were.
QDataStream& operator>>(QDataStream& in, QTaItemExplorer& item)
{
    item.read(in);
    return in;
}
