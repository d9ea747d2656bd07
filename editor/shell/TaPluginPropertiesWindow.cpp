/*
 * Lists the plug-ins with check boxes and shows a panel for the selected one. Showing the window
 * refills the list; selecting a row makes the panel build a new property widget and a description
 * read from the extension's gui file; clicking the first column adds the plug-in to the edited
 * level or prefab, or removes it. Key presses in the panel's line edits pass through eventFilter
 * to UpdatePluginValue, which copies the widgets of m_aRows back into the plug-in by reflection.
 * Both classes need their Initialize before use; the window's GetInstance takes care of that for
 * itself and its panel.
 */
#include "shell/TaPluginPropertiesWindow.h"

#include "app/TaPlugin.h"
#include "app/TaPluginManager.h"
#include "files/TaPooledObjectManager.h"
#include "files/TaPooledObjectManagerManager.h"
#include "files/TaResourceManager.h"
#include "files/TaResourceManagerManager.h"
#include "files/TaScriptTree.h"
#include "files/TaScriptTreeAttribute.h"
#include "files/TaScriptTreeNode.h"
#include "files/TaScriptTreeSerializerXML.h"
#include "objects/TaPrefabResource.h"
#include "scene/TaLevel.h"
#include "scene/TaLevelManager.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaExtensionsManager.h"
#include "math/TaEulerAngles.h"
#include "math/TaVector2.h"
#include "math/TaVector3.h"
#include "math/TaVector4.h"
#include "properties/QTaPropertyWidgets.h"
#include "properties/TaPropertyNumberText.h"
#include "objects/TaEditorObjectManager.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>

// --- the panel -------------------------------------------------------------

void CTaPluginPropertiesWidget::Initialize()
{
    // An empty widget replaces the dock's own title bar, and with no dock features the panel
    // cannot be moved, floated or closed apart from the window that holds it.
    setTitleBarWidget(new QWidget(this));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_pContent = new QWidget(this);
    m_pLayout = new QGridLayout(m_pContent);
    // Keeps the layout from forcing its own size limits on the content, whose size resizeEvent
    // sets by hand.
    m_pLayout->setSizeConstraint(QLayout::SetNoConstraint);
    setWidget(m_pContent);
    m_pSplitter = new QSplitter(Qt::Vertical, m_pContent);
    m_pLayout->addWidget(m_pSplitter);
}

void CTaPluginPropertiesWidget::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    // The content does not exist until Initialize has made it, and a resize may come earlier.
    if (m_pContent)
        m_pContent->resize(size());
}

// Deleting a widget also takes it out of the splitter. The pointers are set to null so that a
// second call, or one with nothing displayed, deletes nothing.
void CTaPluginPropertiesWidget::ClearPluginsPropertiesWidget()
{
    delete m_pDescription;
    m_pDescription = nullptr;
    delete m_pPropertyWidget;
    m_pPropertyWidget = nullptr;
    // The height drops to 0 here; DisplayPluginProperties brings it back from the parent's size
    // when the new content is in place.
    resize(width(), 0);
}

void CTaPluginPropertiesWidget::DisplayPluginProperties(const QString& name)
{
    ClearPluginsPropertiesWidget();
    SetPluginIdentifier(CTaIdentifier(name.toUtf8().constData()));
    // Having the splitter as parent is enough to place the widget in it.
    auto* properties = new QTaPropertyWidget(m_pSplitter);
    properties->Initialize(20, 8);
    m_pPropertyWidget = properties;
    const TTaString<char> plain(name.toUtf8().constData());
    // Only a plain name reaches a package folder.
    if (TaIsPlainFileName(plain))
    {
        QString path =
            QString::fromUtf8(CTaExtensionsManager::GetExtensionGuiFileByIdentifier(plain).GetText());
        // Puts the path in the "/" form, which Windows and Unix-like systems both accept.
        path.replace('\\', '/');
        DisplayPluginDescription(path);
    }
    // Undoes the zero height left by the clearing. Inside the window's scroll area the parent is
    // the viewport, so the panel fills the visible part.
    if (parentWidget())
        resize(parentWidget()->size());
}

