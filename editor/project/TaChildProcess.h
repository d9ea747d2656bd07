// The child process of the windows that run a tool and show its output (the
// project updater window, the asset compiler window): one way to make it and
// one way to end it.
#pragma once

#include <QProcess>

class QBoxLayout;
class QObject;
class QProgressBar;
class QString;
class QTaConsole;

// Adds the layout "verticalLayoutConsole" to the window's layout, holding a
// new console ("console") with its default colours; returns the console.
QTaConsole* TaAddChildConsole(QBoxLayout* layout);
// A run begins: the console emptied, the bar busy (maximum 0, value -1).
void TaShowChildBusy(QTaConsole* console, QProgressBar* progress);

// A new process without parent: its finished, errorOccurred and started
// signals go to the window's slots slotProcessFinished(int,
// QProcess::ExitStatus), slotProcessError(QProcess::ProcessError) and
// slotProcessStarted(), both output channels to the console.
QProcess* TaCreateChildProcess(QObject* window, QTaConsole* console);
// Kills a process still running, waits for its end (at most 30 s), deletes
// it and clears the pointer; nothing for null.
void TaReleaseChildProcess(QProcess*& process);

// The window's lines of the child's life, `name` naming the tool ("Asset
// Compiler", "Project updater"): "<name> Process Started" and "<name> Process
// error : <error number>" in the Info colour.
void TaShowChildStarted(QTaConsole* console, const QString& name);
void TaShowChildError(QTaConsole* console, const QString& name, QProcess::ProcessError error);
// The end of the child: the bar full, then "<name> ended successfully !"
// (Info) after a normal exit with code 0, which returns true, or "<name>
// ended with errors !" (Error) after any other code or a crash, whatever its
// code, which returns false.
bool TaShowChildEnd(QTaConsole* console, QProgressBar* progress, const QString& name, int exitCode,
                    QProcess::ExitStatus exitStatus);
