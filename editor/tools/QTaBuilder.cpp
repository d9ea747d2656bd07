/*
 * Packages a build from a two-page wizard and follows it through a child QProcess. Paths come from
 * two line edits; the Build button checks them, replaces the packaging folder with a fresh copy,
 * then starts the program. m_pProcess marks a build in progress: it is set before the start,
 * blocks a second build, and is cleared when the process fails to start, finishes, or is ended by
 * closing the wizard. Reports reach the console through slots connected before the start. The
 * button and field slots are wired through object names, so renaming a widget cuts its slot off.
 */
#include "tools/QTaBuilder.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QWizardPage>

#include "files/TaDirectory.h"
#include "platform/os/TaOsDirectory.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProjectManager.h"
#include "documents/TaEditorFileManager.h"
#include "shell/QTaConsole.h"

namespace
{

// Used when the settings store holds no "msbuild" value; a path saved there wins.
const char* const kDefaultMsBuild = "C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319\\msbuild.exe";

// One row: a label, the field and its chooser button.
QLineEdit* AddChooserRow(QVBoxLayout* layout, const QString& label, const char* field, const char* button)
{
    // The parent is read from the layout, so the layout must have been built on its page before
    // the call.
    QWidget* page = layout->parentWidget();
    layout->addWidget(new QLabel(label, page));
    QHBoxLayout* row = new QHBoxLayout;
    QLineEdit* edit = new QLineEdit(page);
    edit->setObjectName(field);
    QPushButton* choose = new QPushButton("...", page);
    choose->setObjectName(button);
    row->addWidget(edit);
    row->addWidget(choose);
    layout->addLayout(row);
    return edit;
}

// Deletes the folder and everything in it; a link is removed as a link, what
// it points to is never touched. True when nothing is left of it.
bool RemoveFolder(const QString& folder)
{
    const QFileInfo info(folder);
    // The link test comes first because exists() and isDir() look at the link's target: a link to
    // a folder would pass for a real folder, and a link to nothing for a missing one. A plain file
    // of that name is deleted too.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return QFile::remove(folder);
    // Nothing there counts as success, so a first build passes.
    if (!info.exists())
        return true;
    const TTaString<char> path(QFile::encodeName(folder).constData());
    return TaRemoveDirectoryRecursively(path, false) && TaOsRemoveDirectory(path.GetText());
}

// The folder whose "Dx9" is packaged: the current project's, else the
// working directory.
QString GetProjectFolder()
{
    const TTaString<char> directory = CTaProjectManager::GetInstance()->GetCurrentProjectDirectory();
    if (directory.IsEmpty())
        return QDir::currentPath();
    return QFile::decodeName(TaOsResolvePath(directory.GetText()).c_str());
}

}  // namespace

QTaBuilder* QTaBuilder::GetInstance()
{
    // The static holds a pointer, so no destructor runs at program exit, and the texts in the
    // fields survive from one opening to the next.
    static QTaBuilder* instance = new QTaBuilder;
    return instance;
}

QTaBuilder::QTaBuilder()
{
    setObjectName("Builder");
    setWindowTitle(tr("Builder PC"));
    m_pFileDialog = new QFileDialog(this);
    m_pFileDialog->setOption(QFileDialog::DontUseNativeDialog);

    QWizardPage* settings = new QWizardPage;
    settings->setObjectName("wizardPageSettings");
    settings->setTitle(tr("Solution and export folder"));
    QVBoxLayout* settingsLayout = new QVBoxLayout(settings);
    m_pSolution = AddChooserRow(settingsLayout, tr("Visual Studio solution :"), "lineEditCSolution",
                                "pushButtonSolution");
    m_pExport = AddChooserRow(settingsLayout, tr("Export folder :"), "lineEditExportDirectory",
                              "pushButtonExportDirectory");
    addPage(settings);

    QWizardPage* build = new QWizardPage;
    build->setObjectName("wizardPageBuild");
    build->setTitle(tr("Build"));
    QVBoxLayout* buildLayout = new QVBoxLayout(build);
    m_pBuild = new QPushButton(tr("Build"), build);
    m_pBuild->setObjectName("pushButtonBuild");
    buildLayout->addWidget(m_pBuild);
    m_pConsole = new QTaConsole;
    m_pConsole->setObjectName("consoleBuild");
    m_pConsole->SetDefaultColors();
    buildLayout->addWidget(m_pConsole);
    addPage(build);

    // Must stay last: it joins the child widgets that exist at this moment to their slots by
    // object name. A page added after it would stay unconnected.
    QMetaObject::connectSlotsByName(this);
}