void CTaPluginPropertiesWidget::DisplayPluginDescription(const QString& path)
{
    CTaScriptTree tree;
    CTaScriptTreeSerializerXML reader;
    // A missing file, root, "description" node, "value" attribute or text ends the method quietly.
    // No box is made then, and m_pDescription stays null from the clearing before.
    if (!reader.Load(tree, TTaString<char>(path.toUtf8().constData())) || !tree.GetRootNode())
        return;
    const CTaScriptTreeNode* description = tree.GetRootNode()->FindChild(CTaIdentifier("description"));
    const CTaScriptTreeAttribute* value = description ? description->FindAttribute(CTaIdentifier("value")) : nullptr;
    if (!value || value->GetValue().IsEmpty())
        return;
    m_pDescription = new QGroupBox("Description", m_pSplitter);
    auto* layout = new QGridLayout(m_pDescription);
    auto* text = new QTextEdit(m_pDescription);
    text->setReadOnly(true);
    // With rich text off and the text set as plain, any markup in the file is shown literally.
    text->setAcceptRichText(false);
    text->setPlainText(QString::fromUtf8(value->GetValue().GetText()));
    layout->addWidget(text, 0, 0);
    // The box is already a child of the splitter; adding it again moves it to the end, below the
    // property widget.
    m_pSplitter->addWidget(m_pDescription);
}

// Handles the key in place of the line edit's normal delivery and returns true in all cases, so
// the event filter stops the event and the edit does not receive it twice.
bool CTaPluginPropertiesWidget::PropertyLineEditKeyPressEvent(QObject* object, QEvent* event)
{
    auto* edit = static_cast<QLineEdit*>(object);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // These keys are swallowed: the line edit does not see them and no value is written.
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
        key == Qt::Key_Enter)
        return true;
    // Calling event directly bypasses the event filters, so this does not come back here. It also
    // runs before the update, which therefore reads the text with the new key already in it.
    edit->event(event);
    // The modified mark stays set until code sets the text or resets it, so after a first edit
    // even a cursor key writes the values again.
    if (edit->isModified())
        UpdatePluginValue(m_identifier);
    return true;
}

bool CTaPluginPropertiesWidget::eventFilter(QObject* object, QEvent* event)
{
    // Events of the three property widget kinds are decided here and do not reach the base class's
    // filter. A false result lets the widget handle the event itself, as for a line edit's events
    // other than key presses.
    if (qobject_cast<QTaPropertyLineEdit*>(object))
        return event->type() == QEvent::KeyPress ? PropertyLineEditKeyPressEvent(object, event) : false;
    if (qobject_cast<QTaPropertyCheckBox*>(object))
        return event->type() == QEvent::MouseButtonPress && PropertyCheckboxMouseEvent(object, event);
    if (qobject_cast<QTaPropertyWidgetColor*>(object))
        return event->type() == static_cast<QEvent::Type>(1000) && PropertyWidgetColorEvent(object, event);
    return QDockWidget::eventFilter(object, event);
}

namespace
{
// The components of a vector or angle: an editor holding one number gives
// its component (properties/TaPropertyNumberText.h), any other keeps the
// member's.
template <class V>
V Components(V value, const QList<QWidget*>& widgets, int count)
{
    // Indexing from the address of x treats the components as consecutive floats, so V must hold x
    // first and the others directly behind it. Both bounds apply, so a row with fewer widgets than
    // components leaves the rest alone. A member of (1, 2, 3) with the texts "5", "" and "7" gives
    // (5, 2, 7).
    for (int i = 0; i < count && i < widgets.size(); ++i)
        if (auto* edit = qobject_cast<QLineEdit*>(widgets[i]))
            TaParsePropertyFloat(edit->text(), (&value.x)[i]);
    return value;
}

// Null for a row without widgets, a first widget of another kind or an empty text;
// UpdatePluginValue takes all three as no input and leaves the member alone.
QLineEdit* FilledEdit(const QList<QWidget*>& widgets)
{
    auto* edit = widgets.isEmpty() ? nullptr : qobject_cast<QLineEdit*>(widgets[0]);
    return edit && !edit->text().isEmpty() ? edit : nullptr;
}

// The text of the row's combo box; empty when there is none.
QString ComboText(const QList<QWidget*>& widgets)
{
    auto* combo = widgets.isEmpty() ? nullptr : qobject_cast<QComboBox*>(widgets[0]);
    return combo ? combo->currentText() : QString();
}

// Built at the first call and kept, so the lookups compare against one identifier.
const CTaIdentifier& AnyType()
{
    static const CTaIdentifier all("all");
    return all;
}

// The resource of that name: in any resource kind for the sub type "all",
// else in the kind the sub type names; null when not found.
CTaResource* FindResourceOfType(const CTaIdentifier& type, const CTaIdentifier& name)
{
    CTaResourceManagerManager* managers = CTaResourceManagerManager::GetInstance();
    if (type == AnyType())
        return managers->FindResource(name);
    CTaVoidResourceManager* kind = managers->FindManager(type);
    return kind ? kind->FindVoidObject(name) : nullptr;
}

// The object of that name in the top pool: of any kind for the sub type
// "all", else of the object type the sub type names; null when not found.
CTaManaged* FindObjectOfType(const CTaIdentifier& type, const CTaIdentifier& name)
{
    CTaPooledObjectManagerManager* managers = CTaPooledObjectManagerManager::GetInstance();
    const CTaIdentifier& pool = managers->GetTopPoolIdentifier();
    if (type == AnyType())
        return managers->FindObject(pool, name);
    // A type without a manager gives null, which callers cannot tell from a name that was not
    // found.
    CTaPooledObjectManager* kind = managers->FindManagerByObjectType(type);
    return kind ? kind->FindObject(pool, name) : nullptr;
}
} // namespace

