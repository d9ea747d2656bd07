/*
 * Turns script nodes into pooled dialogues and back, and keeps track of the one dialogue being
 * played. Loading goes from ReadObject through CreateDialog, which lets the dialogue read itself
 * and then adds it to the pool; saving walks a pool and writes the layout that the dialogue's
 * reading code expects, so both sides must change together. PlayDialog fills m_pCurrentDialog and
 * Update drives it. That pointer refers to a pooled dialogue, so it has to be cleared before the
 * dialogue is deleted, which ForgetDialog does.
 */
#include "interaction/TaDialogManager.h"

#include "core/TaId.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "interaction/TaDialog.h"

namespace
{
CTaScriptTreeNode* AddChild(CTaScriptTreeNode* parent, const CTaIdentifier& key)
{
    // The node is attached while still empty. Callers fill it through the returned pointer, which
    // is the node the parent now holds.
    CTaScriptTreeNode* child = new CTaScriptTreeNode(key);
    parent->AddChild(child);
    return child;
}

// The text an identifier was made from; empty for the empty identifier.
TTaString<char> TextOf(const CTaIdentifier& identifier)
{
    if (identifier.GetName())
        return TTaString<char>(identifier.GetName());
    // An identifier that has no name but isn't null is written as its DebugString, so it doesn't
    // turn into the empty identifier in the file.
    return identifier.IsNull() ? TTaString<char>() : identifier.DebugString();
}

void WriteTimes(CTaScriptTreeNode* node, int start, int duration)
{
    const TAID* id = TAID::GetSingleton();
    // A value of -1 is written out rather than skipped: a missing time reads back as 0, which
    // would turn an event that never runs into one that runs at the start of its sentence.
    node->AddAttribute(CTaScriptTreeAttribute(id->start_time, start));
    node->AddAttribute(CTaScriptTreeAttribute(id->duration, duration));
}

void WriteSentence(CTaScriptTreeNode* parent, const CTaDialogSentence& sentence)
{
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* node = AddChild(parent, id->sentence);
    node->AddAttribute(CTaScriptTreeAttribute(id->duration, sentence.Duration));

    CTaScriptTreeNode* camera = AddChild(node, id->camera);
    camera->AddAttribute(CTaScriptTreeAttribute(id->camera_source_id, sentence.Camera.SourceCamera));
    camera->AddAttribute(CTaScriptTreeAttribute(id->camera_target_id, sentence.Camera.TargetCamera));
    WriteTimes(camera, sentence.Camera.Start, sentence.Camera.Duration);
    WriteTimes(AddChild(node, id->fadein), sentence.FadeIn.Start, sentence.FadeIn.Duration);
    WriteTimes(AddChild(node, id->fadeout), sentence.FadeOut.Start, sentence.FadeOut.Duration);

    const CTaDialogSentence::SpeechEvent& speech = sentence.Speech;
    CTaScriptTreeNode* speechNode = AddChild(node, id->speech);
    speechNode->AddAttribute(CTaScriptTreeAttribute(id->string_id, speech.StringId));
    speechNode->AddAttribute(CTaScriptTreeAttribute(id->sound_id, speech.SoundId));
    WriteTimes(speechNode, speech.Start, speech.Duration);
    speechNode->AddAttribute(CTaScriptTreeAttribute(id->speaking_actor_name, speech.SpeakingActorName));
    speechNode->AddAttribute(CTaScriptTreeAttribute(id->speaking_actor_sprite, speech.SpeakingActorSprite));
    static const char* const kRestrictions[] = {"warrior", "rogue", "wizard"};
    // The check keeps the table index within 0 to 2. For any other value no attribute is written,
    // and the reader takes that as every class.
    if (speech.ActorRestriction >= CTaDialogSentence::e_actor_warrior &&
        speech.ActorRestriction <= CTaDialogSentence::e_actor_wizard)
        speechNode->AddAttribute(CTaScriptTreeAttribute(id->actor_restriction, kRestrictions[speech.ActorRestriction]));

    // Written even without animations; the reader then finds no children and adds nothing.
    CTaScriptTreeNode* animations = AddChild(node, id->animation_list);
    for (int i = 0; i < sentence.AnimationEvents.GetCount(); ++i)
    {
        const CTaDialogSentence::AnimationEvent& event = sentence.AnimationEvents[i];
        CTaScriptTreeNode* animation = AddChild(animations, id->animation);
        animation->AddAttribute(CTaScriptTreeAttribute(id->entity_id, TextOf(event.EntityId)));
        animation->AddAttribute(CTaScriptTreeAttribute(id->animation_id, TextOf(event.AnimationId)));
        animation->AddAttribute(CTaScriptTreeAttribute(id->sound_id, TextOf(event.SoundId)));
        animation->AddAttribute(CTaScriptTreeAttribute(id->start_time, event.Start));
    }
}
} // namespace

CTaDialogManager::CTaDialogManager() : CTaPooledObjectManager(TAID::GetSingleton()->dialog_manager) {}

CTaDialogManager::~CTaDialogManager()
{
    // The pools go with the base; no dialogue is current past this point.
    m_pCurrentDialog = nullptr;
}

