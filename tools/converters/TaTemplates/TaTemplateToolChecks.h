// TaTemplateToolChecks.h -- the checks and error lines TaScriptTreeConverter
// and TaGameFileCreator share: whether an output names one of the inputs, and
// what a templates file read that failed prints.
#pragma once

#include "TaTemplates/TaTemplate.h"

#include <cstdint>
#include <cstdio>

// True when both paths are the same text or name one existing file (another
// letter case through the case-insensitive lookup, a link, "./").
bool TaTemplateToolIsSameFile(const char* a, const char* b);

// Prints on stream that the template copies would pass the budget's limit.
void TaTemplateToolPrintTooLarge(FILE* stream, int64_t limit);

// Prints the error line of a templates file read that failed (the too-large one
// on tooLargeStream) and returns false; true, printing nothing, when the list
// was read or the file was missing or empty (skipped).
bool TaTemplateToolCheckListRead(ETaTemplateListResult result, const char* path, int64_t limit,
                                 FILE* tooLargeStream);
