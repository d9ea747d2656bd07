/*
 * Builds the load and save dialogs and carries a chosen name to CTaEditorFileManager. The base
 * class lays out the form, fills the model from disk and handles selection and keys; the tree
 * shows the model through the sorting proxy, so row numbers here are proxy rows. The load dialog
 * also filters that proxy by the typed text, while in the save dialog the selected row fills the
 * name field. The buttons and Escape end in close(), and in the save dialog closeEvent then runs
 * whatever was left pending.
 */
#include "documents/QTaSelectLevelWindows.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/TaArray.h"
#include "documents/QTaSelectFileModel.h"
#include "documents/TaEditorFileManager.h"
#include "platform/os/TaOsFile.h"
#include "scene/TaGlobalSettings.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"
#include "shell/TaEditorStringManager.h"
#include "shell/TaGameEditorSettings.h"

QTaSelectSaveLevelWindow* g_pSelectSaveLevelWindow = nullptr;

namespace
{
// Names travel between Qt and the engine strings in the local 8-bit encoding; DialogLocal is the
// way back, and both must use the same encoding.
QString DialogText(const TTaString<char>& text)
{
    return QString::fromLocal8Bit(text.GetText());
}

TTaString<char> DialogLocal(const QString& text)
{
    return TTaString<char>(text.toLocal8Bit().constData());
}

// An engine path (with "\") as the system path Qt opens.
QString DialogSystemPath(const TTaString<char>& path)
{
    return QFile::decodeName(TaOsResolvePath(path).c_str());
}

QString DialogMessage(CTaEditorStringManager::EString index)
{
    return QString::fromUtf8(g_EditorStringManager.GetString(index));
}

// The name goes to the project's recent files and the main window's
// "Recent_Level" menu shows the list again.
void DialogAddRecentFile(const TTaString<char>& name)
{
    g_EditorInterface.AddRecentFile(name);
    CTaArray<TTaString<char>> names;
    g_EditorInterface.GetRecentFile(names);
    QStringList recent;
    for (int i = 0; i < names.GetCount(); ++i)
        recent.append(DialogText(names[i]));
    QTaMainWindow::GetInstance()->SetRecentFileMenu("Recent_Level", recent);
}
} // namespace

// --- The shared form -----------------------------------------------------------

QTaSelectLevelWindowBase::QTaSelectLevelWindowBase(const char* objectName, const char* title, const char* group,
                                                   bool shortcuts, const char* push, const char* pushText)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(843, 561);
    setModal(true);

    QVBoxLayout* vertical = new QVBoxLayout(this);
    vertical->setObjectName("verticalLayout");
    m_pTree = new QTreeView(this);
    // connectSlotsByName in the derived constructors finds the child widgets by object name, so a
    // name set in this form and the middle part of a slot such as on_treeViewFile_doubleClicked
    // must change together.
    m_pTree->setObjectName("treeViewFile");
    m_pTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTree->setDragDropOverwriteMode(false);
    m_pTree->setDropIndicatorShown(false);
    m_pTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    vertical->addWidget(m_pTree);

    QHBoxLayout* types = new QHBoxLayout;
    types->setObjectName("horizontalLayout_3");
    QGroupBox* box = new QGroupBox(group, this);
    box->setObjectName("groupBox");
    QHBoxLayout* radios = new QHBoxLayout(box);
    radios->setObjectName("horizontalLayout_2");
    m_pRadioLevel = new QRadioButton("Level", box);
    m_pRadioLevel->setObjectName("radioButtonLevel");
    // Checked before any slot is connected, so this does not start a refresh.
    m_pRadioLevel->setChecked(true);
    m_pRadioPrefab = new QRadioButton("Prefab", box);
    m_pRadioPrefab->setObjectName("radioButtonPrefab");
    if (shortcuts)
    {
        m_pRadioLevel->setShortcut(QKeySequence("Ctrl+PgDown"));
        m_pRadioPrefab->setShortcut(QKeySequence("Ctrl+PgUp"));
    }
    radios->addWidget(m_pRadioLevel);
    radios->addWidget(m_pRadioPrefab);
    types->addWidget(box);
    types->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addLayout(types);

    QHBoxLayout* name = new QHBoxLayout;
    name->setObjectName("horizontalLayout");
    m_pLineEdit = new QLineEdit(this);
    m_pLineEdit->setObjectName("lineEditFileName");
    m_pLineEdit->setPlaceholderText("File Name");
    QPushButton* action = new QPushButton(pushText, this);
    action->setObjectName(push);
    action->setAutoDefault(false);
    QPushButton* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("pushButtonCancel");
    cancel->setAutoDefault(false);
    name->addWidget(m_pLineEdit);
    name->addWidget(action);
    name->addWidget(cancel);
    name->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addLayout(name);

    m_pModel = new QTaSelectFileModel(this);
    m_pProxy = new QTaSelectFileSortFilterProxyModel(this);
    m_pProxy->setSourceModel(m_pModel);
    m_pTree->setSortingEnabled(true);
    m_pTree->setModel(m_pProxy);
}

