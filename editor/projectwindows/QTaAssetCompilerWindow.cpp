/*
 * Runs the asset compiler in a process that is a member of the dialog, so one window serves one
 * compile at a time. The constructor builds the form and connects the signals once;
 * ExecuteAssetCompilerWindow resets the form and starts the program. From there the finished slot
 * or the button leads to CloseWindow, which hands control to the caller's continuation. That
 * continuation has to be set before the compile can end.
 */
#include "projectwindows/QTaAssetCompilerWindow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "shell/QTaConsole.h"
#include "shell/QTaMainWindow.h"

QTaAssetCompilerWindow* QTaAssetCompilerWindow::ms_pInstance = nullptr;

QTaAssetCompilerWindow* QTaAssetCompilerWindow::GetInstance()
{
    if (!ms_pInstance)
        ms_pInstance = new QTaAssetCompilerWindow;
    return ms_pInstance;
}

QTaAssetCompilerWindow::QTaAssetCompilerWindow() : QDialog(QTaMainWindow::GetInstance())
{
    setObjectName("AssetCompilerWindow");
    setWindowTitle("Asset Compiler");
    // The window is opened with show(), which returns at once; modality is what keeps the user out
    // of the other editor windows meanwhile.
    setWindowModality(Qt::ApplicationModal);
    resize(900, 737);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    QLabel* logo = new QLabel(this);
    logo->setObjectName("label");
    logo->setPixmap(QPixmap(":/gui/logo.png"));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progressBar");
    m_pProgress->setTextVisible(false);
    layout->addWidget(m_pProgress);
    // Reserves the console's place between the progress bar and the button row; the console itself
    // is added further down.
    QVBoxLayout* consoleLayout = new QVBoxLayout;
    consoleLayout->setObjectName("verticalLayoutConsole");
    layout->addLayout(consoleLayout);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addStretch();
    m_pStartEditor = new QCheckBox("Automatically start editor if no errors", this);
    m_pStartEditor->setObjectName("checkBoxStartEditor");
    buttons->addWidget(m_pStartEditor);
    m_pSkip = new QPushButton("Skip", this);
    m_pSkip->setObjectName("pushButtonSkip");
    buttons->addWidget(m_pSkip);
    layout->addLayout(buttons);
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &QTaAssetCompilerWindow::slotProcessFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &QTaAssetCompilerWindow::slotProcessError);
    m_pConsole = new QTaConsole;
    m_pConsole->setObjectName("console");
    m_pConsole->SetDefaultColors();
    consoleLayout->addWidget(m_pConsole);
    m_pConsole->ConnectProcess(&m_process, true, true);
    // Connects the two on_... slots through the object names "pushButtonSkip" and
    // "checkBoxStartEditor", so names and slots must be changed together.
    QMetaObject::connectSlotsByName(this);
}

QProcess* QTaAssetCompilerWindow::ExecuteAssetCompilerWindow(const QString& program, const QStringList& arguments)
{
    m_pConsole->clear();
    m_pProgress->setMaximum(0);
    m_pProgress->setValue(-1);
    m_pSkip->setText("Skip");
    QSettings settings("TalvoResearch", "TalvoEditor");
    // Signals are blocked so that loading the stored choice does not call the stateChanged slot,
    // which would write it straight back.
    m_pStartEditor->blockSignals(true);
    m_pStartEditor->setChecked(settings.value("assetswindow/autoskip", false).toBool());
    m_pStartEditor->blockSignals(false);
    show();
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.start(QIODevice::ReadWrite);
    // The process belongs to the window: callers may watch it but must not delete it.
    return &m_process;
}

void QTaAssetCompilerWindow::slotProcessError(QProcess::ProcessError error)
{
    m_pConsole->AddInfo(QString("Asset Compiler Process error : %1").arg(int(error)));
}

void QTaAssetCompilerWindow::slotProcessFinished(int exitCode, QProcess::ExitStatus)
{
    m_pProgress->setMaximum(100);
    m_pProgress->setValue(100);
    m_pSkip->setText("Continue");
    // A non-zero code returns before the check box is looked at, so the errors stay on screen
    // until the button is pressed.
    if (exitCode != 0)
    {
        m_pConsole->AddError("Asset Compiler ended with errors !");
        return;
    }
    m_pConsole->AddInfo("Asset Compiler ended successfully !");
    if (m_pStartEditor->isChecked())
        CloseWindow();
}

void QTaAssetCompilerWindow::on_pushButtonSkip_clicked(bool)
{
    // The button reads "Skip" during a compile and "Continue" after it, but both come here. Only a
    // live process is killed, with up to 30 s to end before the continuation runs; after the end,
    // or a failed start, the window just moves on.
    if (m_process.state() != QProcess::NotRunning)
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
    CloseWindow();
}

void QTaAssetCompilerWindow::on_checkBoxStartEditor_stateChanged(int state)
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    // Stored as a bool and read back at the next compile.
    settings.setValue("assetswindow/autoskip", state == Qt::Checked);
}

void QTaAssetCompilerWindow::CloseWindow()
{
    if (m_pContinuation)
    {
        // Copied and cleared before the call, so the continuation can set a new one, for instance
        // to chain another compile. The window is not closed on this path; that is left to the
        // continuation.
        void (*continuation)() = m_pContinuation;
        m_pContinuation = nullptr;
        continuation();
    }
    else
        close();
}
