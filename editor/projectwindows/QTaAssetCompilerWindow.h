// QTaAssetCompilerWindow: runs one asset compile as a child process, shows
// its output, tells how it ended, and then runs the continuation its caller
// set, once. The check box "Automatically start editor if no errors" (kept in
// the settings store, group "assetswindow", key "autoskip") continues on its
// own after a compile without errors; the button "Skip", "Continue" once the
// compile has ended, continues by hand.
#pragma once

#include <QDialog>
#include <QProcess>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTaConsole;

class QTaAssetCompilerWindow : public QDialog
{
    Q_OBJECT
public:
    static QTaAssetCompilerWindow* GetInstance();

    void SetCallback(void (*continuation)()) { m_pContinuation = continuation; }
    bool HasCallback() const { return m_pContinuation != nullptr; }
    // Runs and clears the continuation when set; otherwise closes the window.
    void CloseWindow();
    // Shows the window and starts the program with the arguments.
    QProcess* ExecuteAssetCompilerWindow(const QString& program, const QStringList& arguments);
    QProcess* GetProcess() { return &m_process; }

private Q_SLOTS:
    void slotProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void slotProcessError(QProcess::ProcessError error);
    void on_pushButtonSkip_clicked(bool clicked);
    void on_checkBoxStartEditor_stateChanged(int state);

private:
    QTaAssetCompilerWindow();

    QProcess m_process;
    QProgressBar* m_pProgress = nullptr;
    QTaConsole* m_pConsole = nullptr;
    QCheckBox* m_pStartEditor = nullptr;
    QPushButton* m_pSkip = nullptr;
    void (*m_pContinuation)() = nullptr;
    static QTaAssetCompilerWindow* ms_pInstance;
};
