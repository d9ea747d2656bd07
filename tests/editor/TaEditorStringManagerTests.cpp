// The editor's message texts: the whole table by index, and indexes outside
// it, which extensions can pass through their interface.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "shell/TaEditorStringManager.h"

namespace
{

// Compares each text the string manager returns with a literal copy of the table, then asks for
// indexes outside the table. Both tests go through the global manager's GetString and cast plain
// integers to its enum, the way an index from an extension could arrive. The expected list is in
// index order, so adding or moving a text in the manager means changing the same place here.
TEST(EditorStringManager, TheFiftyTwoTexts)
{
    const char* expected[] = {
        "&File",
        "&New",
        "&Open",
        "&Recent",
        "Reset",
        "&Save",
        "Save As...",
        "&Merge",
        "SCM...",
        "Summary Information...",
        "Exit",
        "&Edit",
        "&View",
        "&Modifier",
        "&Build",
        "&Help",
        "New scene",
        "Do you really want to start a new scene ?\n\nWarning : All unsaved modifications to the current scene will "
        "be lost !",
        "Open scene",
        "Do you really want to open an existing scene ?\n\nWarning : All unsaved modifications to the current scene "
        "will be lost !",
        "Failed to load",
        "Failed to load the level !",
        "Failed to save",
        "Failed to save the level !",
        "Failed to save",
        "Failed to save the level : Bad File Name",
        "Failed to save",
        "Failed to save the level : File is read only. Do you want to overwrite it?",
        "Filter already exist",
        "Filter with this name already exist. Do you want to overwrite it?",
        "Remove filter",
        "Do you really want to remove the selected filter ?",
        "Generic folder is no acceptable",
        "Generic folder is no acceptable\nDo you want to create an acceptable Generic folder?",
        "No project file",
        "No project file in project directory.\nWould you create a project file?",
        "Can't open project file",
        "The project file can't be open.",
        "Bad project file",
        "The project file doesn't contains correct informations",
        "Please choose a project name",
        "No project name",
        "Bad workspace path",
        "Please choose correct path for the project workspace",
        "No Xml file found",
        "Plugin directory not contains xml file",
        "Too many Xml file found",
        "Plugin directory contains too many xml file",
        "Bad format plugin file",
        "Xml file found is not a xml plugin file",
        "Plugin Dll not found",
        "Plugin Dll not found in plugin directory",
    };
    // Adjacent literals join into one, which is how the two long warnings span two lines. A comma
    // forgotten between two entries would join them too, and this count then stops the build.
    static_assert(sizeof(expected) / sizeof(expected[0]) == 52);
    ASSERT_EQ(52, int(CTaEditorStringManager::STRING_COUNT));
    for (int i = 0; i < 52; ++i)
    {
        const char* text = g_EditorStringManager.GetString(CTaEditorStringManager::EString(i));
        ASSERT_NE(nullptr, text) << i;
        // The std::string on the left makes this a comparison of characters; two bare pointers
        // would compare addresses.
        EXPECT_EQ(std::string(expected[i]), text) << "index " << i;
    }
}

// Indexes outside 0..51 give the empty text, never a read past the table.
TEST(EditorStringManager, IndexOutsideTheTableGivesTheEmptyText)
{
    // -1 and 52 sit directly on either side of the valid range 0 to 51, and the two INT limits are
    // the extremes an int can carry.
    for (int index : {-1, 52, 53, 104, 1000, INT_MAX, INT_MIN})
    {
        const char* text = g_EditorStringManager.GetString(CTaEditorStringManager::EString(index));
        ASSERT_NE(nullptr, text) << index;
        EXPECT_STREQ("", text) << index;
    }
}

}  // namespace
