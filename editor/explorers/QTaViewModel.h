// A list model with named columns and its proxy, which orders column 1 by
// the unsigned number (a size in bytes) and column 2 by the date kept under
// Qt::UserRole, so that "900" comes before "2,048".
#pragma once

#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include "core/TaArray.h"
#include "core/TaString.h"

class QTaViewModel : public QStandardItemModel
{
public:
    QTaViewModel();

    // Appends the title unless the same bytes are already a title.
    void AddColumn(const TTaString<char>& title);
    // Removes the first equal title; the others keep their order.
    void RemoveColumn(const TTaString<char>& title);
    int GetColumnTitleCount() const { return m_aColumnTitles.GetCount(); }

    // The title of a horizontal section that has one; else the standard text.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    CTaArray<TTaString<char>> m_aColumnTitles;
};

class QTaViewSortFilterProxyModel : public QSortFilterProxyModel
{
public:
    QTaViewSortFilterProxyModel() = default;

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
