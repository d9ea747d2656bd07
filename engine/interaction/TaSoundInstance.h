// The handle of a playing sound, its channel, a play request and the slot
// that holds one playing sound in the sound manager.
#pragma once

#include "interaction/TaSoundVoice.h"
#include "math/TaVector3.h"

class CTaSoundResource;

// {slot index, serial}; both -1 when invalid. A handle addresses its sound
// while the slot's serial equals its own.
struct TaSoundInstanceHandle
{
    int Index = -1;
    int Serial = -1;

    TaSoundInstanceHandle() = default;
    TaSoundInstanceHandle(int index, int serial) : Index(index), Serial(serial) {}
    void Invalidate()
    {
        Index = -1;
        Serial = -1;
    }
};

// The channels; a free slot holds e_sound_type_none.
enum ESoundType : int
{
    e_sound_type_sfx = 0,
    e_sound_type_music = 1,
    e_sound_type_ambient = 2,
    e_sound_type_none = 3,
};

// A play request.
struct STaSoundPlayInfo
{
    CTaSoundResource* Resource = nullptr;
    ESoundType Type = e_sound_type_sfx;
    bool Loop = false;
    float Volume = 1.0f;
    float Pitch = 1.0f;  // the frequency ratio

    STaSoundPlayInfo() = default;
    STaSoundPlayInfo(CTaSoundResource* resource, ESoundType type, bool loop, float volume, float pitch)
        : Resource(resource), Type(type), Loop(loop), Volume(volume), Pitch(pitch)
    {
    }
    // A sound effect.
    STaSoundPlayInfo(CTaSoundResource* resource, bool loop, float volume, float pitch)
        : STaSoundPlayInfo(resource, e_sound_type_sfx, loop, volume, pitch)
    {
    }
    // Music and ambient sounds loop.
    static STaSoundPlayInfo Music(CTaSoundResource* resource, float volume, float pitch)
    {
        return STaSoundPlayInfo(resource, e_sound_type_music, true, volume, pitch);
    }
    static STaSoundPlayInfo Ambient(CTaSoundResource* resource, float volume, float pitch)
    {
        return STaSoundPlayInfo(resource, e_sound_type_ambient, true, volume, pitch);
    }
};

// One slot of the sound manager.
class CTaSoundInstance
{
public:
    CTaSoundInstance() { Reset(); }
    virtual ~CTaSoundInstance() = default;

    void Reset()
    {
        Resource = nullptr;
        Serial = -1;
        Volume = 1.0f;
        Pitch = 1.0f;
        Active = false;
        Paused = false;
        Finished = false;
        Loop = false;
        Positioned = false;
        PreviousPosition = CTaVector3(0.0f, 0.0f, 0.0f);
        Emitter = STaSoundEmitter();
        Emitter.Front = CTaVector3(1.0f, 0.0f, 0.0f);
        Emitter.MaxDistance = 1.0f;
        Voice = nullptr;
        Type = e_sound_type_none;
    }

    CTaSoundResource* Resource;
    int Serial;
    float Volume;
    float Pitch;
    bool Active;      // the slot holds a sound
    bool Paused;
    bool Finished;    // freed at the next update
    bool Loop;
    bool Positioned;  // 3-D information was given
    CTaVector3 PreviousPosition;  // the emitter's position at the last update
    STaSoundEmitter Emitter;
    CTaSoundVoice* Voice;  // the driver's voice while one is held
    ESoundType Type;
};
