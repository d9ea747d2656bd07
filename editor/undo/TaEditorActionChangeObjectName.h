// CTaEditorActionChangeObjectName: renaming an object as one undo step. It
// keeps two names, first the current and second the new one; every Do and
// Undo renames from the first to the second (through the object manager,
// which re-keys the explorer rows), tells the extensions, and exchanges the
// two, so that Undo renames back and a following Do forward again.
#pragma once

#include "core/TaString.h"
#include "undo/TaEditorAction.h"

class CTaIdentifier;

// Appends a node of that name with "new_object_name" and "old_object_name"
// under parent; reads the two back from such a node (nothing for null).
// Both answer true.
bool TaWriteActionNames(CTaScriptTreeNode* parent, const CTaIdentifier& action, const TTaString<char>& newName,
                        const TTaString<char>& oldName);
bool TaReadActionNames(const CTaScriptTreeNode* node, TTaString<char>& newName, TTaString<char>& oldName);

class CTaEditorActionChangeObjectName : public CTaEditorAction
{
public:
    CTaEditorActionChangeObjectName(const TTaString<char>& currentName, const TTaString<char>& newName)
        : m_sFirstName(currentName), m_sSecondName(newName)
    {
    }
    // Empty names, then the node read.
    explicit CTaEditorActionChangeObjectName(CTaScriptTreeNode* node) { SerializeFrom(node); }

    void Do() override;
    void Undo() override;
    // "stack_action_change_object_name" with "new_object_name" (the second
    // name) and "old_object_name" (the first). True.
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    bool SerializeFrom(CTaScriptTreeNode* node) override;

    const TTaString<char>& GetFirstName() const { return m_sFirstName; }
    const TTaString<char>& GetSecondName() const { return m_sSecondName; }

private:
    // Renames from the first name to the second, then exchanges them.
    void Rename(bool blockExplorers);

    TTaString<char> m_sFirstName;
    TTaString<char> m_sSecondName;
};
