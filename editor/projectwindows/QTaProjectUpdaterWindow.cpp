/*
 * Runs one program when the dialog is shown, sends its output to a console and lets the user
 * accept once it is over. SetProcess must come before the show, since showEvent starts whatever is
 * stored at that moment.
 */
#include "projectwindows/QTaProjectUpdaterWindow.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "shell/QTaConsole.h"

QTaProjectUpdaterWindow::QTaProjectUpdaterWindow()
{
    setObjectName("ProjectUpdaterWindow");
    setWindowTitle("Project Updater");
    QVBoxLayout* layout = new QVBoxLayout(this);
    QVBoxLayout* consoleLayout = new QVBoxLayout;
    consoleLayout->setObjectName("verticalLayoutConsole");
    layout->addLayout(consoleLayout);
    m_pOk = new QPushButton("Ok", this);
    m_pOk->setObjectName("pushButtonOk");
    m_pOk->setEnabled(false);
    layout->addWidget(m_pOk);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    m_pConsole = new QTaConsole;
    m_pConsole->SetDefaultColors();
    consoleLayout->addWidget(m_pConsole);
    m_pConsole->ConnectProcess(&m_process, true, true);
    connect(&m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this] { m_pOk->setEnabled(true); });
    // A program that cannot be started sends errorOccurred but no finished signal, so Ok has to be
    // enabled here as well or it would stay grey.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        m_pConsole->AddInfo(QString("Project updater Process error : %1").arg(int(error)));
        m_pOk->setEnabled(true);
    });
}

QTaProjectUpdaterWindow::~QTaProjectUpdaterWindow()
{
    // Ending the process in the destructor body lets the handlers above run while the console and
    // button still exist.
    if (m_process.state() != QProcess::NotRunning)
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }
}

void QTaProjectUpdaterWindow::SetProcess(const QString& program, const QStringList& arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
}

void QTaProjectUpdaterWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows without a program start nothing, and showing the window again during a run does not
    // start a second one.
    if (m_process.state() == QProcess::NotRunning && !m_process.program().isEmpty())
        m_process.start();
}
