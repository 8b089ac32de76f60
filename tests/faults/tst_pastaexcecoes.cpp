// Every throw seen on the raising thread: the exceptions folder, the installed monitoring handler
// and its records.
#include "dsconnection.h"
#include "exceptiontrace.h"
#include "faults/rastreioexcecoes.h"
#include "kelmoclock.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QtTest>
#include <sys/stat.h>
#include <utime.h>

namespace {
class EComDetalhe : public Exception, public IExceptionTratadaParaLoggerExcecao
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EComDetalhe"); }
    QString retornaDetalheExcecao() const override { return QStringLiteral("detalhe da tela TfrLancamentos"); }
};
KELMO_DECLARE_EXCEPTION(EScriptFilho, EScript)

struct Visto
{
    QString classe;
    QString mensagem;
    quint64 thread;
    int linhas;
};

class TTratadorTeste : public TTratadorExcecoesDeriva
{
public:
    QList<Visto> vistos;
    bool gravaPasta = false;
    bool registraNoTratador = false;

    void GerouExcessao(const TExcecaoInfo &e, const void *, bool, const void *, const QStringList &pilha) override
    {
        vistos.append({e.classe, e.mensagem, quint64(QThread::currentThreadId()), int(pilha.size())});
        // A record from inside the notifier throws again on this thread.
        if (registraNoTratador && e.mensagem != QLatin1String("Gera call stack"))
            LogExcessao(e.mensagem, {}, true);
    }
    bool PrecisaLogarErroPastaExcecao(const TExcecaoInfo &) const override { return gravaPasta; }
    void naoMonitora(const std::type_info &t) { FExcecoesNaoGerarMonitoramento.include(t); }
    void voltaMonitorar(const std::type_info &t) { FExcecoesNaoGerarMonitoramento.exclude(t); }
};

template <class E>
void lancaEPega(const QString &mensagem)
{
    try {
        throw E(mensagem);
    } catch (const Exception &) {
    }
}

// The probe in a program folder of its own, its event log beside it.
void rodaProbe(QProcess &p, const QTemporaryDir &dir, const QString &modo)
{
    QProcessEnvironment env = p.processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment()
                                                               : p.processEnvironment();
    env.insert(QStringLiteral("KELMO_EVENTLOG_FILE"), dir.filePath(QStringLiteral("eventlog.txt")));
    env.insert(QStringLiteral("KELMO_PROGRAM_DIR"), dir.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FALHA_PROBE), {modo});
    p.waitForFinished(30000);
}

QStringList arquivos(const QString &pasta, const QString &filtro = QStringLiteral("*"))
{
    return QDir(pasta).entryList({filtro}, QDir::Files | QDir::Hidden);
}
} // namespace

class TstPastaExcecoes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString excecoes() const { return m_dir.filePath(QStringLiteral("excecoes")); }

