/*
 * Builds a dialog that copies the current project's settings into widgets and writes them back on
 * request. Initialize makes the tree, the pages and the shared file chooser, then connects the
 * slots by object name, so the widgets must exist by then. DisplayGroupSettings carries values
 * from the project to a page and notes in m_filled where they came from; ApplySettings goes the
 * other way and skips pages without a matching note. Edits live only in the widgets until Apply,
 * which also saves the project file. Showing the window refills the pages.
 */
#include "project/QTaProjectSettingsWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/TaReflectionInformation.h"
#include "project/TaProject.h"
#include "project/TaProjectManager.h"
#include "project/TaProjectSettings.h"
#include "shell/QTaMainWindow.h"

namespace
{
// The pages in order: the settings group each one edits.
const char* const kPages[] = {"General", "Desktop", "Windows", "Linux", "Mac",     "Console", "PS4",
                              "PS3",     "XboxOne", "Xbox360", "Mobile", "Android", "iOS"};

// The free helpers below are not class members and so have no tr() of their own. The fixed context
// keeps their texts together in one translation group.
QString Tr(const char* text)
{
    return QCoreApplication::translate("ProjectSettingsWindow", text);
}

// A line edit bound to a setting; `pattern` becomes its "RegExp" property.
QLineEdit* BoundLineEdit(const char* name, const char* pattern, QWidget* parent)
{
    QLineEdit* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Only stored here. Initialize reads it once the pages exist and makes a validator from it; an
    // empty pattern leaves the field unrestricted.
    edit->setProperty("RegExp", QString(pattern));
    return edit;
}

// The button's name must match a slot of the form on_<name>_pressed, since that is how it gets
// connected.
QPushButton* ChooserButton(const char* name, QWidget* parent, bool fixed = true)
{
    QPushButton* button = new QPushButton("...", parent);
    button->setObjectName(name);
    // Inside a QDialog a push button is auto-default, so a focused one would take Enter as a
    // click. With this off, Enter reaches keyPressEvent and applies the settings.
    button->setAutoDefault(false);
    if (fixed)
        button->setFixedSize(50, 23);
    return button;
}

// The name is the setting's key and stays untranslated; only the label goes through Tr.
template <class W>
W* Bound(const char* name, const char* text, QWidget* parent)
{
    W* widget = new W(Tr(text), parent);
    widget->setObjectName(name);
    return widget;
}

// The row has no parent yet, so the caller must add it to a layout, which then takes it over. The
// widgets already belong to the parent they were built with.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    QHBoxLayout* row = new QHBoxLayout;
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}

// Searches all depths, because fields sit inside group boxes, and ignores case. With duplicate
// names the first one found wins; null means the setting has no widget on this page.
QWidget* FindBound(QWidget* page, const char* name)
{
    const QString wanted(name);
    for (QWidget* widget : page->findChildren<QWidget*>())
        if (widget->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            return widget;
    return nullptr;
}

// Both string types are read and written through the same TTaString<char> calls, so callers treat
// them alike.
bool IsText(CTaReflectionInformation::EType type)
{
    return type == CTaReflectionInformation::e_string || type == CTaReflectionInformation::e_string_editable;
}
} // namespace

// The pointer is set once and reused. This works because closing the window only hides it: nothing
// here asks Qt to delete it on close.
QTaProjectSettingsWindow* QTaProjectSettingsWindow::GetInstance()
{
    static QTaProjectSettingsWindow* instance = nullptr;
    if (!instance)
    {
        instance = new QTaProjectSettingsWindow;
        instance->Initialize(QTaMainWindow::GetInstance());
    }
    return instance;
}

