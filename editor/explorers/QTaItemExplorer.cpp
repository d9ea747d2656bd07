#include "explorers/QTaItemExplorer.h"

QDataStream& operator<<(QDataStream& out, const QTaItemExplorer& item)
{
    item.write(out);
    return out;
}

QDataStream& operator>>(QDataStream& in, QTaItemExplorer& item)
{
    item.read(in);
    return in;
}
