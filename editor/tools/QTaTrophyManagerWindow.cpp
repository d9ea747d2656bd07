/*
 * Edits the trophies of the current project: name, icon, difficulty and one description per
 * language, kept in an XML file. LoadTrophies fills m_aTrophies and the list, DisplayTrophy copies
 * the current trophy into the form, and SaveTrophies takes the form back and replaces that
 * trophy's element in a fresh read of the file. Edits live in the widgets and m_sIconPath until
 * saved, with m_bSaved telling whether any are pending. Changing trophy or language, adding,
 * removing and closing therefore pass through CheckSaved first. m_pCurrentItem and
 * m_sShownLanguage say what the form holds and must change only after that check.
 */
#include "tools/QTaTrophyManagerWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"

namespace
{

// These words are the captions, the object names of the radio buttons and the values written to
// the file. Index 1 is the fallback in DisplayTrophy, so the order matters.
const char* const kDifficulties[3] = {"Hard", "Normal", "Easy"};

// Base of the relative icon paths. Empty when there is no project directory; callers must test for
// that, since QDir takes an empty path as the working directory.
QString ProjectFolder()
{
    const TTaString<char> directory = CTaProjectManager::GetInstance()->GetCurrentProjectDirectory();
    if (directory.IsEmpty())
        return QString();
    return QFile::decodeName(TaOsResolvePath(directory.GetText()).c_str());
}

// Empty without a current project, which stops loading and saving before any file is touched.
QString TrophiesFolder()
{
    CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    if (!project)
        return QString();
    TTaString<char> generic;
    project->GetRealGenericPath(generic);
    generic += "Trophies\\";
    return QFile::decodeName(TaOsResolvePath(generic.GetText()).c_str());
}

QString Attribute(const CTaScriptTreeNode* node, const char* name)
{
    // The tree holds UTF-8 text; AddAttribute does the opposite conversion, so accented names
    // survive a save and a load.
    return QString::fromUtf8(node->GetAttributeValueAsString(CTaIdentifier(name)).GetText());
}

void AddAttribute(CTaScriptTreeNode* node, const char* name, const QString& value)
{
    node->AddAttribute(CTaScriptTreeAttribute(CTaIdentifier(name), TTaString<char>(value.toUtf8().constData())));
}

// Reads the file. A missing file gives an empty tree (true); false when the
// file is there but does not load.
bool ReadFile(CTaScriptTree& tree, const QString& file)
{
    // The first save relies on this: with no file yet, the tree stays without a root and
    // SaveTrophies creates one.
    if (!QFileInfo::exists(file))
        return true;
    CTaScriptTreeSerializerXML serializer;
    return serializer.Load(tree, TTaString<char>(QFile::encodeName(file).constData()));
}

// Removes every "trophy" element of that exact name.
void RemoveTrophyElements(CTaScriptTreeNode* root, const QString& name)
{
    const CTaIdentifier trophy("trophy");
    // Counting down keeps the indices still to visit valid when a child is removed: after child 2
    // goes, the loop goes on at 1.
    for (int i = root->GetChildCount() - 1; i >= 0; --i)
    {
        CTaScriptTreeNode* child = root->GetChild(i);
        if (child->GetIdentifier() == trophy && Attribute(child, "name") == name)
        {
            // The node is detached before it is deleted, so the root keeps no pointer to it.
            root->RemoveChild(i);
            child->Empty();
            delete child;
        }
    }
}

// An icon path read from the file stays inside the project folder.
bool IsInsideProject(const QString& icon)
{
    // cleanPath folds inner steps before the test: "a/../cup.png" becomes "cup.png" and passes,
    // "Trophies/../../cup.png" becomes "../cup.png" and is refused. Whole path parts are compared,
    // so a file called "a..b.png" passes. The disk is not consulted.
    return !icon.isEmpty() && QDir::isRelativePath(icon) &&
           !QDir::cleanPath(icon).split('/').contains(QStringLiteral(".."));
}

}  // namespace

