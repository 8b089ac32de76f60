// The global handler's rules that keep the process running, and the error report of the
// exceptions it hands on; the exits are seen from the real shell in tst_falhas_processo.
#include "dialogos.h"
#include "dsconnection.h"
#include "exceptiontrace.h"
#include "faults/relatorioerro.h"
#include "faults/tfrmonitoraerros.h"
#include "faults/tratadorglobal.h"
#include "kelmoclock.h"
#include "metodos.h"
#include "programfolder.h"
#include "sessao.h"
#include "sessao_kelmo.h"
#include "tfrkelmo.h"

#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStorageInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Turns a captured exception pointer into the info that EventsKelmoException and the report
// helpers take.
TExcecaoInfo info(const std::exception_ptr &e)
{
    return TExcecaoInfo::doPonteiro(e);
}

// Throws an E built from args and catches it at once, so the info comes from a really thrown
// exception rather than a bare object.
template <class E, class... A>
TExcecaoInfo lancada(A &&...args)
{
    try {
        throw E(std::forward<A>(args)...);
    } catch (...) {
        return info(std::current_exception());
    }
}
} // namespace

// The temporary directories and the window live for the whole run; init() and cleanup() reset the
// global state and the mail folder around each test.
class TstTratador : public QObject
{
    Q_OBJECT

    QTemporaryDir m_programa;
    // Set as XDG_CONFIG_HOME in initTestCase, so the QSettings from config() write under this
    // directory and not the user's own configuration.
    QTemporaryDir m_config;
    // Created once in initTestCase; the global frKelmo must point to it.
    std::unique_ptr<TfrKelmo> m_janela;

