/*
 * Lets the user pick a sprite, mesh, particle system or prefab by name from a filtered tree. Each
 * kind has its own model, and one sorting and filtering proxy shows one of them at a time:
 * UpdateLists refills the models from the resource managers, SetEntityType picks the model and
 * ApplyFilter narrows it. A change of row triggers the editor's add modifier and, for sprites,
 * loads the picture into the preview widget. Callers read the choice through GetSelectedName or
 * the sprite getters. GetInstance builds the window on first use, and Open shows it for a kind.
 */
#include "entities/QTaEntitySelectionWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/TaArray.h"
#include "core/TaIdentifier.h"
#include "entities/QTaEntityPreviewWidget.h"
#include "explorers/QTaViewModel.h"
#include "objects/TaMeshManager.h"
#include "objects/TaPrefabResource.h"
#include "objects/TaSpriteManager.h"
#include "particles/TaParticleSystem.h"
#include "platform/os/TaOsFile.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "documents/TaEditorFileManager.h"
#include "shell/QTaEditorGuiManager.h"
#include "shell/QTaMainWindow.h"

namespace
{

// The window of the process; the main window deletes it when it closes.
QPointer<QTaEntitySelectionWindow> s_pInstance;

// The text an identifier was made with.
QString IdentifierText(const CTaIdentifier& identifier)
{
    // GetName can be null, in which case the debug text stands in. The local 8-bit conversion
    // matches the one in GetSelectedName, so a listed name turns back into the same bytes.
    if (identifier.GetName())
        return QString::fromLocal8Bit(identifier.GetName());
    return QString::fromLocal8Bit(identifier.DebugString().GetText());
}

// The registered names of a resource manager, when it exists.
template <class TManager>
CTaArray<CTaIdentifier> IdentifiersOf()
{
    CTaArray<CTaIdentifier> identifiers;
    if (TManager::IsInstanced())
        TManager::GetInstance()->GetIdentifierArray(identifiers);
    return identifiers;
}

void AppendRow(QStandardItemModel* model, const QString& text)
{
    // The model takes ownership of the item, so clearing the model in UpdateLists frees the rows.
    QStandardItem* item = new QStandardItem(text);
    item->setEditable(false);
    model->appendRow(item);
}

} // namespace

QTaEntitySelectionWindow* QTaEntitySelectionWindow::GetInstance()
{
    // The QPointer turns null when the main window deletes the dialog, so the next call builds a
    // new one. It is set before Initialize runs, so a GetInstance call made meanwhile gets this
    // window instead of starting a second.
    if (!s_pInstance)
    {
        s_pInstance = new QTaEntitySelectionWindow;
        s_pInstance->Initialize(QTaMainWindow::GetInstance());
    }
    return s_pInstance;
}

QTaEntitySelectionWindow::QTaEntitySelectionWindow() : QDialog(nullptr) {}

// The widgets, actions, models and proxy are children of the window, so Qt deletes them with it.
QTaEntitySelectionWindow::~QTaEntitySelectionWindow() = default;

