// QTaCameraList: the cameras of the edited level or prefab that the user can
// look through; one list for the editor, g_pCameraList.
#pragma once

#include <QObject>
#include <QStringList>

class QTaCameraList : public QObject
{
    Q_OBJECT
public:
    QTaCameraList() = default;

    // Starts with an empty list.
    void Initialize() { m_cameras.clear(); }
    void ClearCameraList() { m_cameras.clear(); }
    const QStringList& GetCameraNames() const { return m_cameras; }

private:
    QStringList m_cameras;
};

extern QTaCameraList* g_pCameraList;
