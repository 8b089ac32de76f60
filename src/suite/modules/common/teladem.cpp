#include "teladem.h"

#include "controlafavoritos.h"
#include "exception.h"
#include "menuitens.h"
#include "tsqlmgr.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrTelaDemo::TfrTelaDemo(const QString &caption, const QString &nomeItem, QWidget *parent)
    : TfrTelaDemo(caption, nomeClasseForm(nomeItem), TConsultaDemo::Empresas(), parent)
{
    m_nomeItem = nomeItem;
}

TfrTelaDemo::TfrTelaDemo(const QString &caption, const QString &classe, const TConsultaDemo &consulta,
                         QWidget *parent)
    : QWidget(parent), m_classe(classe), m_caption(semAceleradores(caption))
{
    QString titulo = semAceleradores(caption).trimmed();
    if (titulo.endsWith(QStringLiteral("...")))
        titulo.chop(3);
    setWindowTitle(titulo);
    setObjectName(QStringLiteral("fr") + classe.mid(3));
    resize(640, 360);

    auto *layout = new QVBoxLayout(this);
    auto *cabecalho = new QHBoxLayout;
    auto *lbTitulo = new QLabel(titulo, this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont fonte = lbTitulo->font();
    fonte.setPointSizeF(fonte.pointSizeF() * 1.5);
    fonte.setBold(true);
    lbTitulo->setFont(fonte);
    cabecalho->addWidget(lbTitulo, 1);
    m_favorito = new QToolButton(this);
    m_favorito->setObjectName(QStringLiteral("btFavorito"));
    m_favorito->setCheckable(true);
    m_favorito->setAutoRaise(true);
    m_favorito->setFont(fonte);
    cabecalho->addWidget(m_favorito);
    layout->addLayout(cabecalho);
    // The user's favourites may change elsewhere (the popup, another screen of the same class).
    connect(TControlaFavoritos::Instancia(), &TControlaFavoritos::favoritosAlterados, this,
            &TfrTelaDemo::mostraFavorito);
    connect(m_favorito, &QToolButton::clicked, this, &TfrTelaDemo::alternaFavorito);
    mostraFavorito();


    m_aviso = new QLabel(this);
    m_aviso->setObjectName(QStringLiteral("lbAviso"));
    m_aviso->setWordWrap(true);
    layout->addWidget(m_aviso);

    m_dados = new QTableWidget(this);
    m_dados->setObjectName(QStringLiteral("grDados"));
    m_dados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dados->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_dados, 1);

    carregaDados(consulta);
}

QString TfrTelaDemo::consultaDemo()
{
    return TConsultaDemo::Empresas().sql;
}

TConsultaDemo TConsultaDemo::Empresas()
{
    return {QStringLiteral("select first %1 BDCODEMP, BDNOMEMP, BDCNPJ from TEMPRESAS order by BDNOMEMP")
                .arg(TfrTelaDemo::MaxLinhas),
            {QStringLiteral("BDCODEMP"), QStringLiteral("BDNOMEMP"), QStringLiteral("BDCNPJ")},
            {QObject::tr("Código"), QObject::tr("Empresa"), QObject::tr("CNPJ")},
            QObject::tr("Tela de demonstração. Empresas do escritório:")};
}

void TfrTelaDemo::carregaDados(const TConsultaDemo &consulta)
{
    // Headers are ours: the driver hands non-ASCII column aliases back mangled.
    m_dados->setColumnCount(int(consulta.colunas.size()));
    m_dados->setHorizontalHeaderLabels(consulta.cabecalhos);
    try {
        TSQLMGR dados;
        dados.ComandoSQL(consulta.sql);
        for (; !dados.Eof(); dados.Next()) {
            const int linha = m_dados->rowCount();
            m_dados->insertRow(linha);
            for (int c = 0; c < consulta.colunas.size(); ++c)
                m_dados->setItem(linha, c, new QTableWidgetItem(dados.FN(consulta.colunas.at(c)).AsString()));
        }
        m_dados->resizeColumnsToContents();
        m_aviso->setText(consulta.aviso);
    } catch (const Exception &e) {
        mostraErro(e.Message());
    } catch (const std::exception &e) {
        mostraErro(QString::fromUtf8(e.what()));
    }
}

void TfrTelaDemo::mostraErro(const QString &mensagem)
{
    m_dados->hide();
    m_aviso->setText(tr("Não foi possível ler os dados do escritório.\n%1").arg(mensagem));
}