QTaTrophyManagerWindow* QTaTrophyManagerWindow::GetInstance()
{
    static QTaTrophyManagerWindow* instance = new QTaTrophyManagerWindow;
    return instance;
}

QTaTrophyManagerWindow::QTaTrophyManagerWindow()
{
    BuildForm();
}

QTaTrophyManagerWindow::~QTaTrophyManagerWindow()
{
    // The trophies are plain objects owned by this array; Qt deletes the child widgets itself.
    qDeleteAll(m_aTrophies);
}

// Builds the widgets, the actions and their connections. The object names are part of the wiring:
// connectSlotsByName at the end matches them with the on_ slots.
void QTaTrophyManagerWindow::BuildForm()
{
    setObjectName("TrophyManagerWindow");
    resize(941, 599);
    setWindowTitle(tr("Trophies"));
    QHBoxLayout* layout = new QHBoxLayout(this);

    QVBoxLayout* left = new QVBoxLayout;
    m_pList = new QListWidget(this);
    m_pList->setObjectName("listWidgetTrophy");
    left->addWidget(m_pList);
    QPushButton* add = new QPushButton(tr("Add Trophy"), this);
    add->setObjectName("pushButtonAddTrophy");
    left->addWidget(add);
    QPushButton* remove = new QPushButton(tr("Remove Trophy"), this);
    remove->setObjectName("pushButtonRemoveTrophy");
    left->addWidget(remove);
    layout->addLayout(left, 30);

    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName("stackedWidget");
    // Page 0 is the empty page and page 1 the form; UpdatePage chooses between them by these
    // indices.
    QWidget* empty = new QWidget;
    empty->setObjectName("page");
    m_pStack->addWidget(empty);
    QWidget* page = new QWidget;
    page->setObjectName("pageValue");
    QVBoxLayout* right = new QVBoxLayout(page);
    QHBoxLayout* nameRow = new QHBoxLayout;
    QLabel* label = new QLabel(tr("Trophy Name :"), page);
    label->setObjectName("labelTrophyName");
    nameRow->addWidget(label);
    m_pName = new QLineEdit(page);
    m_pName->setObjectName("lineEditTrophyName");
    nameRow->addWidget(m_pName);
    right->addLayout(nameRow);
    m_pIcon = new QPushButton(page);
    m_pIcon->setObjectName("pushButtonTrophyIcon");
    m_pIcon->setIconSize(QSize(64, 64));
    m_pIcon->setMinimumSize(QSize(72, 72));
    right->addWidget(m_pIcon);
    QGroupBox* group = new QGroupBox(tr("Diffyculty"), page);
    group->setObjectName("groupBoxDiffuclty");
    QHBoxLayout* groupLayout = new QHBoxLayout(group);
    for (int i = 0; i < 3; ++i)
    {
        m_apDifficulty[i] = new QRadioButton(tr(kDifficulties[i]), group);
        m_apDifficulty[i]->setObjectName(kDifficulties[i]);
        groupLayout->addWidget(m_apDifficulty[i]);
    }
    right->addWidget(group);
    m_pLanguage = new QComboBox(page);
    m_pLanguage->setObjectName("comboBoxLanguage");
    m_pLanguage->setMinimumWidth(150);
    right->addWidget(m_pLanguage);
    m_pDescription = new QTextEdit(page);
    m_pDescription->setObjectName("textEditDescription");
    // Pasted text loses its formatting, in line with the plain text that is saved.
    m_pDescription->setAcceptRichText(false);
    right->addWidget(m_pDescription);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pSave = new QPushButton(tr("Save"), page);
    m_pSave->setObjectName("pushButtonSave");
    buttons->addWidget(m_pSave);
    QPushButton* close = new QPushButton(tr("Close"), page);
    close->setObjectName("pushButtonClose");
    close->setAutoDefault(false);
    m_pSave->setAutoDefault(false);
    buttons->addWidget(close);
    right->addLayout(buttons);
    m_pStack->addWidget(page);
    layout->addWidget(m_pStack, 70);

    struct SAction
    {
        const char* m_name;
        QKeySequence m_keys;
    };
    // This array and the captions below run in the same order, and the loop picks the first and
    // the last action by index. The last has no shortcut: the form's own signals trigger it.
    const SAction actions[] = {{"actionSave", QKeySequence("Ctrl+S")},
                               {"actionUpInList", QKeySequence("Ctrl+Up")},
                               {"actionDownInList", QKeySequence("Ctrl+Down")},
                               {"actionSetSavedFalse", QKeySequence()}};
    const char* const texts[] = {"Save", "UpInList", "DownInList", "SetSavedFalse"};
    QAction* save = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        QAction* action = new QAction(tr(texts[i]), this);
        action->setObjectName(actions[i].m_name);
        action->setShortcut(actions[i].m_keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        if (i == 0)
            save = action;
        if (i == 3)
            m_pSetSavedFalse = action;
    }
    // The button goes through the action, so a click and Ctrl+S end in the same slot.
    connect(m_pSave, &QPushButton::clicked, save, &QAction::trigger);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // clicked and textEdited fire for user input only, but the description's textChanged also
    // fires when code sets the text. DisplayTrophy must therefore block signals, or showing a
    // trophy would mark it unsaved.
    for (QRadioButton* button : m_apDifficulty)
        connect(button, &QRadioButton::clicked, m_pSetSavedFalse, &QAction::trigger);
    connect(m_pDescription, &QTextEdit::textChanged, m_pSetSavedFalse, &QAction::trigger);
    connect(m_pName, &QLineEdit::textEdited, m_pSetSavedFalse, &QAction::trigger);
    QMetaObject::connectSlotsByName(this);
}

