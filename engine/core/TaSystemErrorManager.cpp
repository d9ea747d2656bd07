/*
 * Keeps the raised errors in an array sorted by code, whose last element is the active one, and
 * runs callbacks as that element changes. Push and Pop call DeactivateTopError and
 * ActivateTopError around a change at the end of the array, and Update serves the last element
 * between changes. All three paths try the code's own configuration first and then the defaults,
 * so a code outside the table still reaches the default callbacks. Initialize has to size the
 * table before ConfigureError can take effect.
 */
#include "core/TaSystemErrorManager.h"

void CTaSystemErrorManager::Initialize(int32_t n)
{
    if (n < 0)
        n = 0;
    m_configurations.Deallocate();
    if (n > 0 && m_configurations.SetCount(n))
    {
        for (int32_t i = 0; i < n; ++i)
        {
            m_configurations[i] = SErrorConfiguration();
            m_configurations[i].code = ESystemErrorCode(i);
        }
    }
    m_stack.Deallocate();
    // The raised errors go without their deactivate callbacks being run. With n at 0 the array
    // gets its default initial capacity instead.
    m_stack = CTaArray<SPushedError>(n > 0 ? n : CTaArray<SPushedError>::DEFAULT_INITIAL_CAPACITY);
}

void CTaSystemErrorManager::ConfigureError(ESystemErrorCode code, TaSystemErrorCallback activate,
                                           TaSystemErrorCallback update, TaSystemErrorCallback deactivate)
{
    if (code < 0 || code >= m_configurations.GetCount())
        return;
    SErrorConfiguration& configuration = m_configurations[code];
    configuration.code = code;
    configuration.activate = activate;
    configuration.update = update;
    configuration.deactivate = deactivate;
}

void CTaSystemErrorManager::SetDefaultCallbacks(TaSystemErrorCallback activate, TaSystemErrorCallback update,
                                                TaSystemErrorCallback deactivate)
{
    m_defaultActivate = activate;
    m_defaultUpdate = update;
    m_defaultDeactivate = deactivate;
}

const CTaSystemErrorManager::SErrorConfiguration* CTaSystemErrorManager::FindConfiguration(
    ESystemErrorCode code) const
{
    if (code < 0 || code >= m_configurations.GetCount())
        return nullptr;
    return &m_configurations[code];
}

void CTaSystemErrorManager::ActivateTopError()
{
    if (m_stack.IsEmpty())
        return;
    // Held as a copy, so the default callback gets the same pair even when the code's own callback
    // pushes or pops errors.
    const SPushedError top = m_stack[m_stack.GetCount() - 1];
    const SErrorConfiguration* configuration = FindConfiguration(top.code);
    if (configuration && configuration->activate)
        configuration->activate(top.code, top.value);
    if (m_defaultActivate)
        m_defaultActivate(top.code, top.value);
}

void CTaSystemErrorManager::DeactivateTopError()
{
    if (m_stack.IsEmpty())
        return;
    const SPushedError top = m_stack[m_stack.GetCount() - 1];
    const SErrorConfiguration* configuration = FindConfiguration(top.code);
    if (configuration && configuration->deactivate)
        configuration->deactivate(top.code, top.value);
    if (m_defaultDeactivate)
        m_defaultDeactivate(top.code, top.value);
}

void CTaSystemErrorManager::Push(ESystemErrorCode code, int32_t value)
{
    SPushedError error;
    error.code = code;
    error.value = value;
    if (m_stack.Find(error) >= 0)
        return;
    // From the top down, past every error with a higher code: the new error goes
    // above all errors with a lower or equal code (the newest of equals on top).
    int32_t index = m_stack.GetCount();
    while (index > 0 && static_cast<int32_t>(m_stack[index - 1].code) > static_cast<int32_t>(code))
        --index;
    // True when no raised error has a higher code. With codes 2 and 5 raised, code 3 goes in at
    // index 1 and no callback runs, while code 5 with a new value stays at index 2 and takes over.
    if (index == m_stack.GetCount())
    {
        // Has to come before Add: DeactivateTopError reads the last element, which is still the
        // old active error here.
        if (!m_stack.IsEmpty())
            DeactivateTopError();
        m_stack.Add(error);
        ActivateTopError();
    }
    else
    {
        m_stack.InsertAt(error, index);
    }
}

void CTaSystemErrorManager::Pop(ESystemErrorCode code, int32_t value)
{
    SPushedError error;
    error.code = code;
    error.value = value;
    const int32_t index = m_stack.Find(error);
    if (index < 0)
        return;
    if (index == m_stack.GetCount() - 1)
        DeactivateTopError();
    m_stack.RemoveAt(index);
    // Also reached after removing an error below the top; the active error's activate callbacks
    // then run again without a deactivate before them.
    if (!m_stack.IsEmpty())
        ActivateTopError();
}

void CTaSystemErrorManager::Update()
{
    if (m_stack.IsEmpty())
        return;
    const SPushedError top = m_stack[m_stack.GetCount() - 1];
    const SErrorConfiguration* configuration = FindConfiguration(top.code);
    if (configuration && configuration->update)
        configuration->update(top.code, top.value);
    if (m_defaultUpdate)
        m_defaultUpdate(top.code, top.value);
}

bool CTaSystemErrorManager::IsErrorPushed(ESystemErrorCode code, int32_t value) const
{
    SPushedError error;
    error.code = code;
    error.value = value;
    return m_stack.Find(error) >= 0;
}

CTaSystemErrorManager::ESystemErrorCode CTaSystemErrorManager::GetCurrentErrorCode() const
{
    // 0 is also a valid code, so GetPushedErrorCount is needed to tell the two cases apart.
    if (m_stack.IsEmpty())
        return ESystemErrorCode(0);
    return m_stack[m_stack.GetCount() - 1].code;
}

void CTaSystemErrorManager::Clear()
{
    m_configurations.Deallocate();
}

void CTaSystemErrorManager::Release()
{
    m_configurations.Deallocate();
}
