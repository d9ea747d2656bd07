// CTaDialog: a scripted conversation stored in a level. A dialogue is a list
// of sentences, each lasting a fixed number of milliseconds and carrying
// timed events: a fade in, a fade out, a speech line with its speaker, a
// camera move (read, kept and written, never played) and character
// animations with their sounds. Sentences may be kept for one player class:
// warrior (0), rogue (1), wizard (2); 3 stands for every class.
//
// Dialogues live in the pools of CTaDialogManager (interaction/TaDialogManager.h),
// which plays one at a time. Event times are milliseconds from the start of
// their sentence; an event whose duration (start, for animations) is -1 never
// runs. Event states: 0 waiting, 1 running, 2 done. Event states are reset
// when their sentence is left, not by Stop: after a Stop in the middle of a
// sentence the events that already ran wait until that sentence has been
// left once.
//
// Speech: the current text becomes the string-table entry's text (UTF-8) and
// the sound named by the speech's sound id plays as a sound effect, kept as
// the speech sound until Stop; nothing is drawn (game code reads the text).
// The sentences and the dialog camera are owned. Main thread only.
#pragma once

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "core/TaManaged.h"
#include "core/TaString.h"
#include "interaction/TaSoundInstance.h"

#include <cstdint>

class CTaCamera;
class CTaFont;
class CTaScriptTreeNode;

// One sentence: its length in milliseconds and its events.
class CTaDialogSentence
{
public:
    // The player classes a speech may be kept for; every class otherwise.
    enum EActorRestriction : int
    {
        e_actor_warrior = 0,
        e_actor_rogue = 1,
        e_actor_wizard = 2,
        e_actor_everyone = 3,
    };
    enum EEventState : int
    {
        e_event_waiting = 0,
        e_event_running = 1,
        e_event_done = 2,
    };

    // Cameras by name ("GAME" stands for the camera current before the
    // dialogue); kept and written only.
    struct CameraEvent
    {
        virtual ~CameraEvent() = default;
        TTaString<char> SourceCamera;
        TTaString<char> TargetCamera;
        int Start = -1;
        int Duration = -1;
        int State = e_event_waiting;
    };
    struct FadeEvent
    {
        virtual ~FadeEvent() = default;
        int Start = -1;
        int Duration = -1;
        int State = e_event_waiting;
    };
    struct SpeechEvent
    {
        virtual ~SpeechEvent() = default;
        TTaString<char> StringId;
        TTaString<char> SoundId;
        int Start = -1;
        int Duration = -1;
        int State = e_event_waiting;
        TTaString<char> SpeakingActorName;
        TTaString<char> SpeakingActorSprite;
        int ActorRestriction = e_actor_everyone;
    };
    // Fires once, at its start, per visit of its sentence.
    struct AnimationEvent
    {
        virtual ~AnimationEvent() = default;
        int GetMemoryUsage() const { return static_cast<int>(sizeof(AnimationEvent)); }
        CTaIdentifier EntityId;
        CTaIdentifier AnimationId;
        CTaIdentifier SoundId;
        int Start = -1;
        int State = e_event_waiting;
    };

    virtual ~CTaDialogSentence() = default;
    // Its own size plus the animation array's storage.
    int GetMemoryUsage() const
    {
        return static_cast<int>(sizeof(CTaDialogSentence)) + AnimationEvents.GetMemoryUsage();
    }

    int Duration = 0;
    CameraEvent Camera;
    FadeEvent FadeIn;
    FadeEvent FadeOut;
    SpeechEvent Speech;
    CTaArray<AnimationEvent> AnimationEvents;
};

class CTaDialog : public CTaManaged
{
public:
    // Constructs with no sentences, not playing, the font "arial_8.abc" looked up.
    CTaDialog(const CTaIdentifier& pool, const CTaIdentifier& identifier);
    // Frees the text and the list storage; the sentences go with Release.
    ~CTaDialog() override;
    CTaDialog(const CTaDialog&) = delete;
    CTaDialog& operator=(const CTaDialog&) = delete;

