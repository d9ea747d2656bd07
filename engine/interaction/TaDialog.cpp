/*
 * Fills dialogues from script trees and plays them against a clock of whole milliseconds that
 * restarts with each sentence. SerializeFrom builds the sentences, Play picks the first one that
 * suits the player's class, and Update then compares m_sentenceTime with the times of that
 * sentence's events. NextSentence moves on once the sentence's own duration is reached. Stop and a
 * release while playing both go through Halt, which deletes the dialog camera, so code that runs
 * after a step that may stop the dialogue has to check m_bPlaying first.
 */
#include "interaction/TaDialog.h"

#include "animation/TaSkeletonAnimation.h"
#include "core/TaId.h"
#include "core/TaStringPrimitives.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaStringTableManager.h"
#include "interaction/TaDialogManager.h"
#include "interaction/TaSoundManager.h"
#include "math/TaColor.h"
#include "objects/TaCamera.h"
#include "objects/TaCameraManager.h"
#include "objects/TaEntity3.h"
#include "objects/TaFontManager.h"
#include "particles/TaSpecialEffectManager.h"

#include <cstring>
#include <vector>

namespace
{
// Fades of dialogues are to black and last one second.
constexpr float kFadeSeconds = 1.0f;

// "actor_restriction" is compared exactly: other spellings mean every class.
int ReadRestriction(const TTaString<char>& text)
{
    // WriteSentence in the dialogue manager writes these same three words, so a spelling changed
    // here must change there too, or saved restrictions read back as every class.
    if (text == "warrior")
        return CTaDialogSentence::e_actor_warrior;
    if (text == "rogue")
        return CTaDialogSentence::e_actor_rogue;
    if (text == "wizard")
        return CTaDialogSentence::e_actor_wizard;
    return CTaDialogSentence::e_actor_everyone;
}

// "start_time" and "duration" read as 0 when absent (the node is there).
void ReadTimes(const CTaScriptTreeNode* node, int& start, int& duration)
{
    const TAID* id = TAID::GetSingleton();
    start = node->GetAttributeValueAsInt(id->start_time);
    duration = node->GetAttributeValueAsInt(id->duration);
}

void ReadSentence(const CTaScriptTreeNode* node, CTaDialogSentence& sentence)
{
    // An event whose node is missing keeps its duration of -1 and never runs, while a fade or
    // speech node without times reads as 0 and 0 and runs at once. A second node of the same kind
    // overwrites the first, but the animations of a second list are added to those already read.
    const TAID* id = TAID::GetSingleton();
    // A sentence without a duration gets 0, so the first update that reaches it also leaves it.
    sentence.Duration = node->GetAttributeValueAsInt(id->duration);
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        const CTaScriptTreeNode* child = node->GetChild(i);
        const CTaIdentifier& key = child->GetIdentifier();
        if (key == id->camera)
        {
            sentence.Camera.SourceCamera = child->GetAttributeValueAsString(id->camera_source_id);
            sentence.Camera.TargetCamera = child->GetAttributeValueAsString(id->camera_target_id);
            ReadTimes(child, sentence.Camera.Start, sentence.Camera.Duration);
        }
        else if (key == id->fadein)
            ReadTimes(child, sentence.FadeIn.Start, sentence.FadeIn.Duration);
        else if (key == id->fadeout)
            ReadTimes(child, sentence.FadeOut.Start, sentence.FadeOut.Duration);
        else if (key == id->speech)
        {
            CTaDialogSentence::SpeechEvent& speech = sentence.Speech;
            speech.StringId = child->GetAttributeValueAsString(id->string_id);
            speech.SoundId = child->GetAttributeValueAsString(id->sound_id);
            ReadTimes(child, speech.Start, speech.Duration);
            speech.SpeakingActorName = child->GetAttributeValueAsString(id->speaking_actor_name);
            speech.SpeakingActorSprite = child->GetAttributeValueAsString(id->speaking_actor_sprite);
            speech.ActorRestriction = ReadRestriction(child->GetAttributeValueAsString(id->actor_restriction));
        }
        else if (key == id->animation_list)
        {
            for (int a = 0; a < child->GetChildCount(); ++a)
            {
                const CTaScriptTreeNode* animation = child->GetChild(a);
                CTaDialogSentence::AnimationEvent event;
                event.EntityId = CTaIdentifier(animation->GetAttributeValueAsString(id->entity_id));
                event.AnimationId = CTaIdentifier(animation->GetAttributeValueAsString(id->animation_id));
                event.SoundId = CTaIdentifier(animation->GetAttributeValueAsString(id->sound_id));
                event.Start = animation->GetAttributeValueAsInt(id->start_time);
                sentence.AnimationEvents.Add(event);
            }
        }
    }
}