void QTaSelectLevelWindowBase::InitializeWindow(QWidget* parent)
{
    // These flags replace the old ones; without Qt::Window among them the dialog would be embedded
    // in its parent.
    setParent(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setContextMenuPolicy(Qt::NoContextMenu);
    // A virtual call: the load dialog's version also applies the name filter. In the base
    // constructor it would not reach that version, as the derived part does not exist yet.
    RefreshFileList();
    m_pTree->sortByColumn(0, Qt::AscendingOrder);
}

void QTaSelectLevelWindowBase::RefreshFileList()
{
    m_pModel->removeRows(0, m_pModel->rowCount());
    m_pTree->reset();
    const TTaString<char>& generic = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
    m_levelFolder = generic + "\\Levels";
    m_prefabFolder = generic + "\\Resources\\Prefab";
    if (m_pRadioLevel->isChecked() || m_pRadioPrefab->isChecked())
    {
        const bool level = m_pRadioLevel->isChecked();
        const QString folder = DialogSystemPath(level ? m_levelFolder : m_prefabFolder);
        QDirIterator files(folder, QStringList{level ? "*.level" : "*.prefab"},
                           QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (files.hasNext())
        {
            // fileInfo() describes the entry that next() has just moved to. A missing folder
            // yields no entries and leaves the table empty.
            files.next();
            m_pModel->AppendFile(files.fileInfo());
        }
    }
    for (int column = 0; column < 4; ++column)
        m_pTree->resizeColumnToContents(column);
}

void QTaSelectLevelWindowBase::SelectRow(int row, bool scroll)
{
    // A row outside the table, such as row 0 of an empty one, gives an invalid index, and the
    // selection stays as it is.
    const QModelIndex index = m_pProxy->index(row, 0);
    if (!index.isValid())
        return;
    m_pTree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (scroll)
        m_pTree->scrollTo(index);
}

void QTaSelectLevelWindowBase::HandleKey(QKeyEvent* event, const std::function<void()>& accept, bool scroll)
{
    switch (event->key())
    {
    case Qt::Key_Escape:
        // close() sends a close event, on which the save dialog's pending work depends.
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        MoveSelection(event->key(), scroll);
        break;
    default:
        event->ignore();
        break;
    }
}

bool QTaSelectLevelWindowBase::MoveSelection(int key, bool scroll)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const QModelIndexList rows = m_pTree->selectionModel()->selectedRows();
    if (rows.isEmpty())
    {
        SelectRow(0, scroll);
        return true;
    }
    // With several rows selected the topmost counts: rows 3 and 5 with Down give row 4. At the
    // edges next falls outside the table, as Up from row 0 gives -1, and the selection stays,
    // though the key still counts as handled.
    int first = rows[0].row();
    for (const QModelIndex& row : rows)
        first = std::min(first, row.row());
    const int next = key == Qt::Key_Up ? first - 1 : first + 1;
    if (next >= 0 && next < m_pProxy->rowCount())
        SelectRow(next, scroll);
    return true;
}

bool QTaSelectLevelWindowBase::GetSelectedName(QString& name) const
{
    const QModelIndexList rows = m_pTree->selectionModel()->selectedRows();
    if (rows.size() != 1)
        return false;
    name = m_pProxy->data(m_pProxy->index(rows[0].row(), 0)).toString();
    return true;
}

// --- The load dialog -------------------------------------------------------------

QTaSelectLoadLevelWindow::QTaSelectLoadLevelWindow()
    : QTaSelectLevelWindowBase("SelectLoadLevelWindow", "Load...", "Load As...", true, "pushButtonLoad", "Load")
{
    // Called here and not in the base constructor, where metaObject() would still be the base's
    // and the on_ slots of this class would not be found.
    QMetaObject::connectSlotsByName(this);
}

QTaSelectLoadLevelWindow* QTaSelectLoadLevelWindow::GetInstance()
{
    // Its parent, the main window, deletes it when it goes.
    static QPointer<QTaSelectLoadLevelWindow> instance;
    // QPointer turns null when the dialog is deleted, so a later call makes a new one instead of
    // returning a dead pointer.
    if (!instance)
    {
        instance = new QTaSelectLoadLevelWindow;
        instance->Initialize(QTaMainWindow::GetInstance());
    }
    return instance;
}

void QTaSelectLoadLevelWindow::Initialize(QTaMainWindow* mainWindow)
{
    InitializeWindow(mainWindow);
}

void QTaSelectLoadLevelWindow::Open()
{
    // RefreshFileList filters by this text, so it is emptied first and the list opens complete.
    m_pLineEdit->clear();
    RefreshFileList();
    m_pLineEdit->clear();
    m_pLineEdit->setFocus();
    show();
    activateWindow();
}

void QTaSelectLoadLevelWindow::RefreshFileList()
{
    QTaSelectLevelWindowBase::RefreshFileList();
    // Passes the current text on as the filter, so a switch of the radio buttons keeps what was
    // typed in force.
    on_lineEditFileName_textChanged(m_pLineEdit->text());
}

bool QTaSelectLoadLevelWindow::LoadSelectedFile()
{
    QString name;
    if (!GetSelectedName(name))
        return false;
    QString file;
    if (m_pRadioLevel->isChecked())
        file = name + ".level";
    else if (m_pRadioPrefab->isChecked())
        file = name + ".prefab";
    else
        return false;
    close();
    // The recent list takes the name without its extension, FileLoad the name with it: "Town" and
    // "Town.level".
    DialogAddRecentFile(DialogLocal(name));
    CTaEditorFileManager::FileRelease();
    CTaEditorFileManager::FileLoad(DialogLocal(file));
    return true;
}

void QTaSelectLoadLevelWindow::keyPressEvent(QKeyEvent* event)
{
    HandleKey(event, [this] { LoadSelectedFile(); }, true);
}

void QTaSelectLoadLevelWindow::on_pushButtonLoad_pressed()
{
    LoadSelectedFile();
    close();
}

void QTaSelectLoadLevelWindow::on_pushButtonCancel_pressed()
{
    close();
}

void QTaSelectLoadLevelWindow::on_radioButtonLevel_toggled(bool bChecked)
{
    // A switch toggles both buttons; only the one that becomes checked sets the type and
    // refreshes, so the list is rebuilt once.
    if (!bChecked)
        return;
    m_iFileType = CTaEditorFileManager::FILE_TYPE_LEVEL;
    RefreshFileList();
}

void QTaSelectLoadLevelWindow::on_radioButtonPrefab_toggled(bool bChecked)
{
    if (!bChecked)
        return;
    m_iFileType = CTaEditorFileManager::FILE_TYPE_PREFAB;
    RefreshFileList();
}

void QTaSelectLoadLevelWindow::on_treeViewFile_doubleClicked(QModelIndex)
{
    LoadSelectedFile();
}

void QTaSelectLoadLevelWindow::on_lineEditFileName_textChanged(QString text)
{
    m_pProxy->setFilterKeyColumn(0);
    // The wildcard pattern may match anywhere in the name, ignoring case: "own" keeps "Town",
    // "t*n" does too, and empty text keeps every row.
    m_pProxy->setFilterRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::Wildcard));
}