void TfrTelaDemo::mostraFavorito()
{
    m_favorita = TControlaFavoritos::Instancia()->EhFavorito(m_classe);
    m_favorito->setChecked(m_favorita);
    m_favorito->setText(m_favorita ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
    const QString texto = m_favorita ? tr("Remover dos favoritos") : tr("Adicionar aos favoritos");
    m_favorito->setAccessibleName(texto);
    m_favorito->setToolTip(texto);
}

void TfrTelaDemo::alternaFavorito()
{
    TControlaFavoritos *controle = TControlaFavoritos::Instancia();
    // The state shown before the click decides, not the button's own toggling.
    if (m_favorita) {
        controle->RemoverFavorito(m_classe);
    } else {
        // The entry as the screen search lists it: its module and its place in the menus.
        TTelaFavorita tela{m_classe, m_caption, m_caption, 0, 0};
        TSQLMGR q;
        q.ComandoSQLParams(QStringLiteral("select first 1 BDMENUITEM, BDMENUDIR, BDCODSIS from TMENU where BDMENUNAME = ?"),
                           {m_nomeItem});
        if (!q.Eof()) {
            tela.Caption = q.FN(QStringLiteral("BDMENUITEM")).AsString();
            const QString dir = q.FN(QStringLiteral("BDMENUDIR")).AsString();
            tela.Caminho = dir.isEmpty() ? tela.Caption : dir + QLatin1Char('\\') + tela.Caption;
            tela.Sistema = q.FN(QStringLiteral("BDCODSIS")).AsInteger();
        }
        controle->AdicionarFavorito(tela);
    }
    mostraFavorito();
}

const QList<TTelaNotificacaoDemo> &TelasNotificacaoDemo()
{
    const auto consulta = [](const char *sql, QStringList colunas, QStringList cabecalhos, const char *aviso) {
        return TConsultaDemo{QString::fromUtf8(sql).arg(TfrTelaDemo::MaxLinhas), std::move(colunas),
                             std::move(cabecalhos), QString::fromUtf8(aviso)};
    };
    const TConsultaDemo tarefas = consulta(
        "select first %1 T.BDCODTAREFA, E.BDNOMEMP, T.BDDESCRICAO, T.BDVENCIMENTO, T.BDSTATUS from TCT_TAREFAS T "
        "left join TEMPRESAS E on E.BDCODEMP = T.BDCODEMP order by T.BDVENCIMENTO, T.BDCODTAREFA",
        {"BDCODTAREFA", "BDNOMEMP", "BDDESCRICAO", "BDVENCIMENTO", "BDSTATUS"},
        {"Tarefa", "Empresa", "Descrição", "Vencimento", "Situação"}, "Tela de demonstração. Tarefas do escritório:");
    const TConsultaDemo tirso = consulta(
        "select first %1 BDCODEMP, BDNOMEMP, BDTIRSOESCALA from TEMPRESAS where upper(coalesce(BDTIRSO, 'FALSE')) = "
        "'TRUE' order by BDNOMEMP",
        {"BDCODEMP", "BDNOMEMP", "BDTIRSOESCALA"}, {"Código", "Empresa", "Escala de férias"},
        "Tela de demonstração. Empresas integradas ao Tirso Social:");
    const TConsultaDemo depreciacao = consulta(
        "select first %1 E.BDCODEMP, E.BDNOMEMP, D.BDULTDEPREC from TPEL_DEPRECIACAO_AUTO_EMPRESAS D "
        "join TEMPRESAS E on E.BDCODEMP = D.BDCODEMP order by E.BDNOMEMP",
        {"BDCODEMP", "BDNOMEMP", "BDULTDEPREC"}, {"Código", "Empresa", "Última depreciação"},
        "Tela de demonstração. Empresas com depreciação automática:");
    const TConsultaDemo speds = consulta(
        "select first %1 BDCODMICRO, BDMICRO, BDPRECISAABRIRTELA from TVALIDACAOSPED_MICRO order by BDCODMICRO",
        {"BDCODMICRO", "BDMICRO", "BDPRECISAABRIRTELA"}, {"Código", "Computador", "Validações novas"},
        "Tela de demonstração. Computadores com validações agendadas:");
    const TConsultaDemo informativos = consulta(
        "select first %1 BDIDWEB, BDTITULO, BDDATAINI from TINFORMATIVOSZYR order by BDDATAINI desc",
        {"BDIDWEB", "BDTITULO", "BDDATAINI"}, {"Código", "Informativo", "Publicado em"},
        "Tela de demonstração. Informativos recebidos:");
    const TConsultaDemo empresas = TConsultaDemo::Empresas();

    static const QList<TTelaNotificacaoDemo> telas{
        {QStringLiteral("TfrTarefasUsuarioTreeView"), QStringLiteral("Central de tarefas"), tarefas},
        {QStringLiteral("TfrPainelTarefas"), QStringLiteral("Painel de tarefas"), tarefas},
        {QStringLiteral("TfrAmbienteTarefasAutomaticas"), QStringLiteral("Ambiente de tarefas automáticas"), tarefas},
        {QStringLiteral("TfrFiltroImportacaoUnara"), QStringLiteral("Unara Web"), empresas},
        {QStringLiteral("TfrFiltroAmbienteConferenciaUnaraDirect"), QStringLiteral("Unara Automação por Pasta"),
         empresas},
        {QStringLiteral("TfrProcessoImportacaoTirso"), QStringLiteral("Tirso Social - Importação"), tirso},
        {QStringLiteral("TfrConsultaPrevRescInconsistencia"), QStringLiteral("Tirso Social - Prévia de rescisão"),
         tirso},
        {QStringLiteral("TfrConsultaLogTIRSOSocial"), QStringLiteral("Tirso Social - Erros"), tirso},
        {QStringLiteral("TfrProcessoExportacaoTirsoEscala"), QStringLiteral("Tirso Social - Escala de férias"), tirso},
        {QStringLiteral("TfrFiltroImportacaoPushIncons"), QStringLiteral("Push ZYR - Notas inconsistentes"), empresas},
        {QStringLiteral("TfrConsultaProcessoPush"), QStringLiteral("Push ZYR - Resumo dos processos"), empresas},
        {QStringLiteral("TfrFiltroImportacaoExtratoBancarioDWQNotificacoes"),
         QStringLiteral("DWQ - Extratos liberados"), empresas},
        {QStringLiteral("TfrFiltroImportacaoCartaoNotificacao"),
         QStringLiteral("Cartão de crédito - Extratos liberados"), empresas},
        {QStringLiteral("TfrAmbienteTransmissaoeSocial"), QStringLiteral("Ambiente de transmissão"), empresas},
        {QStringLiteral("TfrConsultaInconDepAuto"), QStringLiteral("Depreciações automáticas faltantes"),
         depreciacao},
        {QStringLiteral("TfrAmbienteQuilda"), QStringLiteral("Ambiente do Quilda"), empresas},
        {QStringLiteral("TfrAmbienteQuildaFin"), QStringLiteral("Ambiente do Quilda - Financeiro"), empresas},
        {QStringLiteral("TfrConsultaImpostosEnvioDashboardFiscal"), QStringLiteral("Dashboard"), empresas},
        {QStringLiteral("TfrConsultaCadCertificado"), QStringLiteral("Certificados vencidos"), empresas},
        {QStringLiteral("TfrPainelESocial"), QStringLiteral("Painel geral do eSocial/DCTFWeb"), empresas},
        {QStringLiteral("TfrEnvioDocEmailTreeview"), QStringLiteral("E-mails do financeiro"), empresas},
        {QStringLiteral("TfrFiltroAuditorFolha"), QStringLiteral("Painel do auditor folha"), empresas},
        {QStringLiteral("TfrFiltroImpostosParcelados"), QStringLiteral("RFB - Parcelamento Tributos vencidos"),
         empresas},
        {QStringLiteral("TfrAtendimentoWeb"), QStringLiteral("Atendimento WEB"), tarefas},
        {QStringLiteral("TfrConsultaTreeViewArquivamentoContabil"), QStringLiteral("Arquivamento de lançamentos"),
         empresas},
        {QStringLiteral("TfrImportacaoOmie"), QStringLiteral("Omie - Lançamentos prontos para importação"), empresas},
        {QStringLiteral("TfrProcessoValidacaoSpeds"), QStringLiteral("Validação dos Speds"), speds},
        {QStringLiteral("TfrInformativoszyr"), QStringLiteral("Informativos"), informativos},
    };
    return telas;
}