TTaString<char> ToUtf8(const TTaString<wchar_t>& text)
{
    // The call without a buffer only measures; the second one writes. The buffer is one byte
    // longer than the count and filled with zeros, so the text is terminated even if the encoder
    // writes no zero: a count of 5 gives 6 bytes.
    const int32_t bytes = taEncodeUCS2ToUTF8(text.GetText(), nullptr, -1);
    std::vector<char> utf8(static_cast<size_t>(bytes) + 1, '\0');
    taEncodeUCS2ToUTF8(text.GetText(), utf8.data(), -1);
    return TTaString<char>(utf8.data());
}
} // namespace

// --- life -------------------------------------------------------------------------

CTaDialog::CTaDialog(const CTaIdentifier& pool, const CTaIdentifier& identifier)
    : CTaManaged(identifier), m_poolIdentifier(pool)
{
    m_pFont = CTaFontManager::GetInstance()->FindFont(CTaIdentifier("arial_8.abc"));
}

CTaDialog::~CTaDialog()
{
    // A dialogue deleted without its Release must not stay current either.
    if (CTaDialogManager::IsInstanced())
        CTaDialogManager::GetInstance()->ForgetDialog(this);
    DeleteDialogCamera();
}

void CTaDialog::Release()
{
    // Halt has to come before the sentences are deleted: it clears m_bPlaying, without which a
    // later Update would index an emptied list.
    if (m_bPlaying)
        Halt(false);
    if (CTaDialogManager::IsInstanced())
        CTaDialogManager::GetInstance()->ForgetDialog(this);
    m_aSentences.DeleteAll();
    m_sCurrentText = "";
    m_pFont = nullptr;
    DeleteDialogCamera();
}

void CTaDialog::DeleteDialogCamera()
{
    if (!m_pDialogCamera)
        return;
    // The member is cleared before the camera is released, so nothing reached from Release can
    // find the dying camera through GetDialogCamera.
    CTaCamera* camera = m_pDialogCamera;
    m_pDialogCamera = nullptr;
    camera->Release();
    delete camera;
}

// --- reading -----------------------------------------------------------------------

bool CTaDialog::SerializeFrom(CTaScriptTreeNode* node)
{
    const TAID* id = TAID::GetSingleton();
    TTaString<char> name = node->GetAttributeValueAsString(id->name);
    name.ToLower();
    SetIdentifier(CTaIdentifier(name));
    for (int i = 0; i < node->GetChildCount(); ++i)
    {
        CTaDialogSentence* sentence = new CTaDialogSentence();
        // Each child counts as a sentence whatever its key is. Sentences are appended, so reading
        // a second node into the same dialogue lengthens it.
        ReadSentence(node->GetChild(i), *sentence);
        m_aSentences.Add(sentence);
    }
    return true;
}

bool CTaDialog::SerializeTo(CTaScriptTreeNode*)
{
    return true;
}

// --- playing -----------------------------------------------------------------------

bool CTaDialog::Qualifies(int index) const
{
    // The restriction sits on the speech, so a sentence without a speech node keeps the default 3
    // and suits everyone. A rogue (1) gets sentences marked 1 or 3; a player value of 3 gets only
    // those marked 3.
    const int restriction = m_aSentences[index]->Speech.ActorRestriction;
    return restriction == CTaDialogSentence::e_actor_everyone || restriction == m_playerClassRestriction;
}