bool QTaTrophyManagerWindow::Initialize(QWidget* mainWindow)
{
    // setParent() drops the window type, so the flags are set after it; without Qt::Window the
    // dialog would appear as a plain child inside the main window.
    setParent(mainWindow);
    setContextMenuPolicy(Qt::NoContextMenu);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    return LoadTrophies();
}

QString QTaTrophyManagerWindow::GetTrophiesFile()
{
    const QString folder = TrophiesFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath("trophies.xml");
}

// Exact, case-sensitive match; null when no trophy has the name. The array keeps ownership of the
// result.
STaTrophy* QTaTrophyManagerWindow::FindTrophy(const QString& name) const
{
    for (STaTrophy* trophy : m_aTrophies)
        if (trophy->m_sName == name)
            return trophy;
    return nullptr;
}

bool QTaTrophyManagerWindow::LoadTrophies()
{
    const QString file = GetTrophiesFile();
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML serializer;
    if (file.isEmpty() || !serializer.Load(tree, TTaString<char>(QFile::encodeName(file).constData())))
        return false;
    const CTaScriptTreeNode* root = tree.GetRootNode();
    // A file with another root element still counts as loaded, with no trophies taken from it.
    if (root && root->GetIdentifier() == CTaIdentifier("trophies"))
    {
        const CTaIdentifier trophyId("trophy");
        const CTaIdentifier descriptionId("description");
        for (int i = 0; i < root->GetChildCount(); ++i)
        {
            const CTaScriptTreeNode* node = root->GetChild(i);
            // Names are unique: a second element of a listed name is skipped.
            if (node->GetIdentifier() != trophyId || FindTrophy(Attribute(node, "name")))
                continue;
            STaTrophy* trophy = new STaTrophy;
            trophy->m_sName = Attribute(node, "name");
            trophy->m_sDifficulty = Attribute(node, "difficulty");
            trophy->m_sIcon = Attribute(node, "icon");
            for (int j = 0; j < node->GetChildCount(); ++j)
            {
                const CTaScriptTreeNode* description = node->GetChild(j);
                if (description->GetIdentifier() == descriptionId)
                    trophy->m_aDescriptions.append({Attribute(description, "language"), Attribute(description, "value")});
            }
            m_aTrophies.append(trophy);
            // The item's text is the key by which FindTrophy gets back to the trophy, so it must
            // stay equal to m_sName; SaveTrophies renames both together.
            QListWidgetItem* item = new QListWidgetItem(trophy->m_sName, m_pList);
            SelectQuietly(item);
        }
    }
    // The quiet selection does not run the selection slot, so m_pCurrentItem is set by hand. With
    // an empty list item(0) is null, which the calls here accept. Before the window is visible
    // DisplayTrophy does nothing, and showEvent fills the form later.
    SelectQuietly(m_pList->item(0));
    m_pCurrentItem = m_pList->item(0);
    DisplayTrophy();
    return true;
}

