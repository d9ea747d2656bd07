// The explorers' item model and its sort/filter proxy. The model holds the
// rows of one explorer (a single column, one root row on top); the proxy
// sorts rows by their text and keeps the root, every kind row (marked "@"
// under Qt::UserRole) and the rows whose name contains a match of its
// filter pattern.
#pragma once

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

class QTaItemExplorer;

class QTaItemExplorerModel : public QStandardItemModel
{
public:
    QTaItemExplorerModel() = default;

    // "Name" for the horizontal header's section 0.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Moves the row, with the rows below it, to the end of the parent's
    // children; persistent indexes into the moved rows follow. Nothing for a
    // top-level row, a null parent, or a parent that is the row itself or
    // lies below it (that would make the row its own ancestor).
    void MoveRow(QTaItemExplorer* item, QStandardItem* parent);
};

class QTaItemExplorerViewSortFilterProxyModel : public QSortFilterProxyModel
{
public:
    QTaItemExplorerViewSortFilterProxyModel() = default;

    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        return QSortFilterProxyModel::lessThan(left, right);
    }
};