void QTaProjectSettingsWindow::Initialize(QWidget* parent)
{
    setParent(parent);
    setObjectName("ProjectSettingsWindow");
    resize(874, 529);
    setMinimumSize(80, 40);
    setWindowTitle(Tr("Project Settings"));
    // setParent above strips the window type, which would leave the dialog embedded in its parent.
    // Setting the flags afterwards makes it a separate window again; CustomizeWindowHint limits
    // its frame to the hints listed, a title and a close button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);

    QVBoxLayout* outer = new QVBoxLayout(this);
    QHBoxLayout* main = new QHBoxLayout;
    m_pTree = new QTreeWidget(this);
    m_pTree->setObjectName("treeWidgetPlatforms");
    m_pTree->setMaximumWidth(250);
    m_pTree->setColumnCount(1);
    m_pTree->setHeaderLabels({Tr("Platforms")});
    m_pTree->setDropIndicatorShown(false);
    m_pTree->setTextElideMode(Qt::ElideRight);
    QTreeWidgetItem* general = new QTreeWidgetItem(m_pTree, {Tr("General")});
    // The labels also serve as page keys in the selection slot, so a new leaf needs an entry in
    // kPages, and a label that differs from its page name needs a mapping there.
    const std::pair<const char*, std::vector<const char*>> branches[] = {
        {"Desktop", {"Windows", "Linux", "Mac"}},
        {"Console", {"PS4", "PS3", "Xbox One", "Xbox 360"}},
        {"Mobile", {"Android", "iOS"}}};
    for (const auto& branch : branches)
    {
        // Passing the parent to the constructor inserts the item and hands over ownership, so the
        // pointers need not be kept.
        QTreeWidgetItem* item = new QTreeWidgetItem(general, {Tr(branch.first)});
        for (const char* leaf : branch.second)
            new QTreeWidgetItem(item, {Tr(leaf)});
    }
    main->addWidget(m_pTree);
    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName("stackedWidget");
    main->addWidget(m_pStack);
    outer->addLayout(main);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const auto& b : {std::make_pair("pushButtonApply", "Apply"), std::make_pair("pushButtonClose", "Close")})
    {
        QPushButton* button = new QPushButton(Tr(b.second), this);
        button->setObjectName(b.first);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    outer->addLayout(buttons);
    // Has to run before the validator loop, the slot connection and the first selection below, all
    // of which work on the finished pages.
    BuildPages();

    m_pFileDialog = new QFileDialog(this, QString(), QString(), QString());
    m_pFileDialog->setObjectName("projectSettingsFileDialog");
    m_pFileDialog->setFileMode(QFileDialog::ExistingFile);
    m_pFileDialog->setViewMode(QFileDialog::List);
    m_pFileDialog->setOption(QFileDialog::DontUseNativeDialog);
    // The start folder is taken once, when the window is built. A project loaded later does not
    // move the chooser. Backslashes become slashes because Qt's paths use them.
    if (CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject())
    {
        QString folder = QString::fromUtf8(project->GetProjectDirectory().GetText());
        m_pFileDialog->setDirectory(folder.replace('\\', '/'));
    }

    // A validator restricts typing only; setText goes past it. With "[0-9]{0,2}" a third digit is
    // refused at the keyboard, while a value filled in from the project is shown whatever its
    // length. Each validator belongs to its edit and is deleted with it.
    for (int i = 0; i < m_pStack->count(); ++i)
        for (QLineEdit* edit : m_pStack->widget(i)->findChildren<QLineEdit*>())
        {
            const QString pattern = edit->property("RegExp").toString();
            if (!pattern.isEmpty())
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        }
    // Connects each slot named on_<object name>_<signal> to the child of that name. Children
    // created or renamed after this call are not connected, and a changed object name silently
    // cuts the link to its slot.
    QMetaObject::connectSlotsByName(this);
    m_pTree->expandAll();
    // Comes after the connection on purpose: selecting the root raises itemSelectionChanged, and
    // the slot then shows the General page and fills it.
    m_pTree->setCurrentItem(general);
    general->setSelected(true);
}

