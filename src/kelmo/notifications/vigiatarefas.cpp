/*
 * Polls the notification sources on timers owned by the main window and shows what they report in
 * three places: the notification button's picture, which can blink, its tooltip, and the
 * "pendente" mark on each entry of the tasks drop-down. Clicking an entry opens that entry's
 * screen. Each tmTarefa tick runs repeteFalhas and then the polls whose counters are due; a step
 * that fails is kept in m_repeticoes and retried with a doubling pause. After leEmSegundoPlano,
 * rodada first reads the planned sources through the background reader. It then runs the tick with
 * m_respostas pointing at those answers, so pergunta takes each value from there before calling a
 * source itself. TTickDevido helpers skip idle ticks using TicksAteTrabalho and PulaTicksOciosos.
 */
#include "vigiatarefas.h"

#include "abretela.h"
#include "accessors/externalutils.h"
#include "controlenomesistema.h"
#include "dialogos.h"
#include "gestornotificacoes.h"
#include "kelmoclock.h"
#include "leitorsegundoplano.h"
#include "logevent.h"
#include "modules/itensmenu.h"
#include "modules/privilegios.h"
#include "programfolder.h"
#include "resourcebundle.h"
#include "sessao.h"
#include "sqlcatalog.h"
#include "tickdevido.h"
#include "tsqlmgr.h"
#include "usuariomgr.h"
#include "utilmenus.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <stdexcept>

// Messages at warning level and above are on by default; lower levels must be enabled for the
// category.
Q_LOGGING_CATEGORY(lcNotificacoes, "kelmo.notifications", QtWarningMsg)

namespace {
// The button's own object name, and also its resting picture while something is pending.
const QString kNotificacao = QStringLiteral("barra_notificacao");
// The resting picture when nothing is pending, and the yellow blink's second frame.
const QString kAmarela = QStringLiteral("barra_notificacaoamarela");
const QString kVermelha = QStringLiteral("barra_notificacaovermelha");
// The new-version button's resting picture; tickNovaVersao alternates it with the alert picture
// below.
const QString kNovaVersao = QStringLiteral("barra_novaversao_1");
const QString kNovaVersaoAlerta = QStringLiteral("barra_novaversaoalerta_1");
// The button's tooltip; atualizaDica adds the time since which answers have been stale.
const QString kDica = QStringLiteral("Notificações...");
// Value the main counter is reset to after a main poll. The tick that finds the counter at 0
// polls, then 1801 ticks count it down, so main polls come 1802 ticks apart.
constexpr int kCicloPrincipal = 1801;
// The card/statement counter's reset value; it counts down the same way as the main counter.
constexpr int kCicloExtratos = 5400;
// The reset value of the web-task and new-version counters after each of their questions.
constexpr int kCicloHora = 18000;
// Number of ticks a blink lasts. AtualizaImagemBotao swaps the picture and uses up one count per
// tick, so 150 gives 75 on/off cycles.
constexpr int kPisca = 150;
constexpr int kPiscaCurto = 60;
// Where a round keeps the reads of the content checks among its answers.
const QString kLidoConteudo = QStringLiteral("conteudo/");
// Counts beyond this are not believed: a source answering them is broken.
constexpr int kContagemMaxima = 1000000;

// Strips mnemonic ampersands so that "&Importações" and "Importações" compare equal.
QString semAtalho(QString texto)
{
    return texto.remove(QLatin1Char('&'));
}

// Returns the first action whose caption matches the given one with ampersands ignored, or nullptr
// if none matches.
QAction *itemDoMenu(const QList<QAction *> &itens, const QString &legenda)
{
    for (QAction *a : itens)
        if (semAtalho(a->text()) == semAtalho(legenda))
            return a;
    return nullptr;
}

// Walks the menu bar one caption per level and returns the action at the last level. It returns
// nullptr when the bar is missing or any level has no match. A level before the last without a
// submenu yields an empty list, so the next lookup fails.
QAction *caminho(QMenuBar *menu, const QStringList &legendas)
{
    if (!menu)
        return nullptr;
    QList<QAction *> itens = menu->actions();
    QAction *achado = nullptr;
    for (const QString &legenda : legendas) {
        achado = itemDoMenu(itens, legenda);
        if (!achado)
            return nullptr;
        // Each submenu goes through ItensMenu::poeEmDia before its actions are read.
        ItensMenu::poeEmDia(achado->menu());
        itens = achado->menu() ? achado->menu()->actions() : QList<QAction *>();
    }
    return achado;
}

// An unset source (std::function) answers nothing; lambdas always answer.
template <typename F> bool semFonte(const F &f)
{
    // Chosen at compile time: only types that convert to bool can be empty.
    if constexpr (requires { static_cast<bool>(f); })
        return !static_cast<bool>(f);
    else
        return false;
}

// Out-of-range counts become 0, so a negative or huge answer clears the flag instead of showing
// it: -3 → 0, 42 → 42, 1000001 → 0.
int contagemSegura(int n)
{
    return n < 0 || n > kContagemMaxima ? 0 : n;
}

// The polls of tmTarefa a source belongs to.
enum class TPoll
{
    // Read when the main counter is at or below 0, i.e. on the tick that runs pollPrincipal.
    Principal,
    // Read when the card counter is at or below 0.
    Extratos,
    // Read when the main counter after this tick's decrement or reset is a multiple of 1500.
    Servidor,
    // Read when that count is a multiple of 600.
    Regional,
    // Not scheduled by planoTarefa; only the tmTarefaWeb, tmNovaVersao and push timers plan these.
    Avulsa
};

// A source a poll reads, the entry that must be shown for it to be asked (none: always), and how
// it is read away from the UI. These mirror the polls below; a source missing here is still read,
// only on the UI thread.
struct TLeituraFonte
{
    // The key the answer is stored under; it must equal the name pergunta asks with, or the
    // prefetched value is never found.
    const char *fonte;
    // Object name of the tasks-menu action that must be visible; a hidden entry means the source
    // is not read.
    const char *entrada;
    TPoll poll;
    // Builds a no-argument reader from the sources; an empty result means the source is not set
    // and nothing is planned.
    std::function<std::function<QVariant()>(const TFontesNotificacao &)> le;
};

// Adapts a std::function member of the sources. The function is copied into the reader when the
// plan is built, so the background job calls that copy and not the struct member.
template <typename R> auto membro(std::function<R()> TFontesNotificacao::*m)
{
    return [m](const TFontesNotificacao &f) -> std::function<QVariant()> {
        if (!(f.*m))
            return {};
        return [g = f.*m] { return QVariant::fromValue(g()); };
    };
}

// Adapts a source read through valorThread under a key. The key is a string literal, so the
// captured pointer stays valid for as long as the reader exists.
auto thread(const char *chave)
{
    return [chave](const TFontesNotificacao &f) -> std::function<QVariant()> {
        if (!f.valorThread)
            return {};
        return [g = f.valorThread, chave] { return QVariant(g(QLatin1String(chave))); };
    };
}

// Built once on first call and shared by planeja and planoTarefa; each source name appears once.
const QList<TLeituraFonte> &leituras()
{
    using F = TFontesNotificacao;
    using P = TPoll;
    static const QList<TLeituraFonte> lista{
        {"getTarefasUsuario", nullptr, P::Principal, membro(&F::getTarefasUsuario)},
        {"GetArquivosImpTirso", "barra_TirsoSocial_Importacao", P::Principal,
         membro(&F::GetArquivosImpTirso)},
        {"GetArquivosTirsoErros", "barra_TirsoSocial_Erros", P::Principal, membro(&F::GetArquivosTirsoErros)},
        {"GetPreviaRescTirsoErro", "barra_Tirso", P::Principal, membro(&F::GetPreviaRescTirsoErro)},
        {"GetDepreciaFaltanteProc", "barra_depreciacao", P::Principal, membro(&F::GetDepreciaFaltanteProc)},
        {"GetEventoseSocialProc", "barra_eSocial", P::Principal, membro(&F::GetEventoseSocialProc)},
        {"getNotasUnara", "barra_unara", P::Principal, membro(&F::getNotasUnara)},
        {"getNotasUnaraDirect", "barra_UnaraDirect", P::Principal, membro(&F::getNotasUnaraDirect)},
        {"getPossuiCertificadosVencendoOuVencidos", nullptr, P::Principal,
         membro(&F::getPossuiCertificadosVencendoOuVencidos)},
        {"getPossuiDCTFWEBNaoIntegrada", nullptr, P::Principal, membro(&F::getPossuiDCTFWEBNaoIntegrada)},
        {"getPossuiAuditorFolha", nullptr, P::Principal, membro(&F::getPossuiAuditorFolha)},
        {"GetParcelasTributosAtrasadas", "barra_parcelatributos", P::Principal,
         membro(&F::GetParcelasTributosAtrasadas)},
        {"getTarefasAutomaticas", "barra_tarefasAutomaticas", P::Principal,
         membro(&F::getTarefasAutomaticas)},
        {"getProcessosQuilda", "barra_ambienteQuilda", P::Principal, membro(&F::getProcessosQuilda)},
        {"GetExportacoesDashboard", "barra_dashboard", P::Principal, membro(&F::GetExportacoesDashboard)},
        {"GetEmailFinanceiroVencendo", nullptr, P::Principal, membro(&F::GetEmailFinanceiroVencendo)},
        {"GetOmieLancProntos", "barra_Omie", P::Principal, membro(&F::GetOmieLancProntos)},
        {"DWQCartaoCredito", "barra_cartaocredito", P::Extratos, thread("DWQCartaoCredito")},
        {"DWQExtrato", "barra_DWQ", P::Extratos, thread("DWQExtrato")},
        {"NotificaProcIncons", "barra_statusPush", P::Servidor, thread("NotificaProcIncons")},
        {"NotificaPartIncons", "barra_participantes", P::Servidor, thread("NotificaPartIncons")},
        {"NotificaNotasIncons", "barra_buscaPush", P::Servidor, thread("NotificaNotasIncons")},
        {"ArquivamentoContabilTerminado", "barra_arquivamento", P::Servidor,
         thread("ArquivamentoContabilTerminado")},
        {"GetEvtErroReinf", "barra_reinf", P::Servidor, membro(&F::GetEvtErroReinf)},
        {"getPendenciaConfiguracaoRegionalKelmo", nullptr, P::Regional,
         membro(&F::getPendenciaConfiguracaoRegionalKelmo)},
        {"getTarefasWeb", nullptr, P::Avulsa, membro(&F::getTarefasWeb)},
        {"GetTemNovaVersao", nullptr, P::Avulsa, membro(&F::GetTemNovaVersao)},
        {"getPushMessage", nullptr, P::Avulsa, membro(&F::getPushMessage)},
    };
    return lista;
}

// One read of a round: its value, or the text of what it raised.
template <typename Respostas> void le(Respostas &r, const QString &fonte, const std::function<QVariant()> &f)
{
    try {
        r.insert(fonte, {f(), QString()});
    } catch (const std::exception &e) {
        r.insert(fonte, {QVariant(), QString::fromUtf8(e.what())});
    } catch (...) {
        r.insert(fonte, {QVariant(), QStringLiteral("erro desconhecido")});
    }
}
} // namespace

