// QTaProjectUpdaterWindow: runs the project updater on an outdated project
// file and shows its output; its Ok button accepts once the updater ended.
#pragma once

#include <QDialog>
#include <QProcess>

class QPushButton;
class QTaConsole;

class QTaProjectUpdaterWindow : public QDialog
{
    Q_OBJECT
public:
    QTaProjectUpdaterWindow();
    // An updater still running is stopped.
    ~QTaProjectUpdaterWindow() override;
    // The program and its arguments, started when the window is shown.
    void SetProcess(const QString& program, const QStringList& arguments);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProcess m_process;
    QTaConsole* m_pConsole = nullptr;
    QPushButton* m_pOk = nullptr;
};
