#pragma once

#include <QJsonValue>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <functional>

// What the creation callback of the attention dialog receives: a button, or a login edit.
enum TTipoProcessoAtencao { tpaMensagem, tpaLoginIntranet };

// An event handler that is a closure rather than a method, so a caller in another library can
// attach behaviour to a control it did not create.
using TNotifyEventZYR = std::function<void(QObject *sender)>;
using TOnComponentCreate = std::function<void(TTipoProcessoAtencao tipo, QWidget *componente)>;

// A push button whose click runs OnClick.
class TButton_Unificado : public QPushButton
{
    Q_OBJECT
public:
    explicit TButton_Unificado(QWidget *parent = nullptr);
    TNotifyEventZYR OnClick;
};

// A line edit whose every change of text runs OnChange.
class TEdit_Unificado : public QLineEdit
{
    Q_OBJECT
public:
    explicit TEdit_Unificado(QWidget *parent = nullptr);
    TNotifyEventZYR OnChange;
};

// Parameter objects for forms opened through the form loader's SetListaObj.
class TParametroJSON : public QObject
{
    Q_OBJECT
public:
    explicit TParametroJSON(QJsonValue valor, QObject *parent = nullptr) : QObject(parent), Valor(std::move(valor)) {}
    QJsonValue Valor;
};

class TParametroOnComponentCreate : public QObject
{
    Q_OBJECT
public:
    explicit TParametroOnComponentCreate(TOnComponentCreate callback, QObject *parent = nullptr)
        : QObject(parent), Callback(std::move(callback))
    {
    }
    TOnComponentCreate Callback;
};