// Order and captions of the tasks drop-down. IniciaSessao shows the first two entries, so these
// must stay first.
const QList<TEntradaTarefa> &TVigiaTarefas::Entradas()
{
    static const QList<TEntradaTarefa> entradas{
        {"barra_TarefasUsuarioTreeView", "Central de tarefas"},
        {"barra_paineltarefas", "Painel de tarefas"},
        {"barra_unara", "&Unara Web"},
        {"barra_UnaraDirect", "Unara Automação por Pasta"},
        {"barra_TirsoSocial_Importacao", "Tirso Social - Importação"},
        {"barra_Tirso", "Tirso Social - Prévia de rescisão"},
        {"barra_TirsoSocial_Erros", "Tirso Social - Erros"},
        {"barra_buscaPush", "Push ZYR - Notas inconsistentes"},
        {"barra_DWQ", "DWQ - Extratos liberados"},
        {"barra_eSocial", "eSocial - Ambiente de transmissão"},
        {"barra_participantes", "Atualização cadastral de participantes"},
        {"barra_tarefasAutomaticas", "Ambiente de tarefas automáticas"},
        {"barra_depreciacao", "Depreciações automáticas faltantes"},
        {"barra_cartaocredito", "Cartão de crédito - Extratos liberados"},
        {"barra_ambienteQuilda", "Ambiente do Quilda"},
        {"barra_statusPush", "Push ZYR - Resumo dos processos"},
        {"barra_dashboard", "Dashboard"},
        {"barra_Computadorescomconfiguraoregionalincorreta1", "Computadores com configuração regional incorreta"},
        {"barra_CertificadosVencidos", "Certificados vencidos"},
        {"barra_DCTFWeb", "Painel geral do eSocial/DCTFWeb"},
        {"barra_EmailFinanceiroVencendo", "E-mails do financeiro"},
        {"barra_AuditorFolha", "Painel do auditor folha"},
        {"barra_parcelatributos", "RFB - Parcelamento Tributos vencidos"},
        {"barra_reinf", "Reinf - Ambiente de transmissão"},
        {"barra_AtendimentoWEB", "Atendimento WEB"},
        {"barra_arquivamento", "Arquivamento de lançamentos"},
        {"barra_Omie", "Omie - Lançamentos prontos para importação"},
        {"barra_speds", "Validação dos Speds"},
    };
    return entradas;
}

// Finds the widgets and timers by object name; any of them may be missing, and each later use
// checks for null.
TVigiaTarefas::TVigiaTarefas(QMainWindow *janela, TFontesNotificacao fontes)
    : QObject(janela), m_janela(janela), m_fontes(std::move(fontes))
{
    setObjectName(QStringLiteral("vigiaTarefas"));
    // The tasks drop-down; without it there are no entries, so visivel is false for every source
    // gated on an entry.
    m_pmTarefas = janela->findChild<QMenu *>(QStringLiteral("pmTarefas"));
    m_botao = janela->findChild<QToolButton *>(kNotificacao);
    m_novaVersao = janela->findChild<QToolButton *>(QStringLiteral("barra_novaversao"));
    // The tray icon used for push alerts.
    m_bandeja = janela->findChild<QSystemTrayIcon *>(QStringLiteral("tiKelmo"));

    if (m_pmTarefas) {
        // Menu order and captions as designed; the entries themselves are the window's.
        const QList<QAction *> existentes = m_pmTarefas->actions();
        // All actions are taken out and put back in the order of Entradas, with their captions
        // reset and unmarked.
        for (QAction *a : existentes)
            m_pmTarefas->removeAction(a);
        for (const TEntradaTarefa &e : Entradas())
            for (QAction *a : existentes)
                if (a->objectName() == QLatin1String(e.nome)) {
                    a->setText(QString::fromUtf8(e.legenda));
                    a->setProperty("pendente", false);
                    m_pmTarefas->addAction(a);
                }
        // Actions not named in Entradas follow the listed ones in their earlier order.
        for (QAction *a : existentes)
            if (!m_pmTarefas->actions().contains(a))
                m_pmTarefas->addAction(a);
        // Every entry routes through clicaEntrada by object name; a name with no branch there only
        // refreshes the marks and rearms the tick.
        connect(m_pmTarefas, &QMenu::triggered, this, [this](QAction *a) { clicaEntrada(a->objectName()); });
    }
    if (m_botao) {
        // The "imagem" property is kept equal to m_imagem by mostraImagem.
        m_botao->setProperty("imagem", kAmarela);
        m_imagem = kAmarela;
        // The whole button opens the drop-down, not only its arrow.
        if (m_pmTarefas) {
            // Still a split button, whose drop-down a screen reader reaches through the button.
            m_botao->setPopupMode(QToolButton::MenuButtonPopup);
            // Clicking the main part also opens the drop-down; each time the drop-down opens, the
            // timer helper is told of the action.
            connect(m_botao, &QToolButton::clicked, m_botao, &QToolButton::showMenu);
            connect(m_pmTarefas, &QMenu::aboutToShow, this, &TVigiaTarefas::avisaTemporizador);
        } else {
            // With no drop-down, the click itself is what tells the timer helper.
            connect(m_botao, &QToolButton::clicked, this, &TVigiaTarefas::avisaTemporizador);
        }
    }
    if (m_novaVersao)
        connect(m_novaVersao, &QToolButton::clicked, this, &TVigiaTarefas::barra_novaversaoClick);
    if (auto *versao = janela->findChild<QToolButton *>(QStringLiteral("barra_versao")))
        connect(versao, &QToolButton::clicked, this, &TVigiaTarefas::barra_versaoClick);
    if (m_bandeja) {
        // Activating the tray icon or clicking its balloon reads the push message again at once.
        connect(m_bandeja, &QSystemTrayIcon::activated, this, &TVigiaTarefas::getPushMorto);
        connect(m_bandeja, &QSystemTrayIcon::messageClicked, this, &TVigiaTarefas::getPushMorto);
    }
    // Swaps the tray picture every 500 ms while a push alert is up; see animaBandeja.
    m_animacaoBandeja = new QTimer(this);
    m_animacaoBandeja->setInterval(500);
    connect(m_animacaoBandeja, &QTimer::timeout, this, &TVigiaTarefas::animaBandeja);

    // Connects a timer that must be a direct child of the window; a missing timer is left
    // unconnected.
    const auto liga = [this, janela](const char *nome, void (TVigiaTarefas::*tick)()) {
        if (auto *t = janela->findChild<QTimer *>(QLatin1String(nome), Qt::FindDirectChildrenOnly))
            connect(t, &QTimer::timeout, this, tick);
    };
    liga("timerPushMorto", &TVigiaTarefas::timerPushMortoTimer);

    // The main tick. The helper is given how many ticks may pass before one has work, how to
    // advance the counters over skipped ticks, and the tick itself.
    if (auto *t = janela->findChild<QTimer *>(QStringLiteral("tmTarefa"), Qt::FindDirectChildrenOnly))
        m_tickTarefa = std::make_unique<TTickDevido>(
            t, this, [this] { return TicksAteTrabalho(); }, [this](int n) { PulaTicksOciosos(n); },
            [this] { tmTarefaTimer(); });

    // Between the hourly questions these two ticks only count down.
    if (auto *t = janela->findChild<QTimer *>(QStringLiteral("tmTarefaWeb"), Qt::FindDirectChildrenOnly))
        m_tickWeb = std::make_unique<TTickDevido>(
            t, this, [this] { return FExecutaTarefaWeb + 1; },
            [this](int n) { FExecutaTarefaWeb = qMax(0, FExecutaTarefaWeb - n); }, [this] { tmTarefaWebTimer(); });
    if (auto *t = janela->findChild<QTimer *>(QStringLiteral("tmNovaVersao"), Qt::FindDirectChildrenOnly))
        m_tickNovaVersao = std::make_unique<TTickDevido>(
            t, this,
            [this] {
                // While the button blinks, or has not settled back on its resting picture, every
                // tick has work.
                const bool pisca = FPiscaNovaVersao >= 1 || m_imagemNovaVersao != kNovaVersao;
                return pisca ? 1 : FExecutaNovaVersao + 1;
            },
            [this](int n) { FExecutaNovaVersao = qMax(0, FExecutaNovaVersao - n); }, [this] { tmNovaVersaoTimer(); });
}