// --- The save dialog -------------------------------------------------------------

QTaSelectSaveLevelWindow::QTaSelectSaveLevelWindow()
    : QTaSelectLevelWindowBase("SelectSaveLevelWindow", "Save...", "Save as ...", false, "pushButtonSave", "Save")
{
    // A name is letters, digits and underscores only.
    m_pLineEdit->setValidator(new QRegExpValidator(QRegExp("\\w*", Qt::CaseSensitive), m_pLineEdit));
    QMetaObject::connectSlotsByName(this);
    // The base constructor has already set the model; a later setModel on the tree would bring a
    // new selection model and leave this connection behind on the old one.
    connect(m_pTree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QTaSelectSaveLevelWindow::SlotSelectionChanged);
}

void QTaSelectSaveLevelWindow::Initialize(QWidget* parent)
{
    InitializeWindow(parent);
}

void QTaSelectSaveLevelWindow::Open(int fileType, bool openLoadDialogAfter)
{
    m_iFileType = fileType;
    m_bOpenLoadAfter = openLoadDialogAfter;
    show();
    activateWindow();
}

// The second argument must be a real TTaString: a plain char pointer would convert to bool and
// pick the other overload.
void QTaSelectSaveLevelWindow::Open(int fileType, const TTaString<char>& pendingLevel)
{
    m_iFileType = fileType;
    m_pendingLevel = pendingLevel;
    show();
    activateWindow();
}

