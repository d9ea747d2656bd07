// TaAnimationEventHandler: what game code derives from to hear an animation's
// trigger events, EventBegin(int) and EventEnd(int), both doing nothing here;
// it is the animation player's own event-handler interface, so a handler is
// passed to the players as it is. Main thread only.
#pragma once

#include "animation/TaMetaAnimationPlayer.h"

struct TaAnimationEventHandler : public CTaMetaAnimationEventHandler
{
};