// Defined here, where the types held by the unique_ptr members are complete.
TVigiaTarefas::~TVigiaTarefas() = default;

// Switches to background rounds for good; calling it again keeps the existing reader.
void TVigiaTarefas::leEmSegundoPlano()
{
    if (!m_leitor)
        m_leitor = std::make_unique<TLeitorSegundoPlano>();
}

// 0 while reads run on the UI thread.
int TVigiaTarefas::rodadasEmCurso() const
{
    return m_leitor ? m_leitor->pendentes() : 0;
}

// Adds at most one background read per source; a source already in the plan is left alone. A
// source matching none of the cases below gets no read, and its pergunta then calls it on the UI
// thread.
void TVigiaTarefas::planeja(TPlano &plano, const QString &fonte) const
{
    if (plano.contains(fonte))
        return;
    // Content checks. The prefetched read is stored under "conteudo/" plus the name, so pergunta
    // finds no answer for the check itself and still calls the check on the UI thread. The read
    // only reaches it through conteudoLido.
    if (fonte.startsWith(u"verifica")) {
        if ((fonte == u"verificaAtendimentoWeb" && !visivel("barra_AtendimentoWEB")) || !m_fontes.leituraConteudo)
            return;
        // Kept apart from the check's own answer, which is still the check's to give.
        if (std::function<QVariant()> f = m_fontes.leituraConteudo(fonte))
            plano.insert(fonte, [f = std::move(f), chave = kLidoConteudo + fonte](TRespostas &r) { le(r, chave, f); });
        return;
    }
    // Reads the code, then the schedule row for that code, in one job. The row is read only when
    // the code was read without error and is above 0, which matches pollParametrosServidor not
    // asking for codes of 0 or less.
    if (fonte == u"TVALIDACAOSPED_MICRO") {
        if (!visivel("barra_speds") || !m_fontes.GetCodigoMicro)
            return;
        // The schedule's row is read for the code read in the same round.
        plano.insert(fonte, [codigoMicro = m_fontes.GetCodigoMicro, precisa = m_fontes.precisaAbrirTelaSped,
                             fonte](TRespostas &r) {
            le(r, QStringLiteral("GetCodigoMicro"), [&] { return QVariant(codigoMicro()); });
            const TResposta codigo = r.value(QStringLiteral("GetCodigoMicro"));
            if (codigo.erro.isNull() && codigo.valor.toInt() > 0 && precisa)
                le(r, fonte, [&] { return QVariant(precisa(codigo.valor.toInt())); });
        });
        return;
    }
    for (const TLeituraFonte &l : leituras()) {
        if (fonte != QLatin1String(l.fonte))
            continue;
        // A hidden entry stops the read, and the polls skip the question for hidden entries as
        // well. For example, with barra_DWQ hidden, DWQExtrato is neither planned nor asked.
        if (l.entrada && !visivel(l.entrada))
            return;
        if (std::function<QVariant()> f = l.le(m_fontes))
            plano.insert(fonte, [f = std::move(f), fonte](TRespostas &r) { le(r, fonte, f); });
        return;
    }
}

// Predicts what the next tickTarefa will ask so those reads can run ahead of it. The conditions
// must match the tick's own, or answers are read for nothing or read on the UI thread after all.
TVigiaTarefas::TPlano TVigiaTarefas::planoTarefa() const
{
    TPlano plano;
    // repeteFalhas decrements before comparing, so an entry with 1 tick left is retried on the
    // coming tick.
    for (auto it = m_repeticoes.cbegin(); it != m_repeticoes.cend(); ++it)
        if (it->faltam <= 1)
            planeja(plano, it.key());
    const int contador = *m_execTarefaUsuario;
    // The count tickTarefa will have after its decrement or reset. For example, 1501 becomes 1500,
    // so server parameters are due; 0 polls and resets to 1801, so neither multiple matches.
    const int depois = contador > 0 ? contador - 1 : kCicloPrincipal;
    for (const TLeituraFonte &l : leituras()) {
        const bool daVez = (l.poll == TPoll::Principal && contador <= 0) ||
                           (l.poll == TPoll::Extratos && *m_execCartaoCredito <= 0) ||
                           (l.poll == TPoll::Servidor && depois % 1500 == 0) ||
                           (l.poll == TPoll::Regional && depois % 600 == 0);
        if (daVez)
            planeja(plano, QLatin1String(l.fonte));
    }
    if (depois % 1500 == 0)
        planeja(plano, QStringLiteral("TVALIDACAOSPED_MICRO"));
    // The clock is read again when the tick runs. A check that becomes due in between was not
    // planned and is read on the UI thread.
    if (!FContDoisMinutos.isValid() || FContDoisMinutos.secsTo(TKelmoClock::now()) >= 120)
        for (const char *verificacao : {"verificaAtendimentoWeb", "verificaSolicitacoesLiberadas",
                                        "verificaPalestraAoVivo", "verificaInformativos"})
            planeja(plano, QLatin1String(verificacao));
    return plano;
}

// Runs one round: the plan's reads happen in the background, then the tick runs on answers that
// are all from the same moment. Without a reader, or with nothing to read, the tick runs at once
// and every pergunta calls its source.
void TVigiaTarefas::rodada(QTimer *timer, TPlano plano, std::function<void()> tick)
{
    auto respostas = std::make_shared<TRespostas>();
    const auto aplica = [this, respostas, tick = std::move(tick)] {
        // The previous pointer is restored afterwards, so a round applied inside another round's
        // tick puts the outer answers back.
        const TRespostas *antes = m_respostas;
        m_respostas = respostas.get();
        QHash<QString, QVariant> lidas;
        for (auto it = respostas->cbegin(); it != respostas->cend(); ++it)
            if (it.key().startsWith(kLidoConteudo))
                lidas.insert(it.key().mid(kLidoConteudo.size()), it->valor);
        // Content readers see the prefetched values only during this tick; the guard hands them
        // nullptr afterwards, even if the tick throws.
        if (!lidas.isEmpty() && m_fontes.conteudoLido)
            m_fontes.conteudoLido(&lidas);
        const auto restaura = qScopeGuard([this, antes, &lidas] {
            m_respostas = antes;
            if (!lidas.isEmpty() && m_fontes.conteudoLido)
                m_fontes.conteudoLido(nullptr);
        });
        tick();
        emit rodadaAplicada();
    };
    if (!m_leitor || plano.isEmpty()) {
        aplica();
        return;
    }
    // The timer waits for this round: the next tick comes a whole step after the answers.
    const bool ativo = timer && timer->isActive();
    if (timer)
        timer->stop();
    // The background job holds copies of the readers and shares the answers with aplica; the
    // answers live until both lambdas are gone.
    m_leitor->executa(
        [leituras = plano.values(), respostas] {
            for (const auto &le : leituras)
                le(*respostas);
            return QVariant();
        },
        [aplica, timer = QPointer<QTimer>(timer), ativo](const QVariant &, const QString &) {
            const auto religa = qScopeGuard([&] {
                if (ativo && timer && !timer->isActive())
                    timer->start();
            });
            aplica();
        });
}

// May be null; pollDoisMinutos then does not check whether a notification is running.
void TVigiaTarefas::setGestor(TGestorDeNotificacoes *gestor)
{
    m_gestor = gestor;
}

// A null pointer falls back to this object's own counter. Otherwise the caller's int is read and
// written directly by every tick, by IniciaSessao and by PulaTicksOciosos.
void TVigiaTarefas::ligaContadores(int *tarefaUsuario, int *cartaoCredito)
{
    m_execTarefaUsuario = tarefaUsuario ? tarefaUsuario : &m_contadorProprio;
    m_execCartaoCredito = cartaoCredito ? cartaoCredito : &m_cartaoProprio;
}

// Searches only the tasks drop-down, comparing object names; without the drop-down every lookup
// gives nullptr.
QAction *TVigiaTarefas::entrada(const QString &nome) const
{
    if (!m_pmTarefas)
        return nullptr;
    for (QAction *a : m_pmTarefas->actions())
        if (a->objectName() == nome)
            return a;
    return nullptr;
}

// A missing entry counts as hidden.
bool TVigiaTarefas::visivel(const char *nome) const
{
    const QAction *a = entrada(QLatin1String(nome));
    return a && a->isVisible();
}

// A missing entry is ignored.
void TVigiaTarefas::mostraSe(const char *nome, bool mostra)
{
    if (QAction *a = entrada(QLatin1String(nome)))
        a->setVisible(mostra);
}

// Fills destino from this round's prefetched answer if there is one, and otherwise by calling f.
// It returns false without touching destino when the source is unset. On failure it logs and
// returns false, leaving destino as it was. Only with conta does a failure set m_falhouNoTick,
// which passo turns into a retry.
template <typename T, typename F> bool TVigiaTarefas::pergunta(const char *fonte, T &destino, const F &f, bool conta)
{
    QString erro;
    try {
        if (semFonte(f))
            return false;
        // An answer stays in the map for the whole tick, so a second question for the same source,
        // such as a retry followed by the regular poll, gets the same value.
        const auto lida = m_respostas ? m_respostas->constFind(QLatin1String(fonte)) : TRespostas::const_iterator();
        if (m_respostas && lida != m_respostas->cend()) {
            // A prefetched error is raised again here, so it is logged and counted like a direct
            // call that threw.
            if (!lida->erro.isNull())
                throw std::runtime_error(lida->erro.toStdString());
            // A value that does not convert gives a default-constructed T, as QVariant::value
            // does.
            destino = lida->valor.template value<T>();
            return true;
        }
        destino = f();
        return true;
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    } catch (...) {
        erro = QStringLiteral("erro desconhecido");
    }
    qCWarning(lcNotificacoes).noquote() << fonte << "falhou:" << erro;
    if (conta)
        m_falhouNoTick = true;
    return false;
}