void QTaEntitySelectionWindow::BuildForm()
{
    setObjectName("EntitySelectionWindow");
    resize(1045, 532);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setWindowTitle(tr("Entity Selection"));

    m_pActionFilterEdited = new QAction(this);
    m_pActionFilterEdited->setObjectName("actionFilterEdited");
    m_pActionFilterEdited->setText(tr("FilterEdited"));
    m_pActionFilterEdited->setToolTip(tr("FilterEdited"));
    m_pActionSetFilterFocus = new QAction(this);
    m_pActionSetFilterFocus->setObjectName("actionSetFilterFocus");
    m_pActionSetFilterFocus->setText(tr("SetFilterFocus"));
    m_pActionSetFilterFocus->setToolTip(tr("SetFilterFocus"));
    m_pActionSetFilterFocus->setShortcut(QKeySequence("Ctrl+F"));
    m_pActionOk = new QAction(this);
    m_pActionOk->setObjectName("actionOk");
    m_pActionOk->setText(tr("Ok"));
    m_pActionOk->setToolTip(tr("Ok"));
    // A shortcut works only once its action belongs to a widget; without these calls Ctrl+F would
    // not reach the filter box.
    addAction(m_pActionFilterEdited);
    addAction(m_pActionSetFilterFocus);
    addAction(m_pActionOk);

    QVBoxLayout* vertical = new QVBoxLayout(this);
    vertical->setObjectName("verticalLayout");
    vertical->setContentsMargins(0, 0, 0, 0);
    m_pHorizontalLayout = new QHBoxLayout;
    m_pHorizontalLayout->setObjectName("horizontalLayout");
    m_pTreeView = new QTreeView(this);
    m_pTreeView->setObjectName("treeViewEntity");
    m_pTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTreeView->setTabKeyNavigation(false);
    m_pTreeView->setDropIndicatorShown(false);
    m_pTreeView->setHeaderHidden(true);
    m_pHorizontalLayout->addWidget(m_pTreeView);
    vertical->addLayout(m_pHorizontalLayout);
    QHBoxLayout* bottom = new QHBoxLayout;
    bottom->setObjectName("horizontalLayout_2");
    m_pLineEditFilter = new QLineEdit(this);
    m_pLineEditFilter->setObjectName("lineEditFilter");
    bottom->addWidget(m_pLineEditFilter);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pPushButtonOk = new QPushButton(tr("Ok"), this);
    m_pPushButtonOk->setObjectName("pushButtonOk");
    bottom->addWidget(m_pPushButtonOk);
    vertical->addLayout(bottom);

    // textEdited is sent for the user's typing but not for clear() or setText(), so code that
    // changes the text must apply the filter itself, as Open does through SetEntityType.
    connect(m_pLineEditFilter, &QLineEdit::textEdited, m_pActionFilterEdited, [this]() {
        m_pActionFilterEdited->trigger();
    });
    connect(m_pPushButtonOk, &QPushButton::clicked, m_pActionOk, [this]() { m_pActionOk->trigger(); });
    connect(m_pActionSetFilterFocus, &QAction::triggered, m_pLineEditFilter, [this]() {
        m_pLineEditFilter->setFocus();
    });
    // Connects on_actionFilterEdited_triggered and on_actionOk_triggered by object name. It finds
    // only children that already exist and are named, so it has to stay last, and renaming an
    // action breaks its slot without a compile error.
    QMetaObject::connectSlotsByName(this);
}

void QTaEntitySelectionWindow::Initialize(QWidget* parent)
{
    BuildForm();
    // setParent drops the window type and would embed the dialog in the main window, so the flags
    // must be set after it to make it a separate window again.
    setParent(parent);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    const int kinds[e_entity_type_count] = {e_entity_2d, e_entity_3d, e_particle_system, e_prefab};
    for (int kind : kinds)
    {
        m_pModels[kind] = new QTaViewModel;
        m_pModels[kind]->setParent(this);
        // GetEntityType reads this property back from the proxy's source, so the shown model
        // itself records the current kind.
        m_pModels[kind]->setProperty("EntityType", kind);
    }
    m_pProxy = new QTaViewSortFilterProxyModel;
    m_pProxy->setParent(this);
    // The view gets its selection model together with its model, and the ApplyFilter call inside
    // UpdateLists needs it, so this comes before the lists are filled.
    m_pTreeView->setModel(m_pProxy);
    UpdateLists();
    // No kind is chosen yet, so nothing is sorted now; the proxy remembers the column and order
    // for the models set later.
    m_pProxy->sort(0, Qt::AscendingOrder);
    // The preview can come this late because ConnectView has not run: no row change reaches
    // OnCurrentItemChanged and its use of the preview before then.
    m_pPreview = new QTaEntityPreviewWidget(this);
    m_pPreview->Initialize();
    m_pHorizontalLayout->addWidget(m_pPreview);
    m_pHorizontalLayout->setStretch(0, 30);
    m_pHorizontalLayout->setStretch(1, 70);
}

