#include "inatividade.h"

#include "atividade.h"
#include "classregistry.h"
#include "controlenomesistema.h"
#include "dsconnection.h"
#include "gravalognomeado.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "saida.h"

#include <algorithm>
#include <limits>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QTimer>

namespace {

TSaidaVigia saidaPadrao()
{
    return [](int code, const QString &reason) { TSaidaKelmo::Encerrar(code, reason); };
}

// Whole minutes from one moment to a later one; an invalid start lies infinitely far back.
qint64 minutosInteiros(const QDateTime &de, const QDateTime &ate)
{
    return de.isValid() ? de.secsTo(ate) / 60 : std::numeric_limits<qint64>::max();
}

// Registered screens of the suite may share one C++ class; their objectName is the form's
// instance name ("frX" for class "TfrX"), which identifies them as well.
bool ehInstanciaDe(const QWidget *janela, const QString &classe)
{
    if (janela->inherits(classe.toLatin1().constData()))
        return true;
    const QString nome = janela->objectName();
    return !nome.isEmpty() && classe.compare(QLatin1Char('T') + nome, Qt::CaseInsensitive) == 0;
}

QWidget *conteudo(QMdiSubWindow *sub)
{
    return sub->widget() ? sub->widget() : sub;
}

} // namespace

TVigiaInatividade::TVigiaInatividade(QMdiArea *mdi) : QObject(mdi), m_mdi(mdi), m_saida(saidaPadrao()) {}

const QStringList &TVigiaInatividade::ClassesProcesso()
{
    static const QStringList classes{
        QStringLiteral("TfrImportacaoConcorrentes"),
        QStringLiteral("TfrProcessoAuditoreSocial"),
        QStringLiteral("TfrIntegracao_Padrao"),
        QStringLiteral("TfrOrganizaDadosDownloadESocial"),
        QStringLiteral("TfrImportacaoDownloadEsocial"),
        QStringLiteral("TImportacao_EmpresaDataIniFim_Unara_MGR"),
        QStringLiteral("TfrFiltroImportacaoUnara"),
        QStringLiteral("TfrProcessoComplementoDadosCargaNFe"),
        QStringLiteral("TfrFiltroImportacao_Padrao_ZYR"),
    };
    return classes;
}

bool TVigiaInatividade::EhJanelaProcesso(const QWidget *janela)
{
    return std::any_of(ClassesProcesso().cbegin(), ClassesProcesso().cend(), [janela](const QString &classe) {
        return TClassesKelmoBase::GetClass(classe, false).has_value() && ehInstanciaDe(janela, classe);
    });
}

bool TVigiaInatividade::HorarioNoturno(const QDateTime &momento)
{
    const int hora = momento.time().hour();
    return hora < 6 || hora >= 18;
}

QString TVigiaInatividade::NomeLog()
{
    QString usuario = qEnvironmentVariable("USER");
    if (usuario.isEmpty())
        usuario = qEnvironmentVariable("LOGNAME");
    return QStringLiteral("TimerInatividade_") + usuario;
}

QString TVigiaInatividade::GetCheckSumUltimaAcao()
{
    if (!m_mdi)
        return QStringLiteral("0_");
    QList<QMdiSubWindow *> janelas = m_mdi->subWindowList(QMdiArea::StackingOrder);
    std::reverse(janelas.begin(), janelas.end());

    QString soma = QString::number(janelas.size()) + QLatin1Char('_');
    for (QMdiSubWindow *sub : std::as_const(janelas)) {
        const QWidget *janela = conteudo(sub);
        soma += janela->windowTitle();
        if (EhJanelaProcesso(janela)) {
            soma += QString::number(QRandomGenerator::global()->bounded(2147483647));
            anotaTelaAberta(janela->windowTitle());
        }
    }
    return soma;
}

void TVigiaInatividade::anotaTelaAberta(const QString &caption)
{
    const QDateTime agora = TKelmoClock::now();
    if (!HorarioNoturno(agora) || minutosInteiros(FDataUltimoLogTelasAbertas, agora) <= MinutosEntreLogs)
        return;
    FDataUltimoLogTelasAbertas = agora;
    TGravaLogNomeado::setLog(NomeLog(), QStringLiteral("Tela aberta: ") + caption, 7);
}

void TVigiaInatividade::TimerCheckCloseInatividadeTimer()
{
    if (FCheckSumUltimaAcao.isEmpty())
        FCheckSumUltimaAcao = GetCheckSumUltimaAcao();
    if (GetCheckSumUltimaAcao() != FCheckSumUltimaAcao || !FDataHoraUltimaAcao.isValid()) {
        FDataHoraUltimaAcao = TKelmoClock::now();
        FCheckSumUltimaAcao = GetCheckSumUltimaAcao();
    }

    const QDateTime agora = TKelmoClock::now();
    if (!HorarioNoturno(agora) || !FDataHoraUltimaAcao.isValid())
        return;
    if (minutosInteiros(FDataHoraUltimaAcao, agora) >= MinutosOcioso)
        m_saida(11, TControleNomeSistema::getTextoSubstituindoSistema(
                        QLatin1String(TControleNomeSistema::C_KELMO) +
                        QStringLiteral(" aberto a mais de duas horas sem atividade")));
}

TVigiaServidor::TVigiaServidor(QObject *parent) : QObject(parent), m_saida(saidaPadrao()) {}

void TVigiaServidor::TimerCheckCloseTimer(QTimer *timer)
{
    try {
        timer->stop();
        {
            TZYRMetodosClient cliente(dmZYRConnection().GetConexao());
            cliente.GetServerDateTime();
        }
        timer->start();
    } catch (const Exception &e) {
        m_saida(12, e.Message());
    } catch (const std::exception &e) {
        m_saida(12, QString::fromLocal8Bit(e.what()));
    }
}

void TVigiaServidor::AtivaTimerClose(QTimer *timer)
{
    timer->setInterval(IntervaloAtivadoMs);
    timer->start();
}
