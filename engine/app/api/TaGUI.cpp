/*
 * Loads GUI files through the control manager and binds functors to named controls; the file must
 * be loaded before Connect, which looks the name up at once and does not retry later.
 */
#include "app/api/TaGUI.h"

#include "core/TaLog.h"
#include "interaction/TaGUIControlManager.h"

bool TaGUI::Load(const TTaString<char>& file) { return CTaGUIControlManager::GetInstance()->LoadGUIFile(file); }

void TaGUI::Connect(const TTaString<char>& name, ESignal signal, CTaGUIFunctor* functor)
{
    CTaGUIControl* control = CTaGUIControlManager::GetInstance()->FindControlByName(name);
    if (!control)
    {
        TaLog(TA_LOG_WARNING, TA_LOG_TYPE_GUI, 0, "The Control with name=\"%s\" does not exist", name.GetText());
        return;
    }
    control->RegisterSlot(static_cast<CTaGUIControl::ESignal>(signal), functor);
}