const CTaIdentifier& CTaDialogManager::GetManagedTypeIdentifier() const
{
    return TAID::GetSingleton()->dialog;
}

CTaManaged* CTaDialogManager::ReadObject(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    // A saved level holds its dialogues in the "dialog_list" SerializeTo wrote.
    if (node && node->GetIdentifier() == TAID::GetSingleton()->dialog_list)
    {
        SerializeFrom(pool, node);
        // Null here doesn't mean failure: the list's dialogues are already in the pool, and there
        // is no single object to return.
        return nullptr;
    }
    return CreateDialog(pool, node);
}

CTaDialog* CTaDialogManager::CreateDialog(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    if (!node || node->GetIdentifier() != TAID::GetSingleton()->dialog)
        return nullptr;
    // Made with an empty identifier because the name comes from the node. Reading must therefore
    // come before AddObject, so that the dialogue enters the pool under its real name.
    CTaDialog* dialog = new CTaDialog(pool, CTaIdentifier());
    if (!dialog->SerializeFrom(node))
    {
        // Release comes before delete because the destructor doesn't delete the sentences read so
        // far.
        dialog->Release();
        delete dialog;
        return nullptr;
    }
    AddObject(pool, dialog);
    return dialog;
}

bool CTaDialogManager::SerializeFrom(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    // A null node gives no rounds and still returns true; children with other keys are passed
    // over.
    for (int i = 0; node && i < node->GetChildCount(); ++i)
    {
        CTaScriptTreeNode* child = node->GetChild(i);
        if (child && child->GetIdentifier() == TAID::GetSingleton()->dialog)
            CreateDialog(pool, child);
    }
    return true;
}

bool CTaDialogManager::SerializeTo(const CTaIdentifier& pool, CTaScriptTreeNode* node)
{
    const CTaObjectPool* found = FindPool(pool);
    if (!found)
        return false;
    const CTaArray<CTaManaged*>& objects = found->GetObjects();
    // Returning before the list is made keeps an empty "dialog_list" out of the saved level.
    if (objects.IsEmpty())
        return true;
    const TAID* id = TAID::GetSingleton();
    CTaScriptTreeNode* list = AddChild(node, id->dialog_list);
    for (int i = 0; i < objects.GetCount(); ++i)
    {
        // The cast relies on the pools holding nothing but dialogues, which CreateDialog ensures
        // by being the one place here that adds objects.
        const CTaDialog* dialog = static_cast<const CTaDialog*>(objects[i]);
        CTaScriptTreeNode* dialogNode = AddChild(list, id->dialog);
        dialogNode->AddAttribute(CTaScriptTreeAttribute(id->name, TextOf(dialog->GetIdentifier())));
        for (int s = 0; s < dialog->GetSentenceCount(); ++s)
            WriteSentence(dialogNode, dialog->GetSentence(s));
    }
    return true;
}

void CTaDialogManager::PlayDialog(const CTaIdentifier& pool, const CTaIdentifier& name, int playerClass,
                                  bool gameBlocked)
{
    // An unknown name returns before anything is touched, so the current dialogue plays on.
    CTaDialog* dialog = static_cast<CTaDialog*>(FindObject(pool, name));
    if (!dialog)
        return;
    // A dialogue that blocks the game keeps its place to go on later.
    if (m_pCurrentDialog && m_pCurrentDialog->IsPlaying() && !m_pCurrentDialog->IsGameBlocked())
        m_pCurrentDialog->Stop();
    // Set before Play, since Play can reach the end of the dialogue at once and NextSentence then
    // compares the current dialogue with itself to decide who ends it.
    m_pCurrentDialog = dialog;
    // Needed before Play, which chooses the first sentence by class. A dialogue that is still
    // playing ignores Play and goes on where it was, with the new class applied from its next
    // change of sentence.
    dialog->SetPlayerClassRestriction(playerClass);
    dialog->Play();
    // Still valid if Play has already ended the dialogue, because stopping doesn't delete it.
    dialog->SetGameBlocked(gameBlocked);
}

void CTaDialogManager::StopCurrentDialog()
{
    // The slot is emptied before Stop runs, so GetCurrentDialog already returns null while the
    // dialogue hands its camera back.
    CTaDialog* dialog = m_pCurrentDialog;
    m_pCurrentDialog = nullptr;
    if (dialog)
        dialog->Stop();
}

void CTaDialogManager::Update(float dt)
{
    if (!m_pCurrentDialog)
        return;
    // A dialogue that stopped itself, as on a missing speech text, stays in the slot until the
    // next call here clears it.
    if (m_pCurrentDialog->IsPlaying())
        m_pCurrentDialog->Update(dt);
    else
        m_pCurrentDialog = nullptr;
}

bool CTaDialogManager::IsDialogPlaying() const
{
    // The pointer alone isn't enough, as the slot may still hold a dialogue that has stopped.
    return m_pCurrentDialog && m_pCurrentDialog->IsPlaying();
}

void CTaDialogManager::ForgetDialog(const CTaDialog* dialog)
{
    // Only the address is compared, so this can be called from a dialogue's destructor, and a
    // dialogue that isn't current leaves the slot alone.
    if (m_pCurrentDialog == dialog)
        m_pCurrentDialog = nullptr;
}
