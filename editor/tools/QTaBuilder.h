// QTaBuilder: the build wizard that packages a Windows build of the game. From
// a Visual Studio solution and an export folder it recreates the tree
// Packaging/PC/Dx9 under the export folder, copies the project's compiled
// "Dx9" folder into it and runs msbuild on the solution with the output folder
// set to Packaging/PC.
//
// Page 0 holds the solution and export fields with their choosers, page 1 the
// Build button and an output console. msbuild runs as a child process while
// the editor goes on; its output, how it started and how it ended reach the
// console. A build still running is ended when the wizard closes.
//
// The msbuild program is the setting "builder/msbuild" of the editor's
// settings store (default: the Windows path of msbuild 4).
#pragma once

#include <QProcess>
#include <QString>
#include <QWizard>

class QFileDialog;
class QLineEdit;
class QPushButton;
class QTaConsole;

class QTaBuilder : public QWizard
{
    Q_OBJECT
public:
    // Created on the first call without parent, then reused.
    static QTaBuilder* GetInstance();

    // The msbuild program the wizard starts (the setting or its default).
    static QString GetMsBuildProgram();
    // The arguments msbuild gets for the solution and the export folder
    // (which ends with a separator): the solution, then "/p:OutDir=" + export
    // + "/Packaging/PC".
    static QStringList GetMsBuildArguments(const QString& solution, const QString& exportFolder);
    // Empty when the export folder may be built into, else why not: it must be
    // an existing, absolute folder other than the file-system root.
    static QString CheckExportFolder(const QString& exportFolder);

    // The running build, null when none.
    QProcess* GetProcess() const { return m_pProcess; }
    QTaConsole* GetConsole() const { return m_pConsole; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Every way the wizard closes (Cancel, Finish, Escape) ends here too.
    void done(int result) override;

private Q_SLOTS:
    void on_pushButtonSolution_pressed();
    void on_pushButtonExportDirectory_pressed();
    void on_lineEditCSolution_textChanged(const QString& strText);
    void on_lineEditExportDirectory_textChanged(const QString& strText);
    void on_pushButtonBuild_pressed();
    void SlotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus);
    void SlotProcessError(QProcess::ProcessError error);
    void SlotProcessStarted();

private:
    QTaBuilder();
    // Ends a running build (nothing more is reported of it) and takes the
    // wizard back to its first page.
    void StopAndReset();
    // Runs the shared chooser modally; the single chosen entry, else empty.
    QString Choose();

    QFileDialog* m_pFileDialog = nullptr;
    QProcess* m_pProcess = nullptr;
    QLineEdit* m_pSolution = nullptr;
    QLineEdit* m_pExport = nullptr;
    QPushButton* m_pBuild = nullptr;
    QTaConsole* m_pConsole = nullptr;
};
