#include "componentesunificados.h"

TButton_Unificado::TButton_Unificado(QWidget *parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        // The handler may replace itself or close the form; run a copy.
        if (const TNotifyEventZYR handler = OnClick)
            handler(this);
    });
}

TEdit_Unificado::TEdit_Unificado(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (const TNotifyEventZYR handler = OnChange)
            handler(this);
    });
}
