#pragma once

#include "componentesunificados.h"
#include "parametrosatencao.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <optional>

class QLabel;

// The general "ATENÇÃO" dialog module libraries open by class name with a parameter object and
// a creation callback. Its result is the 1-based number of the pressed button.
class TfrProcessoAtencao : public QDialog
{
    Q_OBJECT
public:
    static constexpr char Classe[] = "TfrProcessoAtencao";
    // Registers the class with the suite's class registry (once).
    static void Registra();

    explicit TfrProcessoAtencao(QWidget *parent = nullptr);

    // The form loader's entry: (TParametroJSON, TParametroOnComponentCreate).
    Q_INVOKABLE void SetListaObj(const QObjectList &prListaObj);

    // Why the dialog stopped without building its controls; empty when it did not.
    QString Erro() const { return m_erro; }

    QLabel *FHeader = nullptr;
    QList<QLabel *> FLinhas;
    QList<TButton_Unificado *> FButtons;
    QList<TNotifyEventZYR> FButtonsOnClick;
    std::optional<QJsonValue> FObjParams;
    TOnComponentCreate FOnComponentCreate;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void internalPaintButtons(const TParametrosAtencao &p, int &T);
    void internalPaintLogin(int &T);
    void onButtonClick(QObject *sender);
    QLabel *rotuloEmBranco(int &T);
    void para(const QString &mensagem);
    // Sets the client width; the heading and the lines follow it.
    void alarga(int largura);

    bool m_montado = false;
    int m_larguraInicial = 1347;
    QString m_erro;
};