void CTaDialog::Play()
{
    if (m_bPlaying)
        return;
    int first = -1;
    for (int i = 0; i < m_aSentences.GetCount() && first < 0; ++i)
    {
        if (Qualifies(i))
            first = i;
    }
    // Without a sentence for the player's class there is nothing to play.
    if (first < 0)
        return;
    m_bPlaying = true;
    m_currentSentence = first;
    CTaCameraManager* cameras = CTaCameraManager::GetInstance();
    // Taken before the dialog camera is made: the new camera copies its position, target and lens
    // from this one, and Halt hands this one back.
    m_pPreviousCamera = cameras->GetCurrentCamera();
    const CTaIdentifier name("dialog camera");
    const CTaIdentifier& global = TAID::GetSingleton()->global;
    DeleteDialogCamera();
    if (const CTaCamera* previous = m_pPreviousCamera)
        m_pDialogCamera = new CTaCamera(global, name, false, CTaCamera::EType(CTaCamera::EType::e_type_3d_perspective),
                                        previous->GetRelativePosition(), previous->GetTarget(),
                                        previous->GetZNear(), previous->GetZFar(), previous->GetFovY());
    else
        m_pDialogCamera = new CTaCamera(global, name, false);
    // The update with 0 seconds runs events that start at 0 within this call instead of a frame
    // later. It can also end the dialogue, through a missing speech text or sentences of zero
    // length, so callers can't assume it still plays when Play returns.
    m_sentenceTime = 0;
    Update(0.0f);
}

void CTaDialog::Stop()
{
    if (m_bPlaying)
        Halt(true);
}

void CTaDialog::Halt(bool handCameraBack)
{
    // This must precede the clearing of m_pPreviousCamera below. The dialog camera is deleted
    // last, after the previous one has been made current again.
    if (handCameraBack)
        CTaCameraManager::GetInstance()->SetCurrentCamera(m_pPreviousCamera);
    m_pPreviousCamera = nullptr;
    m_sCurrentText = "";
    m_bSpeaking = false;
    if (CTaSoundManager::IsInstanced())
    {
        CTaSoundManager* sounds = CTaSoundManager::GetInstance();
        if (sounds->IsPlaying(m_speechSound))
            sounds->Stop(m_speechSound);
    }
    // The handle is dropped even when the sound had already ended by itself, so the next speech
    // starts without a stale one.
    m_speechSound.Invalidate();
    m_bPlaying = false;
    DeleteDialogCamera();
}

void CTaDialog::Update(float dt)
{
    if (!m_bPlaying)
        return;
    // The fraction is cut off on each call: a dt of 0.0167 adds 16.
    m_sentenceTime += static_cast<int>(dt * 1000.0f);
    // While m_bPlaying is set the index is valid: Play sets it to an existing sentence, and
    // NextSentence ends the dialogue when it runs past the last.
    CTaDialogSentence& sentence = *m_aSentences[m_currentSentence];
    UpdateFade(sentence.FadeIn, true);
    UpdateFade(sentence.FadeOut, false);
    UpdateSpeech(sentence.Speech);
    // A missing string-table entry has ended the dialogue at its speech.
    if (!m_bPlaying)
        return;
    for (int i = 0; i < sentence.AnimationEvents.GetCount(); ++i)
    {
        CTaDialogSentence::AnimationEvent& event = sentence.AnimationEvents[i];
        if (event.State == CTaDialogSentence::e_event_waiting && event.Start != -1 && m_sentenceTime >= event.Start)
            FireAnimation(event);
    }
    // Camera events are not played: the dialog camera only keeps its place.
    m_pDialogCamera->Update();
    // Tested after the events, so one that starts exactly at the end still runs: in a sentence of
    // 1000 ms, an animation at 1000 fires in the same update that leaves the sentence.
    if (m_sentenceTime >= sentence.Duration)
        NextSentence();
}

void CTaDialog::UpdateFade(CTaDialogSentence::FadeEvent& fade, bool in)
{
    if (fade.Duration == -1)
        return;
    if (fade.State == CTaDialogSentence::e_event_waiting && m_sentenceTime >= fade.Start)
    {
        // The state follows the event's own times, but the visible fade takes kFadeSeconds
        // whatever the event's duration is.
        fade.State = CTaDialogSentence::e_event_running;
        const CTaRGB<float> black(0.0f, 0.0f, 0.0f);
        if (in)
            CTaSpecialEffectManager::GetInstance()->StartFadeIn(black, kFadeSeconds);
        else
            CTaSpecialEffectManager::GetInstance()->StartFadeOut(black, kFadeSeconds);
    }
    // Not an else branch, because one long update can start and finish a fade. With start 500 and
    // duration 200, a step from 400 to 750 gives 250 >= 200, so the fade is started and marked
    // done in one call.
    if (fade.State == CTaDialogSentence::e_event_running && m_sentenceTime - fade.Start >= fade.Duration)
        fade.State = CTaDialogSentence::e_event_done;
}

