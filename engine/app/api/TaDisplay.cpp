#include "app/api/TaDisplay.h"

#include "render/TaDisplayWindow.h"

unsigned TaDisplay::GetWidth() { return CTaDisplayWindow::GetInstance()->GetWidth(); }
unsigned TaDisplay::GetHeight() { return CTaDisplayWindow::GetInstance()->GetHeight(); }
