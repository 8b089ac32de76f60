/*
 * Tests the main window TfrKelmo and the start-up rules around it. The first slots call pure
 * functions from RegrasKelmo (version text, expired cache folders, menu switch dates, module load
 * routines, date captions); later ones build a real TfrKelmo, find its controls by object name and
 * drive keys, clicks and application state changes, while others run server-side checks against a
 * demo TestDatabase. initTestCase points TProgramFolder at a temporary folder and puts
 * TDialogService in scripted mode, so message boxes are recorded and answered from replies queued
 * with responde; init clears the records before each slot. Several slots set global WP_ values,
 * which carry over to later slots unless reset.
 */
#include "modules/tfrselecionamodulo.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "temporizador.h"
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
#include "modules/janelas.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace RegrasKelmo;

// A screen with a deactivation handler of its own, as module screens declare one.
class TelaComDesativacao : public QWidget
{
    Q_OBJECT
public:
    // Q_INVOKABLE makes the method callable by name through the meta-object system; it counts
    // calls and keeps the sender so the test can check both.
    Q_INVOKABLE void FormDeactivate(QObject *sender)
    {
        ++chamadas;
        remetente = sender;
    }
    int chamadas = 0;
    QObject *remetente = nullptr;
};

// Each slot builds its own TfrKelmo where needed; only m_programa and the global state outlive a
// slot.
class TstTfrKelmo : public QObject
{
    Q_OBJECT

private slots:
    // Test mode sends standard locations to test-only folders, so settings and caches written here
    // stay apart from the user's own.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // m_programa is the temporary program folder; it lives as long as the test object, so
        // every slot shares the same one.
        QVERIFY(m_programa.isValid());
        TProgramFolder::setPath(m_programa.path());
        TDialogService::setScripted(true);
    }
    // Clears the recorded dialogs before each slot, so the counts checked in one slot never
    // include another's.
    void init() { TDialogService::limpa(); }

    void versaoKelmo_data()
    {
        QTest::addColumn<QString>("banco");
        QTest::addColumn<QString>("branchDoArquivo");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("esperado");
        // An in-house code replaces the word after the parenthesis with the stored branch in
        // capitals, the stored proxima giving PRÓXIMA.
        QTest::newRow("interna, próxima") << "1.2.3 (45) release" << "proxima" << 80010 << "1.2.3 (45) PRÓXIMA";
        QTest::newRow("código 50") << "1.2.3 (45) release" << "estavel" << 50 << "1.2.3 (45) ESTAVEL";
        // A customer code keeps the database text untouched, whatever branch the file holds.
        QTest::newRow("cliente: como está") << "1.2.3 (45) release" << "proxima" << 1207 << "1.2.3 (45) release";
        // Without parentheses the version is kept as is and followed by a space and the empty
        // branch.
        QTest::newRow("sem parênteses") << "1.2.3" << "" << 50 << "1.2.3 ";
    }
    void versaoKelmo()
    {
        QFETCH(QString, banco);
        QFETCH(QString, branchDoArquivo);
        QFETCH(int, codigo);
        QFETCH(QString, esperado);
        // BranchArmazenado turns the file's text into the stored branch value that VersaoKelmo
        // expects.
        QCOMPARE(VersaoKelmo(banco, BranchArmazenado(branchDoArquivo), codigo), esperado);
    }

    void pastasCache()
    {
        const QDateTime agora(QDate(2026, 12, 16), QTime(10, 0));
        // Expected: cacheA and CacheB only. A full day is the limit, 86400 seconds old counts as
        // expired and 86399 does not; names that are only the word cache in some case, like CACHE
        // and cAcHe, stay however old, as do names not starting with it, like meucache and TEMP.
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
        // Three cacheN folders that must go and a bare Cache folder that must stay; each gets a
        // subfolder so removal has to be recursive.
        for (const char *nome : {"cache1", "cache2", "cache3", "Cache"})
            QVERIFY(programa.mkpath(QLatin1String(nome) + QStringLiteral("/sub")));
        // A "cache" link to a folder elsewhere: the link goes, what it points to stays whole.
        QTemporaryDir fora;
        QFile guardado(fora.filePath(QStringLiteral("balancete.pdf")));
        QVERIFY(guardado.open(QIODevice::WriteOnly));
        guardado.close();
        // The link sits in the program folder with a cache name, but its target holds a file that
        // must survive.
        QVERIFY(QFile::link(fora.path(), programa.filePath(QStringLiteral("cacheLink"))));
        // The clock is moved two days ahead so folders just made count as expired, then released.
        TKelmoClock::setNow(QDateTime::currentDateTime().addDays(2));
        const QStringList removidas = TVerificacoesServidor::pApagaPastasCache();
        TKelmoClock::setNow({});
        // Four removals: cache1, cache2, cache3 and the cacheLink link itself.
        QCOMPARE(removidas.size(), 4);
        QVERIFY(!programa.exists(QStringLiteral("cache1")));
        QVERIFY(programa.exists(QStringLiteral("Cache")));
        // The link is gone, and the check below shows its target folder's contents were not
        // followed and deleted.
        QVERIFY(!QFileInfo(programa.filePath(QStringLiteral("cacheLink"))).isSymLink());
        QVERIFY(QFile::exists(fora.filePath(QStringLiteral("balancete.pdf"))));
    }

    void trocaMenuJanela_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<bool>("esperado");
        // Code 50 switches after the cut-off while an in-house code does not.
        QTest::newRow("50 depois do prazo") << 50 << QDate(2026, 8, 1) << true;
        QTest::newRow("interna depois do prazo") << 80010 << QDate(2026, 8, 1) << false;
        // For an in-house code the thirtieth still switches and the thirty-first no longer does,
        // pinning the last day exactly.
        QTest::newRow("interna no último dia") << 80010 << QDate(2026, 7, 30) << true;
        QTest::newRow("interna no dia 31") << 80010 << QDate(2026, 7, 31) << false;
        // A customer code does not switch before the cut-off either.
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
        // Codes without a routine of their own, such as 12, 16 or an unknown 99, fall back to
        // LoadContabilidade.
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
        // A six-digit reference is read as year and month and shown as the first day of that
        // month, followed by the month name in capitals.
        QTest::newRow("competência") << "202603" << "01/03/2026 MARÇO";
        QTest::newRow("data") << "15/11/2025" << "15/11/2025 NOVEMBRO";
        // Blank or unreadable references fall back to the date passed in, here the fixed one given
        // below.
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
        // Dots and slashes become underscores and blanks are dropped: 2026.12 / 3 b gives
        // 2026_12_3b under ajuda.
        QCOMPARE(ArquivoNotasVersao(QStringLiteral("2026.12 / 3 b")), QStringLiteral("ajuda/2026_12_3b.htm"));
        // The value after HOST= is taken from key=value lines, with either line ending; empty text
        // gives an empty result.
        QCOMPARE(ServerIPDoTexto(QStringLiteral("HOST=srv-horizonte\r\nDATABASE=x\n")), QStringLiteral("srv-horizonte"));
        QCOMPARE(ServerIPDoTexto(QString()), QString());
        // Only two-digit day and month, a four-digit year and slashes are accepted; shorter parts
        // or dots are refused.
        QVERIFY(FormatoDataValido(QStringLiteral("dd/MM/yyyy"), QDate(2026, 12, 16)));
        QVERIFY(!FormatoDataValido(QStringLiteral("d/M/yy"), QDate(2026, 12, 16)));
        QVERIFY(!FormatoDataValido(QStringLiteral("dd.MM.yyyy"), QDate(2026, 12, 16)));
    }

    void resolucaoBaixa()
    {
        // The Parâmetros group is removed first so an opt-out saved by an earlier run does not
        // hide the message.
        QSettings registro(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        registro.remove(QStringLiteral("Parâmetros"));
        int configurou = 0;
        // The resolution setup hook is replaced by a counter so the button's effect can be seen
        // without running the real setup.
        TVerificacoesServidor::setConfiguraResolucao([&configurou] { ++configurou; });

        // A width of 1366 raises no message and 1360 does, so the threshold lies between them.
        TVerificacoesServidor::MensagemResolucaoBaixa(1366);
        QVERIFY(TDialogService::registros().isEmpty());

        TDialogService::responde(QStringLiteral("Configurar resolução do monitor"));
        TVerificacoesServidor::MensagemResolucaoBaixa(1360);
        QCOMPARE(TDialogService::registros().size(), 1);
        QCOMPARE(TDialogService::registros().first().botoes,
                 (QStringList{"Ok", "Configurar resolução do monitor", "Não exibir mensagem novamente"}));
        // Choosing the configure button calls the hook once and leaves the opt-out setting false.
        QCOMPARE(configurou, 1);
        registro.sync();
        QCOMPARE(registro.value(QStringLiteral("Parâmetros/naoMostrarMsgResolucaoBaixa")).toBool(), false);

        // After the opt-out answer, the first 1024 call still shows the message, adding the second
        // record, and the second call shows none.
        TDialogService::responde(QStringLiteral("Não exibir mensagem novamente"));
        TVerificacoesServidor::MensagemResolucaoBaixa(1024);
        TVerificacoesServidor::MensagemResolucaoBaixa(1024);
        QCOMPARE(TDialogService::registros().size(), 2);
        // The hook is reset so later slots get the default behaviour.
        TVerificacoesServidor::setConfiguraResolucao({});
    }

    // The controls everyone else finds by name.
    void layoutDaJanela()
    {
        // Building the window also sets the global frKelmo pointer to it.
        TfrKelmo janela;
        QCOMPARE(frKelmo, &janela);
        // The MDI area is both the central widget and the child named MDIClient.
        QVERIFY(janela.findChild<QWidget *>(QStringLiteral("MDIClient")) == janela.centralWidget());
        for (const char *barra : {"ToolBar2", "tbReferencia", "ToolBar1", "tbMenuSistema"}) {
            auto *tb = janela.findChild<QToolBar *>(QLatin1String(barra));
            QVERIFY2(tb, barra);
            // All four toolbars share one parent, named pnTooBarPai.
            QCOMPARE(tb->parentWidget()->objectName(), QStringLiteral("pnTooBarPai"));
        }
        struct Botao
        {
            const char *nome;
            const char *dica;
            const char *menu;
        };
        // Each row is object name, tooltip and menu name; a null tooltip skips that check and a
        // null menu expects no menu.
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
            // QLatin1String of nullptr is a null string, which equals QString() when the button
            // has no menu.
            QCOMPARE(tb->menu() ? tb->menu()->objectName() : QString(), QLatin1String(b.menu));
        }
        int barras = 0;
        for (QToolButton *tb : janela.findChildren<QToolButton *>())
            barras += tb->objectName().startsWith(QLatin1String("barra_"));
        QCOMPARE(barras, 16); // fifteen on the bars and the hidden refresh button
        QVERIFY(janela.findChild<QToolButton *>(QStringLiteral("barra_calendariorefresh1"))->isHidden());

        auto *pmTarefas = janela.findChild<QMenu *>(QStringLiteral("pmTarefas"));
        // The 28 task entries all start hidden after construction.
        QCOMPARE(pmTarefas->actions().size(), 28);
        for (QAction *a : pmTarefas->actions())
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        // Every entry the session hides before login or after the checks must exist, found through
        // entradaTarefas by name.
        for (const QStringList *lista : {&TSessaoKelmo::EntradasOcultasAntesDoLogin(),
                                         &TSessaoKelmo::EntradasOcultasDepoisDasVerificacoes()})
            for (const QString &nome : *lista)
                QVERIFY2(janela.entradaTarefas(nome), qPrintable(nome));

        const QList<QPair<QString, int>> timers{
            {"tmPosition", 20},        {"TimerCheckClose", 10000}, {"tmTarefa", 2000},
            {"tmTarefaWeb", 200},      {"TimerCheckCloseInatividade", 1000}, {"TimerNoticias", 240000},
            {"tmNovaVersao", 200},     {"TimerTreinoSegunda", 1000},         {"timerPushMorto", 5000}};
        // Only tmPosition runs after construction; the others have their intervals set but are not
        // yet started.
        for (const auto &[nome, intervalo] : timers) {
            QTimer *t = janela.timer(nome);
            QVERIFY2(t, qPrintable(nome));
            QCOMPARE(t->interval(), intervalo);
            QCOMPARE(t->isActive(), nome == QLatin1String("tmPosition"));
        }
        for (const char *nome : {"imFundo", "lbFAQ1", "lbFAQ4", "lbBaseNaoOficial1", "lbFenra", "pnPesquisa"})
            QVERIFY2(janela.findChild<QWidget *>(QLatin1String(nome)), nome);
        // The search panel exists but starts hidden.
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
        // Key clicks go to the active window, so the test waits for activation before sending
        // them.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Ctrl+L and Alt+L on their own must not trigger the switch; only the full Ctrl+Alt+L
        // combination clicks the login button.
        QTest::keyClick(&janela, Qt::Key_L, Qt::ControlModifier);
        QTest::keyClick(&janela, Qt::Key_L, Qt::AltModifier);
        QCOMPARE(cliques.count(), 0);
        QTest::keyClick(&janela, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(cliques.count(), 1);
    }

    void statusEDataDoSistema()
    {
        TfrKelmo janela;
        // stt_Usuario goes to sbPainel2 and stt_NomePC to sbPainel3, leaving sbPainel1 empty.
        janela.StatusText(QStringLiteral("Usuário: ADMIN - um nome bem comprido de usuário"), stt_Usuario);
        janela.StatusText(QStringLiteral("Terminal: srv"), stt_NomePC);
        auto *p2 = janela.findChild<QLabel *>(QStringLiteral("sbPainel2"));
        QCOMPARE(p2->text(), QStringLiteral("Usuário: ADMIN - um nome bem comprido de usuário"));
        // The panel grows to its text width plus at least 16 pixels, so a long user name is not
        // cut.
        QVERIFY(p2->minimumWidth() >= QFontMetrics(p2->font()).horizontalAdvance(p2->text()) + 16);
        QCOMPARE(janela.findChild<QLabel *>(QStringLiteral("sbPainel3"))->text(), QStringLiteral("Terminal: srv"));
        QVERIFY(janela.findChild<QLabel *>(QStringLiteral("sbPainel1"))->text().isEmpty());

        // Without a reference (no package here) the caption follows the clock.
        TKelmoClock::setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        // Clicking the hidden refresh button recomputes the caption from the clock pinned just
        // before.
        janela.findChild<QToolButton *>(QStringLiteral("barra_calendariorefresh1"))->click();
        TKelmoClock::setNow({});
        const QString texto = QStringLiteral("05/03/2026 MARÇO");
        QCOMPARE(janela.findChild<QToolButton *>(QStringLiteral("barra_calendario"))->text(), texto);
        auto *tbReferencia = janela.findChild<QToolBar *>(QStringLiteral("tbReferencia"));
        // The reference toolbar is sized to the caption's width plus 40 pixels.
        QCOMPARE(tbReferencia->width(), QFontMetrics(tbReferencia->font()).horizontalAdvance(texto) + 40);
    }

    // Once per process, and once a day across workstations (the mark in TPARAMETRO).
    void indicesDuplicados()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        {
            TSQLMGR sql;
            // Two indexes on the same column give one duplicate to report, whose name must appear
            // in the message.
            sql.ComandoSQL(QStringLiteral("create index IX_USUARIO_EMAIL on TUSUARIO (BDEMAIL)"), true);
            sql.ComandoSQL(QStringLiteral("create index IX_USUARIO_EMAIL2 on TUSUARIO (BDEMAIL)"), true);
        }
        // WP_PERMISSOES_WEB gets 47 and the code starts as a customer's; both are reset at the
        // end.
        WP_PERMISSOES_WEB = {47};
        WP_PERSONALIZACAO_CODIGO = 1207; // a customer: never checked
        {
            TfrKelmo estacao1;
            estacao1.checkIndicesDuplicados();
            QVERIFY(TDialogService::registros().isEmpty());
            WP_PERSONALIZACAO_CODIGO = 80010;
            // With an in-house code the first call reports and the second, in the same process,
            // does not, giving one record in all.
            estacao1.checkIndicesDuplicados();
            estacao1.checkIndicesDuplicados();
        }
        const QList<TDialogoRegistro> r = TDialogService::registros();
        QCOMPARE(r.size(), 1);
        QVERIFY(r.first().texto.startsWith(QStringLiteral("Foram identificados índices duplicados na base de dados.")));
        QVERIFY2(r.first().texto.contains(QStringLiteral("IX_USUARIO_EMAIL")), qPrintable(r.first().texto));
        QCOMPARE(r.first().botoes, QStringList{QStringLiteral("Ok")});

        TDialogService::limpa();
        // A new window, standing for another workstation, reports nothing the same day because the
        // day's mark is kept in the database, not in the window object.
        TfrKelmo estacao2; // as another workstation the same day
        estacao2.checkIndicesDuplicados();
        WP_PERMISSOES_WEB.clear();
        WP_PERSONALIZACAO_CODIGO = 0;
        // The records checked here are those gathered since limpa, i.e. from estacao2 only.
        QVERIFY(TDialogService::registros().isEmpty());
    }

    void saudeDisco()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        // Writes a TPARAMETRO row's text and integer values, looked up by parameter name.
        const auto grava = [](const char *param, const QString &texto, int inteiro) {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("update TPARAMETRO set BDVALORSTR = ?, BDVALORINT = ? where BDPARAM = ?"),
                                 {texto, inteiro, QLatin1String(param)}, true);
        };
        // The demo database's own values raise no alert.
        QCOMPARE(TVerificacoesServidor::textoSaudeDisco(), QString()); // the demo's: no alert
        // With SAUDEDISCO set, its text comes back with the surrounding blanks trimmed.
        grava("SAUDEDISCO", QStringLiteral("  Disco D: 93% ocupado  "), 1);
        QCOMPARE(TVerificacoesServidor::textoSaudeDisco(), QStringLiteral("Disco D: 93% ocupado"));
        // Turning RODASAUDEHD off silences the alert even though SAUDEDISCO still holds text.
        grava("RODASAUDEHD", QStringLiteral("false"), 0);
        QCOMPARE(TVerificacoesServidor::textoSaudeDisco(), QString());
    }

    // Service hosts: the password is a setting checked against the stored hash, never kept.
    void loadAutomatico()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        const QString senha = QStringLiteral("Servico#2026");
        // The password and push e-mail go into the Servico group of the application's settings,
        // which is removed at the end.
        QSettings config(QStringLiteral("Tavrion"), QStringLiteral("kelmo"));
        config.setValue(QStringLiteral("Servico/SenhaUsuarioAutomatico"), senha);
        config.setValue(QStringLiteral("Servico/EmailPush"), QStringLiteral("push@horizonte.example"));
        config.sync();
        // Returns code, password hash and e-mail for a user name, or an empty list when no such
        // user exists.
        const auto usuario = [](const QString &nome) {
            TSQLMGR sql;
            sql.ComandoSQLParams(QStringLiteral("select BDCODUSU, BDSENHAHASH, BDEMAIL from TUSUARIO where BDNOMUSU = ?"),
                                 {nome});
            return sql.IsEmpty() ? QStringList()
                                 : QStringList{sql.FN(QStringLiteral("BDCODUSU")).AsString(),
                                               sql.FN(QStringLiteral("BDSENHAHASH")).AsString(),
                                               sql.FN(QStringLiteral("BDEMAIL")).AsString()};
        };

        // Clears the session globals so the load sets them afresh and the checks below see its own
        // result.
        LimpaSessaoUsuario();
        TInitPacotes().LoadAutomatico(nullptr);
        TInitPacotes().LoadAutomatico(nullptr); // a second start keeps the one user
        const QStringList push = usuario(QStringLiteral("push"));
        QCOMPARE(push.size(), 3);
        // The stored value is an argon2id hash and does not contain the plain password.
        QVERIFY2(push.at(1).startsWith(QStringLiteral("$argon2id$")), qPrintable(push.at(1)));
        QVERIFY(!push.at(1).contains(senha));
        QCOMPARE(push.at(2), QStringLiteral("push@horizonte.example"));
        // The session then belongs to the push user, in system tsMalvo.
        QCOMPARE(WP_CODIGOUSUARIO, push.at(0).toInt());
        QCOMPARE(WP_SISTEMA, tsMalvo);
        {
            TSQLMGR sql;
            // The push user is in group 1 exactly once, even after two loads.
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
        // With true as the second argument the load logs in as quilda, records its code and
        // switches to tsKorvan.
        TInitPacotes().LoadAutomatico(nullptr, true);
        QCOMPARE(WP_CODIGOUSUARIO_QUILDA, quilda);
        QCOMPARE(WP_CODIGOUSUARIO, quilda);
        QCOMPARE(WP_SISTEMA, tsKorvan);

        // A wrong password leaves both user globals at 0, so no session is opened.
        config.setValue(QStringLiteral("Servico/SenhaUsuarioAutomatico"), QStringLiteral("outra"));
        config.sync();
        LimpaSessaoUsuario();
        WP_CODIGOUSUARIO_QUILDA = 0;
        TInitPacotes().LoadAutomatico(nullptr, true);
        QCOMPARE(WP_CODIGOUSUARIO_QUILDA, 0);
        QCOMPARE(WP_CODIGOUSUARIO, 0);
        config.remove(QStringLiteral("Servico"));
    }

    // The desktop's keys after a click on the empty desktop, sent to whatever then has the focus.
    void teclasDoFundoDepoisDeUmClique_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("estado");
        QTest::newRow("Ctrl+F1: ajuda") << int(Qt::Key_F1) << int(Qt::ControlModifier);
        QTest::newRow("F7: calculadora") << int(Qt::Key_F7) << 0;
        QTest::newRow("Esc: seletor") << int(Qt::Key_Escape) << 0;
    }
    void teclasDoFundoDepoisDeUmClique()
    {
        QFETCH(int, tecla);
        QFETCH(int, estado);
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true; // no server here for the first show's checks
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // Counts abrirSeletor emissions, which only the Esc row expects.
        QSignalSpy seletor(janela.gerenciadorJanelas(), &TGerenciadorJanelas::abrirSeletor);

        QWidget *area = janela.mdiArea()->viewport();
        const QPoint meio(area->width() / 2, area->height() / 2);
        // The click lands on whatever child sits at the viewport's centre, or on the viewport
        // itself if there is none.
        QWidget *alvo = area->childAt(meio) ? area->childAt(meio) : area; // the background picture
        QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->mapFrom(area, meio));
        // The key goes to whatever holds the focus after the click rather than to the window,
        // which is the case under test.
        QWidget *foco = QApplication::focusWidget();
        QVERIFY(foco);
        QTest::keyClick(foco, Qt::Key(tecla), Qt::KeyboardModifiers(estado));

        const QList<TDialogoRegistro> caixas = TDialogService::registros();
        // Each key does only its own thing: Ctrl+F1 records one help-unavailable message, F7 opens
        // one MDI subwindow and Esc emits abrirSeletor once.
        QCOMPARE(caixas.size(), tecla == Qt::Key_F1 ? 1 : 0);
        if (tecla == Qt::Key_F1)
            QVERIFY(caixas.first().texto.startsWith(QStringLiteral("Help não disponível.")));
        QCOMPARE(janela.mdiArea()->subWindowList().size(), tecla == Qt::Key_F7 ? 1 : 0);
        QCOMPARE(seletor.count(), tecla == Qt::Key_Escape ? 1 : 0);
    }

    // The application loses the focus: the active screen's own deactivation handler runs once.
    void desativacaoDaAplicacao()
    {
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true;
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        // A plain widget without FormDeactivate, kept for the no-handler case at the end.
        auto *semManipulador = new QWidget;
        janela.mdiArea()->addSubWindow(semManipulador)->show();
        auto *tela = new TelaComDesativacao;
        QMdiSubWindow *sub = janela.mdiArea()->addSubWindow(tela);
        sub->show();
        janela.mdiArea()->setActiveSubWindow(sub);

        // Emitting the signal by hand stands in for the application losing the focus.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(tela->chamadas, 1);
        // The handler receives the screen itself as its sender.
        QCOMPARE(tela->remetente, tela);
        // Becoming active again does not call the handler a second time.
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(tela->chamadas, 1);

        // A screen without a handler of its own: nothing happens.
        janela.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(semManipulador->parentWidget()));
        // With the handler-less screen active, the other screen's handler is not called either.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(tela->chamadas, 1);
    }

    // The build's program folder is a correct installation: the navigator is there and every
    // window carries the suite's icon from the picture library.
    void instalacaoDaDemo()
    {
        const QString dist = qEnvironmentVariable("KELMO_DIST_DIR");
        // The program folder points at the build folder only for the navigator check and is set
        // back right after.
        TProgramFolder::setPath(dist);
        QVERIFY(!TVerificacoesServidor::navegadorAusente());
        QVERIFY(QFileInfo(dist + QStringLiteral("/navzyr")).isExecutable());
        TProgramFolder::setPath(m_programa.path());

        QDir(m_programa.path()).mkpath(QStringLiteral("dll"));
        // Any earlier copy is removed first, since QFile::copy does not overwrite an existing
        // file.
        QFile::remove(m_programa.filePath(QStringLiteral("dll/DllPadroes.rcc")));
        QVERIFY(QFile::copy(dist + QStringLiteral("/dll/DllPadroes.rcc"), m_programa.filePath(QStringLiteral("dll/DllPadroes.rcc"))));
        TfrKelmo janela;
        // After the window is built the application icon must be set from the copied picture
        // library.
        QVERIFY(!QApplication::windowIcon().isNull());
        auto *tela = new QWidget;
        QMdiSubWindow *sub = janela.mdiArea()->addSubWindow(tela);
        // Equal cache keys show the subwindow shares the application's icon data, not merely a
        // similar picture.
        QCOMPARE(sub->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    }

    // Closing the window is refused while a process runs, when the user answers no, and when the
    // activity justification screen is open, the last after the SPED wait and its log event.
    void fechamentoRecusado()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        TdmZYRConnection::instance().setServidor(QStringLiteral("127.0.0.1:1")); // no server: the local clock
        TfrKelmo janela;
        janela.FJaEntrouFormShow = true;
        janela.show();
        // Exposed is enough here, since close is called directly rather than through key or mouse
        // input.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const auto textos = [] {
            QStringList t;
            for (const TDialogoRegistro &r : TDialogService::registros())
                t << r.texto;
            return t;
        };

        WP_EXECUTANDO_PROCESSO = true;
        // close returns false when the window ignores its close event.
        QVERIFY(!janela.close());
        WP_EXECUTANDO_PROCESSO = false;
        QCOMPARE(textos(), QStringList{QStringLiteral("Há um processo sendo executado, aguarde finalizar...")});

        TDialogService::limpa();
        // The queued mrNo answers the exit question, so the window must stay open.
        TDialogService::responde(int(mrNo));
        QVERIFY(!janela.close());
        QCOMPARE(textos(), QStringList{QStringLiteral("Deseja sair do sistema?")});

        // The selector is showing (no question), SPED runs are scheduled for this workstation and
        // the justification screen is open.
        TDialogService::limpa();
        // A selector with no action lookup and no parent; while it is showing the exit question is
        // not asked.
        TfrSelecionaModulo seletor(nullptr, [](const QString &) -> QAction * { return nullptr; }, nullptr);
        seletor.show();
        {
            TSQLMGR sql;
            // A SPED row for this host's name marks runs scheduled for this workstation today.
            sql.ComandoSQLParams(QStringLiteral("insert into TVALIDACAOSPED_MICRO (BDCODMICRO, BDMICRO, "
                                                "BDPRECISAABRIRTELA) values (9001, ?, 'FALSE')"),
                                 {QSysInfo::machineHostName()}, true);
        }
        TClassTemporizador temporizador;
        // A timer object and a user name are set as globals; the SPED message addresses that user
        // by name.
        WP_TEMPORIZADOR = &temporizador;
        WP_NOMEUSUARIO = QStringLiteral("Helena Duarte");
        QWidget justificativa;
        // Only the object name identifies the justification screen, so a plain widget carrying it
        // is enough.
        justificativa.setObjectName(QStringLiteral("TfrJustificativaTemporizador"));
        justificativa.show();
        QVERIFY(!janela.close());
        WP_TEMPORIZADOR = nullptr;
        seletor.hide();

        const QString sped = QStringLiteral("Helena Duarte, você possui agendamentos de Speds automáticos programados "
                                            "para hoje.\r\nSe a máquina for desligada, o processo não será executado.");
        // Two messages in order: the SPED warning first, then the refusal caused by the open
        // justification screen.
        QCOMPARE(textos(), (QStringList{sped, QStringLiteral("Tela de atividade executada esta aberta!")}));
        // The SPED warning waits 10 seconds for its OK.
        QCOMPARE(TDialogService::registros().first().esperaOkSegundos, 10);
        TSQLMGR sql;
        // The OK click is logged in TLOGEVENT with the message plus " Clicou OK" as the action,
        // once, with type 4.
        sql.ComandoSQLParams(QStringLiteral("select BDTIPOACAO from TLOGEVENT where BDACAO = ?"),
                             {sped + QStringLiteral(" Clicou OK")});
        QCOMPARE(sql.RecordCount(), 1);
        QCOMPARE(sql.FN(QStringLiteral("BDTIPOACAO")).AsInteger(), 4);
        // After all three refusals the window is still shown.
        QVERIFY(janela.isVisible());
    }

private:
    // Created with the test object and deleted with it, so it outlives every slot that uses it.
    QTemporaryDir m_programa;
};

// QTEST_MAIN builds the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TstTfrKelmo)
#include "tst_tfrkelmo.moc"