QString QTaBuilder::GetMsBuildProgram()
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    settings.beginGroup("builder");
    return settings.value("msbuild", QString(kDefaultMsBuild)).toString();
}

QStringList QTaBuilder::GetMsBuildArguments(const QString& solution, const QString& exportFolder)
{
    // With "C:\a.sln" and "C:\out\" the second argument is "/p:OutDir=C:\out\/Packaging/PC". Each
    // list entry is one argument, so a path with spaces needs no quotes here.
    return {solution, "/p:OutDir=" + exportFolder + "/Packaging/PC"};
}

QString QTaBuilder::CheckExportFolder(const QString& exportFolder)
{
    if (exportFolder.isEmpty())
        return tr("No export folder: nothing is built.");
    const QFileInfo info(exportFolder);
    if (info.isRelative())
        return tr("The export folder %1 is not an absolute path: nothing is built.").arg(exportFolder);
    if (!info.isDir())
        return tr("The export folder %1 does not exist: nothing is built.").arg(exportFolder);
    // The canonical path has links and ".." resolved, so "C:\out\.." is recognised as the root. It
    // is empty for a missing folder, which is why this test follows the isDir() one.
    if (QDir(info.canonicalFilePath()).isRoot())
        return tr("The export folder %1 is the root of the file system: nothing is built.").arg(exportFolder);
    return QString();
}

QString QTaBuilder::Choose()
{
    // A cancelled dialog gives an empty string, which both callers take as "keep the field as it
    // is".
    if (!m_pFileDialog->exec() || m_pFileDialog->selectedFiles().size() != 1)
        return QString();
    return m_pFileDialog->selectedFiles().first();
}

void QTaBuilder::on_pushButtonSolution_pressed()
{
    // Both choosers share one dialog, so each sets the mode, both options and the filter again; a
    // setting left out would carry over from the other chooser.
    m_pFileDialog->setFileMode(QFileDialog::ExistingFile);
    m_pFileDialog->setOption(QFileDialog::ShowDirsOnly, false);
    m_pFileDialog->setOption(QFileDialog::ReadOnly, true);
    m_pFileDialog->setNameFilter(tr("Solution Visual Studio(*.sln)"));
    const QString chosen = Choose();
    if (!chosen.isEmpty())
        m_pSolution->setText(QDir::toNativeSeparators(chosen));
}

void QTaBuilder::on_pushButtonExportDirectory_pressed()
{
    m_pFileDialog->setFileMode(QFileDialog::Directory);
    m_pFileDialog->setOption(QFileDialog::ShowDirsOnly, true);
    m_pFileDialog->setOption(QFileDialog::ReadOnly, false);
    m_pFileDialog->setNameFilter(QString());
    const QString chosen = Choose();
    if (!chosen.isEmpty())
        m_pExport->setText(QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()) + QDir::separator());
}

void QTaBuilder::on_lineEditCSolution_textChanged(const QString& strText)
{
    (void)strText;
}

void QTaBuilder::on_lineEditExportDirectory_textChanged(const QString& strText)
{
    // The export folder always ends with a separator; an empty field stays
    // empty (a lone separator would name the root). The cursor stays where
    // the user types.
    if (strText.isEmpty() || strText.endsWith(QDir::separator()))
        return;
    // setText() emits textChanged again; that second call finds the separator and returns, so the
    // recursion ends there. On Windows, typing "C:" gives "C:\" with the cursor still at 2, before
    // the separator.
    const int cursor = m_pExport->cursorPosition();
    m_pExport->setText(strText + QDir::separator());
    m_pExport->setCursorPosition(cursor);
}

