// The output console: lines a real child process prints on its two streams,
// read back from the console's document as text and colour.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>

#include <string>
#include <utility>
#include <vector>

#include "support/TaTestSupport.h"
#include "shell/QTaConsole.h"
#include "support/TaTestChild.h"

// Called from a static initializer, so that it runs before main and ahead of the tests.
static const bool s_childHook = TaTestChildHook();

namespace
{

const char* const WHITE = "#ffffff";
const char* const GREEN = "#00ff00";
const char* const CYAN = "#00ffff";
const char* const RED = "#ff0000";

using SLines = std::vector<std::pair<std::string, std::string>>;

// Every paragraph of the console as its text and the colour of its text.
SLines Shown(const QTaConsole& console)
{
    SLines lines;
    const QTextDocument* document = console.document();
    // A QTextDocument holds one block even when empty; without this check an empty console would
    // show as one blank line.
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
    {
        QString color;
        // The last fragment's colour stands for the whole line, and a blank line, which has no
        // fragment, gives an empty colour name.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            color = it.fragment().charFormat().foreground().color().name();
        lines.emplace_back(block.text().toStdString(), color.toStdString());
    }
    return lines;
}

// The locale's 8-bit code page as it is under LANG=C on a system without
// UTF-8, for the scope.
class CScopedLatin1Locale
{
public:
    CScopedLatin1Locale() : m_pPrevious(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    }
    ~CScopedLatin1Locale() { QTextCodec::setCodecForLocale(m_pPrevious); }

private:
    QTextCodec* m_pPrevious;
};

// The console shows the test child run with these arguments, in the C locale
// (the console's process, once the child has its arguments, too).
SLines RunChild(const QStringList& arguments)
{
    QTaConsole console;
    console.SetDefaultColors();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LANG", "C");
    // LC_ALL takes precedence over LANG and the single LC_ variables, so values inherited from the
    // system environment cannot win.
    environment.insert("LC_ALL", "C");
    process.setProcessEnvironment(environment);
    // Connected before the start so that no output can arrive unseen.
    console.ConnectProcess(&process, true, true);
    process.start(QString::fromStdString(TaTestChildPath()), arguments);
    // Set only after start has encoded the arguments: in Latin-1 the Greek letter of the non-ASCII
    // row could not be passed to the child. From here on, a console that decoded output by the
    // locale would garble the UTF-8 bytes.
    CScopedLatin1Locale latin1;
    // Waiting also lets QProcess read and signal the output without an event loop. EXPECT is used
    // because ASSERT needs a function returning void.
    EXPECT_TRUE(process.waitForFinished(ta_test_support::kTestWaitLimitMs));
    EXPECT_EQ(0, process.exitCode());
    return Shown(console);
}

TEST(Console, LinesOfBothStreamsShowAsPrintedInTheirStyleOrChannelColour)
{
    struct SCase
    {
        const char* what;
        const char* out;
        const char* err;
        SLines shown;
    };
    // A tag runs from # to the first colon followed by a blank. Standard loses its tag and shows
    // white; Info, Warning and Error stay whole in their own colours; the rest takes the channel's
    // colour, white for standard output and red for standard error. So "#Info : x" is white, as
    // its tag is "Info " with the blank.
    const SCase cases[] = {
        {"standard tag stripped", "#Standard: compiling level1\n", "", {{"compiling level1", WHITE}}},
        {"standard tag on standard error", "", "#Standard: quiet\n", {{"quiet", WHITE}}},
        {"info whole", "#Info: 3 files\n", "", {{"#Info: 3 files", GREEN}}},
        {"warning whole", "#Warning: slow disk\n", "", {{"#Warning: slow disk", CYAN}}},
        {"error on standard output", "#Error: broken mesh\n", "", {{"#Error: broken mesh", RED}}},
        {"untagged standard error", "", "plain failure\n", {{"plain failure", RED}}},
        {"untagged standard output", "plain\r\n", "", {{"plain", WHITE}}},
        {"unknown tag, standard output", "#Verbose: x\n", "", {{"#Verbose: x", WHITE}}},
        {"unknown tag, standard error", "", "#Verbose: x\n", {{"#Verbose: x", RED}}},
        {"blank before the colon", "#Info : x\n", "", {{"#Info : x", WHITE}}},
        {"no blank after the colon, standard output", "#x:y\n", "", {{"#x:y", WHITE}}},
        {"no blank after the colon, standard error", "", "#x:y\n", {{"#x:y", RED}}},
        {"body holding the separator", "#Standard: key: value: 3\n", "", {{"key: value: 3", WHITE}}},
        {"markup is text", "TaGameEditor <project file>\n<b>bold</b> & <i>\n", "",
         {{"TaGameEditor <project file>", WHITE}, {"<b>bold</b> & <i>", WHITE}}},
        {"last line without a break", "first\nlast", "", {{"first", WHITE}, {"last", WHITE}}},
        {"last tagged line without a break", "", "#Warning: ends", {{"#Warning: ends", CYAN}}},
        {"non-ASCII intact", "#Standard: caf\xc3\xa9 \xce\x94\n", "",
         {{"caf\xc3\xa9 \xce\x94", WHITE}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown, RunChild({"both", QString::fromUtf8(c.out), QString::fromUtf8(c.err)}));
    }
}

TEST(Console, ALineSplitOverTwoWritesShowsOnceAsOneLine)
{
    // The first piece has no line break and must be held back until the rest comes. Shown at once,
    // it would leave "nd half" as an untagged white line of its own.
    EXPECT_EQ((SLines{{"#Info: half and half", GREEN}, {"next", WHITE}}),
              RunChild({"split", "#Info: half a", "300", "nd half\nnext\n"}));
}

TEST(Console, TagsAndBodiesAndTheOwnLines)
{
    struct SCase
    {
        const char* line;
        bool tagged;
        const char* tag;
        const char* body;
    };
    // Tag and body split at the first ": " only, and an empty tag still counts as one. Without a
    // split the tag is empty and the body is the whole line.
    const SCase cases[] = {
        {"#Info: text", true, "Info", "text"},
        {"#Info : text", true, "Info ", "text"},
        {"#: text", true, "", "text"},
        {"#Standard: a: b", true, "Standard", "a: b"},
        {"#x:y", false, "", "#x:y"},
        {"Info: text", false, "", "Info: text"},
        {"", false, "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.tagged, QTaConsole::IsTaggedLine(c.line));
        EXPECT_EQ(QString(c.tag), QTaConsole::GetLineTag(c.line));
        EXPECT_EQ(QString(c.body), QTaConsole::GetLineText(c.line));
    }

    QTaConsole console;
    EXPECT_TRUE(console.isReadOnly());
    console.SetDefaultColors();
    // A second set of colours keeps the first records.
    console.SetColors(Qt::black, Qt::black, Qt::black, Qt::black);
    console.AddInfo("Asset Compiler Process Started");
    console.AddError("ended with <errors> !");
    EXPECT_EQ((SLines{{"Asset Compiler Process Started", GREEN}, {"ended with <errors> !", RED}}), Shown(console));
    // A null process must be accepted; there is nothing to check but that the call returns.
    console.ConnectProcess(nullptr, true, true);
}

}  // namespace
