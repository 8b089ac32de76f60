/*
 * Tests TVigiaTarefas, the poller behind the main window's notifications button and its drop-down
 * of task entries. Fontes stands in for every data source: it answers from a table, throws on
 * demand, and notes on which tick and on which thread each source was asked. Cena builds a fixture
 * window with a poller on those sources and starts a session at a fixed login time. It then
 * advances one tick at a time, moving the test clock two seconds per tick and waiting until any
 * round handed to the worker thread is applied. The checks compare asked ticks, button picture and
 * tooltip, entry visibility and bold marking, and the screens and dialogs a click opens, in
 * immediate and background modes. The last tests drive TLeitorSegundoPlano alone: its own
 * connection, answers applied on the UI thread, and shutdown with a read in progress.
 */
#include "janelafixture.h"

#include "classregistry.h"
#include "dialogos.h"
#include "gestornotificacoes.h"
#include "kelmoclock.h"
#include "leitorsegundoplano.h"
#include "modules/classeskelmo.h"
#include "modules/recursoskelmo.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tpublicas.h"
#include "tsqlmgr.h"

#include <QMenuBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {
// Login instant. Tick n runs at kLogin plus 2·(n−1) seconds, so tick 1 is 09:00:00 and tick 1801
// is one hour later.
const QDateTime kLogin(QDate(2026, 12, 16), QTime(9, 0));

// Sources with settable answers that record on which tick each was asked.
struct Fontes
{
    // Current tick number, written by Cena::tick and stamped on every question.
    int tick = 0;
    // Source name to the ticks it was asked on, in order; tests compare these lists exactly.
    QHash<QString, QList<int>> perguntas;
    // An unset name answers an invalid QVariant, which converts to false, 0 or an empty string.
    QHash<QString, QVariant> respostas;
    // Names that throw when asked, as a server that is down would.
    QSet<QString> falhando;
    // Where each source was last asked, and one source that takes its time.
    QHash<QString, QThread *> onde;
    // Only the source named here sleeps, for demoraMs milliseconds.
    QString lenta;
    int demoraMs = 0;

    // The ask is recorded before the delay and the throw, so slow and failed asks appear in
    // perguntas like any other.
    QVariant responde(const QString &nome)
    {
        perguntas[nome].append(tick);
        onde[nome] = QThread::currentThread();
        if (nome == lenta)
            QThread::msleep(ulong(demoraMs));
        if (falhando.contains(nome))
            throw std::runtime_error("servidor de aplicação fora do ar");
        return respostas.value(nome);
    }
    // Wires every TFontesNotificacao member to responde under the member's own name, converting
    // the answer to the type the member returns.
    TFontesNotificacao fontes()
    {
        TFontesNotificacao f;
        // Each helper takes a string literal and returns the source lambda; a literal lasts the
        // whole program, so keeping its pointer is enough. The lambdas capture this, so Fontes
        // must outlive every poller built on it, as Cena's member order arranges.
        const auto flag = [this](const char *nome) { return [this, nome] { return responde(QLatin1String(nome)).toBool(); }; };
        const auto inteiro = [this](const char *nome) { return [this, nome] { return responde(QLatin1String(nome)).toInt(); }; };
        const auto texto = [this](const char *nome) { return [this, nome] { return responde(QLatin1String(nome)).toString(); }; };
        f.getTarefasUsuario = flag("getTarefasUsuario");
        f.getTarefasWeb = flag("getTarefasWeb");
        f.getNotasUnara = texto("getNotasUnara");
        f.getNotasUnaraDirect = texto("getNotasUnaraDirect");
        f.getPossuiAuditorFolha = flag("getPossuiAuditorFolha");
        f.getTarefasAutomaticas = flag("getTarefasAutomaticas");
        f.getProcessosQuilda = flag("getProcessosQuilda");
        f.GetArquivosImpTirso = flag("GetArquivosImpTirso");
        f.GetArquivosTirsoErros = flag("GetArquivosTirsoErros");
        f.GetPreviaRescTirsoErro = flag("GetPreviaRescTirsoErro");
        f.GetDepreciaFaltanteProc = flag("GetDepreciaFaltanteProc");
        f.GetEventoseSocialProc = flag("GetEventoseSocialProc");
        f.getPossuiCertificadosVencendoOuVencidos = inteiro("getPossuiCertificadosVencendoOuVencidos");
        f.getPossuiDCTFWEBNaoIntegrada = flag("getPossuiDCTFWEBNaoIntegrada");
        f.GetParcelasTributosAtrasadas = inteiro("GetParcelasTributosAtrasadas");
        f.GetOmieLancProntos = inteiro("GetOmieLancProntos");
        f.GetExportacoesDashboard = flag("GetExportacoesDashboard");
        f.GetEmailFinanceiroVencendo = flag("GetEmailFinanceiroVencendo");
        f.GetEvtErroReinf = flag("GetEvtErroReinf");
        f.getPendenciaConfiguracaoRegionalKelmo = texto("getPendenciaConfiguracaoRegionalKelmo");
        f.GetTemNovaVersao = flag("GetTemNovaVersao");
        f.GetCodigoMicro = inteiro("GetCodigoMicro");
        // Thread-row values are recorded under their key, so DWQExtrato, NotificaPartIncons and
        // similar keys appear in perguntas by that name.
        f.valorThread = [this](const QString &chave) { return responde(chave).toInt(); };
        // The micro code argument is ignored; every such check answers under one name.
        f.precisaAbrirTelaSped = [this](int) { return responde(QStringLiteral("TVALIDACAOSPED_MICRO")).toBool(); };
        f.getPushMessage = texto("getPushMessage");
        f.getPushRodando = flag("getPushRodando");
        f.verificaAtendimentoWeb = flag("verificaAtendimentoWeb");
        // These two return nothing; the ask itself is all that is recorded.
        f.verificaSolicitacoesLiberadas = [this] { responde(QStringLiteral("verificaSolicitacoesLiberadas")); };
        f.verificaPalestraAoVivo = flag("verificaPalestraAoVivo");
        f.verificaInformativos = [this] { responde(QStringLiteral("verificaInformativos")); };
        return f;
    }
};

// A logged-in main window with its poller, driven tick by tick with the clock 2 s further each tick.
struct Cena
{
    // Declared before fontes and vigia because members are built in declaration order, and the
    // poller's constructor needs both the window and the sources.
    JanelaNotificacoes j;
    Fontes fontes;
    // Made with the fixture window as parent; fonteFalhandoDezTicks deletes it and installs
    // another.
    TVigiaTarefas *vigia;
    explicit Cena(bool segundoPlano = false) : vigia(new TVigiaTarefas(&j.janela, fontes.fontes()))
    {
        // The clock is fixed before IniciaSessao so the session starts at the login instant.
        TKelmoClock::setNow(kLogin);
        // Background reading has to be switched on before the session starts.
        if (segundoPlano)
            vigia->leEmSegundoPlano();
        vigia->IniciaSessao();
    }
    // Clears the fixed time so later tests do not inherit a frozen clock.
    ~Cena() { TKelmoClock::setNow(QDateTime()); }
    // Makes the named entries visible, as loaded modules would; right after session start only the
    // first two are.
    void mostra(const QStringList &nomes)
    {
        for (const QString &n : nomes)
            j.entrada(n)->setVisible(true);
    }
    void tick(int vezes = 1)
    {
        for (int i = 0; i < vezes; ++i) {
            // The counter goes up before the clock is set, so tick 1 runs at kLogin itself and
            // tick 3 at 09:00:04.
            ++fontes.tick;
            TKelmoClock::setNow(kLogin.addSecs(2 * (fontes.tick - 1)));
            // Calls the timer's slot directly instead of waiting for the real timer.
            vigia->tmTarefaTimer();
            aguardaRodadas();
        }
    }
    // The rounds handed to the worker, applied.
    void aguardaRodadas()
    {
        // The spy exists before the loop, so no applied round is missed between checks. Each wait
        // returns on the signal or after 100 ms, and the 10 s deadline ends a round that never
        // finishes.
        QSignalSpy aplicadas(vigia, &TVigiaTarefas::rodadaAplicada);
        for (QDeadlineTimer prazo(10000); vigia->rodadasEmCurso() > 0 && !prazo.hasExpired();)
            aplicadas.wait(100);
    }
    // What the drop-down and the button show and keep, field by field.
    QStringList estado() const
    {
        // Flattens the observable state into strings in a fixed order, so two scenes compare in
        // one QCOMPARE. The order is picture and tooltip, the 20 flags, the 9 counters, three
        // texts, each pending retry as key=value, then each entry's name, visibility, bold mark
        // and caption.
        const TVigiaTarefas &v = *vigia;
        QStringList e{imagem(), j.botao->toolTip()};
        for (const bool f : {v.FTarefasUsuario, v.FArquivosImpTirso, v.FPreviaRescTirso, v.FArquivosTirsoErros,
                             v.FDepreciacaoAutomatica, v.FEventoseSocial, v.FTemDCTFWebNaoIntegrada, v.FAuditorFolha,
                             v.FParcelasTributosAtrasadas, v.FTarefasAutomaticas, v.FProcessosQuilda, v.FDashboard,
                             v.FEmailFinanceiroVencendo, v.FOmieLancProntos, v.FExtratosCartaoCredito, v.FExtratosDWQ,
                             v.FArquivamentosNovos, v.FValidacoesSpedsNovas, v.FEvtReinf, v.FAtendimentoWeb})
            e << QString::number(f);
        for (const int n : {v.FQtdCertificadosVencidos, v.FProcessoPush, v.FParticipantesErro, v.FNotasErro,
                            v.FPiscaTarefa, v.FPiscaTarefaErro, v.FPiscaTarefaPush, v.FPiscaPendenciaConfigRegional,
                            v.FPiscaNovaVersao})
            e << QString::number(n);
        e << v.FNotasUnara << v.FNotasUnaraDirect << v.FPendenciasConfigRegionais;
        for (auto it = v.repeticoesPendentes().cbegin(); it != v.repeticoesPendentes().cend(); ++it)
            e << it.key() + QLatin1Char('=') + QString::number(it.value());
        for (const QAction *a : j.pmTarefas->actions())
            e << a->objectName() + (a->isVisible() ? QStringLiteral(" shown") : QString()) +
                     (a->property("pendente").toBool() ? QStringLiteral(" bold") : QString()) + QLatin1Char(' ') +
                     a->text();
        return e;
    }
    // Name of the button's current picture, kept in its "imagem" property.
    QString imagem() const { return j.botao->property("imagem").toString(); }
};

