// TaTemplateToolChecks.h -- the error lines TaScriptTreeConverter and
// TaGameFileCreator share: what a templates file read that failed prints.
// (Whether an output names one of the inputs is TaOsIsSameFile, which every
// writing tool uses.)
#pragma once

#include "TaTemplates/TaTemplate.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Prints on stream that the template copies would pass the budget's limit.
void TaTemplateToolPrintTooLarge(FILE* stream, int64_t limit);

// Prints the error line of a templates file read that failed (the too-large one
// on tooLargeStream) and returns false; true, printing nothing, when the list
// was read or the file was missing or empty (skipped).
bool TaTemplateToolCheckListRead(ETaTemplateListResult result, const char* path, int64_t limit,
                                 FILE* tooLargeStream);

// Why an XML input that did not load failed, for a message a user can act on:
// the system's reason when it cannot be opened ("No such file or directory",
// "Permission denied"), "it is a folder", "the file is empty", else "not a
// well-formed XML document".
std::string TaTemplateToolLoadFailure(const char* path);