void CTaDialog::UpdateSpeech(CTaDialogSentence::SpeechEvent& speech)
{
    if (speech.Duration == -1)
        return;
    if (speech.State == CTaDialogSentence::e_event_waiting && m_sentenceTime >= speech.Start)
    {
        const CTaStringTableEntry* entry = CTaStringTableManager::GetInstance()->FindEntry(CTaIdentifier(speech.StringId));
        if (!entry)
        {
            // Stop deletes the dialog camera, which Update would use next; its second check of
            // m_bPlaying depends on this path.
            Stop();
            return;
        }
        m_bSpeaking = true;
        speech.State = CTaDialogSentence::e_event_running;
        m_sCurrentText = ToUtf8(entry->GetValue());
        CTaSoundManager* sounds = CTaSoundManager::GetInstance();
        // A speech that follows another before its sound ended cuts it short.
        if (sounds->IsPlaying(m_speechSound))
            sounds->Stop(m_speechSound);
        // Invalidated before the lookup, so that a speech whose sound isn't found runs silently
        // with its text and holds no handle to the previous speech's sound.
        m_speechSound.Invalidate();
        if (CTaSoundResource* sound = sounds->FindSoundResource(CTaIdentifier(speech.SoundId)))
            sounds->PlaySFX(sound, false, &m_speechSound);
    }
    if (speech.State == CTaDialogSentence::e_event_running && m_sentenceTime - speech.Start >= speech.Duration)
    {
        // Only the text and the speaking flag end here. The sound may outlast them, until it
        // finishes, another speech starts or Halt stops it.
        speech.State = CTaDialogSentence::e_event_done;
        m_sCurrentText = "";
        m_bSpeaking = false;
    }
}

void CTaDialog::FireAnimation(CTaDialogSentence::AnimationEvent& event)
{
    // Marked done before the lookups, so an animation whose entity or resource isn't found is not
    // tried again at each update.
    event.State = CTaDialogSentence::e_event_done;
    CTaEntity3* entity = static_cast<CTaEntity3*>(
        CTaEntity3Manager::GetInstance()->FindObject(TAID::GetSingleton()->global, event.EntityId));
    CTaSkeletonAnimation* animation = CTaSkeletonAnimationManager::GetInstance()->FindSkeletonAnimation(event.AnimationId);
    CTaSoundManager* sounds = CTaSoundManager::GetInstance();
    // The sound doesn't depend on the entity or animation being found. No handle is kept, so Halt
    // can't stop it.
    if (CTaSoundResource* sound = sounds->FindSoundResource(event.SoundId))
        sounds->PlaySFX(sound, false, nullptr);
    if (entity && animation)
        entity->SetSkeletonAnimation(animation, false);
}

void CTaDialog::NextSentence()
{
    // Loops over sentences kept for other classes, resetting the events of each one it passes. For
    // a warrior with sentences marked 0, 1 and 3, leaving index 0 rejects index 1 and settles on
    // index 2.
    while (m_bPlaying)
    {
        CTaDialogSentence& leaving = *m_aSentences[m_currentSentence];
        leaving.FadeIn.State = CTaDialogSentence::e_event_waiting;
        leaving.FadeOut.State = CTaDialogSentence::e_event_waiting;
        leaving.Speech.State = CTaDialogSentence::e_event_waiting;
        for (int i = 0; i < leaving.AnimationEvents.GetCount(); ++i)
            leaving.AnimationEvents[i].State = CTaDialogSentence::e_event_waiting;
        ++m_currentSentence;
        // Time beyond the old sentence's end isn't carried over: leaving a 1000 ms sentence at
        // 1010 starts the next at 0, and its events are first looked at in the following update.
        m_sentenceTime = 0;
        // The index is left equal to the sentence count here; Play sets it anew before Update uses
        // it again.
        if (m_currentSentence >= m_aSentences.GetCount())
        {
            // The manager's end of the dialogue when it is the current one.
            CTaDialogManager* manager = CTaDialogManager::GetInstance();
            if (manager->GetCurrentDialog() == this)
                manager->StopCurrentDialog();
            else
                Stop();
            return;
        }
        if (Qualifies(m_currentSentence))
            return;
    }
}