// Runs one poll step with a clean failure flag. Success drops any pending retry for the source. A
// first failure registers the step with a pause of 1 tick. On return the flag holds the earlier
// failures as well as this one.
void TVigiaTarefas::passo(const QString &fonte, const std::function<void()> &f)
{
    const bool falhouAntes = m_falhouNoTick;
    m_falhouNoTick = false;
    f();
    if (!m_falhouNoTick)
        m_repeticoes.remove(fonte);
    else if (!m_repeticoes.contains(fonte))
        m_repeticoes.insert(fonte, {f, 1, 1});
    // A source already waiting keeps its pause: the regular schedule does not shorten it.
    m_falhouNoTick = falhouAntes || m_falhouNoTick;
}

// Called once per tick: each waiting step counts down and runs when it reaches 0. Success removes
// it; another failure doubles the pause up to EsperaMaxima. Example: pauses of 1, 2, 4, 8 … ticks
// between tries.
void TVigiaTarefas::repeteFalhas()
{
    // A copy of the keys, because a step may change the map while the loop runs.
    const QStringList fontes = m_repeticoes.keys();
    for (const QString &fonte : fontes) {
        auto it = m_repeticoes.find(fonte);
        if (it == m_repeticoes.end() || --it->faltam > 0)
            continue;
        const std::function<void()> f = it->passo;
        const bool falhouAntes = m_falhouNoTick;
        m_falhouNoTick = false;
        // Lets a step tell a retry from its regular run; pollDoisMinutos uses this to skip
        // starting a blink.
        m_emRepeticao = true;
        f();
        m_emRepeticao = false;
        // Looked up again, because the step may have added or removed entries and invalidated the
        // iterator.
        it = m_repeticoes.find(fonte);
        if (it != m_repeticoes.end()) {
            if (!m_falhouNoTick) {
                m_repeticoes.erase(it);
            } else {
                it->espera = qMin(it->espera * 2, EsperaMaxima);
                it->faltam = it->espera;
            }
        }
        m_falhouNoTick = falhouAntes || m_falhouNoTick;
    }
}

// Ticks left per waiting source, ordered by name.
QMap<QString, int> TVigiaTarefas::repeticoesPendentes() const
{
    QMap<QString, int> faltam;
    for (auto it = m_repeticoes.cbegin(); it != m_repeticoes.cend(); ++it)
        faltam.insert(it.key(), it->faltam);
    return faltam;
}

// Resets the counters for a new session between sincroniza and rearma on each tick helper. With
// the main counter at 2, the second tick brings it to 0 and runs the server and regional polls,
// and the third runs the main poll. The web question comes on the fifth tmTarefaWeb tick and the
// version question on the seventh tmNovaVersao tick.
void TVigiaTarefas::IniciaSessao()
{
    for (TTickDevido *t : {m_tickTarefa.get(), m_tickWeb.get(), m_tickNovaVersao.get()})
        if (t)
            t->sincroniza();
    // Shows the first two entries of Entradas.
    for (const TEntradaTarefa &e : Entradas().mid(0, 2))
        mostraSe(e.nome, true);
    *m_execTarefaUsuario = 2;
    FExecutaTarefaWeb = 4;
    FExecutaNovaVersao = 6;
    for (TTickDevido *t : {m_tickTarefa.get(), m_tickWeb.get(), m_tickNovaVersao.get()})
        if (t)
            t->rearma();
}

// A plan is built only with a background reader; without one, the tick runs straight away.
void TVigiaTarefas::tmTarefaTimer()
{
    rodada(m_janela->findChild<QTimer *>(QStringLiteral("tmTarefa"), Qt::FindDirectChildrenOnly),
           m_leitor ? planoTarefa() : TPlano(), [this] { tickTarefa(); });
}

void TVigiaTarefas::tickTarefa()
{
    // Ticks never overlap, even when a source is slow: the next comes two seconds after this one.
    QTimer *timer = m_janela->findChild<QTimer *>(QStringLiteral("tmTarefa"), Qt::FindDirectChildrenOnly);
    const bool ativo = timer && timer->isActive();
    if (timer)
        timer->stop();
    // The timer can only be non-null here when ativo is true.
    const auto religa = qScopeGuard([timer, ativo] {
        if (ativo)
            timer->start();
    });
    // Collects this tick's failures; tickTarefa does not read it back, but passo and repeteFalhas
    // rely on the value they find.
    m_falhouNoTick = false;

    // Retries run before the regular polls. A source retried here and polled again below reads the
    // same answer, and keeps its pause if it fails again.
    repeteFalhas();
    int &contador = *m_execTarefaUsuario;
    if (contador > 0) {
        --contador;
    } else {
        pollPrincipal();
        contador = kCicloPrincipal;
    }
    int &cartao = *m_execCartaoCredito;
    if (cartao > 0) {
        --cartao;
    } else {
        cartao = kCicloExtratos;
        pollExtratos();
    }
    pollDoisMinutos();
    // Tested on the count after the decrement or reset, as planoTarefa predicts: counts of 1500
    // and 0 run this poll.
    if (contador % 1500 == 0)
        pollParametrosServidor();
    if (contador % 600 == 0)
        pollConfigRegional();

    // Marks when retries began, for the tooltip; it stays at the first failure until every retry
    // has succeeded.
    if (m_repeticoes.isEmpty())
        m_desatualizadoDesde = QDateTime();
    else if (!m_desatualizadoDesde.isValid())
        m_desatualizadoDesde = TKelmoClock::now();
    AtualizaImagemBotao();
    marcaPendentes();
    atualizaDica();
}

// Ticks that may pass before one has work, between 1 and 15. Each due event narrows it: blinking
// or an unsettled picture gives 1; the main poll gives count + 1; retries give their ticks left;
// the next multiple of 1500 or 600; the card counter + 1; and the two-minute checks, at 2000 ms
// per tick rounded up.
int TVigiaTarefas::TicksAteTrabalho() const
{
    constexpr int maximo = 15;
    if (FPiscaTarefaErro >= 1 || FPiscaTarefa >= 1 || FPiscaTarefaPush >= 1 || FPiscaPendenciaConfigRegional >= 1 ||
        m_imagem != (TemPendencia() ? kNotificacao : kAmarela))
        return 1;
    const int contador = qMax(0, *m_execTarefaUsuario);
    int n = qMin(maximo, contador + 1); // the main poll: the tick that finds the count at 0
    for (const TRepeticao &r : m_repeticoes)
        n = qMin(n, qMax(1, r.faltam));
    // The server-parameter and regional checks: the tick that brings the count to a multiple.
    if (contador >= 1)
        for (int multiplo : {1500, 600})
            n = qMin(n, contador - ((contador - 1) / multiplo) * multiplo);
    n = qMin(n, qMax(0, *m_execCartaoCredito) + 1);
    if (!FContDoisMinutos.isValid())
        return 1;
    const QDateTime doisMinutos = FContDoisMinutos.addSecs(120);
    qint64 ms = TKelmoClock::msAte(doisMinutos);
    if (ms < 0) // a fixed clock: whoever moves it moves it a tick at a time
        ms = qMax<qint64>(0, TKelmoClock::now().msecsTo(doisMinutos));
    // Rounds up: 5000 ms left gives 3 ticks; 0 ms gives 0, which the line below raises to 1.
    n = int(qMin<qint64>(n, (ms + 1999) / 2000));
    return qMax(1, n);
}

// Advances the counters as if n ticks had passed with no work. Counters stop at 0, and retries
// stop at 1 so they still run on a real tick. The two-minute checks follow the clock and need
// nothing here.
void TVigiaTarefas::PulaTicksOciosos(int n)
{
    *m_execTarefaUsuario = qMax(0, *m_execTarefaUsuario - n);
    *m_execCartaoCredito = qMax(0, *m_execCartaoCredito - n);
    for (TRepeticao &r : m_repeticoes)
        r.faltam = qMax(1, r.faltam - n);
}

