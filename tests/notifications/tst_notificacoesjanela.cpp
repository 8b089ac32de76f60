/*
 * Runs the main window with a demo database and a loaded module library to check the notifications
 * button and its drop-down. Clicking either part of the button opens the menu and adds one action
 * to the temporizer. Picking an entry opens its screen as an MDI subwindow, and every entry in
 * kTelas must open a screen with the expected object name and caption. Setup loads the library
 * from the distribution folder, then points the program folder at a temporary one holding only a
 * resource file. Menus run their own event loop, so each click inside a menu is scheduled on a
 * single-shot timer before the click that opens it.
 */
#include "classregistry.h"
#include "dialogos.h"
#include "programfolder.h"
#include "serverprocess.h"
#include "sessao.h"
#include "temporizador.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "vigiatarefas.h"

#include <QAction>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// The screen each entry opens and the caption it shows, as the demo module libraries register them.
struct TelaDaEntrada
{
    // Entry name given to clicaEntrada.
    const char *entrada;
    // Expected class: "fr" plus its name after the first three characters must equal the screen's
    // objectName.
    const char *classe;
    const char *caption;
};
// Two entries, barra_eSocial and barra_reinf, open the same class with the same caption.
const TelaDaEntrada kTelas[] = {
    {"barra_TarefasUsuarioTreeView", "TfrTarefasUsuarioTreeView", "Central de tarefas"},
    {"barra_paineltarefas", "TfrPainelTarefas", "Painel de tarefas"},
    {"barra_unara", "TfrFiltroImportacaoUnara", "Unara Web"},
    {"barra_UnaraDirect", "TfrFiltroAmbienteConferenciaUnaraDirect", "Unara Automação por Pasta"},
    {"barra_TirsoSocial_Importacao", "TfrProcessoImportacaoTirso", "Tirso Social - Importação"},
    {"barra_TirsoSocial_Erros", "TfrConsultaLogTIRSOSocial", "Tirso Social - Erros"},
    {"barra_buscaPush", "TfrFiltroImportacaoPushIncons", "Push ZYR - Notas inconsistentes"},
    {"barra_DWQ", "TfrFiltroImportacaoExtratoBancarioDWQNotificacoes", "DWQ - Extratos liberados"},
    {"barra_eSocial", "TfrAmbienteTransmissaoeSocial", "Ambiente de transmissão"},
    {"barra_tarefasAutomaticas", "TfrAmbienteTarefasAutomaticas", "Ambiente de tarefas automáticas"},
    {"barra_depreciacao", "TfrConsultaInconDepAuto", "Depreciações automáticas faltantes"},
    {"barra_cartaocredito", "TfrFiltroImportacaoCartaoNotificacao", "Cartão de crédito - Extratos liberados"},
    {"barra_ambienteQuilda", "TfrAmbienteQuilda", "Ambiente do Quilda"},
    {"barra_statusPush", "TfrConsultaProcessoPush", "Push ZYR - Resumo dos processos"},
    {"barra_dashboard", "TfrConsultaImpostosEnvioDashboardFiscal", "Dashboard"},
    {"barra_CertificadosVencidos", "TfrConsultaCadCertificado", "Certificados vencidos"},
    {"barra_DCTFWeb", "TfrPainelESocial", "Painel geral do eSocial/DCTFWeb"},
    {"barra_EmailFinanceiroVencendo", "TfrEnvioDocEmailTreeview", "E-mails do financeiro"},
    {"barra_AuditorFolha", "TfrFiltroAuditorFolha", "Painel do auditor folha"},
    {"barra_parcelatributos", "TfrFiltroImpostosParcelados", "RFB - Parcelamento Tributos vencidos"},
    {"barra_reinf", "TfrAmbienteTransmissaoeSocial", "Ambiente de transmissão"},
    {"barra_AtendimentoWEB", "TfrAtendimentoWeb", "Atendimento WEB"},
    {"barra_arquivamento", "TfrConsultaTreeViewArquivamentoContabil", "Arquivamento de lançamentos"},
    {"barra_Omie", "TfrImportacaoOmie", "Omie - Lançamentos prontos para importação"},
    {"barra_speds", "TfrProcessoValidacaoSpeds", "Validação dos Speds"},
};
} // namespace

