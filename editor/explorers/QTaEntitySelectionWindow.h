// The window listing the resources an object type can be made from, one
// page per kind: 0 3D entities, 1 2D entities, 2 particle systems, 3 prefabs.
// Narrow for now: the page and the kind listed.
#pragma once

#include <QWidget>

#include "core/TaString.h"

class QTaEntitySelectionWindow : public QWidget
{
    Q_OBJECT
public:
    static QTaEntitySelectionWindow* GetInstance();
    void SetResourceKind(int kind) { m_iKind = kind; }
    int GetResourceKind() const { return m_iKind; }
    void Open(int page)
    {
        m_iPage = page;
        show();
    }
    int GetPage() const { return m_iPage; }
    // The resource chosen in the window; empty when none is.
    const TTaString<char>& GetSelectedName() const { return m_selectedName; }
    void SetSelectedName(const TTaString<char>& name) { m_selectedName = name; }

private:
    QTaEntitySelectionWindow();
    int m_iKind = -1;
    int m_iPage = -1;
    TTaString<char> m_selectedName;
};