void TVigiaTarefas::pollPrincipal()
{
    using Flag = std::function<bool()> TFontesNotificacao::*;
    // Counts toward retries, like the flag and count steps below, because pergunta uses its
    // default counting.
    passo(QStringLiteral("getTarefasUsuario"),
          [this] { pergunta("getTarefasUsuario", FTarefasUsuario, m_fontes.getTarefasUsuario); });
    // Asked only while the entry is shown; a failing answer leaves the flag as it was.
    const auto flagSe = [this](const char *entrada, bool *campo, Flag fonte, const char *nomeFonte) {
        passo(QLatin1String(nomeFonte), [this, entrada, campo, fonte, nomeFonte] {
            bool novo = false;
            if (visivel(entrada) && !pergunta(nomeFonte, novo, m_fontes.*fonte))
                return;
            *campo = novo;
        });
    };
    flagSe("barra_TirsoSocial_Importacao", &FArquivosImpTirso, &TFontesNotificacao::GetArquivosImpTirso,
           "GetArquivosImpTirso");
    flagSe("barra_TirsoSocial_Erros", &FArquivosTirsoErros, &TFontesNotificacao::GetArquivosTirsoErros,
           "GetArquivosTirsoErros");
    flagSe("barra_Tirso", &FPreviaRescTirso, &TFontesNotificacao::GetPreviaRescTirsoErro, "GetPreviaRescTirsoErro");
    flagSe("barra_depreciacao", &FDepreciacaoAutomatica, &TFontesNotificacao::GetDepreciaFaltanteProc,
           "GetDepreciaFaltanteProc");
    flagSe("barra_eSocial", &FEventoseSocial, &TFontesNotificacao::GetEventoseSocialProc, "GetEventoseSocialProc");
    // Like the flags, but the answer is a count as text, normalised by ContagemSegura; a hidden
    // entry resets it to "0". The menu caption is rebuilt after each.
    const auto contagemSe = [this](const char *entrada, QString *campo,
                                   std::function<QString()> TFontesNotificacao::*fonte, const char *nomeFonte) {
        passo(QLatin1String(nomeFonte), [this, entrada, campo, fonte, nomeFonte] {
            QString novo = QStringLiteral("0");
            if (visivel(entrada) && !pergunta(nomeFonte, novo, m_fontes.*fonte))
                return;
            *campo = ContagemSegura(novo);
            MontaEmpresasUnara();
        });
    };
    contagemSe("barra_unara", &FNotasUnara, &TFontesNotificacao::getNotasUnara, "getNotasUnara");
    contagemSe("barra_UnaraDirect", &FNotasUnaraDirect, &TFontesNotificacao::getNotasUnaraDirect,
               "getNotasUnaraDirect");

    // These sources' errors are ignored: the entry stays as it was until the next poll.
    int certificados = 0;
    // These three ask without counting failures and outside passo, so a failure is neither retried
    // nor marked stale.
    if (pergunta("getPossuiCertificadosVencendoOuVencidos", certificados,
                 m_fontes.getPossuiCertificadosVencendoOuVencidos, false)) {
        FQtdCertificadosVencidos = contagemSegura(certificados);
        mostraSe("barra_CertificadosVencidos", FQtdCertificadosVencidos != 0);
    }
    if (pergunta("getPossuiDCTFWEBNaoIntegrada", FTemDCTFWebNaoIntegrada, m_fontes.getPossuiDCTFWEBNaoIntegrada,
                 false))
        mostraSe("barra_DCTFWeb", FTemDCTFWebNaoIntegrada);
    if (pergunta("getPossuiAuditorFolha", FAuditorFolha, m_fontes.getPossuiAuditorFolha, false))
        mostraSe("barra_AuditorFolha", FAuditorFolha);

    int parcelas = 0;
    // Cleared before asking, so a hidden entry or a failed answer leaves this flag false.
    FParcelasTributosAtrasadas = false;
    if (visivel("barra_parcelatributos") &&
        pergunta("GetParcelasTributosAtrasadas", parcelas, m_fontes.GetParcelasTributosAtrasadas, false))
        FParcelasTributosAtrasadas = contagemSegura(parcelas) != 0;
    flagSe("barra_tarefasAutomaticas", &FTarefasAutomaticas, &TFontesNotificacao::getTarefasAutomaticas,
           "getTarefasAutomaticas");
    flagSe("barra_ambienteQuilda", &FProcessosQuilda, &TFontesNotificacao::getProcessosQuilda, "getProcessosQuilda");
    flagSe("barra_dashboard", &FDashboard, &TFontesNotificacao::GetExportacoesDashboard, "GetExportacoesDashboard");

    // The entry's visibility follows the answer itself, not the other way round.
    passo(QStringLiteral("GetEmailFinanceiroVencendo"), [this] {
        if (pergunta("GetEmailFinanceiroVencendo", FEmailFinanceiroVencendo, m_fontes.GetEmailFinanceiroVencendo))
            mostraSe("barra_EmailFinanceiroVencendo", FEmailFinanceiroVencendo);
    });
    passo(QStringLiteral("GetOmieLancProntos"), [this] {
        int n = 0;
        // A hidden entry clears the flag; a failed answer keeps it.
        if (visivel("barra_Omie") && !pergunta("GetOmieLancProntos", n, m_fontes.GetOmieLancProntos))
            return;
        FOmieLancProntos = contagemSegura(n) != 0;
    });

    // Rebuilt even when both count steps failed.
    MontaEmpresasUnara();

    // A pending error list starts the red blink and leaves the yellow counter as it was. Otherwise
    // the yellow blink is restarted when anything is pending, or stopped when nothing is, which
    // also ends a blink started elsewhere.
    if (FArquivosTirsoErros) {
        FPiscaTarefaErro = kPisca;
    } else {
        const bool algum = FTarefasUsuario || FArquivosImpTirso || FPreviaRescTirso || FNotasUnara != u"0" ||
                           FExtratosDWQ || FArquivamentosNovos || FValidacoesSpedsNovas || FEventoseSocial ||
                           FTarefasAutomaticas || FDepreciacaoAutomatica || FExtratosCartaoCredito ||
                           FProcessosQuilda || FDashboard || FQtdCertificadosVencidos != 0 ||
                           FTemDCTFWebNaoIntegrada || FEmailFinanceiroVencendo || FAuditorFolha ||
                           FNotasUnaraDirect != u"0" || FEvtReinf || FOmieLancProntos;
        FPiscaTarefa = algum ? kPisca : 0;
    }
}

// Reads an integer through valorThread under the given key. A hidden entry applies 0; a failed
// answer applies nothing and is retried.
void TVigiaTarefas::parametroThread(const char *entrada, const char *chave, const std::function<void(int)> &aplica)
{
    passo(QLatin1String(chave), [this, entrada, chave, aplica] {
        int valor = 0;
        if (visivel(entrada) &&
            !pergunta(chave, valor, [this, chave] { return m_fontes.valorThread(QLatin1String(chave)); }))
            return;
        aplica(valor);
    });
}

void TVigiaTarefas::pollExtratos()
{
    // Only a value of exactly 1 counts as pending; any other value clears the flag.
    parametroThread("barra_cartaocredito", "DWQCartaoCredito", [this](int v) { FExtratosCartaoCredito = v == 1; });
    parametroThread("barra_DWQ", "DWQExtrato", [this](int v) { FExtratosDWQ = v == 1; });
}

// Runs on the first call and then once 120 seconds have passed since the last round; other ticks
// return at once.
void TVigiaTarefas::pollDoisMinutos()
{
    const QDateTime agora = TKelmoClock::now();
    if (FContDoisMinutos.isValid() && FContDoisMinutos.secsTo(agora) < 120)
        return;
    passo(QStringLiteral("verificaAtendimentoWeb"), [this] {
        bool novaInteracao = false;
        if (!visivel("barra_AtendimentoWEB") ||
            !pergunta("verificaAtendimentoWeb", novaInteracao, m_fontes.verificaAtendimentoWeb) || !novaInteracao)
            return;
        // The flag is only ever raised here; clicaEntrada is what lowers it.
        FAtendimentoWeb = true;
        // Retries of this check do not start the blink again.
        if (!m_emRepeticao)
            FPiscaTarefa = kPisca;
    });
    passo(QStringLiteral("verificaSolicitacoesLiberadas"), [this] {
        bool feito = false;
        // Wrapped so that what the check raises is logged and retried; an unset source does
        // nothing and counts as success.
        pergunta("verificaSolicitacoesLiberadas", feito, [this] {
            if (m_fontes.verificaSolicitacoesLiberadas)
                m_fontes.verificaSolicitacoesLiberadas();
            return true;
        });
    });
    passo(QStringLiteral("verificaPalestraAoVivo"), [this] {
        // Reset first, so a failed or unset check counts as no talk shown.
        m_mostrouPalestra = false;
        pergunta("verificaPalestraAoVivo", m_mostrouPalestra, m_fontes.verificaPalestraAoVivo);
    });
    // Information notices are skipped when a live talk was shown, or when the manager has a
    // notification running now.
    if (!m_mostrouPalestra && !(m_gestor && m_gestor->TemNotificacaoRodandoAgora()))
        passo(QStringLiteral("verificaInformativos"), [this] {
            bool feito = false;
            pergunta("verificaInformativos", feito, [this] {
                if (m_fontes.verificaInformativos)
                    m_fontes.verificaInformativos();
                return true;
            });
        });
    // A failed check is tried again on its own; the round keeps its two minutes.
    FContDoisMinutos = agora;
}

// Runs on counts that are multiples of 1500. Counts are made safe with contagemSegura, and flags
// follow value 1.
void TVigiaTarefas::pollParametrosServidor()
{
    parametroThread("barra_statusPush", "NotificaProcIncons", [this](int v) { FProcessoPush = contagemSegura(v); });
    parametroThread("barra_participantes", "NotificaPartIncons",
                    [this](int v) { FParticipantesErro = contagemSegura(v); });
    parametroThread("barra_buscaPush", "NotificaNotasIncons", [this](int v) { FNotasErro = contagemSegura(v); });
    parametroThread("barra_arquivamento", "ArquivamentoContabilTerminado",
                    [this](int v) { FArquivamentosNovos = v == 1; });
    passo(QStringLiteral("TVALIDACAOSPED_MICRO"), [this] {
        if (!visivel("barra_speds")) {
            FValidacoesSpedsNovas = false;
            return;
        }
        int codigo = 0;
        if (!pergunta("GetCodigoMicro", codigo, m_fontes.GetCodigoMicro))
            return;
        bool precisa = false;
        // A code of 0 or less clears the flag without asking. Otherwise the flag follows the
        // answer, and a failed answer keeps it. Code 0 gives false; code 7 with the answer true
        // gives true.
        if (codigo <= 0 ||
            pergunta("TVALIDACAOSPED_MICRO", precisa, [this, codigo] { return m_fontes.precisaAbrirTelaSped(codigo); }))
            FValidacoesSpedsNovas = codigo > 0 && precisa;
    });
    // Set or cleared after every server round, so a short push blink in progress ends when the
    // count drops to 0.
    FPiscaTarefaPush = FProcessoPush >= 1 ? kPiscaCurto : 0;
    passo(QStringLiteral("GetEvtErroReinf"), [this] {
        bool reinf = false;
        // A hidden entry clears the flag; a failed answer keeps it.
        if (!visivel("barra_reinf") || pergunta("GetEvtErroReinf", reinf, m_fontes.GetEvtErroReinf))
            FEvtReinf = reinf;
    });
    if (FParticipantesErro > 0 || FNotasErro > 0 || FEvtReinf)
        FPiscaTarefa = kPisca;
}

