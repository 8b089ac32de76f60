#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <QObject>
#include <QString>
#include <QVariant>

// Runs the main window's periodic reads (database queries, server calls) on a thread of its own,
// with the thread's own database connection, so that a slow network never holds the UI. Reads run
// one after another in the order given; each result comes back to the UI thread in that order.
class TLeitorSegundoPlano : public QObject
{
    Q_OBJECT
public:
    // Runs on the worker; may raise, the error text is handed on.
    using Leitura = std::function<QVariant()>;
    // Runs on the UI thread with the read's value, or a non-null error text when it raised.
    using Aplica = std::function<void(const QVariant &valor, const QString &erro)>;

    explicit TLeitorSegundoPlano(QObject *parent = nullptr);
    // Waits a bounded time for a running read, then leaves it to finish alone; its result is dropped.
    ~TLeitorSegundoPlano() override;

    void executa(Leitura leitura, Aplica aplica);
    // Reads handed over and not applied yet.
    int pendentes() const { return int(m_aplicacoes.size()); }
    // How long the destructor waits for a read in progress.
    static constexpr std::chrono::milliseconds EsperaAoEncerrar{3000};

private:
    struct Estado;
    void entrega(quint64 id, const QVariant &valor, const QString &erro);

    std::shared_ptr<Estado> m_estado;
    std::deque<std::pair<quint64, Aplica>> m_aplicacoes;
    quint64 m_proximo = 1;
};
