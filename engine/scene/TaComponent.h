// CTaComponent: what the base layer uses of a game component -- the object a
// plugin generates for a data-set instance (files/TaDataSetInstance.h). The
// data-set instance owns it and deletes it through the virtual destructor.
//
// Only the two identifiers the data sets set and the start-up hook are
// declared here; the scene model builds the rest of the class (activation,
// updates, state machines) around them. Holds two identifiers; allocates
// nothing.
#pragma once

#include "core/TaIdentifier.h"

class CTaComponent
{
public:
    CTaComponent() = default;
    CTaComponent(const CTaComponent&) = delete;
    CTaComponent& operator=(const CTaComponent&) = delete;
    virtual ~CTaComponent() = default;

    // Called once, after both identifiers are set and before the component is
    // registered with the component manager. The base does nothing.
    virtual void Initialize() {}

    // The object the component belongs to.
    void SetIdObjectIdentifier(const CTaIdentifier& identifier) { m_idObject = identifier; }
    const CTaIdentifier& GetIdObjectIdentifier() const { return m_idObject; }
    // The identifier made from the name of the data-set instance it was made for.
    void SetIdDataSetInstanceIdentifier(const CTaIdentifier& identifier) { m_idDataSetInstance = identifier; }
    const CTaIdentifier& GetIdDataSetInstanceIdentifier() const { return m_idDataSetInstance; }

private:
    CTaIdentifier m_idObject;
    CTaIdentifier m_idDataSetInstance;
};
