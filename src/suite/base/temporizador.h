#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

// The activity timer: records the user's actions on screens and measures the idle time between
// them against the installation's waiting time.
class TClassTemporizador : public QObject
{
    Q_OBJECT
public:
    struct Acao
    {
        QDateTime momento;
        QString tela;
        qint64 ociosoSegundos = 0; // idle time that ended with this action
    };

    explicit TClassTemporizador(QObject *owner = nullptr);

    // Waiting time in minutes from the installation's parameters (10 when not set).
    void CarregaTempoEspera();
    int TempoEspera() const { return m_tempoEsperaMin; }

    void SetAction(QWidget *tela);
    void IniciaTempo(QWidget *tela);
    void ReiniciaTempoOcioso(QWidget *tela = nullptr);
    // Closes the current idle span into the action list.
    void FimActions(QWidget *tela);

    QDateTime Inicio() const { return m_inicio; }
    qint64 TempoOciosoSegundos() const;
    bool Excedeu() const { return TempoOciosoSegundos() > qint64(m_tempoEsperaMin) * 60; }
    QList<Acao> Acoes() const { return m_acoes; }

    // The logged-in user belongs to the timer team (user codes listed in the parameters).
    static bool ehEquipeTemporizador();
    // The justification screen ("TfrJustificativaTemporizador") is open.
    static bool TelaJustificativaAberta();

private:
    void registra(QWidget *tela);

    int m_tempoEsperaMin = 10;
    QDateTime m_inicio;
    QList<Acao> m_acoes;
};
