// QTaAssetCompilerWindow: runs one asset compile as a child process, shows
// its output, tells how it ended (success is a normal exit with code 0; a
// crash is an error whatever its code), and then runs the continuation its
// caller set, once. The check box "Automatically start editor if no errors" (kept in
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
    // Builds the form, the process and the console; once.
    void Initialize();
    // Stops and deletes the process; the next compile makes a new one.
    void Release();

    void SetCallback(void (*continuation)()) { m_pContinuation = continuation; }
    bool HasCallback() const { return m_pContinuation != nullptr; }
    // Runs and clears the continuation when set; otherwise closes the window.
    void CloseWindow();
    // Shows the window and starts the program with the arguments.
    QProcess* ExecuteAssetCompilerWindow(const QString& program, const QStringList& arguments);
    QProcess* GetProcess() { return m_pProcess; }

protected:
    // The background through the style, so that the style sheet applies.
    void paintEvent(QPaintEvent* event) override;

private Q_SLOTS:
    void slotProcessFinished(int exitCode, QProcess::ExitStatus exitStatus);
    void slotProcessError(QProcess::ProcessError error);
    void slotProcessStarted();
    void on_pushButtonSkip_clicked(bool clicked);
    void on_checkBoxStartEditor_stateChanged(int state);

public:
    // A window deleted with the main window it was given to is made anew by
    // the next GetInstance.
    ~QTaAssetCompilerWindow() override;

private:
    QTaAssetCompilerWindow() = default;
    // Once the main window exists, the window becomes its child (transient
    // for it, so that it stays over it) and is raised when shown: without a
    // window manager nothing else would put it above the main window, whose
    // menus then seem dead behind an unseen modal window.
    void KeepAboveMainWindow();

    QProcess* m_pProcess = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTaConsole* m_pConsole = nullptr;
    QCheckBox* m_pStartEditor = nullptr;
    QPushButton* m_pSkip = nullptr;
    void (*m_pContinuation)() = nullptr;
    static QTaAssetCompilerWindow* ms_pInstance;
};

class QListWidget;

// QTaPlatformAssetCompilerWindow: a list of the twelve targets; "Compil
// Asset" compiles the project for the selected one in the compile window
// (no continuation: the compile window just closes at the end).
class QTaPlatformAssetCompilerWindow : public QDialog
{
    Q_OBJECT
public:
    static QTaPlatformAssetCompilerWindow* GetInstance();
    // Builds the form; the argument is not used.
    void Initialize(QWidget* parent);
    void Release() {}
    // The target of an item text of the list; false for another text.
    static bool GetTarget(const QString& item, int32_t& platform, int32_t& api);

private Q_SLOTS:
    void on_pushButtonCompilAsset_pressed();
    void on_pushButtonClose_pressed() { close(); }

private:
    QTaPlatformAssetCompilerWindow() = default;
    QListWidget* m_pList = nullptr;
    static QTaPlatformAssetCompilerWindow* ms_pInstance;
};
