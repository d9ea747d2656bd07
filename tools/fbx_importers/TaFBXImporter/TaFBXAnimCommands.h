// TaFBXAnimCommands.h -- the FBX animation importer program: its command-line
// grammar, its three commands and the per-file loop of `convert`.
//
//   TaFBXImporter convert <srcPath> <dstPath>   animation files into .anm/.xml/.skelanim
//   TaFBXImporter bf <srcPath> <dstPath>        .anm files into <dstPath>/BF-anm.bf
//   TaFBXImporter xml2anm <srcFile> <dstFile>   the XML form into the binary .anm
//
// Every switch is defined on the root command, so every switch is accepted
// with every command, before or after the command word. Everything is
// reported on standard output.
//
// Exit codes: 0 when the command did its job (or only the help was asked
// for), 2 when it did not (a file not converted, a destination not created,
// a file left out of the big file, a big file not saved), 4 after a syntax
// error of the command line.
#pragma once

#include "core/TaArray.h"
#include "core/TaCmdLine.h"
#include "core/TaString.h"

#include <cstdint>

struct STaAnimExportOptions;

// The result of a command handler: done, or not done.
constexpr int32_t TA_FBX_ANIM_COMMAND_DONE = 0;
constexpr int32_t TA_FBX_ANIM_COMMAND_FAILED = 2;

// The parse result of the program: it keeps what the command's handler
// answered (the grammar itself does not use an end callback's result) and the
// first extra argument met, so that a command word given after a switch is
// still recognised.
class CTaFBXAnimCommandResult : public TaCmdLine::CTaResult
{
public:
    void Initialize(const TaCmdLine::CTaDescriptor* descriptor) override;
    void ProcessArgument(const TaCmdLine::CTaDescriptor::ParameterDescriptor* parameter, bool value) override
    {
        CTaResult::ProcessArgument(parameter, value);
    }
    void ProcessArgument(const TaCmdLine::CTaDescriptor::ParameterDescriptor* parameter, const char* text) override;

    int32_t GetCommandResult() const { return m_commandResult; }
    void SetCommandResult(int32_t result) { m_commandResult = result; }
    // The text of the first extra argument as the parser handed it (a pointer
    // into the parsed arguments), or null.
    const char* GetFirstExtraText() const { return m_firstExtraText; }

private:
    int32_t m_commandResult = TA_FBX_ANIM_COMMAND_DONE;
    const char* m_firstExtraText = nullptr;
};

// The program's grammar: title "TaFBXImporter", the commands convert, bf and
// xml2anm, then every switch. Without handlers a parse only collects the
// values (for callers that read the options themselves).
void TaFBXAnimBuildDescriptor(TaCmdLine::CTaDescriptor& descriptor, bool withHandlers = true);

// Parses the program's arguments (without the program name); a command word
// given after switches is taken as the command too. The command's handler
// runs when its parse ends. PARSE_OK or PARSE_FAILED (the message in the
// result's last error).
TaCmdLine::ETaParseResult TaFBXAnimParseCommandLine(const TaCmdLine::CTaDescriptor& descriptor,
                                                    CTaFBXAnimCommandResult& result, int count,
                                                    const char* const* arguments);

// The whole program: parse, run the command, print the help when asked or
// when the line was wrong; the exit code.
int TaFBXImporterMain(int argc, const char* const* argv);

// Command handlers (they run when the parse of their command ends); each
// returns TA_FBX_ANIM_COMMAND_DONE or TA_FBX_ANIM_COMMAND_FAILED.
TaCmdLine::ETaParseResult TaFBXAnimCommandConvert(TaCmdLine::CTaResult* result);
TaCmdLine::ETaParseResult TaFBXAnimCommandBigFile(TaCmdLine::CTaResult* result);
TaCmdLine::ETaParseResult TaFBXAnimCommandXml2Anm(TaCmdLine::CTaResult* result);

// The source and destination of `convert`: srcArgument (default "./") names
// a folder to search, or an existing file, which is then the only file and
// whose folder becomes the source folder ("./" for a file in the current
// folder); dstArgument defaults to that folder. singleFile receives the file
// or stays empty.
void TaFBXAnimResolveConvertPaths(const char* srcArgument, const char* dstArgument, TTaString<char>& srcPath,
                                  TTaString<char>& dstPath, TTaString<char>& singleFile);

// Creates the destination folder of `convert` and `bf`. False, with the
// reason printed, when it is not a folder afterwards.
bool TaFBXAnimPrepareDestination(const char* dstPath);

// Converts every file of the list into dstPath, printing "Converting file n/N"
// and each file's result. True when every file gave its output.
bool TaFBXAnimConvertFiles(const char* dstPath, const CTaArray<TTaString<char>>& files,
                           const STaAnimExportOptions& options);

// A meta animation (.anim) is not converted: prints the FAILURE result line
// and returns false.
bool TaFBXAnimConvertAnimFile(const char* dstPath, const char* path, const STaAnimExportOptions& options);