// Last widget made by a registraTela factory; tests set it to null before a click to tell whether
// a screen opened.
QWidget *g_ultimaTela = nullptr;
// Registers a class whose factory builds an empty widget named after the class, deleted when
// closed, and remembers it in g_ultimaTela.
void registraTela(const QString &classe)
{
    TClassesKelmoBase::RegisterClass({classe, QString(), [classe](QObject *) {
                                          auto *w = new QWidget;
                                          w->setObjectName(classe);
                                          w->setAttribute(Qt::WA_DeleteOnClose);
                                          g_ultimaTela = w;
                                          return w;
                                      },
                                      {}});
}
// A screen that keeps the parameter list it is given and reads it later, as module screens do.
class TelaGuardaParametros : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // The list is copied and each object is also tracked by a QPointer, so the test can tell which
    // parameters have been destroyed.
    Q_INVOKABLE void SetListaObj(const QObjectList &lista)
    {
        guardados = lista;
        for (QObject *o : lista)
            vivos << QPointer<QObject>(o);
    }
    // What the screen reads of its parameters: names and values.
    QString leParametros() const
    {
        // One part per object: its object name, then " name=value" for each dynamic property, with
        // "<nada>" for a null entry; parts are joined with "; ". Worked: an object named
        // somenteErros with property valor true reads "somenteErros valor=true".
        QStringList partes;
        for (const QObject *o : guardados) {
            QString parte = o ? o->objectName() : QStringLiteral("<nada>");
            if (o)
                for (const QByteArray &nome : o->dynamicPropertyNames())
                    parte += QLatin1Char(' ') + QString::fromLatin1(nome) + QLatin1Char('=') +
                             o->property(nome.constData()).toString();
            partes << parte;
        }
        return partes.join(QStringLiteral("; "));
    }
    QObjectList guardados;
    QList<QPointer<QObject>> vivos;
    // Last instance made by the factory, held by a QPointer so a deleted screen reads as null.
    inline static QPointer<TelaGuardaParametros> ultima;
};

// Factory building the recording screen; its parent argument is ignored.
void registraTelaGuardaParametros(const QString &classe)
{
    TClassesKelmoBase::RegisterClass({classe, QString(), [](QObject *) -> QObject * {
                                          auto *w = new TelaGuardaParametros;
                                          TelaGuardaParametros::ultima = w;
                                          return w;
                                      },
                                      {}});
}
} // namespace

