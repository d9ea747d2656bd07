/*
 * Supplies the steps shared by windows that run a tool: build a console, create the process, show
 * its progress and end, and release it. The functions keep no state of their own; the window owns
 * the pointers and passes them in. The console has to come first, since creating the process
 * connects the two.
 */
#include "project/TaChildProcess.h"

#include <QProcess>
#include <QProgressBar>
#include <QString>
#include <QVBoxLayout>

#include "shell/QTaConsole.h"

QTaConsole* TaAddChildConsole(QBoxLayout* layout)
{
    QVBoxLayout* consoleLayout = new QVBoxLayout;
    consoleLayout->setObjectName("verticalLayoutConsole");
    layout->addLayout(consoleLayout);
    QTaConsole* console = new QTaConsole;
    console->setObjectName("console");
    console->SetDefaultColors();
    consoleLayout->addWidget(console);
    return console;
}

void TaShowChildBusy(QTaConsole* console, QProgressBar* progress)
{
    console->clear();
    // A range of 0 to 0 makes QProgressBar show a moving busy indicator instead of a percentage.
    progress->setMaximum(0);
    progress->setValue(-1);
}

QProcess* TaCreateChildProcess(QObject* window, QTaConsole* console)
{
    QProcess* process = new QProcess;
    // The window is known only as a QObject, so the slots are looked up by their text signature at
    // run time. A window whose slot is missing or spelt differently still compiles, but gets no
    // call.
    QObject::connect(process, SIGNAL(finished(int, QProcess::ExitStatus)), window,
                     SLOT(slotProcessFinished(int, QProcess::ExitStatus)));
    QObject::connect(process, SIGNAL(errorOccurred(QProcess::ProcessError)), window,
                     SLOT(slotProcessError(QProcess::ProcessError)));
    QObject::connect(process, SIGNAL(started()), window, SLOT(slotProcessStarted()));
    console->ConnectProcess(process, true, true);
    return process;
}

void TaReleaseChildProcess(QProcess*& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning)
    {
        process->kill();
        // The finished signal is sent from inside this wait, so the window's slot runs while the
        // process object still exists.
        process->waitForFinished(30000);
    }
    delete process;
    process = nullptr;
}

void TaShowChildStarted(QTaConsole* console, const QString& name)
{
    console->AddInfo(name + " Process Started");
}

void TaShowChildError(QTaConsole* console, const QString& name, QProcess::ProcessError error)
{
    // The number is the enum value: a tool that could not be started (FailedToStart, 0) gives
    // "Project updater Process error : 0".
    console->AddInfo(QString("%1 Process error : %2").arg(name).arg(int(error)));
}

bool TaShowChildEnd(QTaConsole* console, QProgressBar* progress, const QString& name, int exitCode,
                    QProcess::ExitStatus exitStatus)
{
    progress->setMaximum(100);
    progress->setValue(100);
    // Both tests are needed: a crash reported with code 0 fails the first, and a normal exit with
    // code 3 fails the second.
    if (exitStatus == QProcess::NormalExit && exitCode == 0)
    {
        console->AddInfo(name + " ended successfully !");
        return true;
    }
    console->AddError(name + " ended with errors !");
    return false;
}