void QTaEntitySelectionWindow::UpdateLists()
{
    QAbstractItemModel* shown = m_pProxy->sourceModel();
    // Detaching the source spares the proxy and the tree from following every single clear and
    // append. The same model goes back at the end; on the first call there is none, and the tree
    // stays empty until a kind is set.
    m_pProxy->setSourceModel(nullptr);
    for (QStandardItemModel* model : m_pModels)
        model->clear();
    m_pTreeView->reset();

    CTaArray<CTaIdentifier> prefabs = IdentifiersOf<CTaPrefabResourceManager>();
    // A prefab cannot be placed inside itself.
    if (CTaEditorFileManager::GetCurrentFileTypeLoaded() == CTaEditorFileManager::FILE_TYPE_PREFAB)
    {
        const CTaIdentifier edited = CTaEditorFileManager::GetCurrentDocumentIdentifier();
        // Running from the end down means a removal cannot make the loop skip an entry it has not
        // checked yet.
        for (int32_t i = prefabs.GetCount() - 1; i >= 0; --i)
            if (prefabs[i] == edited)
                prefabs.RemoveAt(i);
    }
    if (CTaSpriteManager::IsInstanced())
    {
        CTaSpriteManager* sprites = CTaSpriteManager::GetInstance();
        for (int32_t i = 0; i < sprites->GetSpriteLibraryCount(); ++i)
        {
            // The libraries are registered from the compiled sprite big file
            // at start-up and read on first use: finding one loads it.
            const CTaSpriteLibrary* registered = sprites->GetSpriteLibrary(i);
            const CTaSpriteLibrary* library =
                registered ? sprites->FindSpriteLibrary(registered->GetIdentifier()) : nullptr;
            if (!library)
                continue;
            // A sprite is listed as library and sprite joined by a dot: Oak in the library Trees
            // becomes "Trees.Oak", the form that GetSelectedSprite splits and ShowSpritePicture
            // uses as a file name.
            const QString prefix = IdentifierText(library->GetIdentifier()) + ".";
            for (int32_t j = 0; j < library->GetSpriteCount(); ++j)
            {
                const CTaSprite* sprite = library->GetSpriteWithoutEnsure(j);
                if (sprite)
                    AppendRow(m_pModels[e_entity_2d], prefix + IdentifierText(sprite->GetIdentifier()));
            }
        }
    }
    const CTaArray<CTaIdentifier> meshes = IdentifiersOf<CTaMeshManager>();
    for (int32_t i = 0; i < meshes.GetCount(); ++i)
        AppendRow(m_pModels[e_entity_3d], IdentifierText(meshes[i]));
    const CTaArray<CTaIdentifier> systems = IdentifiersOf<CTaParticleSystemManager>();
    for (int32_t i = 0; i < systems.GetCount(); ++i)
        AppendRow(m_pModels[e_particle_system], IdentifierText(systems[i]));
    for (int32_t i = 0; i < prefabs.GetCount(); ++i)
        AppendRow(m_pModels[e_prefab], IdentifierText(prefabs[i]));

    if (shown)
        m_pProxy->setSourceModel(shown);
    // Refilling the models lost the old selection, so this also selects the first row again.
    ApplyFilter();
}

void QTaEntitySelectionWindow::ConnectView(bool on)
{
    QItemSelectionModel* selection = m_pTreeView->selectionModel();
    if (on)
    {
        // UniqueConnection keeps a repeated ConnectView(true) from running the handlers twice per
        // event. It works only with member functions as slots, not with lambdas.
        connect(selection, &QItemSelectionModel::currentChanged, this,
                &QTaEntitySelectionWindow::OnCurrentItemChanged, Qt::UniqueConnection);
        connect(m_pTreeView, &QTreeView::doubleClicked, this, &QTaEntitySelectionWindow::OnDoubleClicked,
                Qt::UniqueConnection);
    }
    else
    {
        disconnect(selection, &QItemSelectionModel::currentChanged, this,
                   &QTaEntitySelectionWindow::OnCurrentItemChanged);
        disconnect(m_pTreeView, &QTreeView::doubleClicked, this, &QTaEntitySelectionWindow::OnDoubleClicked);
    }
}

void QTaEntitySelectionWindow::SetEntityType(int kind)
{
    // Switching the model and selecting its first row change the current item. With the handlers
    // off, these steps neither trigger the add modifier nor load a picture. A kind out of range
    // keeps the present model but is still filtered and reconnected.
    ConnectView(false);
    if (kind >= 0 && kind < e_entity_type_count)
        m_pProxy->setSourceModel(m_pModels[kind]);
    ApplyFilter();
    ConnectView(true);
}

void QTaEntitySelectionWindow::Open(int kind)
{
    // Clearing comes before SetEntityType, whose ApplyFilter then works with the empty pattern, so
    // text left from the last use hides nothing.
    m_pLineEditFilter->clear();
    SetEntityType(kind);
    if (!m_pTreeView->selectionModel()->hasSelection())
        m_pTreeView->setCurrentIndex(m_pProxy->index(0, 0));
    m_pPreview->ReleasePreview();
    m_pLineEditFilter->setFocus();
    showNormal();
}

