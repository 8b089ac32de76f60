#pragma once

#include <QWidget>

// The host's splash: the shell finds the gauge "gBarraProgresso" and the picture "imFundo" by name.
class TfrSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfrSplash(QWidget *parent = nullptr);
};