// Failures are neither counted nor retried, and a failed answer changes nothing. Non-empty text
// shows the entry and starts a short blink; empty text hides it.
void TVigiaTarefas::pollConfigRegional()
{
    QString texto;
    if (!pergunta("getPendenciaConfiguracaoRegionalKelmo", texto, m_fontes.getPendenciaConfiguracaoRegionalKelmo, false))
        return;
    FPendenciasConfigRegionais = texto;
    mostraSe("barra_Computadorescomconfiguraoregionalincorreta1", !texto.isEmpty());
    if (!texto.isEmpty())
        FPiscaPendenciaConfigRegional = kPiscaCurto;
}

// Normalises a count given as text. Surrounding spaces are dropped and leading zeros removed, so "
// 012 " gives "12". A non-number, a negative or anything above the limit gives "0". A warning is
// logged unless the text was blank or "0".
QString TVigiaTarefas::ContagemSegura(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > kContagemMaxima) {
        if (!texto.trimmed().isEmpty() && texto.trimmed() != u"0")
            qCWarning(lcNotificacoes).noquote() << "Contagem inválida ignorada:" << texto.left(40);
        return QStringLiteral("0");
    }
    return QString::number(n);
}

// Puts the count in the entry's caption, e.g. a count of "12" appends " (12)". The tooltip and
// status tip take the caption without its first character, the mnemonic ampersand.
void TVigiaTarefas::MontaEmpresasUnara()
{
    QAction *a = entrada(QStringLiteral("barra_unara"));
    if (!a)
        return;
    const bool conta = !FNotasUnara.isEmpty() && FNotasUnara != u"0";
    a->setText(conta ? QStringLiteral("&Unara Web (") + FNotasUnara + QLatin1Char(')') : QStringLiteral("&Unara Web"));
    a->setToolTip(a->text().mid(1));
    a->setStatusTip(a->toolTip());
}

// Chooses the resting picture; some flags that mark entries are not part of it.
bool TVigiaTarefas::TemPendencia() const
{
    return FTarefasUsuario || FArquivosImpTirso || FPreviaRescTirso || FNotasUnara != u"0" || FExtratosDWQ ||
           FArquivamentosNovos || FEventoseSocial || FParticipantesErro > 0 || FNotasErro > 0 ||
           FTarefasAutomaticas || FDepreciacaoAutomatica || FExtratosCartaoCredito || FProcessoPush > 0 ||
           FProcessosQuilda || FDashboard || FQtdCertificadosVencidos > 0 || FTemDCTFWebNaoIntegrada ||
           FNotasUnaraDirect != u"0" || FArquivosTirsoErros || FEvtReinf || FOmieLancProntos;
}

// The first blink counter above 0, in the order of the table, swaps the picture between
// kNotificacao and its alternative and uses up one tick; the red error blink therefore goes first.
// With no blink left, the picture settles on the one TemPendencia chooses.
void TVigiaTarefas::AtualizaImagemBotao()
{
    struct Pisca
    {
        int *contador;
        const QString *alternativa;
    };
    const Pisca piscas[] = {{&FPiscaTarefaErro, &kVermelha},
                            {&FPiscaTarefa, &kAmarela},
                            {&FPiscaTarefaPush, &kAmarela},
                            {&FPiscaPendenciaConfigRegional, &kAmarela}};
    for (const Pisca &p : piscas)
        if (*p.contador >= 1) {
            mostraImagem(m_imagem == kNotificacao ? *p.alternativa : kNotificacao);
            --*p.contador;
            return;
        }
    mostraImagem(TemPendencia() ? kNotificacao : kAmarela);
}

// Prefers the picture given by ImagemDaBarra for the known names. Otherwise the picture is loaded
// once from the standard library file and cached. A missing picture is cached as a null icon and
// not read again.
QIcon TVigiaTarefas::icone(const QString &nome)
{
    // The toolbar's own pictures, at the positions the window stored when it filled its lists;
    // read by name only while those lists are not filled yet.
    static const QHash<QString, QString> campos{{kNotificacao, QStringLiteral("FIndex_Notificacao")},
                                                {kAmarela, QStringLiteral("FIndex_NotificacaoAlerta")},
                                                {kVermelha, QStringLiteral("FIndex_NotificacaoErro")},
                                                {kNovaVersao, QStringLiteral("FIndex_NovaVersao")},
                                                {kNovaVersaoAlerta, QStringLiteral("FIndex_NovaVersaoAlerta")}};
    if (ImagemDaBarra && campos.contains(nome))
        if (const QIcon daBarra = ImagemDaBarra(campos.value(nome)); !daBarra.isNull())
            return daBarra;
    auto it = m_icones.find(nome);
    if (it == m_icones.end()) {
        TResourceBundle padroes(TResourceBundle::standardLibraryFile());
        const QImage imagem = padroes.isOpen() ? padroes.loadImage(nome) : QImage();
        it = m_icones.insert(nome, imagem.isNull() ? QIcon() : QIcon(QPixmap::fromImage(imagem)));
    }
    return *it;
}

// m_imagem changes even without a button, because TicksAteTrabalho compares it with the resting
// picture.
void TVigiaTarefas::mostraImagem(const QString &nome)
{
    if (nome == m_imagem)
        return;
    m_imagem = nome;
    if (m_botao) {
        m_botao->setProperty("imagem", nome);
        m_botao->setIcon(icone(nome));
    }
}

// Sets the "pendente" property on every action; names not in the table are marked false.
void TVigiaTarefas::marcaPendentes()
{
    if (!m_pmTarefas)
        return;
    const QHash<QString, bool> pendente{
        {QStringLiteral("barra_TarefasUsuarioTreeView"), FTarefasUsuario},
        {QStringLiteral("barra_unara"), FNotasUnara != u"0"},
        {QStringLiteral("barra_UnaraDirect"), FNotasUnaraDirect != u"0"},
        {QStringLiteral("barra_TirsoSocial_Importacao"), FArquivosImpTirso},
        {QStringLiteral("barra_Tirso"), FPreviaRescTirso},
        {QStringLiteral("barra_TirsoSocial_Erros"), FArquivosTirsoErros},
        {QStringLiteral("barra_buscaPush"), FNotasErro > 0},
        {QStringLiteral("barra_DWQ"), FExtratosDWQ},
        {QStringLiteral("barra_eSocial"), FEventoseSocial},
        {QStringLiteral("barra_participantes"), FParticipantesErro > 0},
        {QStringLiteral("barra_tarefasAutomaticas"), FTarefasAutomaticas},
        {QStringLiteral("barra_depreciacao"), FDepreciacaoAutomatica},
        {QStringLiteral("barra_cartaocredito"), FExtratosCartaoCredito},
        {QStringLiteral("barra_ambienteQuilda"), FProcessosQuilda},
        {QStringLiteral("barra_statusPush"), FProcessoPush > 0},
        {QStringLiteral("barra_dashboard"), FDashboard},
        {QStringLiteral("barra_CertificadosVencidos"), FQtdCertificadosVencidos != 0},
        {QStringLiteral("barra_DCTFWeb"), FTemDCTFWebNaoIntegrada},
        {QStringLiteral("barra_EmailFinanceiroVencendo"), FEmailFinanceiroVencendo},
        {QStringLiteral("barra_parcelatributos"), FParcelasTributosAtrasadas},
        {QStringLiteral("barra_reinf"), FEvtReinf},
        {QStringLiteral("barra_AtendimentoWEB"), FAtendimentoWeb},
        {QStringLiteral("barra_arquivamento"), FArquivamentosNovos},
        {QStringLiteral("barra_Omie"), !WP_RETORNO_OMIE.isEmpty()},
        {QStringLiteral("barra_speds"), FValidacoesSpedsNovas},
    };
    for (QAction *a : m_pmTarefas->actions())
        a->setProperty("pendente", pendente.value(a->objectName(), false));
}

// The time is the tick at which retries started, in hh:mm.
void TVigiaTarefas::atualizaDica()
{
    if (!m_botao)
        return;
    m_botao->setToolTip(m_desatualizadoDesde.isValid()
                            ? kDica + QStringLiteral(" (desatualizadas desde ") +
                                  m_desatualizadoDesde.toString(QStringLiteral("hh:mm")) + QLatin1Char(')')
                            : kDica);
}

// Counts down between questions and asks on the tick that finds the counter at 0. The answer is
// discarded and a failure is only logged; the counter is reset either way, so the next question is
// a full cycle away.
void TVigiaTarefas::tmTarefaWebTimer()
{
    if (FExecutaTarefaWeb > 0) {
        --FExecutaTarefaWeb;
        return;
    }
    TPlano plano;
    planeja(plano, QStringLiteral("getTarefasWeb"));
    rodada(m_janela->findChild<QTimer *>(QStringLiteral("tmTarefaWeb"), Qt::FindDirectChildrenOnly), plano, [this] {
        bool tem = false;
        pergunta("getTarefasWeb", tem, m_fontes.getTarefasWeb);
        FExecutaTarefaWeb = kCicloHora;
    });
}