// Goes through all rows, not just the edited one, so each case has to decide for itself what
// counts as no input and leave the member alone then. The two unnamed texts play no part.
void CTaPluginPropertiesWidget::UpdatePluginValue(const CTaIdentifier& identifier, const QString&, const QString&)
{
    // Looked up by identifier on each call instead of keeping a pointer, so a plug-in that is no
    // longer registered is simply skipped.
    CTaPlugin* plugin = CTaPluginManager::GetInstance()->FindPlugin(identifier);
    if (!plugin)
        return;
    for (int32_t i = 0; i < m_aRows.GetCount(); ++i)
    {
        const CTaReflectionInformation& member = m_aRows[i].information;
        const QList<QWidget*>& widgets = m_aRows[i].widgets;
        switch (member.GetType())
        {
        case CTaReflectionInformation::e_bool:
            // A partially checked box stands for no definite value and writes nothing.
            if (auto* box = widgets.isEmpty() ? nullptr : qobject_cast<QCheckBox*>(widgets[0]);
                box && box->checkState() != Qt::PartiallyChecked)
                member.SetValueBool(plugin, box->isChecked());
            break;
        // A text that is not one number keeps the member's value; a number
        // beyond the member's type is clamped to it.
        case CTaReflectionInformation::e_int:
            if (QLineEdit* edit = FilledEdit(widgets))
            {
                int64_t value = 0;
                // The number is parsed in 64 bits and limited to the 32-bit range first, so the
                // cast below loses nothing: 3000000000 is stored as 2147483647.
                if (TaParsePropertyInteger(edit->text(), ETaPropertyNumber::e_int, INT32_MIN, INT32_MAX, value))
                    member.SetValueInt(plugin, static_cast<int32_t>(value));
            }
            break;
        case CTaReflectionInformation::e_float:
            if (QLineEdit* edit = FilledEdit(widgets))
            {
                float value = 0.0f;
                if (TaParsePropertyFloat(edit->text(), value))
                    member.SetValueFloat(plugin, value);
            }
            break;
        case CTaReflectionInformation::e_color:
            if (auto* color = widgets.isEmpty() ? nullptr : qobject_cast<QTaPropertyWidgetColor*>(widgets[0]);
                color && !color->IsUndefined())
                member.SetValueColor(plugin, color->GetColor());
            break;
        case CTaReflectionInformation::e_vector2:
            // The member's present value goes in as the starting point, so components whose editor
            // holds no number are written back unchanged. The last argument is the number of
            // components, as in the other vector and angle cases.
            member.SetValueVector2(plugin, Components(member.GetValueVector2(plugin), widgets, 2));
            break;
        case CTaReflectionInformation::e_vector3:
            member.SetValueVector3(plugin, Components(member.GetValueVector3(plugin), widgets, 3));
            break;
        case CTaReflectionInformation::e_vector4:
            member.SetValueVector4(plugin, Components(member.GetValueVector4(plugin), widgets, 4));
            break;
        case CTaReflectionInformation::e_euler:
            member.SetValueEulerAngles(plugin, Components(member.GetValueEulerAngles(plugin), widgets, 3));
            break;
        case CTaReflectionInformation::e_enum:
            // An empty combo box leaves the member alone, while a text that matches no entry, or a
            // member without a table, stores -1.
            if (const QString text = ComboText(widgets); !text.isEmpty())
            {
                int32_t value = -1; // no entry of that name
                if (const STaEnum::SEntry* table = member.GetEnumReflexionInformation())
                    table->FindValue(text.toUtf8().constData(), value);
                member.SetValueEnum(plugin, value);
            }
            break;
        case CTaReflectionInformation::e_resource:
            // A null name leaves the member alone, whereas a name that finds nothing passes null
            // on to the member.
            if (const CTaIdentifier name(ComboText(widgets).toUtf8().constData()); !name.IsNull())
                member.SetValueResource(plugin, FindResourceOfType(member.GetSubType(), name));
            break;
        case CTaReflectionInformation::e_object:
            // The same distinction for objects, which are searched in the top pool.
            if (const CTaIdentifier name(ComboText(widgets).toUtf8().constData()); !name.IsNull())
                member.SetValueObject(plugin, FindObjectOfType(member.GetSubType(), name));
            break;
        default:
            break;
        }
    }
}