void QTaBuilder::on_pushButtonBuild_pressed()
{
    if (m_pProcess)
        return;
    const QString exportFolder = m_pExport->text();
    const QString solution = m_pSolution->text();
    const QString refused = CheckExportFolder(exportFolder);
    if (!refused.isEmpty())
    {
        m_pConsole->AddError(refused);
        return;
    }
    // The checks from here to the deletion change nothing on disk, so a build they refuse leaves
    // the last package as it was.
    const QString source = QDir(GetProjectFolder()).filePath("Dx9");
    if (!QFileInfo(source).isDir())
    {
        m_pConsole->AddError(tr("No Dx9 folder in %1: nothing is built.").arg(QDir::toNativeSeparators(GetProjectFolder())));
        return;
    }
    // A package inside the folder it copies would copy itself without end.
    const QString sourcePath = QFileInfo(source).canonicalFilePath() + "/";
    // The "/" added to both paths makes the comparison stop at whole folder names:
    // "D:/game/Dx9Out/" does not start with "D:/game/Dx9/", while Dx9 itself and its subfolders
    // do. Canonical paths also catch a link that leads into Dx9.
    if ((QFileInfo(exportFolder).canonicalFilePath() + "/").startsWith(sourcePath))
    {
        m_pConsole->AddError(tr("The export folder %1 is inside the Dx9 folder: nothing is built.").arg(exportFolder));
        return;
    }
    // The export folder ends with a separator; cleanPath folds the doubled one, so "D:\out\" gives
    // "D:/out/Packaging".
    const QString packaging = QDir::cleanPath(exportFolder + "/Packaging");
    if (!RemoveFolder(packaging))
    {
        m_pConsole->AddError(tr("%1 could not be deleted: nothing is built.").arg(packaging));
        return;
    }
    const QString target = packaging + "/PC/Dx9";
    // The old package is gone by now, so a failed copy leaves a partial folder or none; the next
    // build deletes it first.
    if (!QDir().mkpath(target) || !CTaEditorFileManager::CopyRecursively(source, target))
    {
        m_pConsole->AddError(tr("The Dx9 folder could not be copied into %1: nothing is built.").arg(target));
        return;
    }
    m_pProcess = new QProcess(this);
    m_pProcess->setProgram(GetMsBuildProgram());
    m_pProcess->setArguments(GetMsBuildArguments(solution, exportFolder));
    m_pConsole->ConnectProcess(m_pProcess, true, true);
    connect(m_pProcess, &QProcess::started, this, &QTaBuilder::SlotProcessStarted);
    connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &QTaBuilder::SlotProcessFinished);
    connect(m_pProcess, &QProcess::errorOccurred, this, &QTaBuilder::SlotProcessError);
    m_pBuild->setEnabled(false);
    // Waiting for the start only (not for the build) keeps "Build Process
    // Started" before the program's first line.
    QProcess* process = m_pProcess;
    // A failed start can run SlotProcessError inside these two calls and clear m_pProcess, hence
    // the local pointer. The object itself outlives them because the slot uses deleteLater(). The
    // wait lasts 30 seconds at most.
    process->start(QIODevice::ReadWrite);
    process->waitForStarted(30000);
}

void QTaBuilder::SlotProcessStarted()
{
    m_pConsole->AddInfo(tr("Build Process Started"));
}

void QTaBuilder::SlotProcessError(QProcess::ProcessError error)
{
    // The number is Qt's enum value: a program that cannot be started shows 0, a crash 1. After a
    // crash the finished signal follows, and SlotProcessFinished does the clean-up.
    m_pConsole->AddInfo(tr("Build Process error : %1").arg(int(error)));
    // A program that never started sends no finished signal.
    if (error == QProcess::FailedToStart && m_pProcess)
    {
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
        m_pBuild->setEnabled(true);
    }
}

void QTaBuilder::SlotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus)
{
    // The exit code means something only after a normal exit. Code 1 gives the exit code line and
    // then the error line; a crash gives the error line alone.
    if (exitStatus == QProcess::NormalExit && iExitCode == 0)
        m_pConsole->AddInfo(tr("Build ended successfully !"));
    else
    {
        if (exitStatus == QProcess::NormalExit)
            m_pConsole->AddInfo(tr("Build Process exit code : %1").arg(iExitCode));
        m_pConsole->AddError(tr("Build ended with errors !"));
    }
    if (m_pProcess)
    {
        // The process is still emitting the signal that led here, so it is deleted later, from the
        // event loop.
        m_pProcess->deleteLater();
        m_pProcess = nullptr;
    }
    m_pBuild->setEnabled(true);
}

void QTaBuilder::StopAndReset()
{
    if (m_pProcess)
    {
        // The member is cleared and both receivers are disconnected before kill(), so the signals
        // of the forced end reach neither the slots nor the console. Outside any signal of the
        // process, it can then be deleted directly, after at most 5 seconds of waiting.
        QProcess* process = m_pProcess;
        m_pProcess = nullptr;
        process->disconnect(this);
        process->disconnect(m_pConsole);
        process->kill();
        process->waitForFinished(5000);
        delete process;
    }
    m_pBuild->setEnabled(true);
    restart();
}

void QTaBuilder::closeEvent(QCloseEvent* event)
{
    StopAndReset();
    QWizard::closeEvent(event);
}

void QTaBuilder::done(int result)
{
    // The base call hides the wizard first, so the jump back to page 0 is not seen. After a close
    // event this is a second reset, which finds no process left.
    QWizard::done(result);
    StopAndReset();
}
