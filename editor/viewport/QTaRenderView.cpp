#include "viewport/QTaRenderView.h"

QTaRenderView* g_pRenderView = nullptr;
CTaApplication* g_pEditorApplication = nullptr;

QTaRenderView::QTaRenderView(const QString& title, QWidget* parent, const TTaString<char>& genericPath,
                             const TTaString<char>& compiledPath, const CTaDisplayOptions& options)
    : QWidget(parent), CTaApplication(TTaString<char>(title.toUtf8().constData()), genericPath, compiledPath, options)
{
    setWindowTitle(title);
    // The engine paints the whole view itself.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setMinimumSize(64, 64);
}

QTaRenderView::~QTaRenderView()
{
    if (g_pEditorApplication == this)
        g_pEditorApplication = nullptr;
}

void QTaRenderView::Start()
{
    SetStatus(e_status_initializing);
}