void QTaSelectSaveLevelWindow::RefreshFileList()
{
    m_pLineEdit->clear();
    QTaSelectLevelWindowBase::RefreshFileList();
}

bool QTaSelectSaveLevelWindow::SaveFile()
{
    const TTaString<char> name = DialogLocal(m_pLineEdit->text());
    const bool level = m_pRadioLevel->isChecked();
    // The validator accepts empty text, so an empty name has to be caught here.
    if (name.IsEmpty() || (!level && !m_pRadioPrefab->isChecked()))
    {
        QMessageBox::warning(nullptr, DialogMessage(CTaEditorStringManager::MSG_BAD_FILE_NAME_TITLE),
                             DialogMessage(CTaEditorStringManager::MSG_BAD_FILE_NAME), QMessageBox::Ok);
        return false;
    }
    const TTaString<char> file = name + (level ? ".level" : ".prefab");
    const TTaString<char>& generic = CTaGlobalSettings::GetInstance()->GetGenericResourcePath();
    const TTaString<char> target =
        level ? generic + "Levels\\" + name + "\\" + file : generic + "Resources\\Prefab\\" + file;
    const QString path = DialogSystemPath(target);
    const QFileInfo info(path);
    if (info.exists() && QTaSelectFileModel::IsReadOnly(info))
    {
        const QMessageBox::StandardButton answer = QMessageBox::warning(
            nullptr, DialogMessage(CTaEditorStringManager::MSG_READ_ONLY_TITLE),
            DialogMessage(CTaEditorStringManager::MSG_READ_ONLY), QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return false;
        // Adds the write bits to the present ones, since setting them alone would take the read
        // bits away. WriteOwner is the bit IsReadOnly tests.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
    DialogAddRecentFile(name);
    CTaEditorFileManager::FileSaveAs(file);
    // Comes last because closeEvent may release the edited document and load the pending level;
    // closed earlier, the save would come too late.
    close();
    return true;
}

void QTaSelectSaveLevelWindow::showEvent(QShowEvent* event)
{
    m_pLineEdit->clear();
    if (m_iFileType == 0 || m_iFileType == 2)
        m_pRadioLevel->setChecked(true);
    else if (m_iFileType == 1)
        m_pRadioPrefab->setChecked(true);
    // setChecked on a button that is already checked emits nothing, so the list is rebuilt here in
    // any case. This must come before the selection below, which it would drop.
    RefreshFileList();
    const CTaIdentifier& current = CTaEditorFileManager::GetCurrentFileLoadedIdentifier();
    const QString name = current.GetName() ? QString::fromLocal8Bit(current.GetName()) : QString();
    // Looks for one whole name, ignoring case, so that the row of the current file is preselected;
    // without a hit, or without a current name, the first row is taken.
    const QModelIndexList hits = m_pProxy->match(m_pProxy->index(0, 0), Qt::DisplayRole, name, 1,
                                                 Qt::MatchFixedString | Qt::MatchWrap);
    if (hits.size() == 1 && !name.isEmpty())
        SelectRow(hits[0].row(), false);
    else if (m_pProxy->rowCount() > 0)
    {
        SelectRow(0, false);
        m_pLineEdit->setText(m_pProxy->data(m_pProxy->index(0, 0)).toString());
    }
    m_pLineEdit->setFocus();
    QTaSelectLevelWindowBase::showEvent(event);
}

// Runs on each close, by Save, Cancel or Escape alike. A pending level is loaded before the load
// dialog opens.
void QTaSelectSaveLevelWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!m_pendingLevel.IsEmpty())
    {
        // The level is copied and the member emptied before the load, so a second close event, as
        // on_pushButtonSave_pressed can cause after SaveFile has closed the window, does not load
        // it again.
        const TTaString<char> pending = m_pendingLevel;
        m_pendingLevel = TTaString<char>();
        g_EditorInterface.LevelRelease();
        g_EditorInterface.LevelLoad(pending);
    }
    if (m_bOpenLoadAfter)
    {
        m_bOpenLoadAfter = false;
        g_EditorInterface.OpenSelectLoadLevelWindow();
    }
}

