// CTaAction: an action that a state-machine transition runs when its trigger
// fires; game code derives its own. Stateless.
#pragma once

class CTaAction
{
public:
    CTaAction() = default;
    CTaAction(const CTaAction&) = default;
    CTaAction& operator=(const CTaAction&) = default;
    virtual ~CTaAction() = default;

    virtual void Execute() = 0;
};