// A read is planned only when the question is due; the tick runs on every firing because it also
// drives the blink.
void TVigiaTarefas::tmNovaVersaoTimer()
{
    TPlano plano;
    if (FExecutaNovaVersao <= 0)
        planeja(plano, QStringLiteral("GetTemNovaVersao"));
    rodada(m_janela->findChild<QTimer *>(QStringLiteral("tmNovaVersao"), Qt::FindDirectChildrenOnly), plano,
           [this] { tickNovaVersao(); });
}

void TVigiaTarefas::tickNovaVersao()
{
    if (FExecutaNovaVersao > 0) {
        --FExecutaNovaVersao;
    } else {
        bool tem = false;
        // A failed answer leaves the blink as it was, yet the counter below is still reset.
        if (pergunta("GetTemNovaVersao", tem, m_fontes.GetTemNovaVersao)) {
            // 300 ticks of swapping, then the button settles on its resting picture.
            FPiscaNovaVersao = tem ? 300 : 0;
            if (tem && m_novaVersao)
                m_novaVersao->setToolTip(
                    TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("Nova versão disponível do #SISTEMAAC#.")));
        }
        FExecutaNovaVersao = kCicloHora;
    }
    QString imagem = kNovaVersao;
    if (FPiscaNovaVersao >= 1) {
        imagem = m_imagemNovaVersao == kNovaVersao ? kNovaVersaoAlerta : kNovaVersao;
        --FPiscaNovaVersao;
    }
    if (imagem != m_imagemNovaVersao) {
        m_imagemNovaVersao = imagem;
        if (m_novaVersao) {
            m_novaVersao->setProperty("imagem", imagem);
            m_novaVersao->setIcon(icone(imagem));
        }
    }
}

void TVigiaTarefas::barra_novaversaoClick()
{
    avisaTemporizador();
    bool tem = false;
    // Outside a round there is no prefetched answer, so the source is called here on the UI
    // thread.
    if (pergunta("GetTemNovaVersao", tem, m_fontes.GetTemNovaVersao) && tem)
        MessageDlgZYRGlobal(QStringLiteral("Existe uma nova versão disponível no sistema #SISTEMA#."), mtInformation,
                            {mbOK});
}

void TVigiaTarefas::barra_versaoClick()
{
    avisaTemporizador();
    // Records use of resource 20 before the local help page opens.
    TResourceCountZYR::Increment(m_janela, 20, 0);
    QDesktopServices::openUrl(QUrl::fromLocalFile(TProgramFolder::file(QStringLiteral("ajuda/index.html"))));
}

void TVigiaTarefas::timerPushMortoTimer()
{
    if (auto *t = m_janela->findChild<QTimer *>(QStringLiteral("timerPushMorto"), Qt::FindDirectChildrenOnly))
        t->setInterval(1800000);
    getPushMorto();
}

void TVigiaTarefas::getPushMorto()
{
    TPlano plano;
    planeja(plano, QStringLiteral("getPushMessage"));
    // There is no timer to pause: the round applies whenever its reads return.
    rodada(nullptr, plano, [this] { aplicaPushMorto(); });
}

void TVigiaTarefas::aplicaPushMorto()
{
    QString mensagem;
    // On failure, the alert, tray and animation stay as they were.
    if (!pergunta("getPushMessage", mensagem, m_fontes.getPushMessage))
        return;
    m_mensagemPush = mensagem;
    m_alertaPush = !mensagem.isEmpty();
    const QString produto = TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMAAC#"));
    // The animation always restarts from the window-icon frame.
    m_animacaoBandeja->stop();
    m_quadroBandeja = 0;
    if (!m_bandeja || !QSystemTrayIcon::isSystemTrayAvailable())
        return; // a desktop without a tray: the state above is all there is, nothing to animate
    if (m_alertaPush)
        m_animacaoBandeja->start();
    m_bandeja->setIcon(QApplication::windowIcon());
    m_bandeja->setToolTip(m_alertaPush ? produto + QStringLiteral(" - Alerta") : produto);
    // An empty message hides the tray icon and ends the alert.
    m_bandeja->setVisible(m_alertaPush);
    if (m_alertaPush && m_bandeja->supportsMessages())
        m_bandeja->showMessage(TControleNomeSistema::getTextoSubstituindoSistema(QStringLiteral("#SISTEMA#")), mensagem,
                               QSystemTrayIcon::Warning, 1800000);
}

void TVigiaTarefas::animaBandeja()
{
    // Frame 1 shows the red picture and frame 0 the window icon.
    m_quadroBandeja = (m_quadroBandeja + 1) % 2;
    if (m_bandeja && QSystemTrayIcon::isSystemTrayAvailable())
        m_bandeja->setIcon(m_quadroBandeja ? icone(kVermelha) : QApplication::windowIcon());
}

void TVigiaTarefas::avisaTemporizador()
{
    // Not done when running as the service, or when there is no timer helper.
    if (!ehServicoKelmo() && WP_TEMPORIZADOR)
        WP_TEMPORIZADOR->SetAction(m_janela);
}

void TVigiaTarefas::registraUso(int recurso)
{
    // Adds one use of the given resource number to the counter for this window.
    TResourceCountZYR::Increment(m_janela, recurso, 0);
}

void TVigiaTarefas::VerificaNotificacoesTirso()
{
    // Both entries are shown first, so the errors entry follows a visible prévia entry unless that
    // action is missing.
    mostraSe("barra_TirsoSocial_Importacao", true);
    mostraSe("barra_Tirso", true);
    mostraSe("barra_TirsoSocial_Erros", visivel("barra_Tirso"));
    QMenuBar *menu = m_janela->menuBar();
    // The entries take the enabled state of the menu items found at these paths. barra_Tirso is
    // set by both paths, and the second one decides. A path that is not found leaves the entries
    // as they were.
    if (const QAction *importacao = caminho(menu, {QStringLiteral("&Integrações"), QStringLiteral("&Importações"),
                                                   QStringLiteral("Tirso Social...")}))
        for (const char *nome : {"barra_TirsoSocial_Importacao", "barra_Tirso"})
            if (QAction *a = entrada(QLatin1String(nome)))
                a->setEnabled(importacao->isEnabled());
    if (const QAction *erros =
            caminho(menu, {QStringLiteral("Consultas"), QStringLiteral("Tirso Social"), QStringLiteral("Erros")}))
        for (const char *nome : {"barra_Tirso", "barra_TirsoSocial_Erros"})
            if (QAction *a = entrada(QLatin1String(nome)))
                a->setEnabled(erros->isEnabled());
}

void TVigiaTarefas::getPainelTarefas()
{
    // Automatic sessions never open the panel.
    if (SessaoAutomatica())
        return;
    if (!(WP_PERSONALIZACAO_CODIGO > 80000 || WP_CODIGOUSUARIOINTRANET <= 80000))
        return;
    try {
        QVariant onde;
        {
            TSQLMgrDoPool mgr;
            mgr->ComandoSQLParams(QString::fromUtf8(Sql::Notificacoes::PainelTarefas), {WP_CODIGOUSUARIO});
            // No row, or a null column, means the panel is not opened.
            if (mgr->IsEmpty())
                return;
            onde = mgr->FN(QStringLiteral("BDONDEABRIRPAINEL")).Value();
        }
        if (onde.isNull())
            return;
        const int valor = onde.toInt();
        // Value 1 opens it in any system; 0 opens it only in the tasks system.
        if (!(valor == 1 || (valor == 0 && WP_SISTEMA == tsTarefas)))
            return;
        TListaPrivilegios privilegios;
        privilegios.Carrega(TUsuarioMGR::Privilegios(WP_CODIGOUSUARIO));
        // The master group always passes; other users need the panel's privilege key, compared in
        // upper case.
        if (TUsuarioMGR::GrupoMaster(WP_CODIGOUSUARIO) ||
            privilegios.CasaChave(TListaPrivilegios::ChavePrivilegio(QStringLiteral("frPainelTarefas_")).toUpper()))
            abreTela(QStringLiteral("TfrPainelTarefas"));
    } catch (const std::exception &e) {
        // Errors are logged and the panel is simply not opened.
        qCWarning(lcNotificacoes) << "Painel de tarefas:" << e.what();
    }
}

int TVigiaTarefas::ReferenciaDepreciacao(const QDate &hoje)
{
    // The month before the given day as year·100 + month; a January date in year Y gives (Y−1)·100
    // + 12.
    const QDate anterior = hoje.addMonths(-1);
    return anterior.year() * 100 + anterior.month();
}

void TVigiaTarefas::getAvisoDepreciacaoAutomatica()
{
    if (WP_CODIGOUSUARIO == 0 || SessaoAutomatica())
        return;
    try {
        // Uses the session's date when it parses as dd/MM/yyyy, and the clock's date otherwise.
        const QDate hoje = QDate::fromString(WP_DATA_ATUAL, QStringLiteral("dd/MM/yyyy")).isValid()
                               ? QDate::fromString(WP_DATA_ATUAL, QStringLiteral("dd/MM/yyyy"))
                               : TKelmoClock::today();
        const Sql::Bound consulta =
            Sql::Notificacoes::DepreciacaoAutomatica(WP_SISTEMA == tsPelso, ReferenciaDepreciacao(hoje), hoje.day());
        bool faltante = false;
        {
            TSQLMgrDoPool mgr;
            mgr->ComandoSQLParams(consulta.sql, consulta.params);
            // Any row returned means depreciation is missing.
            faltante = !mgr->IsEmpty();
        }
        // The second button returns mrYes and opens the depreciation entry as if it had been
        // clicked.
        if (faltante &&
            MessageDlgZYRGlobal(QStringLiteral("Não foi feito o processo de depreciação automática! Ocorreu alguma "
                                               "situação no Servidor ZYR que impossibilitou a execução do processo. "
                                               "Deverá ser feito manualmente a contabilização da depreciação."),
                                mtInformation, {mbOK, mbYes},
                                {QStringLiteral("Ok"), QStringLiteral("Conferir empresas")}) == mrYes)
            clicaEntrada(QStringLiteral("barra_depreciacao"));
    } catch (const std::exception &e) {
        // The module load goes on.
        qCWarning(lcNotificacoes) << "Aviso de depreciação automática:" << e.what();
    }
}