class TstVigiaTarefas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Scripted dialogs are recorded and answered without a user; tests read them through
        // registros().
        TDialogService::setScripted(true);
        // m_db was opened when the test object was built, before this slot runs.
        QVERIFY(m_db.isValid());
        LimpaSessaoUsuario();
        TPublicas::SetCodigoUsuario(1);
    }
    // Clears the dialog records, so each test function sees only its own.
    void init() { TDialogService::limpa(); }

    void entradasNaOrdemComLegendas()
    {
        Cena c;
        const QList<QAction *> acoes = c.j.pmTarefas->actions();
        // 28 entries in a fixed order.
        QCOMPARE(acoes.size(), 28);
        QCOMPARE(acoes.at(0)->text(), QStringLiteral("Central de tarefas"));
        QCOMPARE(acoes.at(1)->text(), QStringLiteral("Painel de tarefas"));
        QCOMPARE(acoes.last()->text(), QStringLiteral("Validação dos Speds"));
        QCOMPARE(c.j.entrada("barra_Computadorescomconfiguraoregionalincorreta1")->text(),
                 QStringLiteral("Computadores com configuração regional incorreta"));
        // The session start shows exactly the first two.
        for (int i = 0; i < acoes.size(); ++i)
            QCOMPARE(acoes.at(i)->isVisible(), i < 2);
    }

    // Which tick after login asks which source.
    void agendaDepoisDoLogin()
    {
        Cena c;
        // The accessor returns a reference, so this sets the counter as the module's load leaves
        // it; with 0, the statements are read on tick 1.
        c.vigia->FExecutaCartaoCredito() = 0; // as the accounting module's load leaves it
        c.mostra({"barra_participantes", "barra_cartaocredito"});
        c.fontes.respostas["getTarefasUsuario"] = true;
        c.tick();
        // After tick 1 nothing is pending yet, so the picture is the yellow one.
        QCOMPARE(c.imagem(), QStringLiteral("barra_notificacaoamarela"));
        c.tick();
        QCOMPARE(c.imagem(), QStringLiteral("barra_notificacaoamarela")); // the main poll has not run yet
        // 5400 more ticks end at tick 5402, three hours after login (5401 steps of 2 s are 10802
        // s).
        c.tick(5402 - 2);
        const auto &p = c.fontes.perguntas;
        // Main poll at tick 3, then every 1802 ticks, 3604 s apart.
        QCOMPARE(p.value("getTarefasUsuario"), (QList<int>{3, 1805, 3607}));
        // After the first ask at tick 2, the gaps alternate between 302 and 1500 ticks.
        QCOMPARE(p.value("NotificaPartIncons"), (QList<int>{2, 304, 1804, 2106, 3606, 3908}));
        // The first six asks are 2, 600, 600, 600 and 2 ticks apart.
        QCOMPARE(p.value("getPendenciaConfiguracaoRegionalKelmo").mid(0, 6), (QList<int>{2, 4, 604, 1204, 1804, 1806}));
        // The statements are read again only at tick 5402, 5401 ticks after the first read.
        QCOMPARE(p.value("DWQCartaoCredito"), (QList<int>{1, 5402}));
        // Two minutes are 60 ticks; the first tick runs them.
        QCOMPARE(p.value("verificaSolicitacoesLiberadas").mid(0, 3), (QList<int>{1, 61, 121}));
        // Hidden entries' sources are not asked at all.
        QVERIFY(!p.contains("GetArquivosImpTirso"));
        QVERIFY(!p.contains("DWQExtrato"));
        QVERIFY(!p.contains("verificaAtendimentoWeb"));
        QCOMPARE(c.imagem(), QStringLiteral("barra_notificacao")); // pending, blinking over
    }

    void imagemDoBotao_data()
    {
        // Each row lists the pictures expected from consecutive AtualizaImagemBotao calls. Yellow
        // means nothing pending, plain means pending, and red is the error blink. The speds flag
        // alone leaves it yellow, and a blink counter of 2 alternates pictures before settling.
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QStringList>("imagens");
        QTest::newRow("nada pendente") << "" << QStringList{"barra_notificacaoamarela", "barra_notificacaoamarela"};
        QTest::newRow("pendente sem piscar") << "tarefas" << QStringList{"barra_notificacao", "barra_notificacao"};
        QTest::newRow("só Speds não conta") << "speds" << QStringList{"barra_notificacaoamarela"};
        QTest::newRow("pisca geral") << "pisca" << QStringList{"barra_notificacao", "barra_notificacaoamarela",
                                                               "barra_notificacaoamarela"};
        QTest::newRow("erro do Tirso em vermelho")
            << "erro" << QStringList{"barra_notificacao", "barra_notificacaovermelha", "barra_notificacao"};
    }
    void imagemDoBotao()
    {
        QFETCH(QString, situacao);
        QFETCH(QStringList, imagens);
        Cena c;
        if (situacao == u"tarefas")
            c.vigia->FTarefasUsuario = true;
        if (situacao == u"speds")
            c.vigia->FValidacoesSpedsNovas = true;
        if (situacao == u"pisca")
            c.vigia->FPiscaTarefa = 2;
        // The error case needs both the flag and its own blink counter.
        if (situacao == u"erro") {
            c.vigia->FArquivosTirsoErros = true;
            c.vigia->FPiscaTarefaErro = 2;
        }
        QStringList vistas;
        // One call per expected picture, since each call can advance the blink.
        for (int i = 0; i < imagens.size(); ++i) {
            c.vigia->AtualizaImagemBotao();
            vistas << c.imagem();
        }
        QCOMPARE(vistas, imagens);
    }

    // The button shows the pictures of the window's toolbar list, found by the stored indexes
    // (the main window hands them over as here).
    void botaoUsaAsImagensDaLista()
    {
        Cena c;
        // Resource holder parented to the fixture window, standing in for the main window's
        // toolbar pictures.
        auto *recursos = new TRecursosKelmo(&c.j.janela);
        auto solida = [](QColor cor) {
            QImage i(24, 24, QImage::Format_ARGB32);
            i.fill(cor);
            return i;
        };
        // Index 0 is a decoy: the blinking pictures are not the list's first ones.
        for (QColor cor : {QColor(Qt::gray), QColor(Qt::blue), QColor(Qt::red), QColor(255, 200, 0)})
            recursos->imBarraMenu.Add(solida(cor));
        // The three stored names point at 1, 2 and 3, so gray at 0 shows up only if a lookup
        // ignores them.
        recursos->FIndex.insert(QStringLiteral("FIndex_Notificacao"), 1);
        recursos->FIndex.insert(QStringLiteral("FIndex_NotificacaoErro"), 2);
        recursos->FIndex.insert(QStringLiteral("FIndex_NotificacaoAlerta"), 3);
        // Connects the button to the list through the stored field names, as the main window does.
        c.vigia->ImagemDaBarra = [recursos](const QString &campo) { return recursos->IconeDaBarra(campo); };
        // Samples the centre pixel of a 24x24 render of the button's icon.
        auto corDoBotao = [&] { return c.j.botao->icon().pixmap(24, 24).toImage().pixelColor(12, 12); };

        c.vigia->FArquivosTirsoErros = true;
        c.vigia->FPiscaTarefaErro = 2;
        QList<QColor> vistas;
        for (int i = 0; i < 3; ++i) {
            c.vigia->AtualizaImagemBotao();
            vistas << corDoBotao();
        }
        // During the error blink the picture alternates between plain (blue) and error (red).
        QCOMPARE(vistas, (QList<QColor>{Qt::blue, Qt::red, Qt::blue}));
        c.vigia->FArquivosTirsoErros = false;
        c.vigia->AtualizaImagemBotao();
        // With the error flag off, the test expects the alert picture at index 3.
        QCOMPARE(corDoBotao(), QColor(255, 200, 0));
    }

    void erroDoTirsoPiscaVermelhoEUmCliqueAcalma()
    {
        Cena c;
        c.mostra({"barra_TirsoSocial_Importacao", "barra_Tirso", "barra_TirsoSocial_Erros"});
        c.fontes.respostas["GetArquivosTirsoErros"] = true;
        // The main poll at tick 3 finds the error files.
        c.tick(3);
        // The error blink has its own counter, 149 right after tick 3, while the general blink
        // stays at 0.
        QCOMPARE(c.vigia->FPiscaTarefaErro, 149);
        QCOMPARE(c.vigia->FPiscaTarefa, 0);
        QStringList vistas;
        for (int i = 0; i < 2; ++i) {
            c.tick();
            vistas << c.imagem();
        }
        QVERIFY(vistas.contains("barra_notificacaovermelha"));
        QVERIFY(c.j.entrada("barra_TirsoSocial_Erros")->property("pendente").toBool());

        // The user opens the drop-down and clicks the entry.
        c.j.pmTarefas->popup(QPoint(10, 10));
        QAction *erros = c.j.entrada("barra_TirsoSocial_Erros");
        // The click goes through the real menu at the entry's centre, as a user's would.
        QTest::mouseClick(c.j.pmTarefas, Qt::LeftButton, {}, c.j.pmTarefas->actionGeometry(erros).center());
        // The click clears that entry's blink counter, flag and bold mark together.
        QCOMPARE(c.vigia->FPiscaTarefaErro, 0);
        QVERIFY(!c.vigia->FArquivosTirsoErros);
        QVERIFY(!erros->property("pendente").toBool());
    }

    // Entries whose visibility follows their source, bad counts included.
    void entradasQueSeguemAFonte_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QVariant>("pendente");
        QTest::addColumn<QVariant>("nada");
        // Rows pair an entry with its source, one answer that shows the entry and one that hides
        // it; the second certificates row hides on a negative count.
        QTest::newRow("certificados") << "barra_CertificadosVencidos" << "getPossuiCertificadosVencendoOuVencidos"
                                      << QVariant(2) << QVariant(0);
        QTest::newRow("certificados negativos") << "barra_CertificadosVencidos"
                                                << "getPossuiCertificadosVencendoOuVencidos" << QVariant(3)
                                                << QVariant(-7);
        QTest::newRow("DCTFWeb") << "barra_DCTFWeb" << "getPossuiDCTFWEBNaoIntegrada" << QVariant(true)
                                 << QVariant(false);
        QTest::newRow("auditor") << "barra_AuditorFolha" << "getPossuiAuditorFolha" << QVariant(true)
                                 << QVariant(false);
        QTest::newRow("e-mails") << "barra_EmailFinanceiroVencendo" << "GetEmailFinanceiroVencendo"
                                 << QVariant(true) << QVariant(false);
    }
    void entradasQueSeguemAFonte()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, fonte);
        QFETCH(QVariant, pendente);
        QFETCH(QVariant, nada);
        Cena c;
        c.fontes.respostas[fonte] = pendente;
        // The first ask, at tick 3, returns the pending value and shows the entry.
        c.tick(3);
        QVERIFY(c.j.entrada(entrada)->isVisible());
        c.fontes.respostas[fonte] = nada;
        // 1802 more ticks reach tick 1805, the next main poll, so the source is asked exactly
        // twice; its "nothing" answer hides the entry.
        c.tick(1802);
        QCOMPARE(c.fontes.perguntas.value(fonte).size(), 2);
        QVERIFY(!c.j.entrada(entrada)->isVisible());
    }

    void legendaDoUnara_data()
    {
        QTest::addColumn<QString>("contagem");
        QTest::addColumn<QString>("legenda");
        // Only a positive count that reads as a number in range goes into the caption. Empty,
        // zero, negative, non-numeric and 14-digit values leave the plain caption.
        QTest::newRow("três") << "3" << "&Unara Web (3)";
        QTest::newRow("zero") << "0" << "&Unara Web";
        QTest::newRow("vazio") << "" << "&Unara Web";
        QTest::newRow("lixo") << "três<b>" << "&Unara Web";
        QTest::newRow("negativo") << "-4" << "&Unara Web";
        QTest::newRow("absurdo") << "99999999999999" << "&Unara Web";
    }
    void legendaDoUnara()
    {
        QFETCH(QString, contagem);
        QFETCH(QString, legenda);
        Cena c;
        c.mostra({"barra_unara"});
        c.fontes.respostas["getNotasUnara"] = contagem;
        c.tick(3);
        QAction *unara = c.j.entrada("barra_unara");
        QCOMPARE(unara->text(), legenda);
        // The tooltip is the caption without the leading '&' mnemonic marker.
        QCOMPARE(unara->toolTip(), legenda.mid(1));
        // Bold exactly when a count is shown.
        QCOMPARE(unara->property("pendente").toBool(), legenda.contains('('));
    }

    void pushNaBandeja()
    {
        Cena c;
        // The poller finds the push timer by object name; the 5 s start interval makes the change
        // visible.
        auto *timer = new QTimer(&c.j.janela);
        timer->setObjectName(QStringLiteral("timerPushMorto"));
        timer->setInterval(5000);
        c.fontes.respostas["getPushMessage"] = QStringLiteral("O Push ZYR está parado desde 08:12.");
        c.vigia->timerPushMortoTimer();
        // After a stopped-service message the check interval becomes 1800000 ms, thirty minutes.
        QCOMPARE(timer->interval(), 1800000);
        QVERIFY(c.vigia->alertaPush());
        QCOMPARE(c.vigia->mensagemPush(), QStringLiteral("O Push ZYR está parado desde 08:12."));
        // The service runs again: the next check (here a click on the icon) calms it.
        c.fontes.respostas["getPushMessage"] = QString();
        // Emitting the tray icon's activated signal runs the same check.
        emit c.j.janela.findChild<QSystemTrayIcon *>("tiKelmo")->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!c.vigia->alertaPush());
        // A failing server keeps the last state and the shell goes on.
        c.fontes.respostas["getPushMessage"] = QStringLiteral("parado");
        // This call stores "parado" as the alert; the next call throws, and the alert must stay
        // on.
        c.vigia->getPushMorto();
        c.fontes.falhando << "getPushMessage";
        c.vigia->getPushMorto();
        QVERIFY(c.vigia->alertaPush());
    }

    void processosDoPushPiscamEUmCliqueAcalma()
    {
        Cena c;
        c.mostra({"barra_buscaPush", "barra_statusPush"});
        c.fontes.respostas["NotificaProcIncons"] = 3;
        // Tick 2 reads the process count from the NotificaProcIncons thread row.
        c.tick(2);
        QCOMPARE(c.vigia->FProcessoPush, 3);
        // The push blink starts at 59 after that tick.
        QCOMPARE(c.vigia->FPiscaTarefaPush, 59);
        // clicaEntrada clicks by entry name without opening the menu.
        c.vigia->clicaEntrada(QStringLiteral("barra_statusPush"));
        QCOMPARE(c.vigia->FPiscaTarefaPush, 0);
        QCOMPARE(c.vigia->FProcessoPush, 0);
    }

    // Woken only for the ticks that have work, the poller asks the same sources on the same ticks,
    // blinks as long, and ends with the same button as when it ticks every two seconds.
    void dormeEntreOsTicksComTrabalho()
    {
        // 5400 ticks of 2 s are three hours.
        constexpr int tresHoras = 5400;
        Cena todo, devido;
        for (Cena *c : {&todo, &devido}) {
            c->mostra({"barra_unara", "barra_cartaocredito", "barra_statusPush", "barra_AtendimentoWEB"});
            c->fontes.respostas["getNotasUnara"] = QStringLiteral("3");
            c->fontes.respostas["NotificaProcIncons"] = 2;
        }
        QStringList imagensTodo, imagensDevido;
        for (int i = 0; i < tresHoras; ++i) {
            todo.tick();
            imagensTodo << todo.imagem();
        }
        int acordou = 0;
        while (devido.fontes.tick < tresHoras) {
            // How many ticks until the next one with work, clipped so the run does not pass the
            // end; each value must lie between 1 and 15.
            const int n = qMin(devido.vigia->TicksAteTrabalho(), tresHoras - devido.fontes.tick);
            QVERIFY(n >= 1 && n <= 15);
            // The idle ticks are skipped in one call. One unchanged picture is recorded per
            // skipped tick, so both picture lists line up tick by tick.
            devido.vigia->PulaTicksOciosos(n - 1);
            for (int i = 1; i < n; ++i)
                imagensDevido << devido.imagem(); // an idle tick draws nothing new
            // Moves the tick counter past the skipped ticks, so the real tick that follows has the
            // right number and clock.
            devido.fontes.tick += n - 1;
            devido.tick();
            imagensDevido << devido.imagem();
            ++acordou;
        }
        QCOMPARE(devido.fontes.perguntas, todo.fontes.perguntas);
        QCOMPARE(imagensDevido, imagensTodo);
        QCOMPARE(devido.vigia->FExecutaTarefaUsuario(), todo.vigia->FExecutaTarefaUsuario());
        // Fewer than 1350 wake-ups, that is at least four ticks per wake-up on average.
        QVERIFY2(acordou < tresHoras / 4, qPrintable(QString::number(acordou)));
    }

    // The application server is gone for ten ticks: the timer and the other sources go on, the
    // failing ones are tried again on their own, ever more rarely, the hint says since when, and
    // the recovery catches up with one toast, not a burst.
    void fonteFalhandoDezTicks()
    {
        Cena c;
        // A real toast manager with a fixed 1280 by 800 work area, so the toasts the recovery
        // brings can be counted.
        TGestorDeNotificacoes gestor(&c.j.janela);
        gestor.areaDeTrabalho = [] { return QRect(0, 0, 1280, 800); };
        c.vigia->setGestor(&gestor);
        c.mostra({"barra_AtendimentoWEB"});
        int toasts = 0;
        // A copy of the recording sources, with the web-support check wrapped so each positive
        // answer adds one toast to the manager.
        TFontesNotificacao f = c.fontes.fontes();
        f.verificaAtendimentoWeb = [&] {
            const bool nova = c.fontes.responde(QStringLiteral("verificaAtendimentoWeb")).toBool();
            if (nova) {
                ++toasts;
                gestor.AddNotificacao(QStringLiteral("Atendimento WEB"), new TfrNotificacaoPadrao, 30);
            }
            return nova;
        };
        // The scene's poller took its sources at construction, so it is replaced, and the session
        // is started on the new one.
        delete c.vigia;
        c.vigia = new TVigiaTarefas(&c.j.janela, f);
        c.vigia->setGestor(&gestor);
        c.vigia->IniciaSessao();
        // Started so the test can see that failing sources do not stop the tick timer.
        c.j.tmTarefa->start();

        c.fontes.respostas["getTarefasUsuario"] = true;
        c.fontes.respostas["getPossuiCertificadosVencendoOuVencidos"] = 1;
        c.fontes.respostas["verificaAtendimentoWeb"] = true;
        // From here on, the main poll and the web-support check throw.
        c.fontes.falhando = {"getTarefasUsuario", "verificaAtendimentoWeb"};
        // Failing asks come back with doubling gaps. The main poll is asked at 3, 4, 6 and 10
        // (gaps 1, 2, 4), and web support at 1, 2, 4 and 8.
        c.tick(12); // ticks 3..12 fail
        QVERIFY(c.j.tmTarefa->isActive());
        QVERIFY(c.j.entrada("barra_CertificadosVencidos")->isVisible()); // the others answered
        QCOMPARE(c.fontes.perguntas.value("getTarefasUsuario"), (QList<int>{3, 4, 6, 10}));
        QCOMPARE(c.fontes.perguntas.value("verificaAtendimentoWeb"), (QList<int>{1, 2, 4, 8}));
        // The certificates answered at tick 3 and are not asked again before the next main poll.
        QCOMPARE(c.fontes.perguntas.value("getPossuiCertificadosVencendoOuVencidos"), QList<int>{3});
        // The stale hint gives the time of the first failure, tick 1 at 09:00.
        QCOMPARE(c.j.botao->toolTip(), QStringLiteral("Notificações... (desatualizadas desde 09:00)"));
        QVERIFY(!c.vigia->FTarefasUsuario);

        c.fontes.falhando.clear();
        // Ticks 13 to 32. The retries due at 16 (8 + 8) and 18 (10 + 8) now succeed, bringing back
        // the tasks flag and exactly one web-support toast.
        c.tick(20);
        QVERIFY(c.vigia->FTarefasUsuario);
        QCOMPARE(c.j.botao->toolTip(), QStringLiteral("Notificações..."));
        QCOMPARE(toasts, 1);
        QCOMPARE(gestor.notificacoes().size(), size_t(1));
        QVERIFY(c.vigia->FAtendimentoWeb);
        // Back to the hourly poll.
        QCOMPARE(c.fontes.perguntas.value("getTarefasUsuario"), (QList<int>{3, 4, 6, 10, 18}));
        // A success leaves no pending retry.
        QVERIFY(c.vigia->repeticoesPendentes().isEmpty());
    }

    // A source that never comes back, for thirty minutes: it is asked ever more rarely, at most
    // five minutes apart; the others keep their schedule; a retry never starts the blinking
    // again, so once the user clicked an entry the button stays calm.
    void fonteQueNuncaVolta()
    {
        Cena c;
        c.mostra({"barra_unara"});
        c.fontes.respostas["getPossuiCertificadosVencendoOuVencidos"] = 2;
        c.fontes.respostas["getNotasUnara"] = QStringLiteral("5");
        // Only the main poll fails, from its first ask at tick 3 on.
        c.fontes.falhando = {"getTarefasUsuario"};
        c.tick(40);
        QVERIFY(c.vigia->FPiscaTarefa > 0); // the main poll found the certificates
        c.j.pmTarefas->popup(QPoint(10, 10));
        QTest::mouseClick(c.j.pmTarefas, Qt::LeftButton, {},
                          c.j.pmTarefas->actionGeometry(c.j.entrada("barra_unara")).center());
        // The click on an entry stops the general blink.
        QCOMPARE(c.vigia->FPiscaTarefa, 0);

        QStringList imagens;
        // Up to tick 900, thirty minutes after login.
        while (c.fontes.tick < 900) {
            c.tick();
            imagens << c.imagem();
        }
        const QList<int> vezes = c.fontes.perguntas.value("getTarefasUsuario");
        // At most 14 asks in 900 ticks.
        QVERIFY2(vezes.size() <= 14, qPrintable(QString::number(vezes.size())));
        // Each gap is at least the previous one and at most EsperaMaxima, and the last gap has
        // reached that cap.
        for (int i = 2; i < vezes.size(); ++i) {
            const int pausa = vezes[i] - vezes[i - 1];
            QVERIFY(pausa >= vezes[i - 1] - vezes[i - 2]);
            QVERIFY(pausa <= TVigiaTarefas::EsperaMaxima);
        }
        QCOMPARE(vezes.last() - vezes[vezes.size() - 2], TVigiaTarefas::EsperaMaxima);
        // The certificates were read once, at tick 3; the main poll never succeeded again to read
        // them.
        QCOMPARE(c.fontes.perguntas.value("getPossuiCertificadosVencendoOuVencidos"), QList<int>{3});
        // The two-minute check kept its own schedule: ticks 1, 61, …, 841, fifteen asks.
        QCOMPARE(c.fontes.perguntas.value("verificaSolicitacoesLiberadas").size(), 15);
        QCOMPARE(c.vigia->FPiscaTarefa, 0);
        // Every picture is the plain pending one: no retry restarted the blinking after the click.
        QCOMPARE(QSet<QString>(imagens.begin(), imagens.end()), QSet<QString>{QStringLiteral("barra_notificacao")});
        QCOMPARE(c.j.botao->toolTip(), QStringLiteral("Notificações... (desatualizadas desde 09:00)"));
    }

    // Sources whose errors are ignored are not retried and do not make the data stale.
    void errosIgnorados_data()
    {
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<QString>("entrada");
        // An empty entry means the source is asked without any entry being shown.
        QTest::newRow("certificados") << "getPossuiCertificadosVencendoOuVencidos" << "";
        QTest::newRow("DCTFWeb") << "getPossuiDCTFWEBNaoIntegrada" << "";
        QTest::newRow("auditor") << "getPossuiAuditorFolha" << "";
        QTest::newRow("parcelamentos") << "GetParcelasTributosAtrasadas" << "barra_parcelatributos";
        QTest::newRow("configuração regional") << "getPendenciaConfiguracaoRegionalKelmo" << "";
    }
    void errosIgnorados()
    {
        QFETCH(QString, fonte);
        QFETCH(QString, entrada);
        Cena c;
        if (!entrada.isEmpty())
            c.mostra({entrada});
        c.fontes.falhando = {fonte};
        c.tick(10);
        QVERIFY(!c.fontes.perguntas.value(fonte).isEmpty());
        QVERIFY(c.fontes.perguntas.value(fonte).size() <= 2); // regional: ticks 2 and 4
        // No retry is queued for these sources, and the tooltip carries no stale hint.
        QVERIFY(c.vigia->repeticoesPendentes().isEmpty());
        QCOMPARE(c.j.botao->toolTip(), QStringLiteral("Notificações..."));
    }

    void cliquesAbremSuasTelas()
    {
        Cena c;
        registraTela(QStringLiteral("TfrConsultaCadCertificado"));
        registraTela(QStringLiteral("TfrFiltroImportacaoUnara"));
        c.mostra({"barra_unara", "barra_CertificadosVencidos", "barra_Computadorescomconfiguraoregionalincorreta1"});
        c.vigia->FNotasUnara = QStringLiteral("4");
        // Both a count and a running blink are set, so the click can be seen clearing them.
        c.vigia->FPiscaTarefa = 150;

        // Reads the stored usage count for user 1 that the entry's click increments; a missing row
        // counts as 0.
        const auto usos = [] {
            // A pooled manager scoped to the lambda, so its connection goes back after each read.
            TSQLMgrDoPool mgr;
            mgr->ComandoSQL(QStringLiteral("select BDQTD from TRESOURCECOUNT where BDRECURSO = 19 and BDCODUSU = 1"));
            return mgr->IsEmpty() ? 0 : mgr->FN(QStringLiteral("BDQTD")).AsInteger();
        };
        const int usosAntes = usos();
        c.j.pmTarefas->popup(QPoint(10, 10));
        QTest::mouseClick(c.j.pmTarefas, Qt::LeftButton, {},
                          c.j.pmTarefas->actionGeometry(c.j.entrada("barra_unara")).center());
        QVERIFY(g_ultimaTela && g_ultimaTela->objectName() == u"TfrFiltroImportacaoUnara");
        QCOMPARE(c.vigia->FNotasUnara, QStringLiteral("0"));
        QCOMPARE(c.vigia->FPiscaTarefa, 0);
        // Once the count is "0" the caption drops it.
        QCOMPARE(c.j.entrada("barra_unara")->text(), QStringLiteral("&Unara Web"));
        QCOMPARE(usos(), usosAntes + 1);

        c.vigia->clicaEntrada(QStringLiteral("barra_CertificadosVencidos"));
        QCOMPARE(g_ultimaTela->objectName(), QStringLiteral("TfrConsultaCadCertificado"));

        // A pending computer list; the click shows it in a dialog, recorded by the scripted dialog
        // service.
        c.vigia->FPendenciasConfigRegionais = QStringLiteral("RECEPCAO-02 - lucas");
        c.vigia->clicaEntrada(QStringLiteral("barra_Computadorescomconfiguraoregionalincorreta1"));
        QCOMPARE(TDialogService::registros().size(), 1);
        QVERIFY(TDialogService::registros().first().texto.startsWith(
            "Os seguintes computadores/usuários estão com as configurações regionais incorretas:\nRECEPCAO-02 - lucas\n"
            "Peça para o seu TI"));
    }

    // Each entry is bold exactly while its own flag holds. "Painel de tarefas", the regional
    // settings and the payroll auditor never are: they show only while there is something to see.
    void negritoDeCadaEntrada()
    {
        using Marca = std::function<void(TVigiaTarefas &)>;
        // For each entry, a setter for the one field that should make it bold. One entry reads a
        // global return text instead of a field, so the loop clears that global after each scene.
        const QList<QPair<QString, Marca>> tabela{
            {"barra_TarefasUsuarioTreeView", [](TVigiaTarefas &v) { v.FTarefasUsuario = true; }},
            {"barra_unara", [](TVigiaTarefas &v) { v.FNotasUnara = QStringLiteral("3"); }},
            {"barra_UnaraDirect", [](TVigiaTarefas &v) { v.FNotasUnaraDirect = QStringLiteral("2"); }},
            {"barra_TirsoSocial_Importacao", [](TVigiaTarefas &v) { v.FArquivosImpTirso = true; }},
            {"barra_Tirso", [](TVigiaTarefas &v) { v.FPreviaRescTirso = true; }},
            {"barra_TirsoSocial_Erros", [](TVigiaTarefas &v) { v.FArquivosTirsoErros = true; }},
            {"barra_buscaPush", [](TVigiaTarefas &v) { v.FNotasErro = 1; }},
            {"barra_DWQ", [](TVigiaTarefas &v) { v.FExtratosDWQ = true; }},
            {"barra_eSocial", [](TVigiaTarefas &v) { v.FEventoseSocial = true; }},
            {"barra_participantes", [](TVigiaTarefas &v) { v.FParticipantesErro = 4; }},
            {"barra_tarefasAutomaticas", [](TVigiaTarefas &v) { v.FTarefasAutomaticas = true; }},
            {"barra_depreciacao", [](TVigiaTarefas &v) { v.FDepreciacaoAutomatica = true; }},
            {"barra_cartaocredito", [](TVigiaTarefas &v) { v.FExtratosCartaoCredito = true; }},
            {"barra_ambienteQuilda", [](TVigiaTarefas &v) { v.FProcessosQuilda = true; }},
            {"barra_statusPush", [](TVigiaTarefas &v) { v.FProcessoPush = 1; }},
            {"barra_dashboard", [](TVigiaTarefas &v) { v.FDashboard = true; }},
            {"barra_Computadorescomconfiguraoregionalincorreta1",
             [](TVigiaTarefas &v) { v.FPendenciasConfigRegionais = QStringLiteral("RECEPCAO-02 - lucas"); }},
            {"barra_CertificadosVencidos", [](TVigiaTarefas &v) { v.FQtdCertificadosVencidos = 1; }},
            {"barra_DCTFWeb", [](TVigiaTarefas &v) { v.FTemDCTFWebNaoIntegrada = true; }},
            {"barra_EmailFinanceiroVencendo", [](TVigiaTarefas &v) { v.FEmailFinanceiroVencendo = true; }},
            {"barra_AuditorFolha", [](TVigiaTarefas &v) { v.FAuditorFolha = true; }},
            {"barra_parcelatributos", [](TVigiaTarefas &v) { v.FParcelasTributosAtrasadas = true; }},
            {"barra_reinf", [](TVigiaTarefas &v) { v.FEvtReinf = true; }},
            {"barra_AtendimentoWEB", [](TVigiaTarefas &v) { v.FAtendimentoWeb = true; }},
            {"barra_arquivamento", [](TVigiaTarefas &v) { v.FArquivamentosNovos = true; }},
            {"barra_Omie", [](TVigiaTarefas &) { WP_RETORNO_OMIE = QStringLiteral("3 lançamentos"); }},
            {"barra_speds", [](TVigiaTarefas &v) { v.FValidacoesSpedsNovas = true; }},
        };
        // Names of the entries whose "pendente" property is set.
        const auto negritos = [](const Cena &c) {
            QStringList l;
            for (const QAction *a : c.j.pmTarefas->actions())
                if (a->property("pendente").toBool())
                    l << a->objectName();
            return l;
        };
        // Starts as every entry name from Entradas(), and each entry that turned bold is removed.
        // What is left must equal the never-bold list, in Entradas() order.
        QStringList semMarca;
        for (const TEntradaTarefa &e : TVigiaTarefas::Entradas())
            semMarca << QLatin1String(e.nome);
        const QStringList nunca{QStringLiteral("barra_paineltarefas"),
                                QStringLiteral("barra_Computadorescomconfiguraoregionalincorreta1"),
                                QStringLiteral("barra_AuditorFolha")};
        for (const auto &[entrada, marca] : tabela) {
            // A fresh scene per row, so no flag from an earlier row carries over.
            Cena c;
            marca(*c.vigia);
            // Applies the bold marks from the flags without running a tick.
            c.vigia->marcaPendentes();
            WP_RETORNO_OMIE.clear();
            QCOMPARE(negritos(c), nunca.contains(entrada) ? QStringList{} : QStringList{entrada});
            if (!nunca.contains(entrada))
                semMarca.removeOne(entrada);
        }
        QCOMPARE(semMarca, nunca);
    }

    // A screen that cannot be created is told to the user and logged, not skipped in silence.
    void telaQueNaoAbreAvisa_data()
    {
        QTest::addColumn<bool>("registrada");
        // The first row leaves the class unregistered; the second registers a factory that throws.
        QTest::newRow("classe não registrada") << false;
        QTest::newRow("a criação falha") << true;
    }
    void telaQueNaoAbreAvisa()
    {
        QFETCH(bool, registrada);
        const QString classe = QStringLiteral("TfrConsultaImpostosEnvioDashboardFiscal");
        if (registrada)
            TClassesKelmoBase::RegisterClass({classe, QString(), [](QObject *) -> QObject * {
                                                  throw std::runtime_error("banco fora do ar");
                                              },
                                              {}});
        Cena c;
        c.mostra({"barra_dashboard"});
        c.vigia->FDashboard = true;
        // The warning is declared before the click, so QTest does not fail on it; its text names
        // the class and the reason.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Tela %1 não aberta: %2")
                                                                  .arg(classe, registrada ? QStringLiteral("banco fora do ar")
                                                                                          : QStringLiteral("classe não registrada"))));
        c.j.pmTarefas->popup(QPoint(10, 10));
        QTest::mouseClick(c.j.pmTarefas, Qt::LeftButton, {},
                          c.j.pmTarefas->actionGeometry(c.j.entrada("barra_dashboard")).center());
        // Unregistered at once, so the throwing factory does not reach later tests.
        TClassesKelmoBase::UnRegisterClass(classe);
        QCOMPARE(TDialogService::registros().size(), 1);
        // Both cases show the user the same message; only the logged reason differs.
        QCOMPARE(TDialogService::registros().first().texto,
                 QStringLiteral("Não foi possível abrir a tela %1: ela não está disponível nesta instalação.\n"
                                "Informe o suporte técnico.")
                     .arg(classe));
    }

    // Screens keep the parameter list they are handed and read it after the click returned.
    void parametrosVivemComATela_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("classe");
        // The expected result of leParametros after the click: the first row has two parameters
        // and the second none. In the third, the first object has an empty name and no properties
        // and the second only an empty texto property.
        QTest::addColumn<QString>("lidos");
        QTest::newRow("Quilda") << "barra_ambienteQuilda" << "TfrAmbienteQuilda"
                                << "somenteErros valor=true; TFiltroQuilda modulo=4";
        QTest::newRow("e-mails") << "barra_EmailFinanceiroVencendo" << "TfrEnvioDocEmailTreeview" << "";
        QTest::newRow("arquivamento") << "barra_arquivamento" << "TfrConsultaTreeViewArquivamentoContabil"
                                      << ";  texto=";
        QTest::newRow("Omie") << "barra_Omie" << "TfrImportacaoOmie" << " texto=12 lançamentos";
    }
    void parametrosVivemComATela()
    {
        QFETCH(QString, entrada);
        QFETCH(QString, classe);
        QFETCH(QString, lidos);
        registraTelaGuardaParametros(classe);
        // The module is set only for the click and restored right after it.
        WP_SISTEMA = tsMalvo;
        // The last row's parameter carries this text as its texto property.
        WP_RETORNO_OMIE = QStringLiteral("12 lançamentos");
        Cena c;
        c.vigia->clicaEntrada(entrada);
        WP_SISTEMA = tsKelmo;
        WP_RETORNO_OMIE.clear();
        TClassesKelmoBase::UnRegisterClass(classe);
        QPointer<TelaGuardaParametros> tela = TelaGuardaParametros::ultima;
        QVERIFY(tela);
        // Read after the click returned and the globals were restored, as a screen would read them
        // later.
        const QString lidosDepois = tela->leParametros();
        for (const QPointer<QObject> &p : std::as_const(tela->vivos))
            QVERIFY(p);
        QCOMPARE(lidosDepois, lidos);
        // They go with the screen; the main window handed along stays.
        QList<QPointer<QObject>> vivos = tela->vivos;
        delete tela;
        // After the delete, every tracked pointer is null except the one to the main window.
        for (const QPointer<QObject> &p : std::as_const(vivos))
            QCOMPARE(p.isNull(), p != &c.j.janela);
    }

    void previaDoTirsoSemPendencia()
    {
        Cena c;
        // The source now reports no preview error, though the flag still says there is one.
        c.fontes.respostas["GetPreviaRescTirsoErro"] = false;
        c.vigia->FPreviaRescTirso = true;
        c.vigia->clicaEntrada(QStringLiteral("barra_Tirso"));
        QCOMPARE(TDialogService::registros().value(0).texto,
                 QStringLiteral("Não há prévias de rescisão a serem processadas manualmente!"));
        // The click follows the source: a dialog says there is nothing to do, and the flag is
        // cleared.
        QVERIFY(!c.vigia->FPreviaRescTirso);
    }

    void referenciaDaDepreciacao_data()
    {
        // The reference is the month before today as yyyymm: 10 January 2027 gives 202612 and 31
        // March 2026 gives 202602.
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<int>("referencia");
        QTest::newRow("janeiro olha dezembro") << QDate(2027, 1, 10) << 202612;
        QTest::newRow("março") << QDate(2026, 3, 31) << 202602;
    }
    void referenciaDaDepreciacao()
    {
        QFETCH(QDate, hoje);
        QFETCH(int, referencia);
        QCOMPARE(TVigiaTarefas::ReferenciaDepreciacao(hoje), referencia);
    }

    void novaVersaoPiscaUmMinuto()
    {
        Cena c;
        c.fontes.respostas["GetTemNovaVersao"] = true;
        // Seven timer calls without any tick: the source is asked only on the first, recorded as
        // tick 0.
        for (int i = 0; i < 7; ++i)
            c.vigia->tmNovaVersaoTimer();
        QCOMPARE(c.fontes.perguntas.value("GetTemNovaVersao"), QList<int>{0});
        // After seven calls the counter is 299, and 299 more calls bring back the plain picture.
        QCOMPARE(c.vigia->FPiscaNovaVersao, 299);
        QVERIFY(c.j.novaVersao->toolTip().startsWith("Nova versão disponível do "));
        QCOMPARE(c.j.novaVersao->property("imagem").toString(), QStringLiteral("barra_novaversaoalerta_1"));
        for (int i = 0; i < 299; ++i)
            c.vigia->tmNovaVersaoTimer();
        QCOMPARE(c.j.novaVersao->property("imagem").toString(), QStringLiteral("barra_novaversao_1"));
    }

    // Payroll loads: the Tirso entries show, enabled as the module's own menu items are.
    void entradasDoTirso()
    {
        Cena c;
        // A menu bar shaped like the module's, with the import item disabled and the errors item
        // enabled.
        auto *menu = new QMenuBar(&c.j.janela);
        c.j.janela.setMenuBar(menu);
        QMenu *integracoes = menu->addMenu(QStringLiteral("&Integrações"));
        QMenu *importacoes = integracoes->addMenu(QStringLiteral("&Importações"));
        importacoes->addAction(QStringLiteral("Tirso Social..."))->setEnabled(false);
        QMenu *consultas = menu->addMenu(QStringLiteral("Consultas"));
        QMenu *tirso = consultas->addMenu(QStringLiteral("Tirso Social"));
        tirso->addAction(QStringLiteral("&Erros"));
        // Shows the three entries and copies onto them the enabled state of the matching menu
        // items.
        c.vigia->VerificaNotificacoesTirso();
        QAction *importacao = c.j.entrada("barra_TirsoSocial_Importacao");
        QAction *previa = c.j.entrada("barra_Tirso");
        QAction *erros = c.j.entrada("barra_TirsoSocial_Erros");
        QVERIFY(importacao->isVisible() && previa->isVisible() && erros->isVisible());
        QVERIFY(!importacao->isEnabled());
        QVERIFY(previa->isEnabled()); // "Erros" decides last
        QVERIFY(erros->isEnabled());
    }

    void entradasDoTirsoNoMenuDoModulo()
    {
        // The payroll menu as a switch leaves it, the Tirso entries in sub-menus never opened:
        // the notification entries follow what the privileges make of them.
        TMenuGroup::setFonteUsuario({[] { return QStringList{"ERROSTIRSO_"}; }, [] { return false; }});
        Cena c;
        QMenuBar origem;
        // Creates a named menu under pai and gives its action the same name, so a lookup by object
        // name finds either.
        const auto submenu = [](QWidget *pai, const QString &nome, const QString &legenda) {
            auto *m = new QMenu(legenda, pai);
            m->setObjectName(nome);
            m->menuAction()->setObjectName(nome);
            pai->addAction(m->menuAction());
            return m;
        };
        QMenu *importacoes = submenu(submenu(&origem, QStringLiteral("mmIntegracoesFolha"), QStringLiteral("&Integrações")),
                                     QStringLiteral("mmImportacoes"), QStringLiteral("&Importações"));
        importacoes->addAction(QStringLiteral("Tirso Social..."))->setObjectName(QStringLiteral("unImportaTirso_"));
        QMenu *tirso = submenu(submenu(&origem, QStringLiteral("mmConsultasFolha"), QStringLiteral("Consultas")),
                               QStringLiteral("mmTirso"), QStringLiteral("Tirso Social"));
        tirso->addAction(QStringLiteral("&Erros"))->setObjectName(QStringLiteral("unErrosTirso_"));
        auto *menu = new QMenuBar(&c.j.janela);
        c.j.janela.setMenuBar(menu);
        // Builds the real menu bar from the source tree, under the user source set above.
        TMenuGroup grupo(&c.j.janela);
        grupo.MontaMenu(&origem, menu);
        c.vigia->VerificaNotificacoesTirso();
        // The user source is reset before the checks, so a failing check does not leave it set.
        TMenuGroup::setFonteUsuario({});
        QVERIFY(!c.j.entrada("barra_TirsoSocial_Importacao")->isEnabled());
        QVERIFY(c.j.entrada("barra_Tirso")->isEnabled()); // "Erros" decides last
        QVERIFY(c.j.entrada("barra_TirsoSocial_Erros")->isEnabled());
    }

    void avisoDeDepreciacao_data()
    {
        // Rows vary the current date and the module. Day 16 warns, day 3 is too early, 16 January
        // warns about December, and the accounting module is configured not to warn.
        QTest::addColumn<QString>("hoje");
        QTest::addColumn<int>("sistema");
        QTest::addColumn<bool>("avisa");
        QTest::newRow("imobilizado, dia 16") << "16/12/2026" << int(tsPelso) << true;
        QTest::newRow("antes do dia de processar") << "03/12/2026" << int(tsPelso) << false;
        QTest::newRow("janeiro olha dezembro") << "16/01/2027" << int(tsPelso) << true;
        QTest::newRow("contábil configurado para não avisar") << "16/12/2026" << int(tsMalvo) << false;
    }
    void avisoDeDepreciacao()
    {
        QFETCH(QString, hoje);
        QFETCH(int, sistema);
        QFETCH(bool, avisa);
        Cena c;
        registraTela(QStringLiteral("TfrConsultaInconDepAuto"));
        g_ultimaTela = nullptr;
        WP_DATA_ATUAL = hoje;
        WP_SISTEMA = TTypeSistema(sistema);
        c.vigia->FDepreciacaoAutomatica = true;
        // The scripted dialog answers with its second button, which must open the check screen.
        TDialogService::responde(QStringLiteral("Conferir empresas"));
        c.vigia->getAvisoDepreciacaoAutomatica();
        QCOMPARE(TDialogService::registros().size(), avisa ? 1 : 0);
        if (avisa) {
            const TDialogoRegistro r = TDialogService::registros().first();
            QVERIFY(r.texto.startsWith(QStringLiteral("Não foi feito o processo de depreciação automática!")));
            QCOMPARE(r.botoes, (QStringList{"Ok", "Conferir empresas"}));
            QVERIFY(g_ultimaTela && g_ultimaTela->objectName() == u"TfrConsultaInconDepAuto");
            // Opening the check screen clears the flag.
            QVERIFY(!c.vigia->FDepreciacaoAutomatica);
        }
        // Puts the default module back for later tests.
        WP_SISTEMA = tsKelmo;
    }

    void painelDeTarefas_data()
    {
        // BDONDEABRIRPAINEL 1 opens the panel in any module and 0 only in the tasks module; 7 does
        // not open it, and neither does a robot user.
        QTest::addColumn<int>("ondeAbrir");
        QTest::addColumn<int>("sistema");
        QTest::addColumn<bool>("robo");
        QTest::addColumn<bool>("abre");
        QTest::newRow("qualquer módulo") << 1 << int(tsMalvo) << false << true;
        QTest::newRow("só no de tarefas, fora dele") << 0 << int(tsMalvo) << false << false;
        QTest::newRow("só no de tarefas, nele") << 0 << int(tsTarefas) << false << true;
        QTest::newRow("outro valor") << 7 << int(tsTarefas) << false << false;
        QTest::newRow("robô") << 1 << int(tsMalvo) << true << false;
    }
    void painelDeTarefas()
    {
        QFETCH(int, ondeAbrir);
        QFETCH(int, sistema);
        QFETCH(bool, robo);
        QFETCH(bool, abre);
        Cena c;
        registraTela(QStringLiteral("TfrPainelTarefas"));
        g_ultimaTela = nullptr;
        {
            // Scoped so the pooled connection goes back, with the update applied, before the
            // poller reads the setting.
            TSQLMgrDoPool mgr;
            mgr->ComandoSQLParams(QStringLiteral("update TCT_CONFIG_DATAS set BDONDEABRIRPAINEL = ?"), {ondeAbrir}, true);
        }
        WP_SISTEMA = TTypeSistema(sistema);
        WP_USUARIO_ROBO = robo;
        c.vigia->getPainelTarefas();
        WP_USUARIO_ROBO = false;
        WP_SISTEMA = tsKelmo;
        QCOMPARE(g_ultimaTela != nullptr, abre);
    }

    // On the worker the rounds ask the same sources on the same ticks and leave the drop-down,
    // the flags, the retries and the button as the ticks that read at once do; every plain
    // source is asked away from the UI thread (the content checks stay on it).
    void segundoPlanoComoNaHora()
    {
        // The same setup runs once in an immediate scene and once in a background one.
        Cena naHora, segundoPlano(true);
        for (Cena *c : {&naHora, &segundoPlano}) {
            QStringList todas;
            // Every entry is made visible, so every source is asked.
            for (const TEntradaTarefa &e : TVigiaTarefas::Entradas())
                todas << QLatin1String(e.nome);
            c->mostra(todas);
            int tarefa = 1, cartao = 0; // the first tick polls the server and the statements, the second the rest
            // The counters are locals; ligaContadores binds them, and they are detached again at
            // the end of each pass, before going out of scope.
            c->vigia->ligaContadores(&tarefa, &cartao);
            c->fontes.respostas = {{"getTarefasUsuario", true},  {"getNotasUnara", QStringLiteral("7")},
                                   {"getNotasUnaraDirect", QStringLiteral("x")}, {"GetArquivosTirsoErros", true},
                                   {"getPossuiCertificadosVencendoOuVencidos", 3}, {"GetParcelasTributosAtrasadas", 2},
                                   {"GetOmieLancProntos", 4},   {"GetEmailFinanceiroVencendo", true},
                                   {"DWQCartaoCredito", 1},     {"NotificaProcIncons", 5},
                                   {"ArquivamentoContabilTerminado", 1}, {"GetCodigoMicro", 9},
                                   {"TVALIDACAOSPED_MICRO", true}, {"GetEvtErroReinf", true},
                                   {"getPendenciaConfiguracaoRegionalKelmo", QStringLiteral("PC-07")},
                                   {"verificaAtendimentoWeb", true}};
            // These three fail on the first two ticks and then answer, so the retries are compared
            // too.
            c->fontes.falhando = {"GetDepreciaFaltanteProc", "DWQExtrato", "NotificaPartIncons"};
            c->tick(2);
            c->fontes.falhando.clear();
            c->tick(3);
            c->vigia->ligaContadores(nullptr, nullptr);
        }
        // Every source was asked on the same ticks in both modes.
        QCOMPARE(segundoPlano.fontes.perguntas, naHora.fontes.perguntas);
        QCOMPARE(segundoPlano.estado(), naHora.estado());
        // Sources whose names start with "verifica" must run on the UI thread; every other source
        // must run elsewhere.
        for (auto it = segundoPlano.fontes.onde.cbegin(); it != segundoPlano.fontes.onde.cend(); ++it)
            QVERIFY2((it.value() == QThread::currentThread()) == it.key().startsWith(u"verifica"), qPrintable(it.key()));
    }

    // A round whose source takes half a second: the UI thread keeps turning (a 1 ms timer is
    // never late by much), nothing is applied and the tick timer waits until the answers come,
    // then the next tick comes a whole step later. Further reads queue behind it and are applied
    // in the order asked.
    void rodadaLentaNaoPrendeAJanela()
    {
        Cena c(true);
        auto *push = new QTimer(&c.j.janela);
        push->setObjectName(QStringLiteral("timerPushMorto"));
        // Only the main poll is slow, 500 ms per ask.
        c.fontes.lenta = QStringLiteral("getTarefasUsuario");
        c.fontes.demoraMs = 500;
        c.fontes.respostas["getTarefasUsuario"] = true;
        c.fontes.respostas["getPushMessage"] = QStringLiteral("parado");
        int tarefa = 0, cartao = 1;
        // Counters bound for this test and detached at its end.
        c.vigia->ligaContadores(&tarefa, &cartao);
        c.j.tmTarefa->start();
        QList<QPair<bool, bool>> aplicadas; // tasks flag, push alert, as each round was applied
        connect(c.vigia, &TVigiaTarefas::rodadaAplicada, this,
                [&] { aplicadas.append({c.vigia->FTarefasUsuario, c.vigia->alertaPush()}); });

        QElapsedTimer relogio;
        relogio.start();
        // Both reads are handed to the worker and return at once: the two calls together take
        // under 200 ms.
        c.vigia->tmTarefaTimer();
        c.vigia->timerPushMortoTimer();
        QVERIFY2(relogio.elapsed() < 200, qPrintable(QString::number(relogio.elapsed())));
        // Two rounds in flight, nothing applied yet, and the tick timer stopped until both come
        // back.
        QCOMPARE(c.vigia->rodadasEmCurso(), 2);
        QVERIFY(!c.vigia->FTarefasUsuario);
        QVERIFY(!c.j.tmTarefa->isActive());

        qint64 maiorAtraso = 0, ultimo = relogio.elapsed();
        // A 1 ms precise timer records the longest gap between its firings while the rounds run; a
        // blocked UI thread would show up as one long gap.
        QTimer sonda;
        sonda.setTimerType(Qt::PreciseTimer);
        connect(&sonda, &QTimer::timeout, this, [&] {
            maiorAtraso = qMax(maiorAtraso, relogio.elapsed() - ultimo);
            ultimo = relogio.elapsed();
        });
        sonda.start(1);
        c.aguardaRodadas();
        sonda.stop();
        // At least 500 ms passed, so the slow source really ran.
        QVERIFY2(relogio.elapsed() >= 500, "the slow source did not slow the round");
        QVERIFY2(maiorAtraso < 200, qPrintable(QString::number(maiorAtraso)));
        QCOMPARE(c.fontes.onde.value("getTarefasUsuario") == QThread::currentThread(), false);
        // The tasks round was asked first and is applied first, with the push alert still off; the
        // push round follows with both set.
        const QList<QPair<bool, bool>> emOrdem{{true, false}, {true, true}};
        QCOMPARE(aplicadas, emOrdem);
        QVERIFY(c.j.tmTarefa->isActive());
        // The tick timer restarts with a full step, so more than 1500 ms remain.
        QVERIFY(c.j.tmTarefa->remainingTime() > 1500);
        c.vigia->ligaContadores(nullptr, nullptr);
    }

    // The worker reads the office database through a connection of its own, and its answers
    // come back on the UI thread.
    void leituraComConexaoPropria()
    {
        TLeitorSegundoPlano leitor;
        const TFontesNotificacao f = TFontesNotificacao::Padrao();
        QVariant valor;
        QString erro = QStringLiteral("não respondeu");
        QThread *aplicadaEm = nullptr;
        // Reads DWQExtrato through the production sources on the worker; the demo office holds 1
        // there.
        leitor.executa([g = f.valorThread] { return QVariant(g(QStringLiteral("DWQExtrato"))); },
                       [&](const QVariant &v, const QString &e) {
                           valor = v;
                           erro = e;
                           aplicadaEm = QThread::currentThread();
                       });
        // The second read throws; its error text reaches its callback.
        leitor.executa([] () -> QVariant { throw std::runtime_error("tabela ausente"); },
                       [&](const QVariant &, const QString &e) { erro += QLatin1Char('|') + e; });
        QTRY_COMPARE_WITH_TIMEOUT(leitor.pendentes(), 0, 10000);
        QCOMPARE(valor.toInt(), 1);
        // Trace: erro starts as "não respondeu". The first callback overwrites it with its empty
        // error, and the second appends "|tabela ausente", which shows that both ran, in order,
        // and the first without error.
        QCOMPARE(erro, QStringLiteral("|tabela ausente"));
        QCOMPARE(aplicadaEm, QThread::currentThread());
    }

    // The shell closing while a read runs: a read that ends soon is waited for, one stuck on a
    // silent server is left behind after a bounded wait; neither answer reaches the closed window.
    void fechaComLeituraEmCurso_data()
    {
        QTest::addColumn<int>("leituraMs");
        QTest::newRow("termina logo") << 300;
        QTest::newRow("servidor calado") << 60000;
    }
    void fechaComLeituraEmCurso()
    {
        QFETCH(int, leituraMs);
        // The release flag is shared, so a read left behind can still check it after this function
        // returns.
        auto solta = std::make_shared<std::atomic<bool>>(false);
        bool aplicada = false;
        auto leitor = std::make_unique<TLeitorSegundoPlano>();
        std::atomic<bool> comecou{false};
        // The read sleeps in 5 ms steps until released or until its time runs out: 300 ms or 60 s,
        // depending on the row.
        leitor->executa(
            [solta, leituraMs, &comecou] {
                comecou = true;
                for (QDeadlineTimer fim(leituraMs); !*solta && !fim.hasExpired();)
                    QThread::msleep(5);
                return QVariant(true);
            },
            [&](const QVariant &, const QString &) { aplicada = true; });
        // Destruction must start only once the read is running.
        QTRY_VERIFY(comecou);
        QElapsedTimer relogio;
        relogio.start();
        // Destroying the reader waits for the read; in the 60 s row the wait stops at
        // EsperaAoEncerrar, and the check allows one second more.
        leitor.reset();
        QVERIFY2(relogio.elapsed() < TLeitorSegundoPlano::EsperaAoEncerrar.count() + 1000,
                 qPrintable(QString::number(relogio.elapsed())));
        *solta = true;
        // After the read is released, 100 ms of event processing give any queued answer its
        // chance; none may arrive.
        QTest::qWait(100);
        QVERIFY(!aplicada);
    }

    // The production wiring reads the demo office's TTHREAD rows; a missing row is 0.
    void fontesDoEscritorio()
    {
        const TFontesNotificacao f = TFontesNotificacao::Padrao();
        QCOMPARE(f.valorThread(QStringLiteral("DWQExtrato")), 1);
        // A missing TTHREAD row reads as 0.
        QCOMPARE(f.valorThread(QStringLiteral("NaoExiste")), 0);
    }

private:
    // Built with the test object, before initTestCase, which only checks that it opened; it lives
    // as long as the object does.
    TestDatabase m_db{QStringLiteral("demo")};
};

// Creates the application object and runs every private slot of TstVigiaTarefas.
QTEST_MAIN(TstVigiaTarefas)
#include "tst_vigiatarefas.moc"