// Creates a page for each name first, then fills those that have fields. The object names given to
// fields are the keys that DisplayGroupSettings and ApplySettings match, so renaming one detaches
// it from its setting. Windows, Linux, Mac, PS4, PS3, XboxOne, Xbox360 and iOS stay blank pages,
// yet ApplySettings still expects a settings group for them.
void QTaProjectSettingsWindow::BuildPages()
{
    for (const char* name : kPages)
    {
        // Created without a parent because addWidget makes the stack its owner.
        QWidget* page = new QWidget;
        page->setObjectName(name);
        m_pStack->addWidget(page);
    }
    auto page = [this](const char* name) { return m_pStack->findChild<QWidget*>(name); };
    auto group = [](const char* title, QWidget* parent) {
        QGroupBox* box = new QGroupBox(Tr(title), parent);
        return box;
    };

    // General.
    {
        QWidget* p = page("General");
        QVBoxLayout* layout = new QVBoxLayout(p);
        // This button is itself bound to a setting. It can show only the picture, so the path
        // behind it is kept as a dynamic property of the window under the button's name.
        QPushButton* icon = new QPushButton(p);
        icon->setObjectName("generalIcon");
        icon->setFixedSize(100, 100);
        icon->setIconSize(QSize(100, 100));
        icon->setAutoDefault(false);
        layout->addWidget(icon);

        QGroupBox* application = group("Application", p);
        QFormLayout* form = new QFormLayout(application);
        form->addRow(Tr("Name"), BoundLineEdit("generalName", "", application));
        // At most two digits, so 0 to 99, and the minor part at most four, so 0 to 9999. Both
        // patterns also accept an empty field, which an integer setting receives as 0.
        QLineEdit* major = BoundLineEdit("generalMajor", "[0-9]{0,2}", application);
        major->setMaximumWidth(50);
        major->setPlaceholderText(Tr("Major"));
        QLineEdit* minor = BoundLineEdit("generalMinor", "[0-9]{0,4}", application);
        minor->setMaximumWidth(50);
        minor->setPlaceholderText(Tr("Minor"));
        QHBoxLayout* version = Row({major, new QLabel(".", application), minor});
        version->addStretch();
        form->addRow(Tr("Version"), version);
        layout->addWidget(application);

        QGroupBox* splash = group("Splashscreen", p);
        QFormLayout* splashForm = new QFormLayout(splash);
        splashForm->addRow(Tr("Path"), Row({BoundLineEdit("generalSplashscreen", "", splash),
                                            ChooserButton("splashScreenExplorerButton", splash)}));
        layout->addWidget(splash);

        QGroupBox* paths = group("Resource Paths", p);
        QFormLayout* pathsForm = new QFormLayout(paths);
        pathsForm->addRow(Tr("Generic"), Row({BoundLineEdit("generalGeneric", "", paths),
                                              ChooserButton("searchResourcePathButton", paths)}));
        pathsForm->addRow(Tr("Cooking"), Row({BoundLineEdit("generalTmp", "", paths),
                                              ChooserButton("pushButtonTempDirectory", paths)}));
        layout->addWidget(paths);

        QGroupBox* languages = group("Languages", p);
        QHBoxLayout* languageRow = new QHBoxLayout(languages);
        // Each word is used both as the setting's key and as the label.
        for (const char* language : {"English", "French", "Italian", "German", "Spanish"})
            languageRow->addWidget(Bound<QCheckBox>(language, language, languages));
        layout->addWidget(languages);

        QGroupBox* features = group("Features", p);
        QHBoxLayout* featureRow = new QHBoxLayout(features);
        featureRow->addWidget(Bound<QCheckBox>("generalNetworking", "Networking", features));
        featureRow->addWidget(Bound<QCheckBox>("generalRecording", "Recording", features));
        layout->addWidget(features);

        QGroupBox* user = group("User", p);
        QHBoxLayout* userRow = new QHBoxLayout(user);
        userRow->addWidget(Bound<QCheckBox>("generalLocalMultiplayer", "Local Multiplayer", user));
        layout->addWidget(user);
        layout->addStretch();
    }
    // Desktop.
    {
        QWidget* p = page("Desktop");
        QVBoxLayout* layout = new QVBoxLayout(p);
        QGroupBox* resolution = group("Resolution", p);
        QFormLayout* form = new QFormLayout(resolution);
        form->addRow(Tr("Width :"), BoundLineEdit("desktopWidth", "[0-9]+", resolution));
        form->addRow(Tr("Height :"), BoundLineEdit("desktopHeight", "[0-9]+", resolution));
        layout->addWidget(resolution);
        layout->addStretch();
    }
    // Console and Mobile: two exclusive choices each.
    const struct
    {
        const char* page;
        const char* title;
        const char* names[2];
        const char* texts[2];
    } choices[] = {{"Console", "Resolution", {"console1080p", "console720p"}, {"1080p", "720p"}},
                   {"Mobile", "Orientation", {"mobileLandscape", "mobilePortrait"}, {"Landscape", "Portrait"}}};
    for (const auto& choice : choices)
    {
        QWidget* p = page(choice.page);
        QVBoxLayout* layout = new QVBoxLayout(p);
        QGroupBox* box = group(choice.title, p);
        QVBoxLayout* column = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i)
            column->addWidget(Bound<QRadioButton>(choice.names[i], choice.texts[i], box));
        layout->addWidget(box);
        layout->addStretch();
    }
    // Android.
    {
        QWidget* p = page("Android");
        QVBoxLayout* layout = new QVBoxLayout(p);
        QFormLayout* sdk = new QFormLayout;
        sdk->addRow(Tr("Android Sdk Version"), BoundLineEdit("androidSdkId", "[0-9]+", p));
        layout->addLayout(sdk);
        QGroupBox* store = group("KeyStore", p);
        QFormLayout* storeForm = new QFormLayout(store);
        storeForm->addRow(Tr("KeyStore :"), Row({BoundLineEdit("androidKeyStore", "(\\S)*\\.keystore$", store),
                                                 ChooserButton("pushButtonAndroidKeyStore", store, false)}));
        QLineEdit* storePassword = BoundLineEdit("androidKeyStorePwd", "", store);
        // Masks the display only; text() still returns the real characters, so Apply writes the
        // password and not the dots.
        storePassword->setEchoMode(QLineEdit::Password);
        storeForm->addRow(Tr("KeyStore Password : "), storePassword);
        layout->addWidget(store);
        QGroupBox* alias = group("KeyAlias", p);
        QFormLayout* aliasForm = new QFormLayout(alias);
        aliasForm->addRow(Tr("KeyAlias : "), BoundLineEdit("androidKeyAlias", "", alias));
        QLineEdit* aliasPassword = BoundLineEdit("androidKeyAliasPwd", "", alias);
        aliasPassword->setEchoMode(QLineEdit::Password);
        aliasForm->addRow(Tr("KeyAlias Password : "), aliasPassword);
        layout->addWidget(alias);
        layout->addStretch();
    }
}

