// QTaItemExplorer: one explorer row, bound to one object. A value type for
// Qt's meta-type system: it streams as a QStandardItem (its data roles and
// flags), so rows survive drag and drop between the explorer views.
#pragma once

#include <QDataStream>
#include <QMetaType>
#include <QStandardItem>

class CTaPickableObject;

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

    // The row's text and, under Qt::UserRole, the object name it stands for.
    void ChangeName(const QString& name)
    {
        setText(name);
        setData(name, Qt::UserRole);
    }
    // The object's row in the other explorer; null for a kind row.
    QTaItemExplorer* GetOtherItem() const { return m_pOtherItem; }
    void SetOtherItem(QTaItemExplorer* item) { m_pOtherItem = item; }
    // The handle of the row's object (owned by the explorer entry).
    CTaPickableObject* GetPickableObject() const { return m_pPickableObject; }
    void SetPickableObject(CTaPickableObject* object) { m_pPickableObject = object; }

    // Whether the row's object is shown and whether it is frozen.
    void SetShow(bool show) { setData(show, ShowRole); }
    bool IsShow() const { return !data(ShowRole).isValid() || data(ShowRole).toBool(); }
    void SetFrozen(bool frozen) { setData(frozen, FrozenRole); }
    bool IsFrozen() const { return data(FrozenRole).toBool(); }

    static constexpr int ShowRole = Qt::UserRole + 20;
    static constexpr int FrozenRole = Qt::UserRole + 21;

private:
    QTaItemExplorer* m_pOtherItem = nullptr;
    CTaPickableObject* m_pPickableObject = nullptr;
};

QDataStream& operator<<(QDataStream& out, const QTaItemExplorer& item);
QDataStream& operator>>(QDataStream& in, QTaItemExplorer& item);

Q_DECLARE_METATYPE(QTaItemExplorer)
