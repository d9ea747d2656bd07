// The editor's start-up: the Qt application, the resources and the style
// sheet, then either the project named on the command line or the launcher;
// after the first asset compile, the editor windows in a fixed order.
#pragma once

#include <QString>

class QApplication;

// The exit code of a command line naming a missing project file (-2).
constexpr int TA_EDITOR_EXIT_USAGE = -2;

// Registers QTaItemExplorer and its stream operators under the name.
void RegisterItemExplorerMetaType(const char* typeName);
// The steps before the command line is looked at: the explorer row type,
// the resource file "<folder>/gui/Editor.rcc", the search path "gui" for
// "<folder>/gui/", and the style sheet "<folder>/gui/darkblue.stylesheet"
// appended to the application's (absent: "Stylesheet not found" in the
// status bar). The folder is the program's.
void TaEditorSetUp(const QString& programFolder);
// The command line: exactly one argument naming an existing file opens it;
// one naming none prints the usage line and gives TA_EDITOR_EXIT_USAGE; any
// other count shows the launcher. 0 when the event loop is to run.
int TaEditorHandleArguments(int argc, char** argv);
// Before the application exists: Qt's own OpenGL stays out of the X11
// windows, so that widget windows keep the screen's default visual, the one
// the engine's GPU layer draws into; SDL installs no signal handlers, so that
// SIGINT and SIGTERM end the process (writing nothing).
void TaEditorPrepareEnvironment();
// main: the application, TaEditorSetUp, TaEditorHandleArguments, the loop.
int TaEditorMain(int argc, char** argv);

// Loads the project and starts the editor's asset compile, or shows the
// launcher again when the project does not load.
void OpenProjectAndCompile(const char* projectFile);
// The launcher's project-chosen callback: hides it, then opens the project.
int OnLauncherProjectChosen(const char* projectFile);
// The asset compile window's continuation: builds and shows the editor.
void BuildEditorWindows();