// Walks the group's records and looks up a widget for each, so a setting without a widget is
// passed over. The page is marked as filled only at the end: any early return leaves its old mark,
// and ApplySettings judges the page by that.
void QTaProjectSettingsWindow::DisplayGroupSettings(const CTaIdentifier& groupId)
{
    CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    if (!project)
        return;
    CTaProjectSettings* group = project->FindGroupSettings(groupId);
    if (!group)
        return;
    QWidget* page = nullptr;
    // Compares without case, so an identifier written in another case still finds its page.
    for (int i = 0; i < m_pStack->count() && !page; ++i)
        if (m_pStack->widget(i)->objectName().compare(groupId.GetName(), Qt::CaseInsensitive) == 0)
            page = m_pStack->widget(i);
    if (!page)
        return;
    const CTaArray<CTaReflectionInformation>& records = group->GetReflectionInformationArray();
    for (int32_t i = 0; i < records.GetCount(); ++i)
    {
        const CTaReflectionInformation& record = records[i];
        QWidget* widget = FindBound(page, record.GetIdentifier().GetName());
        if (!widget)
            continue;
        const CTaReflectionInformation::EType type = record.GetType();
        // The order of the casts matters: QPushButton derives from QAbstractButton, so it must be
        // tested first or the icon button would be handled as a check box. Check boxes and radio
        // buttons fall through to the last branch.
        if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
        {
            if (type == CTaReflectionInformation::e_int)
                edit->setText(QString::number(record.GetValueInt(group)));
            else if (type == CTaReflectionInformation::e_float)
                edit->setText(QString::number(record.GetValueFloat(group), 'g', 6));
            else if (IsText(type))
                edit->setText(QString::fromUtf8(record.GetValueString(group).GetText()));
        }
        else if (QPushButton* button = qobject_cast<QPushButton*>(widget))
        {
            if (IsText(type))
            {
                const QString path = QString::fromUtf8(record.GetValueString(group).GetText());
                // The path is kept exactly as stored, and only the copy used to load the picture
                // gets forward slashes. Applying an untouched page therefore writes the same path
                // back. If the picture cannot be loaded the icon is blank but the path survives.
                setProperty(button->objectName().toUtf8().constData(), path);
                button->setIcon(QIcon(QPixmap(QString(path).replace('\\', '/'))));
            }
        }
        else if (QAbstractButton* check = qobject_cast<QAbstractButton*>(widget))
        {
            if (type == CTaReflectionInformation::e_bool)
                check->setChecked(record.GetValueBool(group));
        }
    }
    // Keyed by the page's own name, not by groupId, whose case may differ; ApplySettings looks it
    // up by the page name.
    m_filled[page->objectName()] = {project, project->GetProjectFile()};
}

