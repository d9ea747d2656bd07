/*
 * Keeps distinct column titles for a list model and compares rows by the raw values behind their
 * display text. The titles serve the header alone, so adding or removing one leaves the model's
 * rows and columns as they are.
 */
#include "explorers/QTaViewModel.h"

#include <QDateTime>

#include <cstring>

QTaViewModel::QTaViewModel() : m_aColumnTitles(16) {}

void QTaViewModel::AddColumn(const TTaString<char>& title)
{
    for (int i = 0; i < m_aColumnTitles.GetCount(); ++i)
        if (std::strcmp(m_aColumnTitles[i].GetText(), title.GetText()) == 0)
            return;
    m_aColumnTitles.Add(title);
}

void QTaViewModel::RemoveColumn(const TTaString<char>& title)
{
    for (int i = 0; i < m_aColumnTitles.GetCount(); ++i)
        if (std::strcmp(m_aColumnTitles[i].GetText(), title.GetText()) == 0)
        {
            m_aColumnTitles.RemoveAt(i);
            return;
        }
}

QVariant QTaViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_aColumnTitles.GetCount())
        return QString::fromUtf8(m_aColumnTitles[section].GetText());
    return QStandardItemModel::headerData(section, orientation, role);
}

bool QTaViewSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The left value's type decides how both are compared. In column 1 a right value that is no
    // number counts as 0. Rows without such values fall back to the proxy's standard comparison.
    const QVariant a = sourceModel()->data(left, Qt::UserRole);
    const QVariant b = sourceModel()->data(right, Qt::UserRole);
    if (left.column() == 1 && (a.type() == QVariant::UInt || a.type() == QVariant::ULongLong))
        return a.toULongLong() < b.toULongLong();
    if (left.column() == 2 && a.type() == QVariant::DateTime)
        return a.toDateTime() < b.toDateTime();
    return QSortFilterProxyModel::lessThan(left, right);
}
