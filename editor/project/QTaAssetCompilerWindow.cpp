/*
 * Builds two dialogs, each made on first request: one runs a compiler as a child process and hands
 * control on afterwards, the other picks a target and passes its two numbers to the file manager.
 * A run begins in ExecuteAssetCompilerWindow, which starts the process and shows the window. The
 * process slots then report into the console, and either the end of the process or the button
 * leads to CloseWindow, which decides between the continuation and a plain close. The check box
 * state lives in the settings store between runs, read at each start and written at each change.
 */
#include "project/QTaAssetCompilerWindow.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStyleOption>
#include <QVBoxLayout>

#include "project/TaConfigurationHelper.h"
#include "documents/TaEditorFileManager.h"
#include "project/TaChildProcess.h"
#include "shell/QTaConsole.h"
#include "shell/QTaMainWindow.h"

QTaAssetCompilerWindow* QTaAssetCompilerWindow::ms_pInstance = nullptr;
QTaPlatformAssetCompilerWindow* QTaPlatformAssetCompilerWindow::ms_pInstance = nullptr;

QTaAssetCompilerWindow* QTaAssetCompilerWindow::GetInstance()
{
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaAssetCompilerWindow;
        ms_pInstance->Initialize();
    }
    return ms_pInstance;
}

QTaAssetCompilerWindow::~QTaAssetCompilerWindow()
{
    // Clears the shared pointer only for the registered window; left set, it would dangle and
    // GetInstance would hand out a deleted object.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

void QTaAssetCompilerWindow::KeepAboveMainWindow()
{
    QTaMainWindow* main = QTaMainWindow::GetExistingInstance();
    // Passing the current flags keeps this a top-level dialog, since setParent without them would
    // embed it in the main window. Changing the parent also hides a widget, so this has to run
    // before show().
    if (main && parentWidget() != main)
        setParent(main, windowFlags());
}

void QTaAssetCompilerWindow::Initialize()
{
    // The console doubles as the mark of a built form; a second pass would create every widget
    // again.
    if (m_pConsole)
        return;
    setObjectName("AssetCompilerWindow");
    setWindowTitle(tr("Asset Compiler"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    resize(900, 737);
    // A dialog's title bar without close, minimise or maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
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
    m_pProgress->setOrientation(Qt::Horizontal);
    m_pProgress->setInvertedAppearance(false);
    layout->addWidget(m_pProgress);
    m_pConsole = TaAddChildConsole(layout);
    TaShowChildBusy(m_pConsole, m_pProgress);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pStartEditor = new QCheckBox(tr("Automatically start editor if no errors"), this);
    m_pStartEditor->setObjectName("checkBoxStartEditor");
    buttons->addWidget(m_pStartEditor);
    m_pSkip = new QPushButton(tr("Skip"), this);
    m_pSkip->setObjectName("pushButtonSkip");
    buttons->addWidget(m_pSkip);
    layout->addLayout(buttons);
    m_pProcess = TaCreateChildProcess(this, m_pConsole);
    // Connects by name, on_pushButtonSkip_clicked to the child "pushButtonSkip" for instance, so
    // the children must exist and carry their object names by now. Renaming one silently cuts its
    // slot off.
    QMetaObject::connectSlotsByName(this);
}

void QTaAssetCompilerWindow::Release()
{
    TaReleaseChildProcess(m_pProcess);
}

// Needs the form from Initialize, as the widgets are used without a null test. The returned
// process stays the window's own, and Release ends it.
QProcess* QTaAssetCompilerWindow::ExecuteAssetCompilerWindow(const QString& program, const QStringList& arguments)
{
    if (!m_pProcess)
        m_pProcess = TaCreateChildProcess(this, m_pConsole);
    TaShowChildBusy(m_pConsole, m_pProgress);
    m_pSkip->setText(tr("Skip"));
    QSettings settings("TalvoResearch", "TalvoEditor");
    // Blocked so that restoring the stored choice does not run the state slot and write the same
    // value back.
    m_pStartEditor->blockSignals(true);
    m_pStartEditor->setChecked(settings.value("assetswindow/autoskip", false).toBool());
    m_pStartEditor->blockSignals(false);
    m_pProcess->setProgram(program);
    m_pProcess->setArguments(arguments);
    qDebug().noquote() << program << arguments;
    m_pProcess->start(QIODevice::ReadWrite);
    // Blocks until the start has succeeded or failed, for at most 30 seconds; the window is shown
    // in either case.
    m_pProcess->waitForStarted(30000);
    KeepAboveMainWindow();
    show();
    raise();
    return m_pProcess;
}

void QTaAssetCompilerWindow::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void QTaAssetCompilerWindow::slotProcessStarted()
{
    TaShowChildStarted(m_pConsole, "Asset Compiler");
}

void QTaAssetCompilerWindow::slotProcessError(QProcess::ProcessError error)
{
    TaShowChildError(m_pConsole, "Asset Compiler", error);
}

void QTaAssetCompilerWindow::slotProcessFinished(int exitCode, QProcess::ExitStatus exitStatus)
{
    m_pSkip->setText(tr("Continue"));
    // After errors the continuation waits for the Continue button.
    if (TaShowChildEnd(m_pConsole, m_pProgress, "Asset Compiler", exitCode, exitStatus) && m_pStartEditor->isChecked())
        CloseWindow();
}

void QTaAssetCompilerWindow::on_pushButtonSkip_clicked(bool)
{
    // A killed compile ends as a crash: its end shows as errors and does
    // not run the continuation a second time.
    if (m_pProcess && m_pProcess->state() != QProcess::NotRunning)
    {
        m_pProcess->kill();
        // The finished signal is emitted inside this wait, so the end is normally handled before
        // CloseWindow runs, and the continuation does not start beside a compile still being
        // killed.
        m_pProcess->waitForFinished(30000);
    }
    CloseWindow();
}

void QTaAssetCompilerWindow::on_checkBoxStartEditor_stateChanged(int state)
{
    QSettings settings("TalvoResearch", "TalvoEditor");
    // The key and both store names must match those read in ExecuteAssetCompilerWindow, or the
    // choice is lost at the next run.
    settings.setValue("assetswindow/autoskip", state == Qt::Checked);
}

void QTaAssetCompilerWindow::CloseWindow()
{
    if (m_pContinuation)
    {
        // Copied and cleared before the call, so the continuation can set a follow-up with
        // SetCallback without losing it, and a nested CloseWindow cannot run it twice. This branch
        // leaves the window open.
        void (*continuation)() = m_pContinuation;
        m_pContinuation = nullptr;
        continuation();
    }
    else
        close();
}

QTaPlatformAssetCompilerWindow* QTaPlatformAssetCompilerWindow::GetInstance()
{
    if (!ms_pInstance)
    {
        ms_pInstance = new QTaPlatformAssetCompilerWindow;
        // Called for its effect alone. The instance pointer is already set, so a nested
        // GetInstance would return this window instead of making a second.
        QTaMainWindow::GetInstance();
        ms_pInstance->Initialize(nullptr);
    }
    return ms_pInstance;
}

namespace
{
// The list's items, in their order, with the target each compiles for.
struct SPlatformItem
{
    // Both the row's label and the key GetTarget searches for, hence unique and not translated.
    const char* m_pText;
    int32_t m_iPlatform;
    int32_t m_iApi;
};
// The second number does not identify a target by itself: Android and Ios share 3, while their
// first numbers are 9 and 8.
const SPlatformItem kPlatformItems[] = {
    {"Android", 9, 3}, {"Ios", 8, 3},     {"PS3", 5, 4},  {"PS4", 6, 5},  {"PSVita", 7, 6}, {"XBox360", 3, 0},
    {"XBoxOne", 4, 1}, {"WiiU", 10, 8},   {"3DS", 11, 7}, {"Pc", 0, 0},   {"Mac", 2, 2},    {"Linux", 1, 2},
};
} // namespace

void QTaPlatformAssetCompilerWindow::Initialize(QWidget*)
{
    if (m_pList)
        return;
    setObjectName("PlatformAssetCompilerWindow");
    setWindowTitle(tr("Dialog"));
    resize(811, 651);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout_2");
    m_pList = new QListWidget(this);
    m_pList->setObjectName("listWidgetPlatform");
    // Keeps the rows in table order.
    m_pList->setSortingEnabled(false);
    for (const SPlatformItem& item : kPlatformItems)
        m_pList->addItem(item.m_pText);
    layout->addWidget(m_pList);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QPushButton* compile = new QPushButton(tr("Compil Asset"), this);
    compile->setObjectName("pushButtonCompilAsset");
    buttons->addWidget(compile);
    QPushButton* close = new QPushButton(tr("Close"), this);
    close->setObjectName("pushButtonClose");
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
}

// The match is exact and case-sensitive: "PS4" gives 6 and 5, "ps4" gives false and leaves both
// outputs untouched.
bool QTaPlatformAssetCompilerWindow::GetTarget(const QString& item, int32_t& platform, int32_t& api)
{
    for (const SPlatformItem& entry : kPlatformItems)
    {
        if (item == entry.m_pText)
        {
            platform = entry.m_iPlatform;
            api = entry.m_iApi;
            return true;
        }
    }
    return false;
}

void QTaPlatformAssetCompilerWindow::on_pushButtonCompilAsset_pressed()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    // With no row selected the press does nothing.
    if (selected.size() != 1)
        return;
    int32_t platform = 0;
    int32_t api = 0;
    if (GetTarget(selected[0]->text(), platform, api))
        CTaEditorFileManager::CompileAssetsForPlatform(platform, api, nullptr);
}
