// Helpers of the editor's offscreen tests.
#pragma once

#include <gtest/gtest.h>

#include "core/TaLocaleTestSupport.h"
#include "support/TaTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QResource>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ta_editor_test
{

// How long a modal window may stay open after its answer before the test
// fails and closes it: the shared wait limit.
constexpr int kModalAnswerLimitMs = ta_test_support::kTestWaitLimitMs;

// The answers of OnNextModal, waiting or done.
inline std::vector<QPointer<QTimer>>& ModalAnswers()
{
    static std::vector<QPointer<QTimer>> answers;
    return answers;
}

// At the end of every test, drops the answers still waiting for their window
// and fails the test for them: an answer must not outlive its test (it would
// meet a later test's window, with references to this test's gone locals).
class CModalAnswerCheck : public ::testing::EmptyTestEventListener
{
public:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        int waiting = 0;
        for (QPointer<QTimer>& answer : ModalAnswers())
        {
            if (answer && answer->isActive())
                ++waiting;
            delete answer.data();
        }
        ModalAnswers().clear();
        if (waiting > 0)
        {
            ADD_FAILURE() << waiting << " answer(s) to a modal window still waiting at the end of the test: "
                             "the window never opened";
        }
    }
};

// Runs `act` once on the next modal window that opens (a message box, a
// wizard, a file dialog), from inside its own event loop. A modal already
// open when this is called is not the next one (an answer that arranges the
// one after it must not be handed its own window again). A window still open
// kModalAnswerLimitMs after `act` fails the test and is closed, so that a
// lost answer ends in a clear failure, not in a hang inside its event loop.
// An answer still waiting when the test ends fails it (CModalAnswerCheck).
inline void OnNextModal(std::function<void(QWidget*)> act)
{
    QTimer* timer = new QTimer;
    ModalAnswers().emplace_back(timer);
    timer->setInterval(10);
    QPointer<QWidget> current = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, act, current]() mutable {
        if (current && !current->isVisible())
            current = nullptr;  // closed: a window shown again later is new
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == current)
            return;
        timer->stop();
        timer->deleteLater();
        // The watch goes with the window, and ends when a dialog finishes.
        QTimer* watch = new QTimer(modal);
        watch->setSingleShot(true);
        if (QDialog* dialog = qobject_cast<QDialog*>(modal))
            QObject::connect(dialog, &QDialog::finished, watch, &QObject::deleteLater);
        QPointer<QWidget> answered = modal;
        QObject::connect(watch, &QTimer::timeout, [answered] {
            if (!answered || !answered->isVisible())
                return;
            ADD_FAILURE() << "The modal " << answered->metaObject()->className() << " \""
                          << answered->windowTitle().toStdString() << "\" was still open "
                          << kModalAnswerLimitMs / 1000 << " s after it was answered; closing it";
            if (QDialog* dialog = qobject_cast<QDialog*>(answered.data()))
                dialog->reject();
            else
                answered->close();
        });
        watch->start(kModalAnswerLimitMs);
        act(modal);
    });
    timer->start();
}

// Writes the bytes to the path, making its folder.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The bytes of the file, empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers an open file dialog with the path (a file or a folder), as typed
// into its name field, and accepts it. The dialog's file list fills in on a
// worker thread: until it has seen the folder, accepting may answer with a
// message box, or the list's own selection may stand in for the typed name,
// and the dialog stays open. So any such box is closed and the answer given
// again every 20 ms until the dialog has closed. The name is typed because the
// dialog may already be active with its name field focused, and selectFile()
// leaves a focused name field as it is, where accepting does nothing at all.
inline void ChooseInFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, dialog->findChild<QLineEdit*>("fileNameEdit"));
    dialog->setDirectory(QFileInfo(path).path());
    const auto choose = [path](QFileDialog* open) {
        open->selectFile(path);
        open->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        static_cast<QDialog*>(open)->accept();
    };
    QTimer* retry = new QTimer(dialog);  // goes with the dialog
    retry->setInterval(20);
    QPointer<QFileDialog> open(dialog);
    QObject::connect(retry, &QTimer::timeout, [retry, open, choose] {
        QWidget* active = QApplication::activeModalWidget();
        if (open && active && active != open)
        {
            if (QDialog* box = qobject_cast<QDialog*>(active))
                box->reject();
            return;
        }
        if (!open || !open->isVisible())
        {
            retry->stop();
            return;
        }
        choose(open);
    });
    retry->start();
    choose(dialog);
}

// The editor's compiled resources (":/gui/...", ":/icon/...") from the
// built program's folder, registered once for the whole run.
inline void RegisterEditorResources()
{
    static const bool registered = QResource::registerResource(TA_EDITOR_BIN_DIR "/gui/Editor.rcc", QString());
    ASSERT_TRUE(registered) << TA_EDITOR_BIN_DIR "/gui/Editor.rcc";
}

// With `comma` true, the process and Qt's default locale use a decimal comma
// (German) until the scope ends; with false, nothing changes.
class CScopedEditorLocale
{
public:
    explicit CScopedEditorLocale(bool comma)
    {
        if (!comma)
            return;
        m_comma = std::make_unique<ta_locale_test::CScopedCommaLocale>();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CScopedEditorLocale() { QLocale::setDefault(m_previous); }
    CScopedEditorLocale(const CScopedEditorLocale&) = delete;
    CScopedEditorLocale& operator=(const CScopedEditorLocale&) = delete;
    // False when a comma locale was asked for and none could be set.
    bool IsActive() const { return !m_comma || m_comma->IsActive(); }

private:
    const QLocale m_previous;
    std::unique_ptr<ta_locale_test::CScopedCommaLocale> m_comma;
};

}  // namespace ta_editor_test
