// Loaded into the real shell (LD_PRELOAD) to fail on command, as a faulty module would.
// KELMO_TESTE_FALHA="<when>|<what>|<message>":
//   when: splash (the splash's first paint, before the main window exists) or sessao (the
//         session has started);
//   what: excecao (raises the message), socket (a method call to a closed port), segv (a real
//         invalid write), duas (an access violation, and another as its questionnaire shows).
// KELMO_TESTE_RELOGIO=1: when a real message box shows, prints the forced-close timer's interval
// and whether it runs ("TimerCheckClose 20000 ativo"), then presses the box's default button.
#include "dsconnection.h"
#include "exception.h"
#include "metodos.h"

#include <QApplication>
#include <QEvent>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>
#include <QWidget>

namespace {
QStringList comando()
{
    return qEnvironmentVariable("KELMO_TESTE_FALHA").split(QLatin1Char('|'));
}

const QString kViolacao =
    QStringLiteral("Access violation at address 00007F3A in module 'LibFiscal.so'. Read of address 00000000");

class TFalhaSobComando : public QObject
{
    Q_OBJECT
public:
    TFalhaSobComando() : c(comando()) { qApp->installEventFilter(this); }

    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The main window's first event, while it is being built: its session start comes later.
        if (c.value(0) == QLatin1String("sessao") && !m_ligado && o->objectName() == QLatin1String("frKelmo")) {
            m_ligado = true;
            // Queued: the exception leaves a delivered event, as any screen's would.
            connect(o, SIGNAL(sessaoIniciada()), this, SLOT(dispara()), Qt::QueuedConnection);
        }
        if (c.value(0) == QLatin1String("splash") && !m_feito && e->type() == QEvent::Paint &&
            o->objectName() == QLatin1String("frSplash")) {
            m_feito = true;
            throw Exception(c.value(2));
        }
        if (c.value(1) == QLatin1String("duas") && e->type() == QEvent::Show &&
            o->objectName() == QLatin1String("frMonitoraErros") && !m_segunda) {
            m_segunda = true;
            throw EAccessViolation(QStringLiteral("Access violation at address 0000BEEF. Write of address 00000000"));
        }
        if (m_relogio && e->type() == QEvent::Show && o->inherits("QMessageBox")) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *t = w->objectName() == QLatin1String("frKelmo")
                                  ? w->findChild<QTimer *>(QStringLiteral("TimerCheckClose"))
                                  : nullptr)
                    std::fprintf(stderr, "TimerCheckClose %d %s\n", t->interval(), t->isActive() ? "ativo" : "parado");
            QMetaObject::invokeMethod(o, "accept", Qt::QueuedConnection);
        }
        return false;
    }

public slots:
    void dispara()
    {
        const QString tipo = c.value(1);
        if (tipo == QLatin1String("excecao"))
            throw Exception(c.value(2));
        if (tipo == QLatin1String("duas"))
            throw EAccessViolation(kViolacao);
        if (tipo == QLatin1String("segv"))
            *static_cast<volatile int *>(nullptr) = 13;
        if (tipo == QLatin1String("socket")) {
            QTcpServer fechado;
            fechado.listen(QHostAddress::LocalHost);
            const quint16 porta = fechado.serverPort();
            fechado.close();
            dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:%1").arg(porta));
            TZYRMetodosClient(dmZYRConnection().GetConexao()).GetServerDateTime();
        }
    }

private:
    const QStringList c;
    const bool m_relogio = qEnvironmentVariable("KELMO_TESTE_RELOGIO") == QLatin1String("1");
    bool m_ligado = false;
    bool m_feito = false;
    bool m_segunda = false;
};

void instala()
{
    if (!qEnvironmentVariableIsEmpty("KELMO_TESTE_FALHA") && qobject_cast<QApplication *>(qApp))
        new TFalhaSobComando;
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(instala)

#include "falha_modulo.moc"