void QTaEntitySelectionWindow::ApplyFilter()
{
    // In wildcard syntax the dot in "Trees.Oak" is an ordinary character, while * stands for any
    // run of characters and ? for one.
    m_pProxy->setFilterRegExp(QRegExp(m_pLineEditFilter->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
    // A filter that hides the selected row takes the selection with it, so the first remaining row
    // is chosen. When no row is left the index is invalid, nothing is selected and GetSelectedName
    // returns the empty name.
    if (!m_pTreeView->selectionModel()->hasSelection())
        m_pTreeView->setCurrentIndex(m_pProxy->index(0, 0));
}

int QTaEntitySelectionWindow::GetEntityType() const
{
    // Gives -1 before the proxy exists or a kind has been set; the preview's resizeEvent may ask
    // that early.
    const QAbstractItemModel* source = m_pProxy ? m_pProxy->sourceModel() : nullptr;
    return source ? source->property("EntityType").toInt() : -1;
}

TTaString<char> QTaEntitySelectionWindow::GetSelectedName() const
{
    const QModelIndexList selected = m_pTreeView->selectionModel()->selectedIndexes();
    // The models have one column, so one index means one row; with none or several selected the
    // name is empty.
    if (selected.size() != 1)
        return TTaString<char>();
    return TTaString<char>(selected.first().data(Qt::DisplayRole).toString().toLocal8Bit().constData());
}

void QTaEntitySelectionWindow::GetSelectedSprite(TTaString<char>& library, TTaString<char>& sprite) const
{
    // Both results are emptied first, so the caller's old values never survive a missing
    // selection. "Trees.Oak" gives Trees and Oak; a name without a dot, such as a mesh called
    // Rock, gives the library Rock and an empty sprite, which GetSelectedSpriteObject answers with
    // null.
    library = TTaString<char>();
    sprite = TTaString<char>();
    const TTaString<char> name = GetSelectedName();
    if (name.IsEmpty())
        return;
    CTaArray<TTaString<char>> pieces;
    name.Split(pieces, TTaString<char>("."));
    if (pieces.GetCount() > 0)
        library = pieces[0];
    if (pieces.GetCount() > 1)
        sprite = pieces[1];
}

CTaSprite* QTaEntitySelectionWindow::GetSelectedSpriteObject() const
{
    TTaString<char> libraryName, spriteName;
    GetSelectedSprite(libraryName, spriteName);
    if (libraryName.IsEmpty() || spriteName.IsEmpty() || !CTaSpriteManager::IsInstanced())
        return nullptr;
    CTaSpriteLibrary* library = CTaSpriteManager::GetInstance()->FindSpriteLibrary(CTaIdentifier(libraryName));
    return library ? library->FindSprite(CTaIdentifier(spriteName)) : nullptr;
}

void QTaEntitySelectionWindow::ShowSpritePicture()
{
    CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    if (!project)
    {
        m_pPreview->clear();
        return;
    }
    TTaString<char> path;
    // The project path must end in a separator, since the folder is appended directly. The
    // backslash path is turned into a system path only at the end, by TaOsResolvePath.
    project->GetRealGenericPath(path);
    path += "Resources\\Sprites\\";
    path += GetSelectedName();
    path += ".tga";
    m_pPreview->ShowPicture(QFile::decodeName(TaOsResolvePath(path.GetText()).c_str()));
}

void QTaEntitySelectionWindow::on_actionFilterEdited_triggered()
{
    ApplyFilter();
}

void QTaEntitySelectionWindow::OnCurrentItemChanged(const QModelIndex& current, const QModelIndex&)
{
    // Makes sure the current row is also the selected one, which GetSelectedName reads. Setting
    // the same index again sends no second currentChanged, so this does not recurse.
    m_pTreeView->setCurrentIndex(current);
    QTaEditorGuiManager::GetInstance()->TriggerAction("actionModifierAdd");
    // The add modifier is triggered for every kind, but only sprites have a picture, and a hidden
    // window does not read the file.
    if (!isHidden() && GetEntityType() == e_entity_2d)
        ShowSpritePicture();
}

void QTaEntitySelectionWindow::OnDoubleClicked(const QModelIndex)
{
    // Takes the same route as the Ok button, so whatever listens to the action also hears a double
    // click.
    Q_EMIT m_pActionOk->triggered(false);
}

void QTaEntitySelectionWindow::on_actionOk_triggered()
{
    // Closing only hides the window; the selected row stays readable until the next Open or list
    // update.
    close();
}

void QTaEntitySelectionWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    // QDialog would answer Escape by hiding the window without a close event, and closeEvent would
    // not release the preview. Return in the filter box also arrives here, as the line edit passes
    // it on.
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: close(); break;
    default: QDialog::keyPressEvent(event); break;
    }
}

void QTaEntitySelectionWindow::closeEvent(QCloseEvent* event)
{
    // The instance lives in the manager's pool, not in this window, so it would outlast the closed
    // dialog if it were not released here.
    m_pPreview->ReleasePreview();
    event->accept();
}
