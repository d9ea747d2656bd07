// An editor interface for the main window's tests: it keeps the real tool
// state, and records the level and window operations instead of running
// them. Its save windows save nothing (they are not modal); LevelSave saves
// unless the test makes it fail.
#pragma once

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <string>
#include <vector>

#include "TaEditorTestSupport.h"
#include "shell/QTaMainWindow.h"
#include "shell/TaEditorInterface.h"

namespace ta_editor_test
{

class CRecordingEditorInterface : public CTaEditorInterface
{
public:
    QStringList calls;
    bool needToSave = false;
    bool alreadySave = false;
    bool saveSucceeds = true;

    bool IsNeedToSave() override { return needToSave; }
    bool IsAlreadySave() override { return alreadySave; }
    void LevelSave() override
    {
        calls << "LevelSave";
        if (saveSucceeds)
            needToSave = false;
    }
    void LevelRelease() override { calls << "LevelRelease"; }
    void LevelLoad(const TTaString<char>& file) override { calls << "LevelLoad " + QString::fromUtf8(file.GetText()); }
    void OpenSelectLoadLevelWindow() override { calls << "LoadWindow"; }
    void OpenSelectSaveLevelWindow(EFileType type, bool flag) override
    {
        calls << QString("SaveWindow %1 %2").arg(int(type)).arg(flag ? "true" : "false");
    }
    void OpenSelectSaveLevelWindow(EFileType type, TTaString<char> level) override
    {
        calls << QString("SaveWindow %1 %2").arg(int(type)).arg(QString::fromUtf8(level.GetText()));
    }
    void OpenProjectSelectionWindow() override { calls << "ProjectWindow"; }
    void SetViewFront() override { calls << "ViewFront"; }
    void SetViewTop() override { calls << "ViewTop"; }
    void SetViewLeft() override { calls << "ViewLeft"; }
    void OpenPluginsPropertiesWindow() override { calls << "PluginsWindow"; }
    void OpenPrefabSelectionWindow() override { calls << "PrefabChooser"; }
};

// The main window drives the recording interface until the scope ends.
class CScopedRecordingInterface
{
public:
    CScopedRecordingInterface() { QTaMainWindow::GetInstance()->SetEditorInterface(&editor); }
    ~CScopedRecordingInterface() { QTaMainWindow::GetInstance()->SetEditorInterface(nullptr); }
    CScopedRecordingInterface(const CScopedRecordingInterface&) = delete;
    CScopedRecordingInterface& operator=(const CScopedRecordingInterface&) = delete;
    CRecordingEditorInterface editor;
};

// Answers the next message boxes in turn with the buttons given, noting each
// box's title.
inline void AnswerBoxes(std::vector<QMessageBox::StandardButton> answers, QStringList* titles)
{
    if (answers.empty())
        return;
    OnNextModal([answers, titles](QWidget* modal) {
        QMessageBox* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
        {
            modal->close();
            return;
        }
        titles->append(box->windowTitle());
        std::vector<QMessageBox::StandardButton> rest(answers.begin() + 1, answers.end());
        AnswerBoxes(rest, titles);
        QAbstractButton* button = box->button(answers.front());
        if (button)
            button->click();
        else
            box->reject();
    });
}

} // namespace ta_editor_test
