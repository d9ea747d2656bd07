/*
 * Turns failed reads into text for the user. One function maps a template list result to a printed
 * line and a go-on-or-stop answer; another examines a file again, after its load has failed, to
 * name the reason.
 */
#include "TaTemplates/TaTemplateToolChecks.h"

#include "platform/os/TaOsFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

void TaTemplateToolPrintTooLarge(FILE* stream, int64_t limit)
{
    std::fprintf(stream, "Error : Templates expand to more than %" PRId64 " parameters, values and sub-objects !\n",
                 limit);
}

bool TaTemplateToolCheckListRead(ETaTemplateListResult result, const char* path, int64_t limit, FILE* tooLargeStream)
{
    switch (result)
    {
    case e_template_list_invalid:
        std::printf("Error: Invalid .template file\n");
        return false;
    case e_template_list_unreadable:
        // There, but not loadable: skipping it would drop its templates from
        // the output without a word.
        std::printf("Error : Unable to read templates file : %s !\n", path);
        return false;
    // Only this message goes to the caller's stream; the other two use standard output.
    case e_template_list_too_large:
        TaTemplateToolPrintTooLarge(tooLargeStream, limit);
        return false;
    case e_template_list_read:
    case e_template_list_not_loaded: // missing or empty: skipped without a message
        break;
    }
    return true;
}

std::string TaTemplateToolLoadFailure(const char* path)
{
    // Tested before opening, so a folder gets its own answer however opening it would end.
    if (TaOsIsDirectory(path))
        return "it is a folder";
    STaOsFile* file = TaOsFileOpen(path, e_os_file_read);
    if (file == nullptr)
    {
        // Copied at once, because later library calls may change errno.
        const int error = errno;
        return error != 0 ? std::strerror(error) : "it cannot be opened";
    }
    char first = 0;
    // One byte is enough: a file holding a single space already counts as having contents.
    const size_t got = TaOsFileRead(file, &first, 1);
    TaOsFileClose(file);
    return got == 0 ? "the file is empty" : "not a well-formed XML document";
}
