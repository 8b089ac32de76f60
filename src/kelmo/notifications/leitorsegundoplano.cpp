/*
 * Runs queued reads on one worker thread and hands each result back to the owner's thread. executa
 * records the apply step on the UI side, then queues the read under the shared Estado's mutex,
 * starting the thread on first use. The worker's roda loop runs reads in order and posts each
 * result back with a queued call, and entrega applies it only when its id is the oldest still
 * pending. The thread's lambda co-owns Estado through a shared pointer, so a detached thread keeps
 * its state alive until it ends.
 */
#include "leitorsegundoplano.h"

#include "conexaobanco.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <QMetaObject>
#include <thread>

struct TLeitorSegundoPlano::Estado
{
    std::mutex mutex;
    std::condition_variable mudou;
    std::deque<std::pair<quint64, Leitura>> fila;
    // The UI-side owner; cleared (under the mutex) before it goes, so no result reaches a freed one.
    TLeitorSegundoPlano *dono = nullptr;
    bool parar = false;
    bool terminou = false;
    std::thread fio;

    void roda()
    {
        for (;;) {
            std::pair<quint64, Leitura> trabalho;
            {
                std::unique_lock lock(mutex);
                // Wakes on a new read or on a stop request; a stop wins even while reads are still
                // queued, and those are never run.
                mudou.wait(lock, [this] { return parar || !fila.empty(); });
                if (parar)
                    break;
                trabalho = std::move(fila.front());
                fila.pop_front();
            }
            QVariant valor;
            QString erro;
            try {
                valor = trabalho.second();
            } catch (const std::exception &e) {
                erro = QString::fromUtf8(e.what());
            } catch (...) {
                erro = QStringLiteral("erro desconhecido");
            }
            if (erro.isNull() && !valor.isValid())
                valor = QVariant(QMetaType::fromType<bool>()); // an answer, even an empty one
            // Held while posting, so the destructor cannot clear dono between the check and the
            // queued call; the lambda captures the pointer by value.
            std::lock_guard lock(mutex);
            if (dono)
                QMetaObject::invokeMethod(
                    dono, [d = dono, id = trabalho.first, valor, erro] { d->entrega(id, valor, erro); },
                    Qt::QueuedConnection);
        }
        try {
            // The thread's own database connection is closed on this thread; any failure is
            // swallowed so terminou is still set and the destructor can join.
            TConexaoBanco::closeThreadConnection();
        } catch (...) {
        }
        std::lock_guard lock(mutex);
        terminou = true;
        mudou.notify_all();
    }
};

TLeitorSegundoPlano::TLeitorSegundoPlano(QObject *parent)
    : QObject(parent), m_estado(std::make_shared<Estado>())
{
    m_estado->dono = this;
}

TLeitorSegundoPlano::~TLeitorSegundoPlano()
{
    std::unique_lock lock(m_estado->mutex);
    m_estado->dono = nullptr;
    m_estado->parar = true;
    m_estado->fila.clear();
    m_estado->mudou.notify_all();
    // No read was ever queued, so there is no thread to wait for.
    if (!m_estado->fio.joinable())
        return;
    // The worker sets terminou and notifies under this same mutex, so the wait either sees it or
    // gives up after EsperaAoEncerrar.
    const bool terminou =
        m_estado->mudou.wait_for(lock, EsperaAoEncerrar, [this] { return m_estado->terminou; });
    lock.unlock();
    // A read stuck on a server that stopped answering keeps its own state alive and ends alone.
    if (terminou)
        m_estado->fio.join();
    else
        m_estado->fio.detach();
}

void TLeitorSegundoPlano::executa(Leitura leitura, Aplica aplica)
{
    // Ids rise from 1, and m_aplicacoes is filled in the same order as the worker's queue, which
    // entrega relies on.
    const quint64 id = m_proximo++;
    m_aplicacoes.emplace_back(id, std::move(aplica));
    std::lock_guard lock(m_estado->mutex);
    // The thread starts lazily with the first read; it stays joinable until the destructor, so it
    // is started only once.
    if (!m_estado->fio.joinable())
        m_estado->fio = std::thread([estado = m_estado] { estado->roda(); });
    m_estado->fila.emplace_back(id, std::move(leitura));
    m_estado->mudou.notify_all();
}

void TLeitorSegundoPlano::entrega(quint64 id, const QVariant &valor, const QString &erro)
{
    // Only the oldest pending id is accepted; a result with no pending entry or another id is
    // ignored.
    if (m_aplicacoes.empty() || m_aplicacoes.front().first != id)
        return;
    const Aplica aplica = std::move(m_aplicacoes.front().second);
    m_aplicacoes.pop_front();
    if (aplica)
        aplica(valor, erro);
}
