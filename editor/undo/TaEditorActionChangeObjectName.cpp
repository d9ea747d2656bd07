/*
 * Carries out a rename and its reversal with one routine, so both directions touch the object
 * manager, the extensions, the pick buffer and the property sheet in the same order. The two node
 * helpers hold the attribute layout apart from the class, which passes them its names.
 */
#include "undo/TaEditorActionChangeObjectName.h"

#include <utility>

#include "core/TaId.h"
#include "explorers/QTaExplorerManager.h"
#include "properties/QTaPropertySheets.h"
#include "files/TaScriptTreeNode.h"
#include "objects/TaEditorObjectManager.h"
#include "objects/TaPickableContainer.h"
#include "shell/TaExtensionsManager.h"
#include "viewport/QTaRenderView.h"

void CTaEditorActionChangeObjectName::Do()
{
    CTaEditorAction::Do();
    Rename(true);
}

void CTaEditorActionChangeObjectName::Undo()
{
    CTaEditorAction::Undo();
    Rename(false);
}

// Built for A to B, the first call renames A to B and leaves first B, second A, so the next call
// renames B to A. The exchange must come after both calls that read the names. The explorers'
// signals are cut only when asked, which Do does and Undo does not.
void CTaEditorActionChangeObjectName::Rename(bool blockExplorers)
{
    QTaExplorerManager* explorers = QTaExplorerManager::GetInstance();
    if (blockExplorers)
        explorers->DisconnectSignalAndSlot();
    CTaEditorObjectManager::GetInstance()->ChangeObjectName(m_sFirstName, m_sSecondName);
    CTaExtensionsManager::GetInstance()->OnChangeObjectName(m_sFirstName, m_sSecondName);
    if (blockExplorers)
        explorers->ReConnectSignalAndSlot();
    std::swap(m_sFirstName, m_sSecondName);
    // Asked again here because the base class made its request before the names changed.
    if (g_pRenderView)
        g_pRenderView->SetPickBufferNeedToUpdate(true);
    if (!g_Selection.IsEmpty() && g_pPropertySheetBase)
        g_pPropertySheetBase->UpdateProperties();
}

bool TaWriteActionNames(CTaScriptTreeNode* parent, const CTaIdentifier& action, const TTaString<char>& newName,
                        const TTaString<char>& oldName)
{
    const TAID* ids = TAID::GetSingleton();
    CTaScriptTreeNode* node = new CTaScriptTreeNode(action);
    node->AddAttribute(CTaScriptTreeAttribute(ids->new_object_name, newName));
    node->AddAttribute(CTaScriptTreeAttribute(ids->old_object_name, oldName));
    parent->AddChild(node);
    return true;
}

bool TaReadActionNames(const CTaScriptTreeNode* node, TTaString<char>& newName, TTaString<char>& oldName)
{
    if (!node)
        return true;
    const TAID* ids = TAID::GetSingleton();
    node->GetAttributeValueAsString(ids->new_object_name, newName);
    node->GetAttributeValueAsString(ids->old_object_name, oldName);
    return true;
}

bool CTaEditorActionChangeObjectName::SerializeTo(CTaScriptTreeNode* parent)
{
    return TaWriteActionNames(parent, TAID::GetSingleton()->stack_action_change_object_name, m_sSecondName,
                              m_sFirstName);
}

bool CTaEditorActionChangeObjectName::SerializeFrom(CTaScriptTreeNode* node)
{
    return TaReadActionNames(node, m_sSecondName, m_sFirstName);
}
