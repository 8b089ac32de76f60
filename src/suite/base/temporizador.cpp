#include "temporizador.h"

#include "kelmoclock.h"
#include "parametros.h"
#include "sessao.h"
#include "usuariomgr.h"

#include <QApplication>
#include <QWidget>

// Records the user's actions on screens as a list of idle spans. m_inicio marks when the current
// span began. registra closes that span into m_acoes with its length in seconds and then starts a
// new one. IniciaTempo and ReiniciaTempoOcioso restart the span without recording it. Excedeu
// compares the open span with the waiting time.
TClassTemporizador::TClassTemporizador(QObject *owner) : QObject(owner), m_inicio(TKelmoClock::now()) {}

void TClassTemporizador::CarregaTempoEspera()
{
    const int minutos = TParametros::Inteiro(QLatin1String(Param::TempoEsperaTemporizador));
    // A zero, negative or missing parameter gives the default of 10 minutes.
    m_tempoEsperaMin = minutos > 0 ? minutos : 10;
}

void TClassTemporizador::registra(QWidget *tela)
{
    const QDateTime agora = TKelmoClock::now();
    const QString nome = tela ? QString::fromLatin1(tela->metaObject()->className()) : QString();
    m_acoes.append({agora, nome, m_inicio.secsTo(agora)});
    m_inicio = agora;
    if (WP_EXTRAINFOMONITOR)
        WP_EXTRAINFOMONITOR->AddAcao(nome, QStringLiteral("ação"));
}

void TClassTemporizador::SetAction(QWidget *tela)
{
    registra(tela);
}

void TClassTemporizador::IniciaTempo(QWidget *)
{
    m_inicio = TKelmoClock::now();
}

void TClassTemporizador::ReiniciaTempoOcioso(QWidget *)
{
    m_inicio = TKelmoClock::now();
}

void TClassTemporizador::FimActions(QWidget *tela)
{
    registra(tela);
}

qint64 TClassTemporizador::TempoOciosoSegundos() const
{
    return m_inicio.secsTo(TKelmoClock::now());
}

bool TClassTemporizador::ehEquipeTemporizador()
{
    // With user code 0 the parameters are not read.
    if (WP_CODIGOUSUARIO == 0)
        return false;
    return TUsuarioMGR::ParseNumeros(TParametros::Texto(QLatin1String(Param::EquipeTemporizador)))
        .contains(WP_CODIGOUSUARIO);
}

bool TClassTemporizador::TelaJustificativaAberta()
{
    const auto widgets = QApplication::topLevelWidgets();
    // Only visible top-level windows count, and they are matched by object name.
    for (const QWidget *w : widgets)
        if (w->isVisible() && w->objectName() == QLatin1String("TfrJustificativaTemporizador"))
            return true;
    return false;
}
