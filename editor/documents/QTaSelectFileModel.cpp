/*
 * Fills the file table one row at a time and orders it. AppendFile stores the size and the date
 * twice, as text for display and as a typed value under Qt::UserRole, and lessThan in the proxy
 * compares the typed values. The column numbers 1 and 2 in lessThan must therefore stay in step
 * with the cell order in AppendFile.
 */
#include "documents/QTaSelectFileModel.h"

#include <QDateTime>
#include <QList>
#include <QStandardItem>

namespace
{
// Same order as the cells in AppendFile; the limit of 4 in headerData is the length of this table.
const char* const kHeaders[] = {"Name", "Size", "Last Modification", "Read Only"};

QStandardItem* Cell(const QString& text)
{
    QStandardItem* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}
} // namespace

QVariant QTaSelectFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString(kHeaders[section]);
    return QStandardItemModel::headerData(section, orientation, role);
}

void QTaSelectFileModel::AppendFile(const QFileInfo& file)
{
    const quint64 bytes = quint64(file.size());
    const QDateTime modified = file.lastModified();
    QStandardItem* size = Cell(SizeText(bytes));
    // Stored as qulonglong because lessThan takes this key only when its type is ULongLong.
    size->setData(QVariant::fromValue<qulonglong>(bytes), Qt::UserRole);
    QStandardItem* date = Cell(modified.toString("yyyy/MM/dd - hh:mm:ss"));
    date->setData(modified, Qt::UserRole);
    appendRow(QList<QStandardItem*>{Cell(file.baseName()), size, date,
                                    Cell(IsReadOnly(file) ? "Read Only" : "Writable")});
}

QString QTaSelectFileModel::SizeText(quint64 bytes)
{
    constexpr quint64 kKB = 1024;
    constexpr quint64 kMB = kKB * 1024;
    constexpr quint64 kGB = kMB * 1024;
    constexpr quint64 kTB = kGB * 1024;
    // Largest unit first, and the division drops the remainder: 1536 bytes give "1KB", 1048575
    // give "1023KB".
    if (bytes >= kTB)
        return QString::number(bytes / kTB) + "TB";
    if (bytes >= kGB)
        return QString::number(bytes / kGB) + "GB";
    if (bytes >= kMB)
        return QString::number(bytes / kMB) + "MB";
    if (bytes >= kKB)
        return QString::number(bytes / kKB) + "KB";
    return QString::number(bytes) + "byte(s)";
}

bool QTaSelectFileModel::IsReadOnly(const QFileInfo& file)
{
    return !(file.permissions() & QFileDevice::WriteOwner);
}

bool QTaSelectFileSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant leftKey = sourceModel()->data(left, Qt::UserRole);
    const QVariant rightKey = sourceModel()->data(right, Qt::UserRole);
    // By text "10KB" would come before "9KB"; the byte counts 10240 and 9216 put them in order of
    // size.
    if (left.column() == 1 && leftKey.userType() == QMetaType::ULongLong)
        return leftKey.toULongLong() < rightKey.toULongLong();
    if (left.column() == 2 && leftKey.userType() == QMetaType::QDateTime)
        return leftKey.toDateTime() < rightKey.toDateTime();
    return QSortFilterProxyModel::lessThan(left, right);
}
