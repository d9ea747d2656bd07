// CTaDialogManager: the pooled manager of dialogues (interaction/TaDialog.h),
// registered as "dialog_manager"; its pools are the levels and prefabs. A
// level hands it its "dialog" nodes when it loads and has it write the
// dialogues of "global" when it is saved.
//
// One dialogue at a time is current: PlayDialog makes one current and plays
// it, Update advances it once a frame and forgets it once it no longer plays.
// A current dialogue that blocks the game is not stopped when another one is
// played: it keeps its place and goes on when it is played again. A dialogue
// released while current (a pool cleared, a level closed mid-dialogue) is
// stopped and forgotten, never updated again. The manager is a process-wide
// singleton created on first use. Main thread only.
#pragma once

#include "core/TaIdentifier.h"
#include "core/TaSingleton.h"
#include "files/TaPooledObjectManager.h"

class CTaDialog;
class CTaScriptTreeNode;

class CTaDialogManager : public CTaPooledObjectManager, public CTaSingleton<CTaDialogManager>
{
    friend class CTaSingleton<CTaDialogManager>;

public:
    ~CTaDialogManager() override;

    void OnPreInitialize() override {}
    void OnPostInitialize() override {}
    void OnPreRelease() override {}
    // Forgets the current dialogue.
    void OnPostRelease() override { m_pCurrentDialog = nullptr; }
    // The key "dialog".
    const CTaIdentifier& GetManagedTypeIdentifier() const override;
    // Null: dialogues are made only by CreateDialog.
    CTaManaged* CreateObject(const CTaIdentifier&, CTaScriptTreeNode*) override { return nullptr; }
    // A level's "dialog" node: CreateDialog; its "dialog_list" (the form a
    // level is saved in): SerializeFrom, null.
    CTaManaged* ReadObject(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // Null unless the node is a "dialog"; else a dialogue read from it and
    // added to the pool.
    CTaDialog* CreateDialog(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // CreateDialog for every "dialog" child of node. True.
    bool SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node);
    // A "dialog_list" child of node holding every dialogue of the pool, in
    // pool order, with all their events (those that never run with -1).
    // False when the pool does not exist; true, with nothing written, when
    // it is empty.
    bool SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node) override;

    // The dialogue of that pool and name made current and played for the
    // player's class; nothing without such a dialogue.
    void PlayDialog(const CTaIdentifier& pool, const CTaIdentifier& name, int playerClass, bool gameBlocked);
    // Stops the current dialogue, if any, and forgets it.
    void StopCurrentDialog();
    // dt in seconds: advances the current dialogue while it plays, else
    // forgets it.
    void Update(float dt);
    // Draws nothing.
    void Render() {}

    bool IsDialogPlaying() const;
    CTaDialog* GetCurrentDialog() const { return m_pCurrentDialog; }
    // The dialogue leaves the current slot if it holds it (dialogues call it
    // as they are released).
    void ForgetDialog(const CTaDialog* dialog);

private:
    CTaDialogManager();

    CTaDialog* m_pCurrentDialog = nullptr;
};
