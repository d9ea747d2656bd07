// The object actions the render view builds from gestures: linking a child
// to a new parent, unlinking it, and duplicating a set of objects. A link
// action moves the child's scene-explorer row with the link.
//
// Ownership: the link actions own nothing; the duplicate action owns its
// copies while it is undone (and after construction) and frees them then
// when deleted.
#pragma once

#include "core/TaArray.h"
#include "undo/TaEditorAction.h"

class CTaMovable;
class CTaObject;
class CTaPickableObject;

class CTaEditorActionCreateLink : public CTaEditorAction
{
public:
    // The parent to link to, the child and the child's current parent.
    CTaEditorActionCreateLink(const CTaPickableObject& parent, const CTaPickableObject& child);
    explicit CTaEditorActionCreateLink(CTaScriptTreeNode*) {}
    // Both: the child's scene row under the new parent's (the root for none),
    // the link, then the two parents swapped. A new parent that is the child
    // or one of its descendants changes neither rows nor links.
    void Do() override;
    void Undo() override;

private:
    void Step();
    CTaMovable* m_pParent = nullptr;
    CTaMovable* m_pChild = nullptr;
    CTaMovable* m_pOtherParent = nullptr;
};

class CTaEditorActionDestroyLink : public CTaEditorAction
{
public:
    // The child and its current parent; the first handle is not used.
    CTaEditorActionDestroyLink(const CTaPickableObject& parent, const CTaPickableObject& child);
    explicit CTaEditorActionDestroyLink(CTaScriptTreeNode*) {}
    // The child's scene row to the root, then unlinked.
    void Do() override;
    // The row back under the parent's (the root when it has none), linked.
    void Undo() override;

private:
    CTaMovable* m_pParent = nullptr;
    CTaMovable* m_pChild = nullptr;
};

class CTaEditorActionDuplicateObjectList : public CTaEditorAction
{
public:
    struct SPair
    {
        CTaObject* source;
        CTaMovable* copy;
    };
    // One engine duplicate per object, taken out of the engine again (a
    // path's copy renames its points).
    explicit CTaEditorActionDuplicateObjectList(const CTaArray<CTaMovable*>& objects);
    explicit CTaEditorActionDuplicateObjectList(CTaScriptTreeNode*) {}
    ~CTaEditorActionDuplicateObjectList() override;
    // The copies into the engine and the editor, selected (without marks),
    // shown in the explorers and the base sheet; then their links and
    // data-set references rebuilt among the copies.
    void Do() override;
    // The copies out of the engine and the editor.
    void Undo() override;
    bool SerializeTo(CTaScriptTreeNode*) override { return true; }
    bool SerializeFrom(CTaScriptTreeNode*) override { return true; }
    // The copy made from that source; null when none.
    CTaMovable* FindTargetBySource(CTaObject* source) const;
    const CTaArray<SPair>& GetPairs() const { return m_aPairs; }

private:
    void GenerateParentChildLink();
    void GenerateAllDataSetReference();
    void GenerateDataSetReference(CTaObject* source, CTaObject* copy);

    CTaArray<SPair> m_aPairs;
};