void TVigiaTarefas::AbreEscalaFeriasTirso()
{
    abreTela(QStringLiteral("TfrProcessoExportacaoTirsoEscala"));
    // Opening this screen stops the yellow blink.
    FPiscaTarefa = 0;
}

void TVigiaTarefas::abreTela(const QString &classe, const QList<QObject *> &parametros, bool comParametros)
{
    // Non-widget objects with no parent are adopted: handed to the screen as its children once it
    // exists, or deleted if no screen opens. Null entries and parented objects, such as the main
    // window, are passed on untouched.
    QList<QObject *> adotados;
    for (QObject *p : parametros)
        if (p && !p->parent() && !p->isWidgetType())
            adotados << p;
    QWidget *tela = AbreTelaNaAreaDeTrabalho(classe, m_janela, [&](QWidget *form) {
        for (QObject *p : std::as_const(adotados))
            p->setParent(form);
        // The list is passed only when asked for, and only to screens that declare
        // SetListaObj(QObjectList).
        if (comParametros && form->metaObject()->indexOfMethod("SetListaObj(QObjectList)") >= 0)
            QMetaObject::invokeMethod(form, "SetListaObj", Qt::DirectConnection, Q_ARG(QObjectList, parametros));
    });
    if (!tela)
        qDeleteAll(adotados);
}

void TVigiaTarefas::clicaEntrada(const QString &nome)
{
    const auto abre = [this](const char *classe) { abreTela(QLatin1String(classe)); };
    const auto abreComParametros = [this](const char *classe, const QList<QObject *> &parametros) {
        abreTela(QLatin1String(classe), parametros, true);
    };
    // Screens may keep their parameter list: the objects go to the screen, never the stack.
    const auto parametro = [](const QString &nome = QString()) {
        auto *o = new QObject;
        o->setObjectName(nome);
        return o;
    };
    // The common case: count the use, open the screen, stop the yellow blink and clear the entry's
    // flag.
    const auto flag = [&](bool &campo, const char *classe) {
        registraUso();
        abre(classe);
        FPiscaTarefa = 0;
        campo = false;
    };

    if (nome == u"barra_TarefasUsuarioTreeView") {
        registraUso();
        abre("TfrTarefasUsuarioTreeView");
        FPiscaTarefa = 0;
    } else if (nome == u"barra_paineltarefas") {
        abre("TfrPainelTarefas");
        FPiscaTarefa = 0;
    } else if (nome == u"barra_unara") {
        registraUso();
        abre("TfrFiltroImportacaoUnara");
        FPiscaTarefa = 0;
        FNotasUnara = QStringLiteral("0");
        MontaEmpresasUnara();
    } else if (nome == u"barra_UnaraDirect") {
        registraUso();
        abre("TfrFiltroAmbienteConferenciaUnaraDirect");
        FPiscaTarefa = 0;
        FNotasUnaraDirect = QStringLiteral("0");
    } else if (nome == u"barra_TirsoSocial_Importacao") {
        flag(FArquivosImpTirso, "TfrProcessoImportacaoTirso");
    } else if (nome == u"barra_Tirso") {
        registraUso();
        bool erro = false;
        // Asks the source at click time instead of trusting the last poll; a failure leaves erro
        // false and shows the message.
        pergunta("GetPreviaRescTirsoErro", erro, m_fontes.GetPreviaRescTirsoErro);
        if (erro)
            abre("TfrConsultaPrevRescInconsistencia");
        else if (!SessaoAutomatica())
            MessageDlgZYRGlobal(QStringLiteral("Não há prévias de rescisão a serem processadas manualmente!"),
                                mtInformation, {mbOK});
        FPiscaTarefa = 0;
        FPreviaRescTirso = false;
    } else if (nome == u"barra_TirsoSocial_Erros") {
        registraUso();
        abre("TfrConsultaLogTIRSOSocial");
        // Clicking the errors entry stops only the red blink.
        FPiscaTarefaErro = 0;
        FArquivosTirsoErros = false;
    } else if (nome == u"barra_buscaPush") {
        registraUso();
        abre("TfrFiltroImportacaoPushIncons");
        FNotasErro = 0;
    } else if (nome == u"barra_DWQ") {
        flag(FExtratosDWQ, "TfrFiltroImportacaoExtratoBancarioDWQNotificacoes");
    } else if (nome == u"barra_eSocial") {
        flag(FEventoseSocial, "TfrAmbienteTransmissaoeSocial");
    } else if (nome == u"barra_participantes") {
        registraUso();
        // Opens nothing when the callback is unset, but the use is still counted.
        if (AbrirTelaStatus)
            AbrirTelaStatus();
    } else if (nome == u"barra_tarefasAutomaticas") {
        registraUso();
        abreComParametros("TfrAmbienteTarefasAutomaticas", {});
        FPiscaTarefa = 0;
        FTarefasAutomaticas = false;
    } else if (nome == u"barra_depreciacao") {
        flag(FDepreciacaoAutomatica, "TfrConsultaInconDepAuto");
    } else if (nome == u"barra_cartaocredito") {
        flag(FExtratosCartaoCredito, "TfrFiltroImportacaoCartaoNotificacao");
    } else if (nome == u"barra_ambienteQuilda") {
        registraUso();
        QObject *somenteErros = parametro(QStringLiteral("somenteErros"));
        somenteErros->setProperty("valor", true);
        const bool financeiro = WP_SISTEMA == tsFinanceiro;
        QObject *filtro = parametro(financeiro ? QStringLiteral("TFiltroQuildaFin") : QStringLiteral("TFiltroQuilda"));
        if (!financeiro)
            filtro->setProperty("modulo", int(WP_SISTEMA));
        abreComParametros(financeiro ? "TfrAmbienteQuildaFin" : "TfrAmbienteQuilda", {somenteErros, filtro});
        FPiscaTarefa = 0;
        FProcessosQuilda = false;
    } else if (nome == u"barra_statusPush") {
        registraUso();
        abre("TfrConsultaProcessoPush");
        // The short push blink is cancelled only when there were processes to report.
        if (FProcessoPush > 0)
            FPiscaTarefaPush = 0;
        FProcessoPush = 0;
    } else if (nome == u"barra_dashboard") {
        flag(FDashboard, "TfrConsultaImpostosEnvioDashboardFiscal");
    } else if (nome == u"barra_Computadorescomconfiguraoregionalincorreta1") {
        registraUso();
        // Lists the computers the last regional poll reported.
        MessageDlgZYRGlobal(QStringLiteral("Os seguintes computadores/usuários estão com as configurações regionais "
                                           "incorretas:\n") +
                                FPendenciasConfigRegionais +
                                QStringLiteral("\nPeça para o seu TI verificar as configurações, pois as configurações "
                                               "incorretas poderão gerar valores errados em relatórios e integrações."),
                            mtInformation, {mbOK});
    } else if (nome == u"barra_CertificadosVencidos") {
        abre("TfrConsultaCadCertificado");
    } else if (nome == u"barra_DCTFWeb") {
        abre("TfrPainelESocial");
    } else if (nome == u"barra_EmailFinanceiroVencendo") {
        abreComParametros("TfrEnvioDocEmailTreeview", {parametro()});
    } else if (nome == u"barra_AuditorFolha") {
        // The list holds one null entry, which is passed through as is.
        abreComParametros("TfrFiltroAuditorFolha", {nullptr});
        FPiscaTarefa = 0;
    } else if (nome == u"barra_parcelatributos") {
        // Hands the clicked menu action to the screen.
        abreComParametros("TfrFiltroImpostosParcelados", {entrada(nome)});
    } else if (nome == u"barra_reinf") {
        flag(FEvtReinf, "TfrAmbienteTransmissaoeSocial");
    } else if (nome == u"barra_AtendimentoWEB") {
        abre("TfrAtendimentoWeb");
        FPiscaTarefa = 0;
        FAtendimentoWeb = false;
    } else if (nome == u"barra_arquivamento") {
        QObject *texto = parametro();
        texto->setProperty("texto", QString());
        // The main window is parented, so abreTela passes it on without adopting it.
        abreComParametros("TfrConsultaTreeViewArquivamentoContabil", {m_janela, texto});
        FArquivamentosNovos = false;
    } else if (nome == u"barra_Omie") {
        // Nothing happens while the return text is empty.
        if (!WP_RETORNO_OMIE.isEmpty()) {
            QObject *texto = parametro();
            texto->setProperty("texto", WP_RETORNO_OMIE);
            abreComParametros("TfrImportacaoOmie", {texto});
            FPiscaTarefa = 0;
            // Text starting with '0' is cleared after the screen opens. Other text stays, and the
            // entry stays marked.
            if (WP_RETORNO_OMIE.startsWith(QLatin1Char('0')))
                WP_RETORNO_OMIE.clear();
        }
    } else if (nome == u"barra_speds") {
        abre("TfrProcessoValidacaoSpeds");
        FValidacoesSpedsNovas = false;
    }
    // Marks follow the cleared flags at once; the picture changes on the next tick, which rearma
    // brings forward.
    marcaPendentes();
    if (m_tickTarefa)
        m_tickTarefa->rearma(); // a cleared flag changes the button at the next tick
}
