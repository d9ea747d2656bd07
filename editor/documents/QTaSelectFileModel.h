// QTaSelectFileModel: the file table of the level and prefab dialogs, one
// row per file with four read-only columns (name, size, last modification,
// read-only state); the size and the date also sit under Qt::UserRole as
// the sort keys. QTaSelectFileSortFilterProxyModel sorts those two columns
// by their keys (bytes, time) and the others by their text.
#pragma once

#include <QFileInfo>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

class QTaSelectFileModel : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit QTaSelectFileModel(QObject* parent = nullptr) : QStandardItemModel(parent) {}

    // "Name", "Size", "Last Modification", "Read Only" for the horizontal
    // sections 0 to 3 in the display role; the base class's otherwise.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Appends the file's row.
    void AppendFile(const QFileInfo& file);

    // The size as shown: whole units, no space ("900byte(s)", "1KB", "3GB").
    static QString SizeText(quint64 bytes);
    // Whether the file counts as read-only: its owner may not write it (the
    // mode bits, whoever runs the editor).
    static bool IsReadOnly(const QFileInfo& file);
};

class QTaSelectFileSortFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit QTaSelectFileSortFilterProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
