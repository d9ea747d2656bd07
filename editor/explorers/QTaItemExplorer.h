// QTaItemExplorer: one explorer row, bound to one object. A value type for
// Qt's meta-type system: it streams as a QStandardItem (its data roles and
// flags), so rows survive drag and drop between the explorer views.
#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QStandardItem>

class QTaItemExplorer : public QStandardItem
{
public:
    QTaItemExplorer() = default;
    explicit QTaItemExplorer(const QString& text) : QStandardItem(text) {}
    QTaItemExplorer(const QTaItemExplorer& other) : QStandardItem(other) {}
    QTaItemExplorer& operator=(const QTaItemExplorer& other)
    {
        QStandardItem::operator=(other);
        return *this;
    }
    ~QTaItemExplorer() override = default;

    QStandardItem* clone() const override { return new QTaItemExplorer(*this); }

    // Whether the row's object is shown and whether it is frozen.
    void SetShow(bool show) { setData(show, ShowRole); }
    bool IsShow() const { return !data(ShowRole).isValid() || data(ShowRole).toBool(); }
    void SetFrozen(bool frozen) { setData(frozen, FrozenRole); }
    bool IsFrozen() const { return data(FrozenRole).toBool(); }

    static constexpr int ShowRole = Qt::UserRole + 20;
    static constexpr int FrozenRole = Qt::UserRole + 21;
};

QDataStream& operator<<(QDataStream& out, const QTaItemExplorer& item);
QDataStream& operator>>(QDataStream& in, QTaItemExplorer& item);

Q_DECLARE_METATYPE(QTaItemExplorer)