private slots:
    void initTestCase()
    {
        TProgramFolder::setPath(m_dir.path());
        TJCLExceptLogger_ZYR::startCustomExceptTracking();
    }
    void init() { TKelmoClock::setNow(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))); }
    void cleanup()
    {
        qunsetenv("DEBUGZYR");
        TJCLExceptLogger_ZYR::FinalizaUnidade();
        QDir(excecoes()).removeRecursively();
        QDir(m_dir.filePath(QStringLiteral("mon"))).removeRecursively();
        TKelmoClock::setNow({});
    }

    void semTratadorNemModoDesenvolvedorNadaEscrito()
    {
        lancaEPega<EScript>(QStringLiteral("x"));
        QVERIFY(!QDir(excecoes()).exists());
    }

    void debugZyrLigaOModoDesenvolvedor()
    {
        QFile debug(m_dir.filePath(QStringLiteral("debug.zyr")));
        QVERIFY(debug.open(QIODevice::WriteOnly));
        debug.close();
        lancaEPega<EConvertError>(QStringLiteral("com debug.zyr"));
        debug.remove();
        lancaEPega<EScript>(QStringLiteral("sem debug.zyr"));
        const QStringList nomes = arquivos(excecoes());
        QCOMPARE(nomes.size(), 1);
        QVERIFY(nomes.first().contains(QStringLiteral("EConvertError")));
    }

    void modoDesenvolvedorUmArquivoPorExcecaoMesmoTratada()
    {
        qputenv("DEBUGZYR", "1");
        lancaEPega<EScript>(QStringLiteral("primeira"));
        lancaEPega<EScript>(QStringLiteral("segunda, no mesmo segundo"));
        TKelmoClock::setNow(QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0)));
        QThread *t = QThread::create([] { lancaEPega<EComDetalhe>(QStringLiteral("noutra thread")); });
        t->start();
        QVERIFY(t->wait(10000));
        delete t;
        try {
            throw EIdHTTPProtocolException(500, QStringLiteral("HTTP/1.1 500 Internal Server Error"),
                                           QStringLiteral("{\"erro\":\"tabela travada\"}"));
        } catch (const Exception &) {
        }

        const QStringList nomes = arquivos(excecoes());
        QCOMPARE(nomes.size(), 3);
        const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY2(nomes.contains(exe + QStringLiteral("EScript20240131235959.txt")), qPrintable(nomes.join(',')));

        QFile f(QDir(excecoes()).filePath(exe + QStringLiteral("EScript20240131235959.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        QVERIFY(!texto.startsWith(QChar(0xFEFF)));
        const QStringList linhas = texto.split(QStringLiteral("\r\n"));
        QVERIFY(linhas.at(0).startsWith(QStringLiteral("Thread: ")));
        QCOMPARE(linhas.at(1), QStringLiteral("Detalhes: "));
        QCOMPARE(linhas.at(2), QStringLiteral("EScript - segunda, no mesmo segundo"));
        QCOMPARE(linhas.at(3), QString());
        QCOMPARE(linhas.at(4), QStringLiteral("Call Stack:"));
        QVERIFY2(linhas.at(5).startsWith(exe + QLatin1Char('!')), qPrintable(linhas.at(5)));
        QVERIFY(!texto.contains(QRegularExpression(QStringLiteral("(^|[^\r])\n"))));

        QFile detalhe(QDir(excecoes()).filePath(exe + QStringLiteral("EComDetalhe20240201000000.txt")));
        QVERIFY(detalhe.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(detalhe.readAll()).endsWith(QStringLiteral("\r\n\r\ndetalhe da tela TfrLancamentos\r\n")));

        QFile http(QDir(excecoes()).filePath(exe + QStringLiteral("EIdHTTPProtocolException20240201000000.txt")));
        QVERIFY(http.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(http.readAll())
                    .contains(QStringLiteral("EIdHTTPProtocolException - HTTP/1.1 500 Internal Server Error\r\n\r\n\r\n"
                                             "Retorno da requisição: \r\n{\"erro\":\"tabela travada\"}\r\n"
                                             "HTTP/1.1 500 Internal Server Error\r\n\r\nCall Stack:")));
    }

    // A record holds what the exception said, less the documents and secrets, as a mail would;
    // only its user reads it.
    void registrosMascaradosComoOsMails()
    {
        qputenv("DEBUGZYR", "1");
        lancaEPega<EScript>(QStringLiteral("CPF 529.982.247-25 da empresa 11.222.333/0001-81, senha=Horizonte@2026 "
                                           "Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.abc"));
        const QStringList nomes = arquivos(excecoes());
        QCOMPARE(nomes.size(), 1);
        const QString caminho = QDir(excecoes()).filePath(nomes.first());
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(f.readAll());
        QVERIFY2(texto.contains(QStringLiteral("EScript - CPF [CPF omitido] da empresa [CNPJ omitido], senha=******** "
                                               "Authorization: Bearer ********")),
                 qPrintable(texto));
        for (const char *segredo : {"529.982.247-25", "11.222.333/0001-81", "Horizonte@2026", "eyJhbGci"})
            QVERIFY2(!texto.contains(QLatin1String(segredo)), segredo);
        QVERIFY(texto.contains(QStringLiteral("\r\nCall Stack:\r\n")));
        QCOMPARE(QFile::permissions(caminho) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
    }

    // The first file of a process cleans what lies more than 6 whole days away, either way.
    void limpezaNaPrimeiraGravacao()
    {
        QDir().mkpath(excecoes());
        const QDateTime agora = TKelmoClock::now();
        const struct
        {
            const char *nome;
            qint64 segundos;
            bool fica;
        } casos[] = {{"velho7dias.txt", -7 * 86400, false},
                     {"seisDias23h.txt", -(6 * 86400 + 23 * 3600), true},
                     {"futuro8dias.txt", 8 * 86400, false},
                     {"outro.log", -30 * 86400, true}};
        for (const auto &c : casos) {
            const QString caminho = QDir(excecoes()).filePath(QLatin1String(c.nome));
            QFile f(caminho);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(agora.addSecs(c.segundos), QFileDevice::FileModificationTime));
        }
        qputenv("DEBUGZYR", "1");
        lancaEPega<EScript>(QStringLiteral("limpa"));
        for (const auto &c : casos)
            QVERIFY2(QFile::exists(QDir(excecoes()).filePath(QLatin1String(c.nome))) == c.fica, c.nome);

        // Once a process: a stale file that appears later stays.
        QFile tardio(QDir(excecoes()).filePath(QStringLiteral("tardio.txt")));
        QVERIFY(tardio.open(QIODevice::WriteOnly));
        QVERIFY(tardio.setFileTime(agora.addDays(-10), QFileDevice::FileModificationTime));
        tardio.close();
        lancaEPega<EScript>(QStringLiteral("de novo"));
        QVERIFY(QFile::exists(tardio.fileName()));
    }

    void tratadorVeTodaExcecaoNaThreadQueLanca()
    {
        auto *t = new TTratadorTeste;
        FTratadorExcessoes = t;
        lancaEPega<EConvertError>(QStringLiteral("aqui"));
        quint64 daThread = 0;
        QThread *outra = QThread::create([&daThread] {
            daThread = quint64(QThread::currentThreadId());
            lancaEPega<EDatabaseError>(QStringLiteral("lá"));
        });
        outra->start();
        QVERIFY(outra->wait(10000));
        delete outra;
        QCOMPARE(t->vistos.size(), 2);
        QCOMPARE(t->vistos.at(0).classe, QStringLiteral("EConvertError"));
        QCOMPARE(t->vistos.at(0).thread, quint64(QThread::currentThreadId()));
        QCOMPARE(t->vistos.at(1).mensagem, QStringLiteral("lá"));
        QCOMPARE(t->vistos.at(1).thread, daThread);
        QVERIFY(t->vistos.at(1).linhas > 0);
        // The handler alone decides about the folder when developer mode is off.
        QVERIFY(!QDir(excecoes()).exists());
        t->gravaPasta = true;
        lancaEPega<EConvertError>(QStringLiteral("agora sim"));
        QCOMPARE(arquivos(excecoes()).size(), 1);
    }

    // A record written from inside the notifier re-enters it on the same thread without a deadlock.
    void registroDeDentroDoNotificador()
    {
        auto *t = new TTratadorTeste;
        t->FPasta = TTratadorExcecoesDeriva::PastaMonitoramento(m_dir.path());
        t->FPersonalizacao = 1207;
        t->FPersonalizacaoNome = QStringLiteral("Escritorio Horizonte");
        t->registraNoTratador = true;
        FTratadorExcessoes = t;
        lancaEPega<EScript>(QStringLiteral("falha no script de importação"));
        QCOMPARE(t->vistos.size(), 2); // the exception, then "Gera call stack"
        QCOMPARE(t->vistos.at(1).mensagem, QStringLiteral("Gera call stack"));
        const QStringList mon = arquivos(m_dir.filePath(QStringLiteral("mon")));
        QCOMPARE(mon.size(), 1);
        QVERIFY2(mon.first().endsWith(QStringLiteral(".tmp")) && !mon.first().startsWith(QLatin1Char('.')),
                 qPrintable(mon.first()));
        QFile f(QDir(m_dir.filePath(QStringLiteral("mon"))).filePath(mon.first()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray texto = f.readAll();
        QVERIFY(texto.contains("Subject: 1207 MON "));
        QVERIFY(texto.contains("multipart/mixed"));
    }

    void logExcessaoSituacoesQueNaoRegistram_data()
    {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("personalizacao");
        QTest::addColumn<bool>("grava");
        QTest::newRow("cliente ativo") << "A" << 1207 << true;
        QTest::newRow("situação C") << "C" << 1207 << false;
        QTest::newRow("situação J") << "J" << 1207 << false;
        QTest::newRow("instalação 50") << "A" << 50 << false;
    }
    void logExcessaoSituacoesQueNaoRegistram()
    {
        QFETCH(QString, situacao);
        QFETCH(int, personalizacao);
        QFETCH(bool, grava);
        TTratadorTeste t;
        t.FPasta = m_dir.filePath(QStringLiteral("mon/"));
        t.FSituacaoCliente = situacao;
        t.FPersonalizacao = personalizacao;
        t.LogExcessao(QStringLiteral("erro"), {QStringLiteral("kelmo!main")}, false);
        QCOMPARE(arquivos(t.FPasta, QStringLiteral("*.tmp")).size(), grava ? 1 : 0);
    }

    void logExcessaoPastaSemPermissaoNaoLanca()
    {
        // A file where the folder should be: nothing can be written there, whoever runs the test.
        QFile ocupado(m_dir.filePath(QStringLiteral("mon")));
        QVERIFY(ocupado.open(QIODevice::WriteOnly));
        ocupado.close();
        TTratadorTeste t;
        t.FPasta = m_dir.filePath(QStringLiteral("mon/"));
        t.LogExcessao(QStringLiteral("erro"), {}, true);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mon")});
        ocupado.remove();
    }

    void pastaDeMonitoramento_data()
    {
        QTest::addColumn<QString>("programa");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("modulos") << "/opt/Kelmo/modulos/" << "/opt/Kelmo/modulos/mon/";
        QTest::newRow("servidor vai para modulos") << "/opt/Kelmo/servidor" << "/opt/Kelmo/modulos/mon/";
        QTest::newRow("Servidor em maiúsculas") << "/srv/ZYR/Servidor/" << "/srv/ZYR/modulos/mon/";
        QTest::newRow("servidor2 fica") << "/opt/servidor2/" << "/opt/servidor2/mon/";
    }
    void pastaDeMonitoramento()
    {
        QFETCH(QString, programa);
        QFETCH(QString, esperado);
        QCOMPARE(TTratadorExcecoesDeriva::PastaMonitoramento(programa), esperado);
    }

    void classesMonitoradas()
    {
        auto info = [](auto &&e) { return TExcecaoInfo::doPonteiro(std::make_exception_ptr(e)); };
        QVERIFY(TTratadorExcecoesDeriva::excecaoQueSempreDeveGerarMonitoramento(info(EAccessViolation(QString()))));
        QVERIFY(TTratadorExcecoesDeriva::excecaoQueSempreDeveGerarMonitoramento(info(EInvalidPointer(QString()))));
        QVERIFY(TTratadorExcecoesDeriva::excecaoQueSempreDeveGerarMonitoramento(info(EScriptFilho(QString()))));
        QVERIFY(!TTratadorExcecoesDeriva::excecaoQueSempreDeveGerarMonitoramento(info(EConvertError(QString()))));

        TTratadorTeste t;
        t.naoMonitora(typeid(EScript));
        t.naoMonitora(typeid(EScript));
        QVERIFY(t.ehExcecaoQueNaoDeveGerarMonitoramento(info(EScript(QString()))));
        QVERIFY(!t.ehExcecaoQueNaoDeveGerarMonitoramento(info(EScriptFilho(QString())))); // exact class only
        t.voltaMonitorar(typeid(EScript));
        QVERIFY(!t.ehExcecaoQueNaoDeveGerarMonitoramento(info(EScript(QString()))));
        t.voltaMonitorar(typeid(EScript)); // absent: nothing happens
    }

    // The in-house tools and the release build machine run in developer mode (settings).
    void modoDesenvolvedorPorConfiguracao_data()
    {
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("gravados");
        QTest::newRow("ferramenta interna") << "Desenvolvimento/Ferramentas" << "ZYRTESTE,KELMO_FALHA_PROBE" << 1;
        QTest::newRow("outra ferramenta") << "Desenvolvimento/Ferramentas" << "ZYRTESTE" << 0;
        QTest::newRow("máquina do gerador") << "Desenvolvimento/PastaGeradorVersao" << "<existe>" << 1;
        QTest::newRow("pasta do gerador ausente") << "Desenvolvimento/PastaGeradorVersao" << "/nao/existe" << 0;
    }
    void modoDesenvolvedorPorConfiguracao()
    {
        QFETCH(QString, chave);
        QFETCH(QString, valor);
        QFETCH(int, gravados);
        QTemporaryDir dir;
        {
            QSettings config(dir.filePath(QStringLiteral("config/Tavrion/kelmo.conf")), QSettings::IniFormat);
            config.setValue(chave, valor == QLatin1String("<existe>") ? dir.path() : valor);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("DEBUGZYR"));
        p.setProcessEnvironment(env);
        rodaProbe(p, dir, QStringLiteral("lanca"));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(arquivos(dir.filePath(QStringLiteral("excecoes"))).size(), gravados);
    }

    // Out of memory ends the process with 1 and no exit line when the handler asks for it.
    void faltaDeMemoriaEncerraCom1_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("codigo");
        QTest::newRow("bad_alloc, fecha") << "oom" << 1;
        QTest::newRow("mensagem Out of memory, fecha") << "oom-mensagem" << 1;
        QTest::newRow("bad_alloc, não pedido") << "oom-sem-fechar" << 0;
    }
    void faltaDeMemoriaEncerraCom1()
    {
        QFETCH(QString, modo);
        QFETCH(int, codigo);
        QTemporaryDir dir;
        QProcess p;
        rodaProbe(p, dir, modo);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), codigo);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("eventlog.txt"))));
    }

    // A real fault of the platform: the exit line and a report from the prepared state, then 13.
    void sinalFatalEncerraCom13ComRelatorio_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("razao");
        QTest::newRow("SIGSEGV") << "segv" << "Access violation (SIGSEGV) at address ";
        QTest::newRow("SIGFPE") << "fpe" << "Floating point exception (SIGFPE) at address ";
        QTest::newRow("SIGABRT") << "abort" << "Abnormal termination (SIGABRT) at address ";
    }
    // The exit line and the mail carry the local time of the fault, as the other lines and mails
    // do; the subject names the module and that time.
    void sinalFatalEncerraCom13ComRelatorio()
    {
        QFETCH(QString, modo);
        QFETCH(QString, razao);
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TZ"), QStringLiteral("America/Sao_Paulo"));
        env.insert(QStringLiteral("KELMO_PROBE_ESPERA_MS"), QStringLiteral("2000"));
        p.setProcessEnvironment(env);
        const QTimeZone zona(QByteArrayLiteral("America/Sao_Paulo"));
        const QDateTime inicio = QDateTime::currentDateTime().toTimeZone(zona);
        rodaProbe(p, dir, modo);
        const QDateTime fim = QDateTime::currentDateTime().toTimeZone(zona);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 13);
        // Seconds are whole in the texts: the fault lies between these two.
        const QDateTime cedo = inicio.addMSecs(-inicio.time().msec()).addSecs(2), tarde = fim;
        const auto local = [&zona](const QString &texto, const QString &formato) {
            QDateTime d = QDateTime::fromString(texto, formato);
            d.setTimeZone(zona);
            return d;
        };

        QFile log(dir.filePath(QStringLiteral("eventlog.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList entradas = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(entradas.size(), 1);
        const QRegularExpression linha(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\\tKelmo\\.exe\\tWARNING\\t") +
                                       QRegularExpression::escape(QStringLiteral("KELMO.EXE foi encerrado\\r\\rExitCode 13\\r") + razao) +
                                       QStringLiteral("[0-9A-F]{16}$"));
        const QRegularExpressionMatch ml = linha.match(entradas.first());
        QVERIFY2(ml.hasMatch(), qPrintable(entradas.first()));
        const QDateTime naLinha = local(ml.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        QVERIFY2(naLinha >= cedo && naLinha <= tarde, qPrintable(ml.captured(1)));

        const QStringList mon = arquivos(dir.filePath(QStringLiteral("mon")));
        QCOMPARE(mon.size(), 1);
        QVERIFY(mon.first().endsWith(QStringLiteral(".tmp")));
        QFile mail(QDir(dir.filePath(QStringLiteral("mon"))).filePath(mon.first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray texto = mail.readAll();
        const qsizetype fimCabecalho = texto.indexOf("\r\n\r\n");
        const QByteArray cabecalho = texto.left(fimCabecalho);
        // The subject as a mail reader shows it: encoded words decoded, folds joined.
        const QRegularExpression assuntoRe(QStringLiteral("\r\nSubject: (.*?)\r\n(?! )"),
                                           QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch ma = assuntoRe.match(QString::fromLatin1(cabecalho));
        QVERIFY2(ma.hasMatch(), cabecalho.constData());
        QString assunto = ma.captured(1);
        assunto.replace(QStringLiteral("?=\r\n =?"), QStringLiteral("?==?"));
        const QRegularExpression palavra(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
        QByteArray bytes;
        bytes.reserve(assunto.size());
        qsizetype desde = 0;
        for (auto it = palavra.globalMatch(assunto); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            bytes += assunto.mid(desde, w.capturedStart() - desde).toUtf8();
            bytes += QByteArray::fromBase64(w.captured(1).toLatin1());
            desde = w.capturedEnd();
        }
        bytes += assunto.mid(desde).toUtf8();
        const QRegularExpression formato(QStringLiteral("^4711 AV KELMO_APURAÇÃO DE PONTO\\.EXE "
                                                        "(\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d) Escritorio Teste$"));
        const QRegularExpressionMatch md = formato.match(QString::fromUtf8(bytes));
        QVERIFY2(md.hasMatch(), bytes.constData());
        const QDateTime noAssunto = local(md.captured(1), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        QVERIFY2(noAssunto >= cedo && noAssunto <= tarde, qPrintable(md.captured(1)));
        const qsizetype d = cabecalho.indexOf("\r\nDate: ") + 8;
        const QByteArray data = cabecalho.mid(d, cabecalho.indexOf("\r\n", d) - d);
        QVERIFY2(data.endsWith(" -0300"), data.constData());
        const QDateTime noCabecalho = QDateTime::fromString(QString::fromLatin1(data), Qt::RFC2822Date);
        QVERIFY2(noCabecalho >= cedo && noCabecalho <= tarde, data.constData());
        QCOMPARE(noCabecalho, noAssunto);
        QVERIFY(texto.contains(("Erro: " + razao).toUtf8()));
        QVERIFY2(texto.contains("Call Stack:\r\n") && texto.contains("falha_probe"), texto.constData());
    }

    // Like every other monitoring mail: none from the maker's own installations nor from a
    // workstation of the maker's staff; the exit line is written all the same.
    void sinalFatalSemMailOndeNenhumMonitoramentoVai_data()
    {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<bool>("marcador");
        QTest::addColumn<int>("mails");
        QTest::newRow("instalação da casa") << 80010 << false << 0;
        QTest::newRow("estação com o marcador") << 4711 << true << 0;
        QTest::newRow("cliente") << 4711 << false << 1;
    }
    void sinalFatalSemMailOndeNenhumMonitoramentoVai()
    {
        QFETCH(int, cliente);
        QFETCH(bool, marcador);
        QFETCH(int, mails);
        QTemporaryDir dir;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELMO_PROBE_CLIENTE"), QString::number(cliente));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        const QString rapida = dir.filePath(QStringLiteral("rapida.zyr"));
        {
            QSettings config(dir.filePath(QStringLiteral("config/Tavrion/kelmo.conf")), QSettings::IniFormat);
            config.setValue(QStringLiteral("Monitoramento/MarcadorRapida"), rapida);
        }
        if (marcador) {
            QFile f(rapida);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QProcess p;
        p.setProcessEnvironment(env);
        rodaProbe(p, dir, QStringLiteral("segv"));
        QCOMPARE(p.exitCode(), 13);
        QFile log(dir.filePath(QStringLiteral("eventlog.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("ExitCode 13"));
        QCOMPARE(arquivos(dir.filePath(QStringLiteral("mon"))).size(), mails);
    }
};

QTEST_GUILESS_MAIN(TstPastaExcecoes)
#include "tst_pastaexcecoes.moc"
