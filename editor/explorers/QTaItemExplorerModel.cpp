/*
 * Moves rows inside an explorer's item tree without losing the persistent indexes that point into
 * them, and picks the rows a filtered view shows. A move has three stages: the persistent indexes
 * go to placeholder rows, the row is taken out and appended under its new parent, then the indexes
 * are set on the moved items. The proxy reads names from the source model.
 */
#include "explorers/QTaItemExplorerModel.h"

#include <QDebug>
#include <QRegExp>

#include <vector>

#include "explorers/QTaItemExplorer.h"

QVariant QTaItemExplorerModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QString("Name");
    return QStandardItemModel::headerData(section, orientation, role);
}

void QTaItemExplorerModel::MoveRow(QTaItemExplorer* item, QStandardItem* parent)
{
    if (!item || !item->parent() || !parent || item->model() != this)
        return;
    for (const QStandardItem* up = parent; up; up = up->parent())
        if (up == item)
            return;
    const QModelIndex oldIndex = item->index();

    // Taking the row out invalidates every persistent index into it. They
    // are parked first on rows of their own at the top level, which the move
    // does not touch, and put on the moved rows afterwards.
    struct SParked
    {
        QStandardItem* item;
        int column;
        QStandardItem* place;
    };
    std::vector<SParked> parked;
    QModelIndexList from, to;
    for (const QModelIndex& index : persistentIndexList())
    {
        QStandardItem* at = itemFromIndex(index.sibling(index.row(), 0));
        bool inside = false;
        for (const QStandardItem* up = at; up && !inside; up = up->parent())
            inside = up == item;
        if (!inside)
            continue;
        // Each index gets a placeholder of its own, so two columns of one row stay apart and can
        // both be restored.
        parked.push_back({at, index.column(), new QStandardItem});
        from << index;
    }
    for (const SParked& entry : parked)
    {
        appendRow(entry.place);
        to << entry.place->index();
    }
    changePersistentIndexList(from, to);

    const QList<QStandardItem*> taken = item->parent()->takeRow(item->row());
    parent->appendRow(taken.isEmpty() ? QList<QStandardItem*>{item} : taken);
    const QModelIndex newIndex = item->index();
    qDebug() << "OLD : " << oldIndex << "NEW : " << newIndex;

    from.clear();
    to.clear();
    for (const SParked& entry : parked)
    {
        from << entry.place->index();
        // The items survive the move, so their new indexes are read from them; the sibling call
        // restores the column.
        const QModelIndex moved = entry.item->index();
        to << moved.sibling(moved.row(), entry.column);
    }
    changePersistentIndexList(from, to);
    // The row is asked for anew each time: with placeholders at rows 1 and 2, removing the first
    // shifts the second to row 1.
    for (const SParked& entry : parked)
        removeRow(entry.place->row());
}

bool QTaItemExplorerViewSortFilterProxyModel::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    // The explorer's root.
    if (!parent.isValid())
        return true;
    const QModelIndex index = sourceModel()->index(row, 0, parent);
    const QString name = sourceModel()->data(index, Qt::UserRole).toString();
    // A kind row.
    if (name.compare("@", Qt::CaseSensitive) == 0)
        return true;
    // An empty pattern matches each name, so no row is hidden then.
    return name.contains(filterRegExp());
}
