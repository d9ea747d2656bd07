/*
 * Lists the available extensions with their state and lets the user switch each one on or off. The
 * widget works in two modes chosen by the project pointer: with a project, a click changes and
 * saves it and activates or deactivates the extension at once; without one, names are only
 * collected for the new-project wizard. Selecting a row fills the details and the button caption,
 * and that caption then decides what a click does. The dock window wraps the widget for the
 * current project, filling it when shown and emptying it when closed.
 */
#include "project/QTaProjectExtensionsWindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "extensions/TaExtension.h"
#include "files/TaFilePath.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "shell/TaExtensionsManager.h"

namespace
{
// These texts are both the button's caption and the command the click handler compares against, so
// whatever sets the caption must use these same constants.
const char* const kEnable = "Enable for project";
const char* const kDisable = "Disable for project";

QLabel* TitleLabel(const char* name, const char* text, QWidget* parent)
{
    QLabel* label = new QLabel(QWidget::tr(text), parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(12);
    label->setFont(font);
    return label;
}

QLabel* ValueLabel(const char* name, QWidget* parent)
{
    QLabel* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}
} // namespace

// --- the widget -------------------------------------------------------------------

void QTaProjectExtensionsWidget::Initialize()
{
    setObjectName("ProjectExtensionWidget");
    setWindowTitle("Form");
    QHBoxLayout* layout = new QHBoxLayout(this);
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName("treeWidgetPluginList");
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderLabels({tr("Plugin"), tr("Actived")});
    m_pTree->setMinimumWidth(250);
    m_pTree->setRootIsDecorated(false);
    layout->addWidget(m_pTree);

    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName("scrollAreaPluginInformations");
    m_pScrollArea->setMinimumWidth(300);
    m_pScrollArea->setWidgetResizable(true);
    QWidget* contents = new QWidget;
    contents->setObjectName("scrollAreaWidgetContents");
    QVBoxLayout* details = new QVBoxLayout(contents);
    // Slots 0 to 7 hold title and value labels in display order and slot 8 the button.
    // ShowInformations() and HideInformations() walk the whole array without a null check, so
    // every slot must be filled first.
    m_pDetails[0] = TitleLabel("labelNameTitle", "Name : ", contents);
    m_pDetails[1] = m_pName = ValueLabel("labelNameValue", contents);
    m_pDetails[2] = TitleLabel("labelDescriptionTitle", "Description : ", contents);
    m_pDetails[3] = m_pDescription = ValueLabel("labelDescriptionValue", contents);
    m_pDescription->setMinimumWidth(250);
    m_pDescription->setTextFormat(Qt::AutoText);
    m_pDescription->setWordWrap(true);
    m_pDetails[4] = TitleLabel("labelVersionTitle", "Version : ", contents);
    m_pDetails[5] = m_pVersion = ValueLabel("labelVersionValue", contents);
    m_pDetails[6] = TitleLabel("labelDependenciesTitle", "Dependencies :", contents);
    m_pDetails[7] = m_pDependencies = ValueLabel("labelDependenciesValue", contents);
    for (int i = 0; i < 8; ++i)
        details->addWidget(m_pDetails[i]);
    QHBoxLayout* buttons = new QHBoxLayout;
    m_pDetails[8] = m_pButton = new QPushButton(contents);
    m_pButton->setObjectName("pushButtonEnableDisableInProject");
    m_pButton->setFixedSize(145, 25);
    m_pButton->setAutoDefault(false);
    m_pButton->setDefault(false);
    buttons->addWidget(m_pButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    details->addLayout(buttons);
    details->addStretch();
    // The scroll area takes ownership here. The layout has to be set on the contents before this
    // call, or the contents would not become visible.
    m_pScrollArea->setWidget(contents);
    layout->addWidget(m_pScrollArea);
    // Has to follow setWidget(): until then the contents have no parent, and the button inside
    // them would not be found among this widget's children.
    QMetaObject::connectSlotsByName(this);
}

// The mode switch in one place: the project's own list when there is a project, otherwise the
// names collected so far.
bool QTaProjectExtensionsWidget::IsEnabled(const TTaString<char>& name) const
{
    if (m_pProject)
        return m_pProject->ContainsExtension(name);
    return m_aAdded.Find(name) >= 0;
}

// The second parameter is ignored; the rows come from the extensions manager. The project pointer
// is kept for later clicks, so the project must outlive them or be replaced by another call.
void QTaProjectExtensionsWidget::DisplayExtensionsList(CTaProject* project, const CTaArray<CTaExtension*>&)
{
    HideInformations();
    m_pTree->clear();
    m_pProject = project;
    const CTaArray<TTaString<char>> names = CTaExtensionsManager::GetInstance()->GetAvailableExtensionName();
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        // Only the file name part is shown. Column 0 doubles as the key: both slots read it back
        // to look the extension up, so its text must stay the bare name.
        const TTaString<char> name = CTaFilePath(names[i], false).getFileName();
        QTreeWidgetItem* row = new QTreeWidgetItem(m_pTree);
        row->setText(0, QString::fromUtf8(name.GetText()));
        row->setText(1, IsEnabled(name) ? "Enabled" : "Disabled");
    }
    m_pTree->resizeColumnToContents(0);
    m_pTree->resizeColumnToContents(1);
}

void QTaProjectExtensionsWidget::DisplayExtensionInformations(const TTaString<char>& name)
{
    ShowInformations();
    CTaExtension* extension = CTaExtensionsManager::GetInstance()->FindExtensionByName(name);
    if (!extension)
        return;
    m_pName->setText(QString::fromUtf8(name.GetText()));
    m_pDescription->setText(QString::fromWCharArray(extension->GetDescription().GetText()));
    // Six significant digits without trailing zeros: 1.50 shows as 1.5 and 2.0 as 2.
    m_pVersion->setText(QString::number(extension->GetVersion(), 'g', 6));
    m_pButton->setText(IsEnabled(name) ? kDisable : kEnable);
}

void QTaProjectExtensionsWidget::ShowInformations()
{
    for (QWidget* widget : m_pDetails)
        widget->show();
}

void QTaProjectExtensionsWidget::HideInformations()
{
    for (QWidget* widget : m_pDetails)
        widget->hide();
}

// Drops the collected names as well as the rows, so GetAddedPlugins() must be read before this.
// The project pointer stays until the next DisplayExtensionsList().
void QTaProjectExtensionsWidget::ClearExplorers()
{
    m_pTree->clear();
    m_aAdded = CTaArray<TTaString<char>>();
}

void QTaProjectExtensionsWidget::on_treeWidgetPluginList_itemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    // Clearing the tree can also change the selection; with no row selected the details are left
    // alone.
    if (selected.size() == 1)
        DisplayExtensionInformations(TTaString<char>(selected.first()->text(0).toUtf8().constData()));
}