// Moves the highlight without running the selection slot, which would ask about unsaved edits or
// refill the form. Null only clears the selection. The earlier blocking state is put back, so a
// caller that already blocks signals stays blocked.
void QTaTrophyManagerWindow::SelectQuietly(QListWidgetItem* item)
{
    const bool blocked = m_pList->blockSignals(true);
    m_pList->clearSelection();
    if (item)
    {
        item->setSelected(true);
        m_pList->setCurrentItem(item);
    }
    m_pList->blockSignals(blocked);
}

// True when the picture was loaded. On failure the button is left without an icon, so the previous
// trophy's picture does not remain.
bool QTaTrophyManagerWindow::ShowIcon(const QString& icon)
{
    QPixmap pixmap;
    const QString folder = ProjectFolder();
    if (IsInsideProject(icon) && !folder.isEmpty() && pixmap.load(QDir(folder).filePath(icon)))
    {
        m_pIcon->setIcon(QIcon(pixmap));
        return true;
    }
    m_pIcon->setIcon(QIcon());
    return false;
}

void QTaTrophyManagerWindow::DisplayTrophy()
{
    // A hidden window is not filled, because showEvent has yet to refill the languages the
    // description depends on.
    if (!isVisible() || !m_pCurrentItem)
        return;
    STaTrophy* trophy = FindTrophy(m_pCurrentItem->text());
    if (!trophy)
        return;
    // Everything below sets widgets from code; blocking their signals keeps m_bSaved as it is.
    const bool nameBlocked = m_pName->blockSignals(true);
    const bool textBlocked = m_pDescription->blockSignals(true);
    bool radioBlocked[3];
    for (int i = 0; i < 3; ++i)
        radioBlocked[i] = m_apDifficulty[i]->blockSignals(true);

    m_pName->setText(trophy->m_sName);
    ShowIcon(trophy->m_sIcon);
    // Holds the icon as edited; the trophy's own path changes only in SaveTrophies.
    m_sIconPath = trophy->m_sIcon;

    // Records which language the editor's text belongs to. It stays empty when the project has no
    // languages, and then no description is shown or saved.
    m_sShownLanguage = m_pLanguage->currentText();
    QString description;
    if (!m_sShownLanguage.isEmpty())
    {
        auto found = std::find_if(trophy->m_aDescriptions.begin(), trophy->m_aDescriptions.end(),
                                  [this](const std::pair<QString, QString>& d) { return d.first == m_sShownLanguage; });
        // A language without a description gets an empty entry in memory, which reaches the file
        // with the trophy's next save. The saved flag is not touched.
        if (found == trophy->m_aDescriptions.end())
            trophy->m_aDescriptions.append({m_sShownLanguage, QString()});
        else
            description = found->second;
    }
    m_pDescription->setPlainText(description);

    QRadioButton* checked = nullptr;
    // The object name is compared, not the caption, because the caption may be translated.
    for (QRadioButton* button : m_apDifficulty)
        if (button->objectName() == trophy->m_sDifficulty)
            checked = button;
    // A missing or unknown difficulty becomes "Normal", so one button ends up checked; the file
    // changes only with the next save.
    if (!checked)
    {
        trophy->m_sDifficulty = "Normal";
        checked = m_apDifficulty[1];
    }
    checked->setChecked(true);

    for (int i = 0; i < 3; ++i)
        m_apDifficulty[i]->blockSignals(radioBlocked[i]);
    m_pDescription->blockSignals(textBlocked);
    m_pName->blockSignals(nameBlocked);
}

