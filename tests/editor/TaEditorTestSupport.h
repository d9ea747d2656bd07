// Helpers of the editor's offscreen tests.
#pragma once

#include <gtest/gtest.h>

#include "core/TaLocaleTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QResource>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ta_editor_test
{

// Runs `act` once on the next modal window that opens (a message box, a
// wizard, a file dialog), from inside its own event loop.
inline void OnNextModal(std::function<void(QWidget*)> act)
{
    QTimer* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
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
// into its name field, and accepts it.
inline void ChooseInFileDialog(QWidget* modal, const QString& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(nullptr, dialog);
    dialog->setDirectory(QFileInfo(path).path());
    QLineEdit* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(nullptr, name);
    name->setText(path);
    static_cast<QDialog*>(dialog)->accept();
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