    // A dialogue released while it plays (its pool cleared, a level closed
    // mid-dialogue) is stopped first, without handing the camera back: the
    // previous camera may have gone with the same level. The manager forgets
    // it. Then every sentence is deleted, the text emptied, the font
    // forgotten and the dialog camera released and deleted.
    void Release() override;
    const CTaIdentifier& GetPoolIdentifier() const override { return m_poolIdentifier; }
    void SetPoolIdentifier(const CTaIdentifier& pool) { m_poolIdentifier = pool; }

    // Reads a "dialog" node: the lower-cased "name" names the dialogue, each
    // child is one sentence. True.
    virtual bool SerializeFrom(CTaScriptTreeNode* node);
    // Writes nothing (the manager writes dialogues): true.
    virtual bool SerializeTo(CTaScriptTreeNode* node);

    // Starts at the first sentence for every class or for the player's class,
    // with the dialog camera placed like the camera current now, and runs
    // Update(0) at once. Nothing when playing already, and nothing (not
    // playing) when no sentence is for the player's class.
    void Play();
    // Hands the previous camera back as current, empties the text, stops the
    // speech sound, and releases and deletes the dialog camera. Nothing
    // unless playing.
    void Stop();
    // dt in seconds; the sentence time grows by whole milliseconds. A
    // dialogue stopped by one of its steps does nothing more in that update.
    void Update(float dt);
    // Leaves the current sentence (its event states reset) for the next one
    // for the player's class; past the last one the dialogue ends.
    void NextSentence();
    // Draws nothing.
    void Render() {}

    void SetPlayerClassRestriction(int restriction) { m_playerClassRestriction = restriction; }
    int GetPlayerClassRestriction() const { return m_playerClassRestriction; }
    void SetGameBlocked(bool blocked) { m_bGameBlocked = blocked; }
    bool IsGameBlocked() const { return m_bGameBlocked; }
    // Milliseconds since the current sentence began.
    int GetSentenceTimeElapsed() const { return m_sentenceTime; }

    bool IsPlaying() const { return m_bPlaying; }
    bool IsSpeaking() const { return m_bSpeaking; }
    // The text of the running speech (UTF-8), empty between speeches.
    const TTaString<char>& GetCurrentText() const { return m_sCurrentText; }
    int GetCurrentSentenceIndex() const { return m_currentSentence; }
    CTaCamera* GetPreviousCamera() const { return m_pPreviousCamera; }
    CTaCamera* GetDialogCamera() const { return m_pDialogCamera; }
    const TaSoundInstanceHandle& GetSpeechSound() const { return m_speechSound; }
    CTaFont* GetFont() const { return m_pFont; }

    int GetSentenceCount() const { return m_aSentences.GetCount(); }
    // Unchecked index.
    const CTaDialogSentence& GetSentence(int index) const { return *m_aSentences[index]; }

private:
    // True when the sentence's speech is for every class or the player's.
    bool Qualifies(int index) const;
    // The end of Stop and of a release while playing.
    void Halt(bool handCameraBack);
    void UpdateFade(CTaDialogSentence::FadeEvent& fade, bool in);
    void UpdateSpeech(CTaDialogSentence::SpeechEvent& speech);
    void FireAnimation(CTaDialogSentence::AnimationEvent& event);
    void DeleteDialogCamera();

    CTaIdentifier m_poolIdentifier;
    CTaArray<CTaDialogSentence*> m_aSentences;
    int m_currentSentence = -1;
    TTaString<char> m_sCurrentText;
    bool m_bPlaying = false;
    CTaCamera* m_pPreviousCamera = nullptr;
    CTaCamera* m_pDialogCamera = nullptr;
    int m_sentenceTime = 0;
    bool m_bSpeaking = false;
    TaSoundInstanceHandle m_speechSound;
    CTaFont* m_pFont = nullptr;
    int m_playerClassRestriction = CTaDialogSentence::e_actor_everyone;
    bool m_bGameBlocked = true;
};