void QTaTrophyManagerWindow::UpdatePage()
{
    const bool any = !m_aTrophies.isEmpty();
    m_pSave->setEnabled(any);
    m_pStack->setCurrentIndex(any ? 1 : 0);
}

void QTaTrophyManagerWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The languages are read again at each show, since the project's list may have changed while
    // the window was hidden.
    CTaArray<CTaIdentifier> languages;
    if (CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject())
        project->GetProjectLanguagesArray(languages);
    QStringList names;
    for (int i = 0; i < languages.GetCount(); ++i)
        names.append(QString::fromUtf8(languages[i].GetName()));
    names.sort();
    // Clearing and refilling the combo would otherwise run the language slot, which may ask about
    // unsaved edits. The language chosen before is kept if the project still has it.
    const bool blocked = m_pLanguage->blockSignals(true);
    const QString previous = m_pLanguage->currentText();
    m_pLanguage->clear();
    m_pLanguage->addItems(names);
    if (names.contains(previous))
        m_pLanguage->setCurrentText(previous);
    m_pLanguage->blockSignals(blocked);
    UpdatePage();
    // With edits pending the form is left alone, because refilling it would lose them.
    if (m_bSaved)
        DisplayTrophy();
}

void QTaTrophyManagerWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open after Cancel or a failed save.
    if (CheckSaved())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

// Takes the key events that reach the dialog, so QDialog's own handling does not run: Escape does
// not close the window and Enter does not press a default button.
void QTaTrophyManagerWindow::keyPressEvent(QKeyEvent* event)
{
    (void)event;
}

// True when the caller may go on and replace the form's content. Cancel, or a save that fails,
// gives false, and the caller must then leave the form and the selection as they were.
bool QTaTrophyManagerWindow::CheckSaved()
{
    if (m_bSaved)
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::warning(this, tr("Trophies settings is not saved."), tr("Do you want to save it ?"),
                             QMessageBox::Yes | QMessageBox::Ignore | QMessageBox::Cancel);
    // Only the flag changes here: the dropped edits stay in the widgets until DisplayTrophy
    // refills them, at the latest at the next show.
    if (answer == QMessageBox::Ignore)
    {
        m_bSaved = true;
        return true;
    }
    if (answer == QMessageBox::Yes)
        return SaveTrophies();
    return false;
}