    // The folder under the program folder where each report mail is written as a .tmp file.
    QString mon() const { return m_programa.filePath(QStringLiteral("mon")); }
    QStringList mails() const { return QDir(mon()).entryList({QStringLiteral("*.tmp")}, QDir::Files); }
    QByteArray mail(const QString &nome) const
    {
        QFile f(QDir(mon()).filePath(nome));
        // A missing or unreadable file gives an empty array, so the searches on it fail instead of
        // throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray corpoDoMail(const QString &nome) const
    {
        const QByteArray m = mail(nome);
        // 37 is the length of the marker searched for, so i lands on the first base64 byte of the
        // first such part, which ends at the next "--" boundary. With no marker, indexOf gives -1
        // and i becomes 36.
        const qsizetype i = m.indexOf("Content-Transfer-Encoding: base64\r\n\r\n") + 37;
        return QByteArray::fromBase64(m.mid(i, m.indexOf("--", i) - i));
    }
    // An attachment's bytes, by the file name its header gives.
    QByteArray anexo(const QString &nome, const QByteArray &arquivo) const
    {
        const QByteArray m = mail(nome);
        // Tries the plain quoted file name first, then the extended form used for non-ASCII names,
        // where arquivo is passed already percent-encoded.
        qsizetype i = m.indexOf("filename=\"" + arquivo + "\"");
        if (i < 0)
            i = m.indexOf("filename*=UTF-8''" + arquivo);
        if (i < 0)
            return {};
        // Skips the part's header block up to the blank line; the body runs to the next "--".
        i = m.indexOf("\r\n\r\n", i) + 4;
        return QByteArray::fromBase64(m.mid(i, m.indexOf("--", i) - i));
    }
    QStringList textos() const
    {
        QStringList t;
        // Texts of every dialog that the scripted dialog service recorded since the last limpa().
        for (const TDialogoRegistro &r : TDialogService::registros())
            t << r.texto;
        return t;
    }
    void esperaMails(int quantos)
    {
        // Waits up to ten seconds for every mailer thread to end before counting, so a mail still
        // being written is neither missed nor left to turn up in a later test.
        QTRY_COMPARE_WITH_TIMEOUT(ThreadsEnviaEmailErrosAtivas(), 0, 10000);
        QCOMPARE(mails().size(), quantos);
    }
    // Tests configure the handler through keys of this store; cleanup removes the Monitoramento
    // group after each test.
    QSettings config() const { return QSettings(QStringLiteral("Tavrion"), QStringLiteral("kelmo")); }

private slots:
    void initTestCase()
    {
        // Must come before any QSettings use, so that settings land in m_config.
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        TProgramFolder::setPath(m_programa.path());
        // PastaCapturas lies outside the program folder (see capturaDaTelaSoDoUsuario), so
        // leftovers outlive a run and would break the empty-folder check in chegamAoRelatorio.
        QDir(TRelatorioErro::PastaCapturas()).removeRecursively(); // what an earlier run left
        // Dialogs record their text in registros() instead of waiting for a user; responde()
        // supplies the answer.
        TDialogService::setScripted(true);
        m_janela = std::make_unique<TfrKelmo>();
        // Building TfrKelmo must make it the global frKelmo.
        QCOMPARE(frKelmo, m_janela.get());
        // Customer code, name and version appear in the reports; the name's accents must come out
        // stripped in the mail body (see chegamAoRelatorio).
        CodClienteMAP = 1207;
        NomClienteMAP = QStringLiteral("Escritório Horizonte");
        VersaoSisMAP = QStringLiteral("1.0.0 (7)");
    }
    void init()
    {
        TDialogService::limpa();
        // Fixed clock: the mail subject shows this time, and the five-minute rule for repeated
        // messages is driven by moving it.
        TKelmoClock::setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
        // Forgetting the last monitored message and its time keeps one test's mail from
        // suppressing another's as a repeat.
        _UltimoErroMonitorado.clear();
        _DataUltErroMonitorado = QDateTime();
        // Each test starts as if this process had reported no access violation yet.
        FInsideAccessViolation = false;
        // 1207 is the default customization; rows that need another code set it themselves.
        WP_PERSONALIZACAO_CODIGO = 1207;
    }
    void cleanup()
    {
        // Deleting mon removes every mail, so each test counts from zero.
        QDir(mon()).removeRecursively();
        config().remove(QStringLiteral("Monitoramento"));
    }

    // Rules that show their message and let the user go on; nothing is mailed.
    void regrasQueSoAvisam_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("personalizacao");
        QTest::addColumn<QString>("mostrado");
        // Only an uppercase CONFIGURAWEB prefix is taken out of the shown text; the lowercase row
        // keeps the whole message.
        QTest::newRow("configuraweb em maiúsculas sai do texto")
            << "CONFIGURAWEB Falha ao gravar o proxy" << 1207
            << "Não foi possível concluir a configuração web. Verifique a conexão com a internet deste computador.\r\r"
               "Falha ao gravar o proxy";
        QTest::newRow("configuraweb em minúsculas fica")
            << "configuraweb falha" << 1207
            << "Não foi possível concluir a configuração web. Verifique a conexão com a internet deste computador.\r\r"
               "configuraweb falha";
        QTest::newRow("certificado A3") << "Erro no Certificado A3: 80090020" << 1207
                                        << "Não foi possível acessar o certificado a3, certifique-se que o certificado "
                                           "está acessível para a máquina e usuário local (o certificado a3 não pode "
                                           "ser compartilhado em wts).";
        QTest::newRow("stream") << "Invalid stream format" << 1207
                                << "Existe algum problema com a rede deste terminal (Invalid stream format). Tente "
                                   "rodar essa rotina no servidor, se funcionar é algum problema na rede do terminal, "
                                   "verifique a rede do terminal";
        // Only the start of the printer message is compared, since it goes on with steps (see
        // passosDoProprioSistema).
        QTest::newRow("impressora") << "Canvas does not allow drawing" << 1207
                                    << "Existe algum problema com sua impressora que está impedindo que o ";
    }
    void regrasQueSoAvisam()
    {
        QFETCH(QString, mensagem);
        QFETCH(int, personalizacao);
        QFETCH(QString, mostrado);
        WP_PERSONALIZACAO_CODIGO = personalizacao;
        // Each of these rules shows exactly one box, and no mail may be written.
        EventsKelmoException(nullptr, lancada<Exception>(mensagem));
        const QStringList t = textos();
        QCOMPARE(t.size(), 1);
        QVERIFY2(t.first().startsWith(mostrado), qPrintable(t.first()));
        QCOMPARE(mails().size(), 0);
    }

