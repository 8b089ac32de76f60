#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

// Where the notifications drop-down gets its answers: the module libraries, the component package,
// the TTHREAD flags of the office database and the application server. Each member may raise;
// the poller keeps the previous answer then. Tests replace single members.
struct TFontesNotificacao
{
    std::function<bool()> getTarefasUsuario;
    std::function<bool()> getTarefasWeb;
    std::function<QString()> getNotasUnara;
    std::function<QString()> getNotasUnaraDirect;
    std::function<bool()> getPossuiAuditorFolha;
    std::function<bool()> getTarefasAutomaticas;
    std::function<bool()> getProcessosQuilda;
    std::function<bool()> GetArquivosImpTirso;
    std::function<bool()> GetArquivosTirsoErros;
    std::function<bool()> GetPreviaRescTirsoErro;
    std::function<bool()> GetDepreciaFaltanteProc;
    std::function<bool()> GetEventoseSocialProc;
    std::function<int()> getPossuiCertificadosVencendoOuVencidos;
    std::function<bool()> getPossuiDCTFWEBNaoIntegrada;
    std::function<int()> GetParcelasTributosAtrasadas;
    std::function<int()> GetOmieLancProntos;
    std::function<bool()> GetExportacoesDashboard;
    std::function<bool()> GetEmailFinanceiroVencendo;
    std::function<bool()> GetEvtErroReinf;
    std::function<QString()> getPendenciaConfiguracaoRegionalKelmo;
    std::function<bool()> GetTemNovaVersao;
    // This computer's code in the SPED validation schedule; 0 or less when it has none.
    std::function<int()> GetCodigoMicro;
    // BDVALORINT of a TTHREAD row; a missing row is 0.
    std::function<int(const QString &chave)> valorThread;
    // BDPRECISAABRIRTELA of the computer's row of the SPED validation schedule.
    std::function<bool(int codigoMicro)> precisaAbrirTelaSped;
    // Empty while the push service runs.
    std::function<QString()> getPushMessage;
    std::function<bool()> getPushRodando;

    // The content checks run every two minutes. Until they exist they answer false.
    std::function<bool()> verificaAtendimentoWeb; // found a new interaction
    std::function<void()> verificaSolicitacoesLiberadas;
    std::function<bool()> verificaPalestraAoVivo; // showed a toast
    std::function<void()> verificaInformativos;
    // The database reads behind one content check (by its name), prepared on the UI thread and run
    // on any thread; empty when it has none. conteudoLido hands a round's reads to the checks
    // while its answers are applied (null afterwards).
    std::function<std::function<QVariant()>(const QString &verificacao)> leituraConteudo;
    std::function<void(const QHash<QString, QVariant> *lidas)> conteudoLido;

    // The production wiring.
    static TFontesNotificacao Padrao();
};