// Writes the current trophy only; the other elements stay as the file has them. True means the
// file was written, and each failure leaves m_bSaved false so the user is asked again.
bool QTaTrophyManagerWindow::SaveTrophies()
{
    const QString file = GetTrophiesFile();
    CTaScriptTree tree;
    // A file that is there but does not read is not replaced by this trophy alone.
    if (file.isEmpty() || !ReadFile(tree, file))
    {
        m_bSaved = false;
        return false;
    }
    CTaScriptTreeNode* root = tree.GetRootNode();
    if (!root)
        root = tree.CreateRootNode(CTaIdentifier("trophies"));
    if (m_pCurrentItem)
    {
        // The old name is kept because the file still lists the trophy under it. Renaming
        // "Trophy1" to "Gold" removes the "Trophy1" element below and adds one named "Gold".
        const QString oldName = m_pCurrentItem->text();
        STaTrophy* trophy = FindTrophy(oldName);
        const QString newName = m_pName->text();
        if (trophy && newName != oldName)
        {
            // Names are keys in the list and in the file, so a second trophy of the same name is
            // refused before anything is changed.
            if (FindTrophy(newName))
            {
                QMessageBox::warning(this, tr("Bad Trophy Name"),
                                     tr("The trophy %1 name already exists. Change it beofre save your modifications.")
                                         .arg(newName));
                m_bSaved = false;
                return false;
            }
            trophy->m_sName = newName;
            m_pCurrentItem->setText(newName);
        }
        if (trophy)
        {
            for (QRadioButton* button : m_apDifficulty)
                if (button->isChecked())
                    trophy->m_sDifficulty = button->objectName();
            // The editor holds the description of the language it was filled
            // for, which the combo may already have left.
            if (!m_sShownLanguage.isEmpty())
            {
                bool found = false;
                for (auto& description : trophy->m_aDescriptions)
                    if (description.first == m_sShownLanguage)
                    {
                        description.second = m_pDescription->toPlainText();
                        found = true;
                    }
                if (!found)
                    trophy->m_aDescriptions.append({m_sShownLanguage, m_pDescription->toPlainText()});
            }
            const QString folder = ProjectFolder();
            // An absolute path below the project becomes relative: with the project in "C:/game",
            // "C:/game/Trophies/cup.png" is stored as "Trophies/cup.png". Empty and relative paths
            // are kept, as ShowIcon accepts relative ones only.
            trophy->m_sIcon = m_sIconPath.isEmpty() || folder.isEmpty() || QDir::isRelativePath(m_sIconPath)
                                  ? m_sIconPath
                                  : QDir(folder).relativeFilePath(m_sIconPath);
            m_sIconPath = trophy->m_sIcon;
            // Removing before adding keeps one element per name, and also clears duplicates that
            // loading had skipped.
            RemoveTrophyElements(root, oldName);
            CTaScriptTreeNode* node = new CTaScriptTreeNode(CTaIdentifier("trophy"));
            AddAttribute(node, "name", trophy->m_sName);
            AddAttribute(node, "difficulty", trophy->m_sDifficulty);
            AddAttribute(node, "icon", trophy->m_sIcon);
            // Every language is written, not just the shown one, because the old element with all
            // its descriptions has been removed.
            for (const auto& description : trophy->m_aDescriptions)
            {
                CTaScriptTreeNode* child = new CTaScriptTreeNode(CTaIdentifier("description"));
                AddAttribute(child, "language", description.first);
                AddAttribute(child, "value", description.second);
                node->AddChild(child);
            }
            root->AddChild(node);
        }
    }
    CTaScriptTreeSerializerXML serializer;
    // The folder may not exist at the first save; mkpath also succeeds when it is already there.
    if (!QDir().mkpath(TrophiesFolder()) ||
        !serializer.Save(tree, TTaString<char>(QFile::encodeName(file).constData())))
    {
        m_bSaved = false;
        return false;
    }
    m_bSaved = true;
    return true;
}

void QTaTrophyManagerWindow::on_actionSave_triggered()
{
    SaveTrophies();
}

void QTaTrophyManagerWindow::on_pushButtonAddTrophy_clicked()
{
    // Pending edits are settled first, because selecting the new item refills the form.
    if (!CheckSaved())
        return;
    // Takes the first free name: with "Trophy" and "Trophy1" in use, the loop tries "Trophy1",
    // then stops at "Trophy2".
    QString name = "Trophy";
    for (int i = 1; FindTrophy(name); ++i)
        name = QString("Trophy%1").arg(i);
    STaTrophy* trophy = new STaTrophy;
    trophy->m_sName = name;
    trophy->m_sDifficulty = "Normal";
    // The trophy must be in the array before its item is selected, as DisplayTrophy looks it up by
    // name.
    m_aTrophies.append(trophy);
    QListWidgetItem* item = new QListWidgetItem(name, m_pList);
    // Deliberately not quiet: the selection slot makes the new item current and fills the form
    // from it. SaveTrophies below then writes the new trophy, not the one shown before.
    m_pList->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    UpdatePage();
    SaveTrophies();
}

