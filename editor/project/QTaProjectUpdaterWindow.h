// QTaProjectUpdaterWindow: the modal window in which the project updater
// (Tools/TaProjectUpdater) brings an outdated project file up to date. Each
// show clears the console, starts the program and shows its output; Ok is
// enabled once the updater ended and accepts the window; Escape rejects it
// in any state. One window, created on first use and reused for every run.
#pragma once

#include <QDialog>
#include <QProcess>

class QProgressBar;
class QPushButton;
class QTaConsole;

class QTaProjectUpdaterWindow : public QDialog
{
    Q_OBJECT
public:
    static QTaProjectUpdaterWindow* GetInstance();
    // Builds the form, the process and the console.
    void Initialize();
    // The program and its arguments, started the next time the window shows.
    void SetProcess(const QString& program, const QStringList& arguments);
    // Accepts the window.
    void CloseWindow() { accept(); }
    // Stops and deletes the process; SetProcess makes a new one.
    void Release();
    QProcess* GetProcess() { return m_pProcess; }
    // True when the last run ended normally with exit code 0: only then is
    // the project file known to be current.
    bool IsUpdateSucceeded() const { return m_bSucceeded; }

protected:
    void showEvent(QShowEvent* event) override;

private Q_SLOTS:
    void slotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus);
    void slotProcessError(QProcess::ProcessError error);
    void slotProcessStarted();
    void on_pushButtonOk_clicked(bool bClicked);

private:
    QTaProjectUpdaterWindow();
    ~QTaProjectUpdaterWindow() override;

    QProcess* m_pProcess = nullptr;
    QTaConsole* m_pConsole = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pOk = nullptr;
    bool m_bSucceeded = false;
    static QTaProjectUpdaterWindow* ms_pInstance;
};
