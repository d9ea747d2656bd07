/*
 * Sets the done flag before asking for the pick buffer; without a render view that request is
 * skipped and only the flag changes.
 */
#include "undo/TaEditorAction.h"

#include "viewport/QTaRenderView.h"

namespace {
void AskForPickBuffer()
{
    if (g_pRenderView)
        g_pRenderView->SetPickBufferNeedToUpdate(true);
}
} // namespace

void CTaEditorAction::Do()
{
    m_done = 1;
    AskForPickBuffer();
}

void CTaEditorAction::Undo()
{
    m_done = 0;
    AskForPickBuffer();
}

bool CTaEditorAction::SerializeTo(CTaScriptTreeNode*) { return false; }

bool CTaEditorAction::SerializeFrom(CTaScriptTreeNode*) { return false; }
