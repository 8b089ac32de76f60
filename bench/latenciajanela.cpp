// Loaded into the shell bench_rodadas starts (LD_PRELOAD), never shipped: once the session has
// started and settled, a 1 ms timer on the UI thread measures how late the event loop runs it
// while someone types into a field (a key every 150 ms), for KELMO_BENCH_LATENCIA seconds. Then
// one line "LATENCIA max=<ms> p99=<ms> n=<samples> longas=<stalls over 50 ms>" and the longest
// stalls with the second they happened, and the process ends.
#include "benchlinha.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

bool g_sessaoIniciada = false;
QtMessageHandler g_anterior = nullptr;

class Sonda : public QObject
{
public:
    explicit Sonda(int segundos) : m_segundos(segundos) {}

    void aguardaSessao()
    {
        if (!g_sessaoIniciada) {
            QTimer::singleShot(200, this, [this] { aguardaSessao(); });
            return;
        }
        // The first polls after login settle first.
        QTimer::singleShot(10000, this, [this] { comeca(); });
    }

private:
    void comeca()
    {
        m_campo = new QLineEdit;
        m_campo->setObjectName(QStringLiteral("campoDaSonda"));
        m_campo->show();
        m_relogio.start();
        m_ultimo = m_relogio.nsecsElapsed();
        m_sonda.setTimerType(Qt::PreciseTimer);
        connect(&m_sonda, &QTimer::timeout, this, [this] { mede(); });
        m_sonda.start(1);
        connect(&m_teclas, &QTimer::timeout, this, [this] { tecla(); });
        m_teclas.start(150);
        std::printf("LATENCIA começou\n");
        std::fflush(stdout);
        QTimer::singleShot(m_segundos * 1000, this, [this] { termina(); });
    }
    void mede()
    {
        const qint64 agora = m_relogio.nsecsElapsed();
        const double atraso = qMax(0.0, double(agora - m_ultimo) / 1e6 - 1.0);
        m_ultimo = agora;
        m_atrasos.push_back(atraso);
        if (atraso > 50)
            m_longas.push_back({double(agora) / 1e9, atraso});
    }
    void tecla()
    {
        // Through the event queue, as a key from the window system comes.
        const int k = Qt::Key_A + int(m_teclasEnviadas++ % 26);
        QCoreApplication::postEvent(m_campo, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(k + 32))));
        QCoreApplication::postEvent(m_campo, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier));
        if (m_campo->text().size() > 200)
            m_campo->clear();
    }
    void termina()
    {
        m_sonda.stop();
        m_teclas.stop();
        const double maximo = m_atrasos.empty() ? 0 : *std::max_element(m_atrasos.begin(), m_atrasos.end());
        std::printf("LATENCIA max=%.3f p99=%.3f n=%zu longas=%zu\n", maximo, benchlinha::percentil(m_atrasos, 0.99),
                    m_atrasos.size(), m_longas.size());
        std::sort(m_longas.begin(), m_longas.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
        for (size_t i = 0; i < std::min<size_t>(10, m_longas.size()); ++i)
            std::printf("LATENCIA longa %.1f ms aos %.1f s\n", m_longas[i].second, m_longas[i].first);
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(0);
    }

    int m_segundos;
    QLineEdit *m_campo = nullptr;
    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
    QTimer m_sonda, m_teclas;
    quint64 m_teclasEnviadas = 0;
    std::vector<double> m_atrasos;
    std::vector<std::pair<double, double>> m_longas; // second, ms
};

void observaLog(QtMsgType tipo, const QMessageLogContext &contexto, const QString &texto)
{
    if (texto.startsWith(QStringLiteral("Sessão iniciada")))
        g_sessaoIniciada = true;
    if (g_anterior)
        g_anterior(tipo, contexto, texto);
}

void iniciaSonda()
{
    const int segundos = qEnvironmentVariableIntValue("KELMO_BENCH_LATENCIA");
    if (segundos <= 0 || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    g_anterior = qInstallMessageHandler(observaLog);
    auto *s = new Sonda(segundos);
    QMetaObject::invokeMethod(s, &Sonda::aguardaSessao, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(iniciaSonda)
