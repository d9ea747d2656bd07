// The property widgets: a container of property rows and the editors one row
// holds. Narrow for now: what the plug-in properties panel reads of them (a
// line edit's text, a check box's state, a colour, a combo box's text).
#pragma once

#include "math/TaColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

class QTaPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTaPropertyWidget(QWidget* parent) : QWidget(parent) {}
    // The row height and the spacing of its rows.
    void Initialize(int rowHeight, int spacing)
    {
        m_rowHeight = rowHeight;
        m_spacing = spacing;
    }

private:
    int m_rowHeight = 0;
    int m_spacing = 0;
};

class QTaPropertyLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit QTaPropertyLineEdit(QWidget* parent) : QLineEdit(parent) {}
};

// Partially checked stands for "values differ".
class QTaPropertyCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit QTaPropertyCheckBox(QWidget* parent) : QCheckBox(parent) { setTristate(true); }
};

class QTaPropertyWidgetColor : public QWidget
{
    Q_OBJECT
public:
    explicit QTaPropertyWidgetColor(QWidget* parent) : QWidget(parent) {}
    // Undefined (values differ) until a colour is set.
    bool IsUndefined() const { return m_undefined; }
    const CTaRGBA<float>& GetColor() const { return m_color; }
    void SetColor(const CTaRGBA<float>& color)
    {
        m_color = color;
        m_undefined = false;
    }

private:
    CTaRGBA<float> m_color;
    bool m_undefined = true;
};

class QTaPropertyComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QTaPropertyComboBox(QWidget* parent) : QComboBox(parent) {}
};
