// The three small settings widgets of the main window's settings pop-up: the
// grid's placement, size and subdivisions, the snap steps, and the ruler-snap
// threshold. They show the editor settings (UpdateWidget) and store a field's
// value in them at every edit, without confirmation; an empty field stores 0.
// The grid and ruler fields take digits only and are read as integers; the
// snap steps are decimal numbers ("0.5"), read in the C locale, and text that
// is no number stores 0. Values are shown with six significant digits (2.5
// shows as "2.5"), the same in every locale. GUI thread only.
#pragma once

#include <QWidget>

#include <memory>

class Ui_GridOptionWidget;
class Ui_SnapOptionWidget;
class Ui_SnapRulerSettingsWidget;

class QTaGridOptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaGridOptionWidget(QWidget* parent = nullptr);
    ~QTaGridOptionWidget() override;
    // Builds the form "GridOptionWidget" and gives the line edits their validators.
    void Initialize();
    void UpdateWidget();

public Q_SLOTS:
    void on_lineEditX_textEdited(const QString& text);
    void on_lineEditY_textEdited(const QString& text);
    void on_lineEditZ_textEdited(const QString& text);
    void on_lineEditWidth_textEdited(const QString& text);
    void on_lineEditHeight_textEdited(const QString& text);
    void on_lineEditXAxis_textEdited(const QString& text);
    void on_lineEditYAxis_textEdited(const QString& text);

private:
    std::unique_ptr<Ui_GridOptionWidget> m_pForm;
};

class QTaSnapOptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaSnapOptionWidget(QWidget* parent = nullptr);
    ~QTaSnapOptionWidget() override;
    // Builds the form "SnapOptionWidget"; its fields carry no pattern.
    void Initialize();
    void UpdateWidget();

public Q_SLOTS:
    void on_lineEditSnapX_textEdited(const QString& text);
    void on_lineEditSnapY_textEdited(const QString& text);
    void on_lineEditSnapZ_textEdited(const QString& text);

private:
    std::unique_ptr<Ui_SnapOptionWidget> m_pForm;
};

class QTaSnapRulerSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaSnapRulerSettingsWidget(QWidget* parent = nullptr);
    ~QTaSnapRulerSettingsWidget() override;
    // Builds the form "SnapRulerSettingsWidget" and gives its field a validator.
    void Initialize();
    void UpdateWidget();

public Q_SLOTS:
    void on_lineEditStepRuler_textEdited(const QString& text);

private:
    std::unique_ptr<Ui_SnapRulerSettingsWidget> m_pForm;
};
