// The destruction actions: an object (with its points and children) or one
// point of a collision shape or a path taken out of the editor and the
// engine on Do and put back on Undo; and the group action with which the
// selection turns the destruction actions it just pushed into one undo step.
//
// Ownership: a destruction action owns its object or point while it is out
// of the scene (after Do) and frees it then when deleted (Release, then
// delete); the group action owns the actions on its two stacks.
#pragma once

#include <vector>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaString.h"
#include "undo/TaEditorAction.h"

class CTaCollisionShape;
class CTaCollisionShapePoint;
class CTaDataSetInstance;
class CTaMovable;
class CTaObject;
class CTaPath;
class CTaPathPoint;
class CTaPoint;
class QTaItemExplorer;

class CTaEditorActionDestroy : public CTaEditorAction
{
public:
    explicit CTaEditorActionDestroy(const CTaIdentifier& name) : m_name(name) {}
    ~CTaEditorActionDestroy() override;
    const CTaIdentifier& GetName() const { return m_name; }
    const CTaArray<CTaDataSetInstance*>& GetDataSets() const { return m_aDataSets; }
    // "data_set_list": one "data_set" per instance ("name"), one "data" per
    // value ("name", "type" and, for int, float, bool and string, "value").
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    // Every child of the node as a data set; values of the four plain types.
    bool SerializeFrom(CTaScriptTreeNode* node) override;

protected:
    CTaIdentifier m_name;
    // Filled by SerializeFrom only; owned.
    CTaArray<CTaDataSetInstance*> m_aDataSets;
};

class CTaEditorActionObjectDestroy : public CTaEditorActionDestroy
{
public:
    // Remembers the object and, for a movable, its parent.
    explicit CTaEditorActionObjectDestroy(CTaObject* object);
    explicit CTaEditorActionObjectDestroy(CTaScriptTreeNode*);
    ~CTaEditorActionObjectDestroy() override;
    // The object's points and the object out of the editor, a point out of
    // its owner, the object out of the engine and its parent's children. A
    // camera the view looks through gives the view back to the editor
    // camera first and leaves the camera list.
    void Do() override;
    void Undo() override;
    bool SerializeTo(CTaScriptTreeNode*) override { return false; }
    bool SerializeFrom(CTaScriptTreeNode*) override { return false; }
    CTaObject* GetObject() const { return m_pObject; }

private:
    CTaObject* m_pObject = nullptr;
    CTaMovable* m_pParent = nullptr;
    // The camera list held the camera when Do took it out; Undo lists it again.
    bool m_bWasListed = false;
};

// One point of a collision shape or a path: out of its owner and the editor
// (and out of the engine when a manager held it), the owner's points sorted.
class CTaEditorActionPointDestroy : public CTaEditorActionDestroy
{
public:
    ~CTaEditorActionPointDestroy() override;
    void Do() override;
    void Undo() override;
    CTaPoint* GetPoint() const { return m_pPoint; }

protected:
    CTaEditorActionPointDestroy(CTaMovable* owner, CTaPoint* point);
    virtual void PutBack() = 0;
    virtual void Sort() = 0;
    CTaMovable* m_pOwner = nullptr;
    CTaPoint* m_pPoint = nullptr;
    bool m_bInEngine = false;
};

class CTaEditorActionCollisionShapePointDestroy : public CTaEditorActionPointDestroy
{
public:
    CTaEditorActionCollisionShapePointDestroy(CTaCollisionShape* shape, CTaCollisionShapePoint* point);
    // "stack_action_destroy_collision_shape_point", written by the point.
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    bool SerializeFrom(CTaScriptTreeNode*) override { return false; }

private:
    void PutBack() override;
    void Sort() override;
};

class CTaEditorActionPathPointDestroy : public CTaEditorActionPointDestroy
{
public:
    CTaEditorActionPathPointDestroy(CTaPath* path, CTaPathPoint* point);
    // A blank path point reads itself from the node.
    explicit CTaEditorActionPathPointDestroy(CTaScriptTreeNode* node);
    // "stack_action_destroy_path_point", written by the point.
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    bool SerializeFrom(CTaScriptTreeNode* node) override;

private:
    void PutBack() override;
    void Sort() override;
};

class CTaEditorActionDestroyObjectList : public CTaEditorAction
{
public:
    // Takes over the n most recent actions of the undo stack (the most
    // recent at the bottom of its done stack); the rows and names are not used.
    CTaEditorActionDestroyObjectList(int count, const CTaArray<QTaItemExplorer*>& items1,
                                     const CTaArray<TTaString<char>>& names1,
                                     const CTaArray<QTaItemExplorer*>& items2,
                                     const CTaArray<TTaString<char>>& names2);
    explicit CTaEditorActionDestroyObjectList(CTaScriptTreeNode*);
    ~CTaEditorActionDestroyObjectList() override;
    // The first time nothing more (the actions were done when pushed); later
    // every action of the to-do stack done again.
    void Do() override;
    // Every action of the done stack undone.
    void Undo() override;
    // "stack_action_destroy_list" with the count, "stack_action_do",
    // "stack_action_undo" and "scene_explorer".
    bool SerializeTo(CTaScriptTreeNode* parent) override;
    bool SerializeFrom(CTaScriptTreeNode*) override { return true; }
    int GetCount() const { return m_count; }
    int GetDoneCount() const { return int(m_done.size()); }

private:
    int m_count = 0;
    bool m_bFirstDo = false;
    std::vector<CTaEditorAction*> m_toDo;
    std::vector<CTaEditorAction*> m_done;
};
