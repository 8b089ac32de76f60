#include "dialogos.h"
#include "initpacotes.h"
#include "senhahash.h"
#include "testdatabase.h"
#include "tsqlmgr.h"
#include "kelmoclock.h"
#include "programfolder.h"
#include "regraskelmo.h"
#include "sessao.h"
#include "sessao_kelmo.h"
#include "tfrkelmo.h"
#include "verificacoesservidor.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace RegrasKelmo;

class TstTfrKelmo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_programa.isValid());
        TProgramFolder::setPath(m_programa.path());
        TDialogService::setScripted(true);
    }
    void init() { TDialogService::limpa(); }

    void versaoKelmo_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("branchDoArquivo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("interna, próxima") << "1.2.3 (45) release" << "proxima" << 80010 << "1.2.3 (45) PRÓXIMA";
        QTest::newRow("código 50") << "1.2.3 (45) release" << "estavel" << 50 << "1.2.3 (45) ESTAVEL";
        QTest::newRow("cliente: como está") << "1.2.3 (45) release" << "proxima" << 1207 << "1.2.3 (45) release";
        QTest::newRow("sem parênteses") << "1.2.3" << "" << 50 << "1.2.3 ";
    }
    void versaoKelmo()
    {
        QFETCH(QString, banco);
        QFETCH(QString, branchDoArquivo);
        QFETCH(int, codigo);
        QFETCH(QString, esperado);
        QCOMPARE(VersaoKelmo(banco, BranchArmazenado(branchDoArquivo), codigo), esperado);
    }

    void pastasCache()
    {
        const QDateTime agora(QDate(2026, 12, 16), QTime(10, 0));
        const QList<TPastaCache> pastas{{"cacheA", agora.addDays(-3)},
                                        {"CacheB", agora.addSecs(-86400)},
                                        {"cache_hoje", agora.addSecs(-86399)},
                                        {"CACHE", agora.addDays(-30)},
                                        {"cAcHe", agora.addDays(-30)},
                                        {"meucache", agora.addDays(-30)},
                                        {"TEMP", agora.addDays(-30)}};
        QCOMPARE(PastasCacheVencidas(pastas, agora), (QStringList{"cacheA", "CacheB"}));
    }

    void pastasCacheRemovidasDoPrograma()
    {
        const QDir programa(TProgramFolder::path());
        for (const char *nome : {"cache1", "cache2", "cache3", "Cache"})
            QVERIFY(programa.mkpath(QLatin1String(nome) + QStringLiteral("/sub")));
        TKelmoClock::setNow(QDateTime::currentDateTime().addDays(2));
        const QStringList removidas = TVerificacoesServidor::pApagaPastasCache();
        TKelmoClock::setNow({});
        QCOMPARE(removidas.size(), 3);
        QVERIFY(!programa.exists(QStringLiteral("cache1")));
        QVERIFY(programa.exists(QStringLiteral("Cache")));
    }

    void trocaMenuJanela_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<bool>("esperado");
        QTest::newRow("50 depois do prazo") << 50 << QDate(2026, 8, 1) << true;
        QTest::newRow("interna depois do prazo") << 80010 << QDate(2026, 8, 1) << false;
        QTest::newRow("interna no último dia") << 80010 << QDate(2026, 7, 30) << true;
        QTest::newRow("interna no dia 31") << 80010 << QDate(2026, 7, 31) << false;
        QTest::newRow("cliente antes do prazo") << 1207 << QDate(2026, 1, 1) << false;
    }
    void trocaMenuJanela()
    {
        QFETCH(int, codigo);
        QFETCH(QDate, hoje);
        QFETCH(bool, esperado);
        QCOMPARE(TrocaMenuJanela(codigo, hoje), esperado);
    }

    void rotinaCargaModulo_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("rotina");
        QTest::newRow("folha") << 2 << "LoadFolhaPagamento";
        QTest::newRow("financeiro") << 5 << "LoadFinanceiro";
        QTest::newRow("push") << 11 << "LoadPushZYR";
        QTest::newRow("ponto") << 17 << "LoadPonto";
        QTest::newRow("bi") << 18 << "LoadBI";
        QTest::newRow("16") << 16 << "LoadContabilidade";
        QTest::newRow("12") << 12 << "LoadContabilidade";
        QTest::newRow("desconhecido") << 99 << "LoadContabilidade";
    }
    void rotinaCargaModulo()
    {
        QFETCH(int, codigo);
        QFETCH(QString, rotina);
        QCOMPARE(RotinaCargaModulo(codigo), rotina);
    }

    void textoDataSistema_data()
    {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("competência") << "202603" << "01/03/2026 MARÇO";
        QTest::newRow("data") << "15/11/2025" << "15/11/2025 NOVEMBRO";
        QTest::newRow("vazia: hoje") << "  " << "16/12/2026 DEZEMBRO";
        QTest::newRow("ilegível: hoje") << "abc" << "16/12/2026 DEZEMBRO";
    }
    void textoDataSistema()
    {
        QFETCH(QString, referencia);
        QFETCH(QString, esperado);
        QCOMPARE(TextoDataSistema(referencia, QDate(2026, 12, 16)), esperado);
    }

    void pequenasRegras()
    {
        QCOMPARE(ArquivoNotasVersao(QStringLiteral("2026.12 / 3 b")), QStringLiteral("ajuda/2026_12_3b.htm"));
        QCOMPARE(ServerIPDoTexto(QStringLiteral("HOST=srv-horizonte\r\nDATABASE=x\n")), QStringLiteral("srv-horizonte"));
        QCOMPARE(ServerIPDoTexto(QString()), QString());
        QVERIFY(FormatoDataValido(QStringLiteral("dd/MM/yyyy"), QDate(2026, 12, 16)));
        QVERIFY(!FormatoDataValido(QStringLiteral("d/M/yy"), QDate(2026, 12, 16)));
        QVERIFY(!FormatoDataValido(QStringLiteral("dd.MM.yyyy"), QDate(2026, 12, 16)));
    }

    void resolucaoBaixa()
    {
        QSettings registro(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        registro.remove(QStringLiteral("Parâmetros"));
        int configurou = 0;
        TVerificacoesServidor::setConfiguraResolucao([&configurou] { ++configurou; });

        TVerificacoesServidor::MensagemResolucaoBaixa(1366);
        QVERIFY(TDialogService::registros().isEmpty());

        TDialogService::responde(QStringLiteral("Configurar resolução do monitor"));
        TVerificacoesServidor::MensagemResolucaoBaixa(1360);
        QCOMPARE(TDialogService::registros().size(), 1);
        QCOMPARE(TDialogService::registros().first().botoes,
                 (QStringList{"Ok", "Configurar resolução do monitor", "Não exibir mensagem novamente"}));
        QCOMPARE(configurou, 1);
        registro.sync();
        QCOMPARE(registro.value(QStringLiteral("Parâmetros/naoMostrarMsgResolucaoBaixa")).toBool(), false);

        TDialogService::responde(QStringLiteral("Não exibir mensagem novamente"));
        TVerificacoesServidor::MensagemResolucaoBaixa(1024);
        TVerificacoesServidor::MensagemResolucaoBaixa(1024);
        QCOMPARE(TDialogService::registros().size(), 2);
        TVerificacoesServidor::setConfiguraResolucao({});
    }

    // The controls everyone else finds by name.
    void layoutDaJanela()
    {
        TfrKelmo janela;
        QCOMPARE(frKelmo, &janela);
        QVERIFY(janela.findChild<QWidget *>(QStringLiteral("MDIClient")) == janela.centralWidget());
        for (const char *barra : {"ToolBar2", "tbReferencia", "ToolBar1", "tbMenuSistema"}) {
            auto *tb = janela.findChild<QToolBar *>(QLatin1String(barra));
            QVERIFY2(tb, barra);
            QCOMPARE(tb->parentWidget()->objectName(), QStringLiteral("pnTooBarPai"));
        }
        struct Botao
        {
            const char *nome;
            const char *dica;
            const char *menu;
        };
        const Botao botoes[] = {{"barra_empresas", "Empresa padrão", nullptr},
                                {"barra_calendario", "Competência do sistema", nullptr},
                                {"barra_pesquisa", "Pesquisar telas... (Ctrl + Shift)", nullptr},
                                {"barra_favorito", "Favoritos...", "pmFavoritos"},
                                {"barra_faq", "FAQ - Perguntas e respostas frequentes...", "ppAuditorWeb"},
                                {"barra_whatsapp", "Atendimento whatsapp ", "pmAtendimentoWhatsapp"},
                                {"barra_notificacao", "Notificações...", "pmTarefas"},
                                {"barra_RedesSociaisMenu", "Redes sociais ZYR", "pmRedesSociaisZYR"},
                                {"barra_desligar", "Sair do kelmo.", nullptr},
                                {"barra_Sistemas", nullptr, "pmSistemas"}};
        for (const Botao &b : botoes) {
            auto *tb = janela.findChild<QToolButton *>(QLatin1String(b.nome));
            QVERIFY2(tb, b.nome);
            if (b.dica)
                QCOMPARE(tb->toolTip(), QString::fromUtf8(b.dica));
            QCOMPARE(tb->menu() ? tb->menu()->objectName() : QString(), QLatin1String(b.menu));
        }
        int barras = 0;
        for (QToolButton *tb : janela.findChildren<QToolButton *>())
            barras += tb->objectName().startsWith(QLatin1String("barra_"));
        QCOMPARE(barras, 16); // fifteen on the bars and the hidden refresh button
        QVERIFY(janela.findChild<QToolButton *>(QStringLiteral("barra_calendariorefresh1"))->isHidden());

        auto *pmTarefas = janela.findChild<QMenu *>(QStringLiteral("pmTarefas"));
        QCOMPARE(pmTarefas->actions().size(), 28);
        for (QAction *a : pmTarefas->actions())
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        for (const QStringList *lista : {&TSessaoKelmo::EntradasOcultasAntesDoLogin(),
                                         &TSessaoKelmo::EntradasOcultasDepoisDasVerificacoes()})
            for (const QString &nome : *lista)
                QVERIFY2(janela.entradaTarefas(nome), qPrintable(nome));

        const QList<QPair<QString, int>> timers{
            {"tmPosition", 20},        {"TimerCheckClose", 10000}, {"tmTarefa", 2000},
            {"tmTarefaWeb", 200},      {"TimerCheckCloseInatividade", 1000}, {"TimerNoticias", 240000},
            {"tmNovaVersao", 200},     {"TimerTreinoSegunda", 1000},         {"timerPushMorto", 5000}};
        for (const auto &[nome, intervalo] : timers) {
            QTimer *t = janela.timer(nome);
            QVERIFY2(t, qPrintable(nome));
            QCOMPARE(t->interval(), intervalo);
            QCOMPARE(t->isActive(), nome == QLatin1String("tmPosition"));
        }
        for (const char *nome : {"imFundo", "lbFAQ1", "lbFAQ4", "lbBaseNaoOficial1", "lbFenra", "pnPesquisa"})
            QVERIFY2(janela.findChild<QWidget *>(QLatin1String(nome)), nome);
        QVERIFY(janela.findChild<QWidget *>(QStringLiteral("pnPesquisa"))->isHidden());
    }

    void ctrlAltLTrocaDeUsuario()
    {
        TfrKelmo janela;
        auto *login = janela.findChild<QToolButton *>(QStringLiteral("barra_login"));
        QObject::disconnect(login, nullptr, &janela, nullptr); // the switch itself would ask for a login
        QSignalSpy cliques(login, &QToolButton::clicked);
        janela.FJaEntrouFormShow = true; // no server here for the first show's checks
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QTest::keyClick(&janela, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(&janela, Qt::Key_L, Qt::AltModifier);
        QCOMPARE(cliques.count(), 0);
        QTest::keyClick(&janela, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(cliques.count(), 1);
    }

    void statusEDataDoSistema()
    {
        TfrKelmo janela;
        janela.StatusText(QStringLiteral("Usuário: ADMIN - um nome bem comprido de usuário"), stt_Usuario);
        janela.StatusText(QStringLiteral("Terminal: srv"), stt_NomePC);
        auto *p2 = janela.findChild<QLabel *>(QStringLiteral("sbPainel2"));
        QCOMPARE(p2->text(), QStringLiteral("Usuário: ADMIN - um nome bem comprido de usuário"));
        QVERIFY(p2->minimumWidth() >= QFontMetrics(p2->font()).horizontalAdvance(p2->text()) + 16);
        QCOMPARE(janela.findChild<QLabel *>(QStringLiteral("sbPainel3"))->text(), QStringLiteral("Terminal: srv"));
        QVERIFY(janela.findChild<QLabel *>(QStringLiteral("sbPainel1"))->text().isEmpty());

        // Without a reference (no package here) the caption follows the clock.
        TKelmoClock::setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        janela.findChild<QToolButton *>(QStringLiteral("barra_calendariorefresh1"))->click();
        TKelmoClock::setNow({});
        const QString texto = QStringLiteral("05/03/2026 MARÇO");
        QCOMPARE(janela.findChild<QToolButton *>(QStringLiteral("barra_calendario"))->text(), texto);
        auto *tbReferencia = janela.findChild<QToolBar *>(QStringLiteral("tbReferencia"));
        QCOMPARE(tbReferencia->width(), QFontMetrics(tbReferencia->font()).horizontalAdvance(texto) + 40);
    }

    // Once per process, and once a day across workstations (the mark in TPARAMETRO).
    void indicesDuplicados()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        {
            TSQLMGR sql;
            sql.ComandoSQL(QStringLiteral("create index IX_USUARIO_EMAIL on TUSUARIO (BDEMAIL)"), true);
            sql.ComandoSQL(QStringLiteral("create index IX_USUARIO_EMAIL2 on TUSUARIO (BDEMAIL)"), true);
        }
        WP_PERMISSOES_WEB = {47};
        WP_PERSONALIZACAO_CODIGO = 1207; // a customer: never checked
        {
            TfrKelmo estacao1;
            estacao1.checkIndicesDuplicados();
            QVERIFY(TDialogService::registros().isEmpty());
            WP_PERSONALIZACAO_CODIGO = 80010;
            estacao1.checkIndicesDuplicados();
            estacao1.checkIndicesDuplicados();
        }
        const QList<TDialogoRegistro> r = TDialogService::registros();
        QCOMPARE(r.size(), 1);
        QVERIFY(r.first().texto.startsWith(QStringLiteral("Foram identificados índices duplicados na base de dados.")));
        QVERIFY2(r.first().texto.contains(QStringLiteral("IX_USUARIO_EMAIL")), qPrintable(r.first().texto));
        QCOMPARE(r.first().botoes, QStringList{QStringLiteral("Ok")});

        TDialogService::limpa();
        TfrKelmo estacao2; // as another workstation the same day
        estacao2.checkIndicesDuplicados();
        WP_PERMISSOES_WEB.clear();
        WP_PERSONALIZACAO_CODIGO = 0;
        QVERIFY(TDialogService::registros().isEmpty());
    }

    void saudeDisco()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        const auto grava = [](const char *param, const QString &texto, int inteiro) {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("update TPARAMETRO set BDVALORSTR = ?, BDVALORINT = ? where BDPARAM = ?"),
                                 {texto, inteiro, QLatin1String(param)}, true);
        };
        QCOMPARE(TVerificacoesServidor::textoSaudeDisco(), QString()); // the demo's: no alert
        grava("SAUDEDISCO", QStringLiteral("  Disco D: 93% ocupado  "), 1);
        QCOMPARE(TVerificacoesServidor::textoSaudeDisco(), QStringLiteral("Disco D: 93% ocupado"));
        grava("RODASAUDEHD", QStringLiteral("false"), 0);
        QCOMPARE(TVerificacoesServidor::textoSaudeDisco(), QString());
    }

    // Service hosts: the password is a setting checked against the stored hash, never kept.
    void loadAutomatico()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        const QString senha = QStringLiteral("Servico#2026");
        QSettings config(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        config.setValue(QStringLiteral("Servico/SenhaUsuarioAutomatico"), senha);
        config.setValue(QStringLiteral("Servico/EmailPush"), QStringLiteral("push@horizonte.example"));
        config.sync();
        const auto usuario = [](const QString &nome) {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("select BDCODUSU, BDSENHAHASH, BDEMAIL from TUSUARIO where BDNOMUSU = ?"),
                                 {nome});
            return sql.IsEmpty() ? QStringList()
                                 : QStringList{sql.FN(QStringLiteral("BDCODUSU")).AsString(),
                                               sql.FN(QStringLiteral("BDSENHAHASH")).AsString(),
                                               sql.FN(QStringLiteral("BDEMAIL")).AsString()};
        };

        LimpaSessaoUsuario();
        TInitPacotes().LoadAutomatico(nullptr);
        TInitPacotes().LoadAutomatico(nullptr); // a second start keeps the one user
        const QStringList push = usuario(QStringLiteral("push"));
        QCOMPARE(push.size(), 3);
        QVERIFY2(push.at(1).startsWith(QStringLiteral("$argon2id$")), qPrintable(push.at(1)));
        QVERIFY(!push.at(1).contains(senha));
        QCOMPARE(push.at(2), QStringLiteral("push@horizonte.example"));
        QCOMPARE(WP_CODIGOUSUARIO, push.at(0).toInt());
        QCOMPARE(WP_SISTEMA, tsMalvo);
        {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("select count(*) as N from TGRUPOUSUARIO_USUARIO where BDCODGRUPO = 1 "
                                                "and BDCODUSU = ?"),
                                 {push.at(0).toInt()});
            QCOMPARE(sql.FN(QStringLiteral("N")).AsInteger(), 1);
        }

        // The console service logs in as "quilda" only with the right password.
        {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("insert into TUSUARIO (BDNOMUSU, BDSENHAHASH, BDCODSIS) values "
                                                "('quilda', ?, 3)"),
                                 {GeraHashSenha(senha)}, true);
        }
        const int quilda = usuario(QStringLiteral("quilda")).value(0).toInt();
        LimpaSessaoUsuario();
        WP_CODIGOUSUARIO_QUILDA = 0;
        TInitPacotes().LoadAutomatico(nullptr, true);
        QCOMPARE(WP_CODIGOUSUARIO_QUILDA, quilda);
        QCOMPARE(WP_CODIGOUSUARIO, quilda);
        QCOMPARE(WP_SISTEMA, tsKorvan);

        config.setValue(QStringLiteral("Servico/SenhaUsuarioAutomatico"), QStringLiteral("outra"));
        config.sync();
        LimpaSessaoUsuario();
        WP_CODIGOUSUARIO_QUILDA = 0;
        TInitPacotes().LoadAutomatico(nullptr, true);
        QCOMPARE(WP_CODIGOUSUARIO_QUILDA, 0);
        QCOMPARE(WP_CODIGOUSUARIO, 0);
        config.remove(QStringLiteral("Servico"));
    }

private:
    QTemporaryDir m_programa;
};

QTEST_MAIN(TstTfrKelmo)
#include "tst_tfrkelmo.moc"
