#pragma once

#include <functional>
#include <memory>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMdiArea;
class QTimer;
class QWidget;
class TLeitorSegundoPlano;
class TTickDevido;

// How the watches end the process: TSaidaKelmo::Encerrar unless a test puts another in.
using TSaidaVigia = std::function<void(int code, const QString &reason)>;

// Ends a workstation left with the same windows for two hours at night. Windows of long-running
// imports count as activity: they change the checksum every time it is computed.
class TVigiaInatividade : public QObject
{
    Q_OBJECT
public:
    // Owned by the MDI area it watches.
    explicit TVigiaInatividade(QMdiArea *mdi);
    ~TVigiaInatividade() override;

    // Drives the tick from TimerCheckCloseInatividade: while nothing can change the outcome the
    // timer sleeps until the next moment that matters (the end of two idle hours, the start of the
    // night, the next log line); a screen opened, closed or renamed wakes it at the next second.
    void ligaTimer(QTimer *timer);
    // The next moment a tick has work, read from the clock; invalid when that is the next tick.
    QDateTime ProximoMomento() const;

    // Child count + "_" + each child's caption, topmost first, a process window's followed by a
    // fresh random number. At night it also notes an open process window in the text log, at
    // most once every 16 minutes.
    QString GetCheckSumUltimaAcao();
    // The one-second tick. May end the process with code 11.
    void TimerCheckCloseInatividadeTimer();

    void setSaida(TSaidaVigia saida) { m_saida = std::move(saida); }

    static constexpr int MinutosOcioso = 120;
    static constexpr int MinutosEntreLogs = 15; // a line once more than this many whole minutes passed

    // Before 06:00 or from 18:00.
    static bool HorarioNoturno(const QDateTime &momento);
    // An instance of one of the registered process-window classes.
    static bool EhJanelaProcesso(const QWidget *janela);
    static const QStringList &ClassesProcesso();
    // The text log of the open process windows: "TimerInatividade_" + the system user name.
    static QString NomeLog();

    QString FCheckSumUltimaAcao;
    QDateTime FDataUltimoLogTelasAbertas; // invalid until the first line

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void anotaTelaAberta(const QString &caption);
    bool temJanelaProcesso() const;

    QPointer<QMdiArea> m_mdi;
    TSaidaVigia m_saida;
    std::unique_ptr<TTickDevido> m_tick;
    bool m_telasMudaram = false;
};

// Ends the process as soon as the application server stops answering.
class TVigiaServidor : public QObject
{
    Q_OBJECT
public:
    explicit TVigiaServidor(QObject *parent = nullptr);
    ~TVigiaServidor() override;
    // The shell asks on a worker, so a slow answer never holds the window; the outcome is the same.
    void leEmSegundoPlano();

    // Off while the server is asked for its time, on again once it answered; any failure ends
    // the process with code 12 and the failure's message.
    void TimerCheckCloseTimer(QTimer *timer);
    // The error handler's call when an error points at the connection: check every 20 seconds.
    static void AtivaTimerClose(QTimer *timer);

    void setSaida(TSaidaVigia saida) { m_saida = std::move(saida); }

    static constexpr int IntervaloAtivadoMs = 20000;

private:
    TSaidaVigia m_saida;
    std::unique_ptr<TLeitorSegundoPlano> m_leitor;
};
