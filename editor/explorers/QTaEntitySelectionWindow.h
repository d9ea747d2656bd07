// The window listing the resources an object type can be made from, one
// page per kind: 0 3D entities, 1 2D entities, 2 particle systems, 3 prefabs.
// Narrow for now: the page and the kind listed, and the preview widget.
#pragma once

#include <QLabel>
#include <QStringList>
#include <QWidget>

#include "core/TaString.h"
// The selection window's preview of the chosen resource. Narrow for now: it
// counts how often its 1280 x 720 read-back surface and render texture were
// made again (a project load remakes them for the new engine managers).
class QTaEntityPreviewWidget : public QLabel
{
    Q_OBJECT
public:
    explicit QTaEntityPreviewWidget(QWidget* parent) : QLabel(parent) { setObjectName("Entity Preview Widget"); }
    void CreateReadbackSurface() { m_order.append("surface"); }
    void CreateRenderTexture() { m_order.append("texture"); }
    // "surface" and "texture", one per call, in call order.
    const QStringList& GetCreationOrder() const { return m_order; }

private:
    QStringList m_order;
};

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
    QTaEntityPreviewWidget* GetPreviewWidget() const { return m_pPreview; }

private:
    QTaEntitySelectionWindow();
    QTaEntityPreviewWidget* m_pPreview = nullptr;
    int m_iKind = -1;
    int m_iPage = -1;
    TTaString<char> m_selectedName;
};
