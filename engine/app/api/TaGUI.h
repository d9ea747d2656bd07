// TaGUI: the game API of the in-game GUI -- loading GUI files and
// connecting game functors to the signals of named controls
// (interaction/TaGUIControlManager.h). Static functions only. Main thread
// only.
#pragma once

#include "core/TaString.h"
#include "interaction/gui/TaGUIControl.h"

#include <cstdint>

struct TaGUI
{
    // The signals of GUI controls, with the controls' own values.
    enum ESignal : int32_t
    {
        e_signal_pressed = CTaGUIControl::e_signal_pressed, // a button's left button went down
    };

    // What the GUI control manager's LoadGUIFile answers.
    static bool Load(const TTaString<char>& file);
    // The functor is registered on the signal of the control of that name
    // (found depth first from the root; the control does not own it). An
    // unknown name registers nothing and logs a GUI warning naming it.
    static void Connect(const TTaString<char>& name, ESignal signal, CTaGUIFunctor* functor);
};