void QTaTrophyManagerWindow::on_pushButtonRemoveTrophy_clicked()
{
    if (!m_pCurrentItem)
        return;
    const QString name = m_pCurrentItem->text();
    if (QMessageBox::warning(this, tr("Do you want to remove this trophy?"),
                             tr("Do you want to remove this trophy : %1 ?").arg(name),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes ||
        !CheckSaved())
        return;
    // The file first: a trophy whose element could not be removed stays listed.
    const QString file = GetTrophiesFile();
    CTaScriptTree tree;
    if (!ReadFile(tree, file))
        return;
    // Without a root there is no element to remove, and the trophy only leaves the list.
    if (CTaScriptTreeNode* root = tree.GetRootNode())
    {
        RemoveTrophyElements(root, name);
        CTaScriptTreeSerializerXML serializer;
        if (!serializer.Save(tree, TTaString<char>(QFile::encodeName(file).constData())))
            return;
    }
    STaTrophy* trophy = FindTrophy(name);
    m_aTrophies.removeOne(trophy);
    delete trophy;
    QListWidgetItem* item = m_pCurrentItem;
    // Deleting the selected item changes the selection. Clearing the pointer and blocking signals
    // keep the selection slot from running while the item disappears.
    m_pCurrentItem = nullptr;
    const bool blocked = m_pList->blockSignals(true);
    delete item;
    m_pList->blockSignals(blocked);
    // The first remaining trophy takes over. When none is left this is null, DisplayTrophy returns
    // early and UpdatePage shows the empty page.
    m_pCurrentItem = m_pList->item(0);
    SelectQuietly(m_pCurrentItem);
    // The form is about to be refilled, so nothing in it is pending any more.
    m_bSaved = true;
    DisplayTrophy();
    UpdatePage();
}

void QTaTrophyManagerWindow::on_pushButtonTrophyIcon_clicked()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly);
    if (!dialog.exec() || dialog.selectedFiles().size() != 1)
        return;
    const QString chosen = dialog.selectedFiles().first();
    const QString folder = TrophiesFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // The picture is copied into the trophies folder at once, under its own file name, even if the
    // edit is dropped later.
    const QString target = QDir(folder).filePath(QFileInfo(chosen).fileName());
    // exists() is false for a link that leads nowhere, so isSymLink() is needed to keep such a
    // link from being copied over.
    const QFileInfo existing(target);
    // A file of that name already there is kept.
    if (!existing.exists() && !existing.isSymLink() &&
        !TaOsCopyFile(QFile::encodeName(chosen).constData(), QFile::encodeName(target).constData()))
        return;
    const QString icon = QDir(ProjectFolder()).relativeFilePath(target);
    // Only a picture that loads is taken; otherwise m_sIconPath and the saved state stay as they
    // were.
    if (ShowIcon(icon))
    {
        m_sIconPath = icon;
        // A new icon is an edit like any other: leaving the trophy asks first.
        m_bSaved = false;
    }
}

void QTaTrophyManagerWindow::on_listWidgetTrophy_itemSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    // Nothing or the shown trophy selected: the shown trophy stays.
    if (selected.size() != 1 || selected.first() == m_pCurrentItem || !CheckSaved())
    {
        SelectQuietly(m_pCurrentItem);
        return;
    }
    m_pCurrentItem = selected.first();
    DisplayTrophy();
}

void QTaTrophyManagerWindow::on_comboBoxLanguage_currentIndexChanged(const QString& text)
{
    (void)text;
    // m_sShownLanguage still names the language being left. Going from English to French and
    // answering Yes stores the text as English, and only then does DisplayTrophy fill in the
    // French one.
    if (!CheckSaved())
    {
        // The editor still holds the shown language's description.
        const bool blocked = m_pLanguage->blockSignals(true);
        m_pLanguage->setCurrentText(m_sShownLanguage);
        m_pLanguage->blockSignals(blocked);
        return;
    }
    DisplayTrophy();
}

void QTaTrophyManagerWindow::on_actionSetSavedFalse_triggered()
{
    m_bSaved = false;
}

void QTaTrophyManagerWindow::on_actionUpInList_triggered()
{
    const int row = m_pList->currentRow();
    // setCurrentRow() runs the selection slot, so the shortcut asks about unsaved edits just as a
    // click does. Row 0, and -1 for no current row, stay put.
    if (row > 0)
        m_pList->setCurrentRow(row - 1, QItemSelectionModel::ClearAndSelect);
}

void QTaTrophyManagerWindow::on_actionDownInList_triggered()
{
    const int row = m_pList->currentRow();
    // The last row stays put: with 3 trophies and row 2, 2 + 1 is not below 3. Without a current
    // row, -1, nothing is selected either.
    if (row >= 0 && row + 1 < m_pList->count())
        m_pList->setCurrentRow(row + 1, QItemSelectionModel::ClearAndSelect);
}
