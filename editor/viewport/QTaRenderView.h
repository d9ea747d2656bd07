// QTaRenderView: the widget the engine draws into. It is at the same time
// the engine application of the editor: one object, a Qt widget and a
// CTaApplication. The editor drives the application's status: 1 after the
// view's start, 2 once the editor windows are built and after each project
// load, 3 after the first tick, 4 while a project loads or the editor quits.
#pragma once

#include <QWidget>

#include "app/TaApplication.h"

class QTaRenderView : public QWidget, public CTaApplication
{
    Q_OBJECT
public:
    QTaRenderView(const QString& title, QWidget* parent, const TTaString<char>& genericPath,
                  const TTaString<char>& compiledPath, const CTaDisplayOptions& options);
    ~QTaRenderView() override;

    // Brings the engine up inside the view; the status becomes 1.
    void Start();

    // The engine draws the view; Qt paints nothing into it.
    QPaintEngine* paintEngine() const override { return nullptr; }

    // The editor hooks nothing into the engine's orders and frame.
    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreUpdate() override {}
    void OnPostUpdate() override {}
    void OnPreRender() override {}
    void OnPostRender() override {}
    void OnPreRelease() override {}
    void OnPostRelease() override {}
    void OnBeginLoading() override {}
    void OnFinishLoading() override {}

};

// The editor's one render view; null before the editor windows are built.
extern QTaRenderView* g_pRenderView;