// Both parts must match. A new project can be allocated at the address of a freed one, so the
// pointer alone could pass off old values as current; the file name tells the two apart.
bool QTaProjectSettingsWindow::IsFilledFrom(const QString& page, CTaProject* project) const
{
    const auto found = m_filled.find(page);
    return found != m_filled.end() && found->second.project == project &&
           found->second.file == project->GetProjectFile();
}

// Changes the project's settings in memory only; the caller does the saving. The project must not
// be null. The walk runs from widgets to settings, the reverse of DisplayGroupSettings.
bool QTaProjectSettingsWindow::ApplySettings(CTaProject* project, int* written)
{
    if (written)
        *written = 0;
    for (int i = 0; i < m_pStack->count(); ++i)
    {
        QWidget* page = m_pStack->widget(i);
        const CTaIdentifier groupId(page->objectName().toUtf8().constData());
        CTaProjectSettings* group = project->FindGroupSettings(groupId);
        // Tested before the fill mark, so one page without a group ends the whole pass, even if
        // that page was never filled.
        if (!group)
            return false;
        // A page that does not hold this project's values is not written.
        if (!IsFilledFrom(page->objectName(), project))
            continue;
        // Counts a page once it qualifies, even a blank one with no fields to write.
        if (written)
            ++*written;
        // This also returns labels, group boxes and Qt's inner widgets. They drop out below
        // because FindSetting has no record for their names.
        for (QWidget* widget : page->findChildren<QWidget*>())
        {
            const CTaIdentifier key(widget->objectName().toUtf8().constData());
            const CTaReflectionInformation* record = group->FindSetting(key);
            if (!record)
                continue;
            // The record's type, not the widget's, decides how the text is converted. Each branch
            // passes the address of a local variable of the matching type.
            const CTaReflectionInformation::EType type = record->GetType();
            if (QLineEdit* edit = qobject_cast<QLineEdit*>(widget))
            {
                if (type == CTaReflectionInformation::e_int)
                {
                    // Text that is not a number in range gives 0, and that 0 is written. An
                    // emptied width field becomes 0, and so does 99999999999, which "[0-9]+" lets
                    // through but 32 bits cannot hold.
                    int32_t value = edit->text().toInt(nullptr, 10);
                    project->SetProperty(groupId, key, &value);
                }
                else if (type == CTaReflectionInformation::e_float)
                {
                    float value = edit->text().toFloat();
                    project->SetProperty(groupId, key, &value);
                }
                else if (IsText(type))
                {
                    TTaString<char> value(edit->text().toUtf8().constData());
                    project->SetProperty(groupId, key, &value);
                }
            }
            else if (QPushButton* button = qobject_cast<QPushButton*>(widget))
            {
                if (IsText(type))
                {
                    // Reads the path from the window property set by DisplayGroupSettings or
                    // on_generalIcon_pressed, since the button's icon does not know its file.
                    TTaString<char> value(property(button->objectName().toUtf8().constData()).toString().toUtf8().constData());
                    project->SetProperty(groupId, key, &value);
                }
            }
            else if (QAbstractButton* check = qobject_cast<QAbstractButton*>(widget))
            {
                bool value = check->isChecked();
                project->SetProperty(groupId, key, &value);
            }
        }
    }
    return true;
}

// Reached from the button and from Enter in keyPressEvent. The order is fixed: the widgets' values
// must be in the project before Save writes it out.
void QTaProjectSettingsWindow::on_pushButtonApply_pressed()
{
    CTaProject* project = CTaProjectManager::GetInstance()->GetCurrentProject();
    int written = 0;
    // Nothing filled from this project: its file stays as it is.
    if (!project || !ApplySettings(project, &written) || written == 0)
        return;
    // After a failed save the window stays open with its fields unchanged, so Apply can be pressed
    // again once the cause is removed.
    if (!project->Save())
    {
        QMessageBox::warning(this, Tr("Project not saved"),
                             Tr("The project file could not be written:") + "\n" +
                                 QString::fromUtf8(project->GetLastSaveError().GetText()),
                             QMessageBox::Ok);
    }
}

void QTaProjectSettingsWindow::on_pushButtonClose_pressed()
{
    close();
}

