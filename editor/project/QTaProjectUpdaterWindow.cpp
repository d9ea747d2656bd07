/*
 * Runs a tool as a child process each time the dialog is shown and records whether it succeeded.
 * SetProcess only stores the program and arguments; showEvent resets the form and starts them, and
 * the process signals then come back through the three slots. The finished slot sets the result
 * and enables Ok. The widgets are built once, while the process may be released and made again
 * between runs.
 */
#include "project/QTaProjectUpdaterWindow.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "project/TaChildProcess.h"
#include "shell/QTaConsole.h"

QTaProjectUpdaterWindow* QTaProjectUpdaterWindow::ms_pInstance = nullptr;

QTaProjectUpdaterWindow* QTaProjectUpdaterWindow::GetInstance()
{
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaProjectUpdaterWindow;
        ms_pInstance->Initialize();
    }
    return ms_pInstance;
}

QTaProjectUpdaterWindow::QTaProjectUpdaterWindow() = default;

QTaProjectUpdaterWindow::~QTaProjectUpdaterWindow()
{
    // The process has no Qt parent, so the window has to delete it. Doing so in the destructor
    // body means that a finished signal sent during the wait still finds the child widgets alive.
    Release();
}

void QTaProjectUpdaterWindow::Initialize()
{
    // The Ok button serves as the mark of a built form, so a second call leaves the layout and
    // process as they are.
    if (m_pOk)
        return;
    setObjectName("ProjectUpdaterWindow");
    setWindowTitle(tr("Project Updater"));
    resize(684, 542);
    // A title bar without close, minimise or maximise buttons.
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progressBar");
    m_pProgress->setAlignment(Qt::AlignCenter);
    m_pProgress->setOrientation(Qt::Horizontal);
    layout->addWidget(m_pProgress);
    m_pConsole = TaAddChildConsole(layout);
    TaShowChildBusy(m_pConsole, m_pProgress);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addItem(new QSpacerItem(663, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pOk = new QPushButton(tr("Ok"), this);
    m_pOk->setObjectName("pushButtonOk");
    m_pOk->setEnabled(false);
    buttons->addWidget(m_pOk);
    layout->addLayout(buttons);
    // The console must exist by now, because the new process is connected to it at once.
    m_pProcess = TaCreateChildProcess(this, m_pConsole);
    // Connects on_pushButtonOk_clicked by matching the object name "pushButtonOk"; renaming the
    // button or the slot alone would break the link without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void QTaProjectUpdaterWindow::Release()
{
    TaReleaseChildProcess(m_pProcess);
}

void QTaProjectUpdaterWindow::SetProcess(const QString& program, const QStringList& arguments)
{
    // Only after Release is there no process; the new one gets the same connections.
    if (!m_pProcess)
        m_pProcess = TaCreateChildProcess(this, m_pConsole);
    m_pProcess->setProgram(program);
    m_pProcess->setArguments(arguments);
}

void QTaProjectUpdaterWindow::showEvent(QShowEvent* event)
{
    TaShowChildBusy(m_pConsole, m_pProgress);
    m_pOk->setEnabled(false);
    // Cleared before the start, so a run that never finishes cannot pass on the success of the run
    // before it.
    m_bSucceeded = false;
    // Showing the window again during a run starts no second process; the running one goes on and
    // reports its end here.
    if (m_pProcess && m_pProcess->state() == QProcess::NotRunning)
    {
        qDebug().noquote() << m_pProcess->program() << m_pProcess->arguments();
        m_pProcess->start(QIODevice::ReadWrite);
        // Blocks for at most 30 s, before the base class handles the event.
        m_pProcess->waitForStarted(30000);
    }
    QDialog::showEvent(event);
}

void QTaProjectUpdaterWindow::slotProcessStarted()
{
    TaShowChildStarted(m_pConsole, "Project updater");
}

void QTaProjectUpdaterWindow::slotProcessError(QProcess::ProcessError error)
{
    TaShowChildError(m_pConsole, "Project updater", error);
}

void QTaProjectUpdaterWindow::slotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus)
{
    m_pOk->setEnabled(true);
    m_bSucceeded = TaShowChildEnd(m_pConsole, m_pProgress, "Project updater", iExitCode, exitStatus);
}

void QTaProjectUpdaterWindow::on_pushButtonOk_clicked(bool)
{
    CloseWindow();
}
