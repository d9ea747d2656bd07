#include "viewport/QTaRenderView.h"

#include "scene/TaGlobalSettings.h"

QTaRenderView* g_pRenderView = nullptr;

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

// The application part forgets g_pApplication when it points at it.
QTaRenderView::~QTaRenderView() = default;

void QTaRenderView::Start()
{
    SetStatus(e_status_initializing);
}

void QTaRenderView::SetShowDebugInfo(bool show)
{
    CTaGlobalSettings::GetInstance()->SetShowDebugInfo(show);
}

bool QTaRenderView::IsShowDebugInfo() const
{
    return CTaGlobalSettings::GetInstance()->IsShowDebugInfo();
}