void QTaProjectExtensionsWidget::on_pushButtonEnableDisableInProject_clicked()
{
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem* row = selected.first();
    const TTaString<char> name(row->text(0).toUtf8().constData());
    CTaExtension* extension = CTaExtensionsManager::GetInstance()->FindExtensionByName(name);
    // The button's own text decides, so the label and the action never disagree.
    const QString action = m_pButton->text();
    if (action == kEnable)
    {
        if (m_pProject)
        {
            m_pProject->AddExtension(name);
            m_pProject->Save();
            // An extension the manager does not find is still added to the project's list; only
            // the activation is left out.
            if (extension)
                extension->ActivateExtension();
        }
        else if (!IsEnabled(name))
            m_aAdded.Add(name);
        row->setText(1, "Enabled");
        m_pButton->setText(kDisable);
    }
    else if (action == kDisable)
    {
        if (m_pProject)
        {
            m_pProject->RemoveExtension(name);
            m_pProject->Save();
            if (extension)
                extension->DeActivateExtension();
        }
        else
            m_aAdded.Remove(name);
        row->setText(1, "Disabled");
        m_pButton->setText(kEnable);
    }
    else
        return;
    HideInformations();
    ShowInformations();
}

// --- the window -------------------------------------------------------------------

void QTaProjectExtensionsWindow::Initialize()
{
    setObjectName("ProjectExtensionsWindow");
    setWindowTitle(tr("Select extensions"));
    setWindowModality(Qt::ApplicationModal);
    // The window deletes itself after closing, so a pointer to it must not be used past that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 600);
    m_pInner = new QWidget(this);
    QGridLayout* grid = new QGridLayout(m_pInner);
    m_pWidget = new QTaProjectExtensionsWidget;
    m_pWidget->Initialize();
    grid->addWidget(m_pWidget, 0, 0, 1, 4);
    m_pOk = new QPushButton(tr("Ok"), m_pInner);
    m_pOk->setObjectName("pushButtonOk");
    grid->addWidget(m_pOk, 1, 2);
    // Columns 0 and 1 take 40 of 90 parts each and the Ok button's column 10, which pushes the
    // button to the right below the list.
    grid->setColumnStretch(0, 40);
    grid->setColumnStretch(1, 40);
    grid->setColumnStretch(2, 10);
    grid->setRowStretch(0, 90);
    grid->setRowStretch(1, 10);
    setWidget(m_pInner);
    connect(m_pOk, &QPushButton::clicked, this, &QTaProjectExtensionsWindow::SlotButtonOkClicked);
    hide();
}

void QTaProjectExtensionsWindow::ClearExplorers()
{
    m_pWidget->ClearExplorers();
}

void QTaProjectExtensionsWindow::SlotButtonOkClicked(bool)
{
    // There is nothing to apply here, since each click in the widget has already taken effect.
    close();
}

void QTaProjectExtensionsWindow::showEvent(QShowEvent* event)
{
    // Reads the current project at every show, so the list matches the project open at that
    // moment.
    m_pWidget->DisplayExtensionsList(CTaProjectManager::GetInstance()->GetCurrentProject(), CTaArray<CTaExtension*>());
    QDockWidget::showEvent(event);
}

void QTaProjectExtensionsWindow::closeEvent(QCloseEvent* event)
{
    ClearExplorers();
    QDockWidget::closeEvent(event);
}
