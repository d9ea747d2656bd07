/*
 * Answers display queries by forwarding to the window singleton, or to the driver singleton for
 * orientation, so these must exist before a call; nothing is cached here, and GetDPI alone needs
 * neither.
 */
#include "app/api/TaDisplay.h"

#include "render/TaDisplayDriver.h"
#include "render/TaDisplayWindow.h"

unsigned TaDisplay::GetWidth() { return CTaDisplayWindow::GetInstance()->GetWidth(); }
unsigned TaDisplay::GetHeight() { return CTaDisplayWindow::GetInstance()->GetHeight(); }
void TaDisplay::SetFullScreen(bool fullScreen) { CTaDisplayWindow::GetInstance()->SetFullscreen(fullScreen); }
bool TaDisplay::IsFullScreen() { return CTaDisplayWindow::GetInstance()->IsFullscreen(); }
TaWindowHandle TaDisplay::GetHWND() { return CTaDisplayWindow::GetInstance()->m_hWindow; }
int32_t TaDisplay::GetDPI() { return -1; }
int32_t TaDisplay::GetOrientation() { return CTaDisplayDriver::GetInstance()->GetCurrentScreenOrientation(); }
