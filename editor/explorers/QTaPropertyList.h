// QTaPropertyList: the rows of one property list -- the reflected members of
// the selected objects, or of their data sets. Narrow for now: the undo
// actions only ask it to show the live values again.
#pragma once

#include <QWidget>

class QTaPropertyList : public QWidget
{
    Q_OBJECT

public:
    explicit QTaPropertyList(QWidget* parent = nullptr) : QWidget(parent) {}
    // Reads every row's value from its objects again.
    virtual void UpdateValues() {}
};