// --- the window ------------------------------------------------------------

CTaPluginPropertiesWindow* CTaPluginPropertiesWindow::GetInstance()
{
    // The lambda runs at the first call only. Initialize makes the main window the parent, so Qt
    // deletes this window together with it, and the pointer must not be used after that.
    static CTaPluginPropertiesWindow* instance = [] {
        auto* window = new CTaPluginPropertiesWindow;
        window->Initialize(QTaMainWindow::GetInstance());
        return window;
    }();
    return instance;
}

void CTaPluginPropertiesWindow::Initialize(QWidget* parent)
{
    setParent(parent);
    setObjectName("Plugins Properties");
    setWindowTitle("Select plugins");
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    // Has to follow setParent, which would otherwise turn the widget back into an embedded child;
    // Qt::Window keeps it a separate window although it has a parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    m_pContent = new QWidget(this);
    m_pLayout = new QGridLayout(m_pContent);
    m_pSplitter = new QSplitter(Qt::Horizontal, m_pContent);
    m_pClose = new QPushButton("Close", m_pContent);
    m_pList = new QTreeWidget(m_pSplitter);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The items are flagged editable, but without edit triggers the user cannot change their text.
    // SlotItemClicked and the panel rely on that, since they take the plug-in's identifier from
    // it.
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setHeaderLabels({"Plugins", "Reintialize"});
    m_pScroll = new QScrollArea(m_pSplitter);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pPanel = new CTaPluginPropertiesWidget(this);
    m_pPanel->Initialize();
    // The scroll area becomes the panel's owner. It is not told to resize its widget, so the
    // panel's size is set by hand in DisplayPluginProperties and resizeEvent.
    m_pScroll->setWidget(m_pPanel);
    // Fixes the order, list first and panel second, which resizeEvent relies on when it takes
    // sizes[1] as the panel's width.
    m_pSplitter->addWidget(m_pList);
    m_pSplitter->addWidget(m_pScroll);
    // The splitter spans all five columns and the button sits in the last, so the button gets
    // about a fifth of the width.
    m_pLayout->addWidget(m_pSplitter, 0, 0, 1, 5);
    m_pLayout->addWidget(m_pClose, 1, 4);
    for (int column = 0; column < 5; ++column)
        m_pLayout->setColumnStretch(column, 20);
    m_pLayout->setRowStretch(0, 90);
    m_pLayout->setRowStretch(1, 10);
    setWidget(m_pContent);
    resize(800, 600);
    connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CTaPluginPropertiesWindow::SlotItemSelectionChanged);
    connect(m_pList, &QTreeWidget::itemClicked, this, &CTaPluginPropertiesWindow::SlotItemClicked);
    connect(m_pClose, &QPushButton::clicked, this, &CTaPluginPropertiesWindow::SlotClicked);
}