// Turns to the item's page and reloads it from the project. A width typed on Desktop but not
// applied is replaced by the stored one when Desktop is selected again.
void QTaProjectSettingsWindow::on_treeWidgetPlatforms_itemSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = m_pTree->selectedItems();
    // The selection can also become empty, in which case the current page stays.
    if (selected.size() != 1)
        return;
    QString name = selected.first()->text(0);
    // The items name their page; two carry a blank their page's name lacks.
    if (name == "Xbox One")
        name = "XboxOne";
    else if (name == "Xbox 360")
        name = "Xbox360";
    // Pages are direct children of the stack, so the shallow search cannot pick up a field inside
    // a page that happens to share the name.
    if (QWidget* page = m_pStack->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
        m_pStack->setCurrentWidget(page);
    DisplayGroupSettings(CTaIdentifier(selected.first()->text(0).toUtf8().constData()));
}

// One dialog serves all the choosers and keeps its state between runs, so mode, options and filter
// are set on each call. Otherwise a file pick made after a folder pick would still offer folders.
// Cancelling returns an empty string, which callers take as "change nothing".
QString QTaProjectSettingsWindow::Choose(bool folders, const QString& filter)
{
    m_pFileDialog->setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    m_pFileDialog->setOption(QFileDialog::ShowDirsOnly, folders);
    // Picking a file must not alter the disk, so the dialog is read-only then. Folder picks leave
    // it writable, which allows a new folder to be created on the spot.
    m_pFileDialog->setOption(QFileDialog::ReadOnly, !folders);
    m_pFileDialog->setNameFilter(filter.isEmpty() ? QString() : filter);
    QString chosen;
    if (m_pFileDialog->exec() == QDialog::Accepted && m_pFileDialog->selectedFiles().size() == 1)
        chosen = m_pFileDialog->selectedFiles().first();
    // Gives the focus back to this window after the modal dialog, whether or not something was
    // chosen.
    activateWindow();
    return chosen;
}

void QTaProjectSettingsWindow::on_generalIcon_pressed()
{
    const QString path = Choose(false, QString());
    QPixmap icon;
    // The picture is loaded before anything changes, so a cancelled choice or a file that is not
    // an image leaves both the old icon and the old path.
    if (path.isEmpty() || !icon.load(path))
        return;
    QPushButton* button = findChild<QPushButton*>("generalIcon");
    button->setIcon(QIcon(icon));
    // Apply reads this property and not the icon. Without this line the new picture would show
    // while the old path was written.
    setProperty("generalIcon", path);
}

// Like the other path choosers, this only fills the text field; the project changes when Apply
// runs.
void QTaProjectSettingsWindow::on_searchResourcePathButton_pressed()
{
    const QString path = Choose(true, QString());
    if (!path.isEmpty())
        findChild<QLineEdit*>("generalGeneric")->setText(path);
}

void QTaProjectSettingsWindow::on_splashScreenExplorerButton_pressed()
{
    const QString path = Choose(false, QString());
    if (!path.isEmpty())
        findChild<QLineEdit*>("generalSplashscreen")->setText(path);
}

void QTaProjectSettingsWindow::on_pushButtonTempDirectory_pressed()
{
    const QString path = Choose(true, QString());
    if (!path.isEmpty())
        findChild<QLineEdit*>("generalTmp")->setText(path);
}

// setText skips the field's validator, so a chosen path such as "D:/my keys/a.keystore" is
// accepted although its blank would be refused when typed.
void QTaProjectSettingsWindow::on_pushButtonAndroidKeyStore_pressed()
{
    const QString path = Choose(false, "keyStore (*.keystore)");
    if (!path.isEmpty())
        findChild<QLineEdit*>("androidKeyStore")->setText(path);
}

// Replaces QDialog's own key handling. A line edit passes Return on after handling it, so Enter in
// a field applies the settings and leaves the window open.
void QTaProjectSettingsWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key())
    {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        on_pushButtonApply_pressed();
        break;
    default:
        event->ignore();
        break;
    }
}

// Accepts directly instead of going through QDialog's version, which would reject the dialog. The
// window is hidden, not destroyed, and edits not applied are dropped without a question, as the
// next show refills the pages.
void QTaProjectSettingsWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
}

// With no project loaded the fill does nothing and the fields keep their former contents; Apply
// then writes nothing either, because it needs a current project.
void QTaProjectSettingsWindow::showEvent(QShowEvent* event)
{
    // Every page holds the current project's values whenever the window shows.
    for (const char* name : kPages)
        DisplayGroupSettings(CTaIdentifier(name));
    QDialog::showEvent(event);
}