    // Only the first access violation of a process gets a report.
    void segundaViolacaoNaoMostraNada()
    {
        // The flag makes this access violation count as the second of the process, so neither a
        // box nor a mail may follow.
        FInsideAccessViolation = true;
        EventsKelmoException(nullptr, lancada<EAccessViolation>(QStringLiteral("Access violation at address 0 and "
                                                                               "Connection Closed Gracefully")));
        QVERIFY(TDialogService::registros().isEmpty());
        // esperaMails(0) waits for mailer threads first, so a late mail would still be caught.
        esperaMails(0);
    }

    // What the later rules do not claim reaches the report: an inconsistency box and a mail.
    void chegamAoRelatorio_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mostrado");
        // With customization 50 the printer rule of regrasQueSoAvisam does not apply, and the
        // message falls through to the generic inconsistency box.
        QTest::newRow("impressora na instalação 50") << 0 << "O sistema encontrou uma inconsistência: \rCanvas does not allow drawing";
        QTest::newRow("socket 10054") << 1 << "O sistema encontrou uma inconsistência: \rSocket Error # 10054";
        // Code 10061 with no server-layer stack falls through here; socketDoServidor covers the
        // case where the stack shows a server call.
        QTest::newRow("socket 10061 fora de uma chamada ao servidor") << 2 << "O sistema encontrou uma inconsistência: \rSocket Error # 10061";
        QTest::newRow("driver de impressora") << 3 << "Existe um erro com seu driver de impressora! Atualize os drivers de "
                                                     "impressora e/ou reinstale-a para conseguir imprimir.\r\rMensagem "
                                                     "original: Erro em HP1100SD.DLL";
        // An empty expected text means no box at all, only the mail.
        QTest::newRow("foco: sem caixa, com mail") << 4 << "";
        QTest::newRow("classe silenciosa: só o mail") << 6 << "";
        // Case 5 is the last row and case 6 comes before it; the switch matches by value, so the
        // order does not matter.
        QTest::newRow("conexão nula com um só espaço") << 5 << "O sistema encontrou uma inconsistência: \rConnection cannot be nil. Make";
    }
    void chegamAoRelatorio()
    {
        QFETCH(int, caso);
        QFETCH(QString, mostrado);
        switch (caso) {
        case 0:
            WP_PERSONALIZACAO_CODIGO = 50;
            EventsKelmoException(nullptr, lancada<Exception>(QStringLiteral("Canvas does not allow drawing")));
            break;
        case 1:
            EventsKelmoException(nullptr, lancada<EIdSocketError>(10054, QStringLiteral("Socket Error # 10054")));
            break;
        case 2:
            EventsKelmoException(nullptr, lancada<EIdSocketError>(10061, QStringLiteral("recusado")));
            break;
        case 3:
            EventsKelmoException(nullptr, lancada<Exception>(QStringLiteral("Erro em HP1100SD.DLL")));
            break;
        case 4:
            EventsKelmoException(nullptr, lancada<Exception>(QStringLiteral("Cannot focus a disabled or invisible window")));
            break;
        case 6:
            EventsKelmoException(nullptr, lancada<EExceptionSilenciosaMonitoramentoZYR>(QStringLiteral("XML do SPED inválido")));
            break;
        case 5:
            EventsKelmoException(nullptr, lancada<Exception>(QStringLiteral(
                                              "Connection cannot be nil. Make sure the connection has been opened.")));
            break;
        }
        const QStringList t = textos();
        // One box when text is expected, none otherwise; only its start is compared because the
        // text goes on.
        QCOMPARE(t.size(), mostrado.isEmpty() ? 0 : 1);
        if (!mostrado.isEmpty())
            QVERIFY2(t.first().startsWith(mostrado), qPrintable(t.first()));
        esperaMails(1);
        const QByteArray corpo = corpoDoMail(mails().first());
        // The body is ASCII with CRLF line ends: Escritório comes out as Escritorio.
        QVERIFY2(corpo.startsWith("\r\n (REV A) O sistema encontrou uma inconsistencia e sera encerrado! \r\n"
                                  "Personalizacao: 1207 - Escritorio Horizonte\r\n"),
                 corpo.constData());
        QVERIFY(corpo.contains("\r\nNome do usuario no sistema: "));
        QVERIFY(corpo.contains("\r\nImpressora padrao: "));
        QVERIFY(corpo.contains("\r\nCall Stack:"));
        // No questionnaire was filled in, so the typed-observation line must be absent.
        QVERIFY(!corpo.contains("Observacao digitada"));
        // The action log's attachment name appears percent-encoded in the raw mail.
        QVERIFY(mail(mails().first()).contains("LogA%C3%A7%C3%B5es.json"));
        // The screen as it was, small: an 8-bit picture as a JPEG, in the mail and nowhere else.
        QVERIFY(anexo(mails().first(), "AV.jpg").startsWith("\xff\xd8\xff"));
        // The screenshot must not be written into the program folder, and the capture folder must
        // be empty once the mail holds it.
        QVERIFY(!QFile::exists(m_programa.filePath(QStringLiteral("AV.jpg"))));
        QCOMPARE(QDir(TRelatorioErro::PastaCapturas()).entryList(QDir::Files), QStringList());
    }

    // The screenshot shows other programs' windows too: only its user may read it, and it goes
    // once the mail holds it, or when no mail is written.
    void capturaDaTelaSoDoUsuario()
    {
        // The saved picture's path must lie in PastaCapturas and not under the program folder.
        const QString caminho = TRelatorioErro::CapturaTela();
        QVERIFY(!caminho.isEmpty());
        QVERIFY(!caminho.startsWith(m_programa.path()));
        QCOMPARE(QFileInfo(caminho).absolutePath(), TRelatorioErro::PastaCapturas());
        // Masking with 0x0FFF drops Qt's Owner bits and keeps User, Group and Other, so the file
        // must be readable and writable by its user and by nobody else.
        QCOMPARE(QFile::permissions(caminho) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        // The folder must deny group read and others' read and traverse.
        QCOMPARE(QFile::permissions(TRelatorioErro::PastaCapturas()) & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFileDevice::Permissions());
        pEnviaEmailErrosZYR(QStringLiteral("corpo"), caminho, QStringLiteral("mmKorvan"));
        QCOMPARE(mails().size(), 1);
        QVERIFY(anexo(mails().first(), "AV.jpg").startsWith("\xff\xd8\xff"));
        // Mailed, so the capture is gone.
        QVERIFY(!QFile::exists(caminho));

        // With the fast-mode marker file present and named in the settings, no new mail is written
        // (the count stays 1), yet the capture is still removed.
        QTemporaryDir dir;
        const QString marcador = dir.filePath(QStringLiteral("rapida.zyr"));
        QFile(marcador).open(QIODevice::WriteOnly);
        config().setValue(QStringLiteral("Monitoramento/MarcadorRapida"), marcador);
        const QString outra = TRelatorioErro::CapturaTela();
        pEnviaEmailErrosZYR(QStringLiteral("corpo"), outra, QStringLiteral("mmKorvan"));
        QCOMPARE(mails().size(), 1);
        QVERIFY(!QFile::exists(outra));
    }

    // The mail worker carries the action log as it was at the report, while the user goes on
    // clicking on a screen (each click lands in the log).
    void logDeAcoesDoMomentoDoRelatorio()
    {
        // The action monitor must already exist; clicks on screens land in its log.
        QVERIFY(WP_EXTRAINFOMONITOR);
        m_janela->FJaEntrouFormShow = true; // the window's first-show checks are not under test here
        m_janela->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_janela.get()));
        auto *botao = new QPushButton(QStringLiteral("Gravar"));
        botao->setObjectName(QStringLiteral("btGravarTeste"));
        QMdiSubWindow *tela = m_janela->mdiArea()->addSubWindow(botao);
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(botao));
        const int antes = WP_EXTRAINFOMONITOR->Acoes().size();
        QTest::mouseClick(botao, Qt::LeftButton);
        // A log already holding MaxAcoes entries cannot grow, so that case passes too.
        QVERIFY(WP_EXTRAINFOMONITOR->Acoes().size() > antes || antes == TExtraInfoMonitor::MaxAcoes);
        constexpr int kRelatorios = 12;
        int cliquesDurante = 0;
        // Each report renames the button first, so clicks made while report i is mailed log
        // btDepoisi; that name must be missing from report i's own log, which shows the log was
        // copied when the report was made.
        for (int i = 0; i < kRelatorios; ++i) {
            // The clicks made while report i is mailed carry the button's name of that moment.
            botao->setObjectName(QStringLiteral("btDepois%1").arg(i));
            EventsKelmoException(nullptr, lancada<EConvertError>(QStringLiteral("valor %1").arg(i)));
            // The loop ends once no mailer thread is active, so it may run zero times for a quick
            // mail.
            while (ThreadsEnviaEmailErrosAtivas() > 0) {
                QTest::mouseClick(botao, Qt::LeftButton);
                ++cliquesDurante;
            }
        }
        esperaMails(kRelatorios);
        // At least one click must overlap a mailing, or the check below proves nothing.
        QVERIFY(cliquesDurante > 0);
        // The live log did record btDepois names, so their absence from each mail's log means
        // something.
        QVERIFY(WP_EXTRAINFOMONITOR->GetJSONStream(false).contains("btDepois"));
        // The report number in each body ties the mail to the button name used for it.
        const QRegularExpression numero(QStringLiteral("Erro: valor (\\d+)"));
        for (const QString &m : mails()) {
            const QRegularExpressionMatch n = numero.match(QString::fromUtf8(corpoDoMail(m)));
            QVERIFY(n.hasMatch());
            const QByteArray log = anexo(m, "LogA%C3%A7%C3%B5es.json");
            QVERIFY(log.startsWith('['));
            QVERIFY2(!log.contains("\"btDepois" + n.captured(1).toLatin1() + '"'), log.constData());
        }
        // Deleting the subwindow also deletes the button it holds.
        delete tela;
        m_janela->hide();
    }

    void mesmaMensagemSoUmaVezEmCincoMinutos()
    {
        // Worked trace: mail at t0; the same text at t0+240 s is not mailed; at t0+300 s it is.
        // The five minutes count from the mailed occurrence, not from the suppressed one at 240 s.
        const auto erro = [] { EventsKelmoException(nullptr, lancada<EConvertError>(QStringLiteral("'abc' não é um número"))); };
        erro();
        esperaMails(1);
        TKelmoClock::setNow(TKelmoClock::now().addSecs(4 * 60));
        erro();
        esperaMails(1);
        TKelmoClock::setNow(TKelmoClock::now().addSecs(60));
        erro();
        esperaMails(2);
        // Only the mail is held back; a box appears each time.
        QCOMPARE(TDialogService::registros().size(), 3); // the box shows every time
    }

    void marcadorModoRapidoNaoGravaMail()
    {
        QTemporaryDir dir;
        const QString marcador = dir.filePath(QStringLiteral("rapida.zyr"));
        // The marker file must exist for the fast mode to apply.
        QFile(marcador).open(QIODevice::WriteOnly);
        config().setValue(QStringLiteral("Monitoramento/MarcadorRapida"), marcador);
        EventsKelmoException(nullptr, lancada<EConvertError>(QStringLiteral("x")));
        // The box still shows, but no mail is written.
        QCOMPARE(TDialogService::registros().size(), 1);
        esperaMails(0);
    }

    void caixaPorParidadeDoCliente_data()
    {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QString>("caixa");
        // 12345 is odd and 12346 even; the customer code's parity picks the EmailImpar or EmailPar
        // mailbox, used as both From and To.
        QTest::newRow("ímpar") << 12345 << "impar@monitoramento.test";
        QTest::newRow("par") << 12346 << "par@monitoramento.test";
    }
    void caixaPorParidadeDoCliente()
    {
        QFETCH(int, cliente);
        QFETCH(QString, caixa);
        config().setValue(QStringLiteral("Monitoramento/EmailImpar"), QStringLiteral("impar@monitoramento.test"));
        config().setValue(QStringLiteral("Monitoramento/EmailPar"), QStringLiteral("par@monitoramento.test"));
        CodClienteMAP = cliente;
        NomClienteMAP = QStringLiteral("Horizonte");
        // An empty capture path sends the mail with no screenshot.
        pEnviaEmailErrosZYR(QStringLiteral("corpo"), QString(), QStringLiteral("mmKorvan"));
        // Restored before any check, since a failing QCOMPARE returns early and would leave later
        // tests with this customer.
        CodClienteMAP = 1207;
        NomClienteMAP = QStringLiteral("Escritório Horizonte");
        QCOMPARE(mails().size(), 1);
        const QByteArray m = mail(mails().first());
        QVERIFY(m.startsWith(("From: " + caixa + "\r\nTo: " + caixa + "\r\n").toLatin1()));
        // Subject: customer code, AV, KELMO_FISCAL.EXE, the fixed clock's date and time, then the
        // customer name.
        QVERIFY2(m.contains(QStringLiteral("\r\nSubject: %1 AV KELMO_FISCAL.EXE 16/12/2026 10:00:00 Horizonte\r\n")
                                .arg(cliente)
                                .toLatin1()),
                 m.constData());
    }

    // A broken transaction with automatic transactions switched on: the setting goes for the
    // customer's next start, the maker's staff are only told.
    void transacoesAutomaticas_data()
    {
        QTest::addColumn<int>("personalizacao");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("arquivoDepois");
        // For the customer (1207) the TransacoesAutomaticas line in the file becomes empty; for
        // the maker's staff (80010) the file is left as written.
        QTest::newRow("cliente") << 1207
                                 << "O sistema detectou uma inconsistência transacional, para corrigi-la feche e abra o "
                                    "sistema novamente!\r[PROG] TRANSACOESAUTOMATICAS"
                                 << "HOST=\nDATABASE=/dados/x.fdb\n\n";
        QTest::newRow("equipe") << 80010
                                << "Houve um problema devido ao transacoesautomaticas estar habilitado(invalid transaction "
                                   "handle). Avise a equipe do geral\r[PROG] TRANSACOESAUTOMATICAS"
                                << "HOST=\nDATABASE=/dados/x.fdb\nTransacoesAutomaticas\n";
    }
    void transacoesAutomaticas()
    {
        QFETCH(int, personalizacao);
        QFETCH(QString, inicio);
        QFETCH(QString, arquivoDepois);
        WP_PERSONALIZACAO_CODIGO = personalizacao;
        // The handler edits ServerConfiguration.con in the program folder.
        const QString con = m_programa.filePath(QStringLiteral("ServerConfiguration.con"));
        {
            QFile f(con);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("HOST=\nDATABASE=/dados/x.fdb\nTransacoesAutomaticas\n");
        }
        // Turns on the automatic-transactions state this rule depends on; it is turned off
        // straight after so later tests are not affected.
        FTransacoesAutomaticasLigadoMsg = true;
        // Answering the first box with Detalhes makes a second box with the exception's details
        // follow.
        TDialogService::responde(QStringLiteral("Detalhes"));
        EventsKelmoException(nullptr, lancada<EDatabaseError>(QStringLiteral("invalid transaction handle")));
        FTransacoesAutomaticasLigadoMsg = false;
        QFile f(con);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), arquivoDepois);
        // Removed so later tests start without the file.
        f.remove();
        const QStringList t = textos();
        QCOMPARE(t.size(), 2);
        QCOMPARE(t.at(0), inicio);
        // The details box: class and message, the stack, then customization, module and database
        // version.
        QVERIFY2(t.at(1).startsWith(QStringLiteral("Erro original: EDatabaseError: invalid transaction handle\r\nDetalhes: \r"
                                                   "\rPersonalização: 1207 - Escritório Horizonte\rMódulo: ")),
                 qPrintable(t.at(1)));
        QVERIFY(t.at(1).contains(QStringLiteral("\rVersão banco: 1.0.0 (7)")));
        esperaMails(1);
        // The mail reports the [PROG] tag rather than the database message.
        QVERIFY(corpoDoMail(mails().first()).contains("Erro: [PROG] TRANSACOESAUTOMATICAS\r\n"));
    }

    void socketDoServidor()
    {
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        const quint16 porta = fechado.serverPort();
        fechado.close();
        dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:%1").arg(porta));
        TExcecaoInfo e;
        try {
            TZYRMetodosClient(dmZYRConnection().GetConexao()).GetServerDateTime();
        } catch (...) {
            e = info(std::current_exception());
        }
        // Cleared at once so later tests do not try the closed port.
        dmZYRConnection().setServidor(QString());
        const QStringList pilha = TExceptionTrace::lastStack();
        // Code 10061 from a real server call counts as server-derived only with its stack; an
        // empty stack, another code, or a plain exception whose text holds 10061 are all rejected.
        QVERIFY(SocketErroDerivadoDoServidor(e, pilha));
        QVERIFY(!SocketErroDerivadoDoServidor(e, {}));
        QVERIFY(!SocketErroDerivadoDoServidor(lancada<EIdSocketError>(10054, QStringLiteral("x")), pilha));
        QVERIFY(!SocketErroDerivadoDoServidor(lancada<Exception>(QStringLiteral("10061")), pilha));

        // For an HTTP protocol exception the details add the frames joined by \r, then the
        // response body, then the status line again.
        const QString detalhes = DetalhesDaExcecao(
            lancada<EIdHTTPProtocolException>(502, QStringLiteral("HTTP/1.1 502 Bad Gateway"), QStringLiteral("<h1>proxy</h1>")),
            {QStringLiteral("LibConnection.so!a"), QStringLiteral("kelmo!b")});
        QCOMPARE(detalhes, QStringLiteral("Erro original: EIdHTTPProtocolException: HTTP/1.1 502 Bad Gateway\r\nDetalhes: \r"
                                          "\rLibConnection.so!a\rkelmo!b\r\n\r\nRetorno da requisição: \r\n<h1>proxy</h1>"
                                          "\r\nHTTP/1.1 502 Bad Gateway"));
    }

    // The questionnaire as the user works it: the answers go into the report's text.
    void questionario()
    {
        TfrMonitoraErros fr;
        fr.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fr));
        // Fixed size, always on top, no minimize button.
        QCOMPARE(fr.size(), QSize(550, 686));
        QVERIFY(fr.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(fr.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(fr.mmDetalhes->toPlainText().split(QLatin1Char('\n')), TfrMonitoraErros::LinhasIniciais());
        // On the round indicator, as a person clicks.
        const auto clica = [](QGroupBox *grupo, int item) {
            QRadioButton *r = grupo->findChildren<QRadioButton *>().at(item);
            QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(6, r->height() / 2), QApplication::doubleClickInterval() + 50);
        };
        // Item 4 of rgQdo gives "Várias vezes por dia" and item 0 of rgEmpresas gives "Sim ";
        // rgSituacao, left untouched, reads "Não respondido".
        clica(fr.rgQdo, 4);
        clica(fr.rgEmpresas, 0);
        fr.mmObs->setFocus();
        QTest::keyClicks(fr.mmObs, QStringLiteral("Ao gerar a DCTF"));
        QCOMPARE(TfrMonitoraErros::Resposta(fr.rgQdo),
                 QStringLiteral("Esta situação acontece neste processo/relatório em qual periodicidade? Várias vezes por dia"));
        QCOMPARE(TfrMonitoraErros::Resposta(fr.rgSituacao),
                 QStringLiteral("Esta situação acontece em todos os terminais? Não respondido"));
        QCOMPARE(TfrMonitoraErros::Resposta(fr.rgEmpresas), QStringLiteral("Esta situação acontece em todas as empresas? Sim "));
        QTest::mouseClick(fr.btEnviar, Qt::LeftButton);
        QVERIFY(fr.wClicouEmEnviar);
        QVERIFY(fr.wFechou);
        QVERIFY(!fr.btEnviar->isEnabled());
        // Enviar sets both flags and disables itself, but does not hide the form.
        QVERIFY(fr.isVisible()); // the report hides it

        TfrMonitoraErros esc;
        esc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&esc));
        // Escape closes the form without counting as sending.
        QTest::keyClick(&esc, Qt::Key_Escape);
        QVERIFY(esc.wFechou);
        QVERIFY(!esc.wClicouEmEnviar);
    }

    void moduloDaFalha_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("modulo");
        // The module is resolved in the program folder; the second row has no quotes and still
        // yields LibFolha.dll, keeping three characters after the dot.
        QTest::newRow("biblioteca") << "Access violation at address 7FF1 in module 'LibFiscal.so'. Read of address 0"
                                    << "LibFiscal.so";
        QTest::newRow("sem aspas: 3 depois do ponto") << "at address 1 in module xLibFolha.dll fim" << "LibFolha.dll";
    }
    void moduloDaFalha()
    {
        QFETCH(QString, mensagem);
        QFETCH(QString, modulo);
        QCOMPARE(TRelatorioErro::ModuloDaFalha(mensagem), TProgramFolder::file(modulo));
        // A message naming no module gives the running executable's path.
        QCOMPARE(TRelatorioErro::ModuloDaFalha(QStringLiteral("sem módulo")), QCoreApplication::applicationFilePath());
    }

    void textoDeRede()
    {
        const QString t = TRelatorioErro::TextoRede(QStringLiteral("External exception C0000006"));
        QVERIFY(t.startsWith(QStringLiteral("Monitoramento ZYR!\r\rOcorreu um problema no sistema devido a SUA REDE.")));
        // The text names the mount point that holds the application's directory.
        QVERIFY(t.contains(QStringLiteral("(ponto de montagem ") +
                           QStorageInfo(QCoreApplication::applicationDirPath()).rootPath() +
                           QStringLiteral("); ou\r- O servidor foi reiniciado")));
        QVERIFY(t.contains(QStringLiteral("\r- O sistema está registrando \"I/O error\" na pasta de rede montada")));
        QVERIFY(t.endsWith(QStringLiteral("defeituosos;\r\rATENÇÃO! O sistema será encerrado!\r\rMensagem original: "
                                          "External exception C0000006")));
    }

    // What the user is told to do is done on this computer: the desktop's printers or CUPS, the
    // mount point; never a step of another system.
    void passosDoProprioSistema()
    {
        // Under the default customization 1207 the printer rule applies, so this box carries the
        // printer steps.
        EventsKelmoException(nullptr, lancada<Exception>(QStringLiteral("Canvas does not allow drawing")));
        const QStringList t = textos();
        QCOMPARE(t.size(), 1);
        const QString rede = TRelatorioErro::TextoRede(QStringLiteral("External exception C0000006"));
        for (const QString &texto : {t.first(), rede}) {
            // Case-insensitive, so any spelling of these words fails the check.
            for (const char *alheio : {"Windows", "Microsoft", "INICIAR", "DISPOSITIVOS", "drive "})
                QVERIFY2(!texto.contains(QLatin1String(alheio), Qt::CaseInsensitive), alheio);
        }
        QVERIFY(t.first().contains(QStringLiteral("http://localhost:631/printers do CUPS")));
        QVERIFY(t.first().contains(QStringLiteral("CONFIGURAÇÕES do computador => IMPRESSORAS")));
        QVERIFY(rede.contains(QStringLiteral("(ponto de montagem ")));
    }

    void flags_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("severo");
        QTest::addColumn<bool>("rede");
        QTest::addColumn<bool>("impressora");
        QTest::addColumn<bool>("silencioso");
        // Only the access-violation row is not silent; "rede e severo" is both severe and network,
        // and the external exception is network only.
        QTest::newRow("violação") << "Access violation at address 0040 in module 'x.so'" << true << false << false << false;
        QTest::newRow("rede e severo") << "Operating system network error at address 1" << true << true << false << true;
        QTest::newRow("external") << "External exception C0000006" << false << true << false << true;
        QTest::newRow("driver") << "erro em ZimFdrv.dll" << false << false << true << true;
        QTest::newRow("comum") << "'x' is not a valid integer value" << false << false << false << true;
    }
    void flags()
    {
        QFETCH(QString, mensagem);
        // The flags come from the message text alone.
        const TFlagsRelatorio f = TFlagsRelatorio::De(mensagem);
        QTEST(f.severo, "severo");
        QTEST(f.rede, "rede");
        QTEST(f.impressora, "impressora");
        QTEST(f.silencioso, "silencioso");
    }
};

// QTEST_MAIN and not the GUI-less form, since these tests show windows and click on widgets.
QTEST_MAIN(TstTratador)
#include "tst_tratador.moc"