void CTaPluginPropertiesWindow::DisplayPluginsList()
{
    // The list is rebuilt from nothing, so check marks and selection do not carry over from the
    // last time it was shown.
    m_pList->clear();
    const CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel();
    const CTaPrefabResource* prefab = CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource();
    const CTaArray<CTaPlugin*> plugins = CTaPluginManager::GetInstance()->GetPlugins();
    for (int32_t i = 0; i < plugins.GetCount(); ++i)
    {
        const CTaIdentifier& identifier = plugins[i]->GetIdentifier();
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, QString::fromUtf8(identifier.GetName() ? identifier.GetName() : ""));
        item->setText(1, "ReInitialize");
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // The check mark shows membership in the level or prefab being edited. With neither, no
        // check state is set and the row has no check box.
        if (level)
            item->setCheckState(0, level->IsLevelPlugin(identifier) ? Qt::Checked : Qt::Unchecked);
        if (prefab)
            item->setCheckState(0, prefab->IsLevelPlugin(identifier) ? Qt::Checked : Qt::Unchecked);
    }
}

void CTaPluginPropertiesWindow::SlotItemClicked(QTreeWidgetItem* item, int column)
{
    // The signal comes for a click anywhere on a row; only the first column carries the check box.
    if (!m_shown || !item || column != 0)
        return;
    const CTaIdentifier plugin(item->text(0).toUtf8().constData());
    const bool on = item->checkState(0) != Qt::Unchecked;
    CTaLevel* level = CTaLevelManager::GetInstance()->GetEditorLevel();
    CTaPrefabResource* prefab = CTaPrefabResourceManager::GetInstance()->GetEditorPrefabResource();
    // Read before the change below. A click on the name instead of the box toggles nothing, so the
    // two values agree and nothing is marked as unsaved.
    const bool before = level ? level->IsLevelPlugin(plugin) : prefab && prefab->IsLevelPlugin(plugin);
    if (level)
        on ? level->AddPlugin(plugin) : level->RemovePlugin(plugin);
    else if (prefab)
        on ? prefab->AddPlugin(plugin) : prefab->RemovePlugin(plugin);
    else
        return;
    // A changed level or prefab is unsaved: New or Open asks before dropping it.
    if (before != on)
        CTaEditorObjectManager::GetInstance()->SetNeedToSave(true);
}

void CTaPluginPropertiesWindow::SlotItemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    // Clearing the list leaves no selected row, and the panel then keeps what it displays.
    if (selected.size() == 1)
        m_pPanel->DisplayPluginProperties(selected[0]->text(0));
}

void CTaPluginPropertiesWindow::SlotClicked(bool) { close(); }

void CTaPluginPropertiesWindow::showEvent(QShowEvent* event)
{
    // Refilled at each showing, so the list follows plug-ins and level changes made while the
    // window was closed.
    DisplayPluginsList();
    QDockWidget::showEvent(event);
    // The halves are set at the first showing; later ones keep the division the user has chosen.
    if (!m_sizesSet)
    {
        m_pSplitter->setSizes({width() / 2, width() / 2});
        m_sizesSet = true;
    }
    m_shown = true;
}

void CTaPluginPropertiesWindow::closeEvent(QCloseEvent* event)
{
    QDockWidget::closeEvent(event);
    // From here on SlotItemClicked ignores clicks until showEvent sets the flag again.
    m_shown = false;
}

void CTaPluginPropertiesWindow::keyPressEvent(QKeyEvent* event)
{
    // Other keys are marked as not handled. Escape typed in a property line edit is consumed by
    // PropertyLineEditKeyPressEvent.
    if (event->key() == Qt::Key_Escape)
        close();
    else
        event->ignore();
}

void CTaPluginPropertiesWindow::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    const int oldWidth = event->oldSize().width();
    // A first resize event has an invalid old size with a negative width, which cannot serve as a
    // divisor. Before the first showing there is also no chosen division to preserve.
    if (!m_sizesSet || oldWidth <= 0)
        return;
    QList<int> sizes = m_pSplitter->sizes();
    // Keeps the proportions of the two sides. Going from 800 to 1000 wide turns 400 and 400 into
    // 500 and 500; the conversion to double avoids an integer division that would give 0.
    for (int& size : sizes)
        size = static_cast<int>(static_cast<double>(size) / oldWidth * event->size().width());
    // The panel is resized afterwards from the same list, because its scroll area does not do it.
    m_pSplitter->setSizes(sizes);
    if (sizes.size() > 1)
        m_pPanel->resize(sizes[1], event->size().height() - 50);
}
