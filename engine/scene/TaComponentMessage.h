// Component messages: what a component throws to game code through the
// component manager's broadcast, and the interface of whoever listens.
//
// CTaComponentMessage: an identifier saying what happened and the component
// that threw it (null until thrown). Two members; copied member by member.
//
// CTaComponentMessageListener: receives every broadcast message once added
// to the component manager. A listener leaves the manager's list when it is
// destroyed, so that no broadcast reaches freed memory. Main thread only.
#pragma once

#include "core/TaIdentifier.h"

class CTaComponent;

class CTaComponentMessage
{
public:
    explicit CTaComponentMessage(const CTaIdentifier& identifier) : m_identifier(identifier) {}
    CTaComponentMessage(const CTaComponentMessage& other) = default;
    CTaComponentMessage& operator=(const CTaComponentMessage& other) = default;
    virtual ~CTaComponentMessage() = default;

    const CTaIdentifier& GetIdentifier() const { return m_identifier; }
    CTaComponent* GetSender() const { return m_pSender; }
    void SetSender(CTaComponent* sender) { m_pSender = sender; }

private:
    CTaIdentifier m_identifier;
    CTaComponent* m_pSender = nullptr; // not owned
};

class CTaComponentMessageListener
{
public:
    CTaComponentMessageListener() = default;
    CTaComponentMessageListener(const CTaComponentMessageListener&) {}
    CTaComponentMessageListener& operator=(const CTaComponentMessageListener&) { return *this; }
    // Leaves the component manager's listeners.
    virtual ~CTaComponentMessageListener();

    // One broadcast message (CTaComponentManager::SendGlobalMessage).
    virtual void ReceiveMessage(const CTaComponentMessage& message) = 0;
};
