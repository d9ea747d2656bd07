// CTaEditorActionManager: the undo and redo stacks of the edited level or
// prefab. A singleton. Narrow for now: nothing is recorded, so undo and redo
// have nothing to do.
#pragma once

class CTaEditorActionManager
{
public:
    static CTaEditorActionManager* GetInstance()
    {
        static CTaEditorActionManager manager;
        return &manager;
    }
    void Undo() {}
    void Redo() {}

private:
    CTaEditorActionManager() = default;
};
