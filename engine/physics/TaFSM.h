// CTaFSM: a finite state machine of game logic, as far as the scene model
// uses it: components hold machines they do not own and advance each one
// before their own update every frame.
//
// The state-machine framework (states, transitions, triggers and actions,
// reading machines from script trees) grows this class in place; until then
// a machine has no states and advancing it does nothing. Derived machines
// may override Update. Main thread only.
#pragma once

class CTaFSM
{
public:
    CTaFSM() = default;
    virtual ~CTaFSM() = default;

    // Advances the machine by elapsed seconds: its current state's update
    // and its transitions.
    virtual void Update(float elapsed) { (void)elapsed; }
};