void QTaSelectSaveLevelWindow::keyPressEvent(QKeyEvent* event)
{
    HandleKey(event, [this] { SaveFile(); }, false);
}

void QTaSelectSaveLevelWindow::on_pushButtonSave_pressed()
{
    SaveFile();
    close();
}

void QTaSelectSaveLevelWindow::on_pushButtonCancel_pressed()
{
    close();
}

void QTaSelectSaveLevelWindow::on_radioButtonLevel_toggled(bool bChecked)
{
    if (bChecked)
        RefreshFileList();
}

void QTaSelectSaveLevelWindow::on_radioButtonPrefab_toggled(bool bChecked)
{
    if (bChecked)
        RefreshFileList();
}

void QTaSelectSaveLevelWindow::on_treeViewFile_doubleClicked(QModelIndex)
{
    // The first click of the pair has selected the row and so filled in the name that SaveFile
    // reads.
    SaveFile();
}

void QTaSelectSaveLevelWindow::SlotSelectionChanged(QItemSelection selected, QItemSelection)
{
    // The argument holds just the newly selected cells; when a selection is only removed it is
    // empty, and the name in the line edit stays.
    if (selected.isEmpty() || selected.indexes().isEmpty())
        return;
    const QModelIndex first = selected.indexes().first();
    m_pLineEdit->setText(m_pProxy->data(m_pProxy->index(first.row(), 0)).toString());
}

void QTaSelectSaveLevelWindow::ButtonLevelOrPrefabClicked(QAbstractButton*)
{
}