// The notifications button and drop-down of the main window itself, with a demo module library
// loaded: what the user clicks and what opens.
class TstNotificacoesJanela : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Program folder used once setup is done, holding only dll/DllPadroes.rcc; it lives as long as
    // the test object.
    QTemporaryDir m_programa;

    // The main window shown, with the dialogs of its start forgotten.
    static std::unique_ptr<TfrKelmo> janelaAberta()
    {
        auto janela = std::make_unique<TfrKelmo>();
        janela->FJaEntrouFormShow = true;
        janela->resize(1280, 800);
        janela->show();
        // Returns null when the window is never exposed, and each caller QVERIFYs the result.
        if (!QTest::qWaitForWindowExposed(janela.get()))
            return nullptr;
        // Discards dialogs recorded during start-up, so the empty-registros checks concern only
        // the test's own actions.
        TDialogService::limpa();
        return janela;
    }

    // Returns the most recently created subwindow, or null when there is no MDI area or no
    // subwindow.
    QMdiSubWindow *ultimaJanela(TfrKelmo &janela) const
    {
        auto *mdi = janela.findChild<QMdiArea *>();
        const QList<QMdiSubWindow *> janelas = mdi ? mdi->subWindowList(QMdiArea::CreationOrder) : QList<QMdiSubWindow *>();
        return janelas.isEmpty() ? nullptr : janelas.last();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        // The time clock's library: a module that shows no notification entry of its own.
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        // The library is loaded while the program folder still points at the distribution, before
        // setup switches it away.
        TClassesKelmoBase::LoadPackage(QStringLiteral("LibTimeClock"));
        QVERIFY(QDir(m_programa.path()).mkpath(QStringLiteral("dll")));
        QVERIFY(QFile::copy(ServerProcess::distFile(QStringLiteral("dll/DllPadroes.rcc")),
                            m_programa.filePath(QStringLiteral("dll/DllPadroes.rcc"))));
        TProgramFolder::setPath(m_programa.path());
    }
    void init() { TDialogService::limpa(); }

    // A click anywhere on the button opens the drop-down and counts as the user's action.
    void botaoAbreONotificacoes_data()
    {
        QTest::addColumn<bool>("naFlecha");
        QTest::newRow("na face") << false;
        QTest::newRow("na flecha") << true;
    }
    void botaoAbreONotificacoes()
    {
        QFETCH(bool, naFlecha);
        const auto aberta = janelaAberta();
        QVERIFY(aberta);
        TfrKelmo &janela = *aberta;
        auto *temporizador = new TClassTemporizador(&janela);
        // The temporizer records the user's actions; the global is cleared before the assertions,
        // because the window that owns the temporizer is destroyed when the test ends.
        WP_TEMPORIZADOR = temporizador;
        const qsizetype antes = temporizador->Acoes().size();
        QToolButton *botao = janela.botao(QStringLiteral("barra_notificacao"));
        auto *pmTarefas = janela.findChild<QMenu *>(QStringLiteral("pmTarefas"));
        QVERIFY(botao && botao->isVisible() && pmTarefas);

        bool mostrado = false;
        bool olhou = false;
        // The drop-down runs its own loop while it is open: look, then close it.
        QTimer::singleShot(100, pmTarefas, [&] {
            mostrado = pmTarefas->isVisible();
            olhou = true;
            pmTarefas->close();
        });
        // The arrow case clicks 3 px from the right edge, and the face case one third of the way
        // across.
        const QPoint ponto = naFlecha ? QPoint(botao->width() - 3, botao->height() / 2)
                                      : QPoint(botao->width() / 3, botao->height() / 2);
        QTest::mouseClick(botao, Qt::LeftButton, {}, ponto);
        QTRY_VERIFY(olhou);
        WP_TEMPORIZADOR = nullptr;
        QVERIFY(mostrado);
        // Exactly one action is added by the click.
        QCOMPARE(temporizador->Acoes().size(), antes + 1);
    }

    // The user opens the drop-down and clicks "Central de tarefas": the screen opens on the desktop,
    // with the office's tasks.
    void entradaAbreSuaTela()
    {
        const auto aberta = janelaAberta();
        QVERIFY(aberta);
        TfrKelmo &janela = *aberta;
        auto *vigia = janela.findChild<TVigiaTarefas *>();
        QVERIFY(vigia);
        vigia->IniciaSessao();
        QToolButton *botao = janela.botao(QStringLiteral("barra_notificacao"));
        auto *pmTarefas = janela.findChild<QMenu *>(QStringLiteral("pmTarefas"));
        QAction *central = janela.entradaTarefas(QStringLiteral("barra_TarefasUsuarioTreeView"));
        QVERIFY(central && central->isVisible());

        bool clicou = false;
        QTimer::singleShot(100, pmTarefas, [&] {
            // Clicks the centre of the entry's rectangle inside the open menu.
            QTest::mouseClick(pmTarefas, Qt::LeftButton, {}, pmTarefas->actionGeometry(central).center());
            clicou = true;
            pmTarefas->close();
        });
        QTest::mouseClick(botao, Qt::LeftButton, {}, QPoint(botao->width() / 3, botao->height() / 2));
        QTRY_VERIFY(clicou);
        // Polled, because the screen may open only after the menu's loop returns.
        QTRY_VERIFY(ultimaJanela(janela));
        QMdiSubWindow *sub = ultimaJanela(janela);
        QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("Central de tarefas"));
        QVERIFY(sub->isVisible());
        const auto *dados = sub->widget()->findChild<QTableWidget *>(QStringLiteral("grDados"));
        QVERIFY(dados && dados->isVisible());
        // The rows come from the demo database's tasks.
        QVERIFY(dados->rowCount() > 0);
        QVERIFY(TDialogService::registros().isEmpty());
    }

    // Every entry that opens a screen finds one in the demo, in whichever module.
    void cadaEntradaTemTela()
    {
        const auto aberta = janelaAberta();
        QVERIFY(aberta);
        TfrKelmo &janela = *aberta;
        auto *vigia = janela.findChild<TVigiaTarefas *>();
        QVERIFY(vigia);
        // Set for the whole loop and cleared after it, so no later test sees this value.
        WP_RETORNO_OMIE = QStringLiteral("2 lançamentos prontos");
        for (const TelaDaEntrada &t : kTelas) {
            vigia->clicaEntrada(QLatin1String(t.entrada));
            QMdiSubWindow *sub = ultimaJanela(janela);
            QVERIFY2(sub && sub->widget(), t.entrada);
            // For example, TfrTarefasUsuarioTreeView gives "fr" + "TarefasUsuarioTreeView" =
            // frTarefasUsuarioTreeView.
            QCOMPARE(sub->widget()->objectName(), QStringLiteral("fr") + QLatin1String(t.classe).mid(3));
            QCOMPARE(sub->widget()->windowTitle(), QString::fromUtf8(t.caption));
            // Each screen is closed before the next entry is clicked, so ultimaJanela sees only
            // the new one.
            sub->close();
        }
        WP_RETORNO_OMIE.clear();
        // Screens opened from elsewhere or only after another question, by class.
        for (const char *classe : {"TfrProcessoExportacaoTirsoEscala", "TfrInformativoszyr", "TfrAmbienteQuildaFin",
                                  "TfrConsultaPrevRescInconsistencia"})
            QVERIFY2(TClassesKelmoBase::GetClass(QLatin1String(classe), false), classe);
        vigia->AbreEscalaFeriasTirso();
        QVERIFY(ultimaJanela(janela));
        QCOMPARE(ultimaJanela(janela)->widget()->windowTitle(), QStringLiteral("Tirso Social - Escala de férias"));
        // No dialog may appear while any of these screens opens.
        QVERIFY(TDialogService::registros().isEmpty());
    }
};

QTEST_MAIN(TstNotificacoesJanela)
#include "tst_notificacoesjanela.moc"
