#include "project/QTaProjectUpdaterWindow.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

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
    Release();
}

void QTaProjectUpdaterWindow::Initialize()
{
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
    m_pProgress->setRange(0, 0);
    m_pProgress->setValue(-1);
    layout->addWidget(m_pProgress);
    QVBoxLayout* consoleLayout = new QVBoxLayout;
    consoleLayout->setObjectName("verticalLayoutConsole");
    layout->addLayout(consoleLayout);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addItem(new QSpacerItem(663, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pOk = new QPushButton(tr("Ok"), this);
    m_pOk->setObjectName("pushButtonOk");
    m_pOk->setEnabled(false);
    buttons->addWidget(m_pOk);
    layout->addLayout(buttons);
    m_pConsole = new QTaConsole;
    m_pConsole->setObjectName("console");
    m_pConsole->SetDefaultColors();
    consoleLayout->addWidget(m_pConsole);
    CreateProcess();
    QMetaObject::connectSlotsByName(this);
}

void QTaProjectUpdaterWindow::CreateProcess()
{
    m_pProcess = new QProcess;
    connect(m_pProcess, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &QTaProjectUpdaterWindow::slotProcessFinished);
    connect(m_pProcess, &QProcess::errorOccurred, this, &QTaProjectUpdaterWindow::slotProcessError);
    connect(m_pProcess, &QProcess::started, this, &QTaProjectUpdaterWindow::slotProcessStarted);
    m_pConsole->ConnectProcess(m_pProcess, true, true);
}

void QTaProjectUpdaterWindow::Release()
{
    if (!m_pProcess)
        return;
    if (m_pProcess->state() != QProcess::NotRunning)
    {
        m_pProcess->kill();
        m_pProcess->waitForFinished(30000);
    }
    delete m_pProcess;
    m_pProcess = nullptr;
}

void QTaProjectUpdaterWindow::SetProcess(const QString& program, const QStringList& arguments)
{
    if (!m_pProcess)
        CreateProcess();
    m_pProcess->setProgram(program);
    m_pProcess->setArguments(arguments);
}

void QTaProjectUpdaterWindow::showEvent(QShowEvent* event)
{
    m_pConsole->clear();
    m_pProgress->setMaximum(0);
    m_pProgress->setValue(-1);
    m_pOk->setEnabled(false);
    m_bSucceeded = false;
    if (m_pProcess && m_pProcess->state() == QProcess::NotRunning)
    {
        qDebug().noquote() << m_pProcess->program() << m_pProcess->arguments();
        m_pProcess->start(QIODevice::ReadWrite);
        m_pProcess->waitForStarted(30000);
    }
    QDialog::showEvent(event);
}

void QTaProjectUpdaterWindow::slotProcessStarted()
{
    m_pConsole->AddInfo("Project updater Process Started");
}

void QTaProjectUpdaterWindow::slotProcessError(QProcess::ProcessError error)
{
    m_pConsole->AddInfo(QString("Project updater Process error : %1").arg(int(error)));
}

void QTaProjectUpdaterWindow::slotProcessFinished(int iExitCode, QProcess::ExitStatus exitStatus)
{
    m_pProgress->setMaximum(100);
    m_pProgress->setValue(100);
    m_pOk->setEnabled(true);
    // A crashed updater may leave any code behind: it ended with errors.
    m_bSucceeded = exitStatus == QProcess::NormalExit && iExitCode == 0;
    if (m_bSucceeded)
        m_pConsole->AddInfo("Project updater ended successfully !");
    else
        m_pConsole->AddError("Project updater ended with errors !");
}

void QTaProjectUpdaterWindow::on_pushButtonOk_clicked(bool)
{
    CloseWindow();
}
