// What a monitoring mail may carry, and the mail file itself.
#include "faults/mascara.h"
#include "faults/mensagememail.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The decoded parts of a message written by TMensagemEmail: headers of each part and its content.
struct Parte
{
    QByteArray cabecalho;
    QByteArray conteudo;
};

QList<Parte> partes(const QByteArray &mensagem)
{
    const QRegularExpression re(QStringLiteral("boundary=\"([^\"]+)\""));
    const QString fronteira = re.match(QString::fromLatin1(mensagem)).captured(1);
    QList<Parte> lista;
    const QByteArray sep = "--" + fronteira.toLatin1() + "\r\n";
    qsizetype i = mensagem.indexOf(sep);
    while (i >= 0) {
        const qsizetype inicio = i + sep.size();
        qsizetype fim = mensagem.indexOf("--" + fronteira.toLatin1(), inicio);
        const QByteArray bloco = mensagem.mid(inicio, fim - inicio);
        const qsizetype corpo = bloco.indexOf("\r\n\r\n");
        lista.append({bloco.left(corpo), QByteArray::fromBase64(bloco.mid(corpo + 4))});
        i = mensagem.indexOf(sep, fim);
    }
    return lista;
}
} // namespace

class TstMascara : public QObject
{
    Q_OBJECT

private slots:
    void mascara_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("CPF formatado") << "Funcionário 529.982.247-25 sem PIS" << "Funcionário [CPF omitido] sem PIS";
        QTest::newRow("CPF sem pontos") << "cpf=52998224725;" << "cpf=[CPF omitido];";
        QTest::newRow("CPF com dígito errado fica") << "529.982.247-24" << "529.982.247-24";
        QTest::newRow("onze dígitos iguais ficam") << "11111111111" << "11111111111";
        QTest::newRow("CNPJ formatado") << "Empresa 11.222.333/0001-81." << "Empresa [CNPJ omitido].";
        QTest::newRow("CNPJ sem pontos") << "(11222333000181)" << "([CNPJ omitido])";
        QTest::newRow("CNPJ inválido fica") << "11.222.333/0001-80" << "11.222.333/0001-80";
        QTest::newRow("número maior fica") << "chave 352401112223330001815500100" << "chave 352401112223330001815500100";
        QTest::newRow("data e valor ficam") << "31/01/2024 R$ 1.234.567,89" << "31/01/2024 R$ 1.234.567,89";
        QTest::newRow("senha") << "login ADMIN senha=Horizonte@2026 ok" << "login ADMIN senha=******** ok";
        QTest::newRow("password em JSON") << "{\"password\": \"s3cr3t!\", \"user\": \"x\"}"
                                          << "{\"password\": \"********\", \"user\": \"x\"}";
        QTest::newRow("token na URL") << "GET /api?token=abc123def&x=1" << "GET /api?token=********&x=1";
        QTest::newRow("Bearer") << "Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.x.y"
                                << "Authorization: Bearer ********";
        QTest::newRow("usuário e senha na URL") << "https://monitor:Segredo99@mail.zyr.com.br/"
                                                << "https://monitor:********@mail.zyr.com.br/";
    }
    void mascara()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(TMascaraDados::Mascara(texto), esperado);
    }

    // A planted CPF, CNPJ and password never reach the file: not in the subject, the body or a text attachment.
    void dadosPlantadosNuncaChegamAoArquivo()
    {
        QTemporaryDir dir;
        TMensagemEmail m;
        m.De = m.Para = QStringLiteral("monitoramento1@localhost");
        m.Assunto = QStringLiteral("1207 AV KELMO_CONTÁBIL.EXE cliente 529.982.247-25");
        m.Corpo << QStringLiteral("Erro: Violação de chave na empresa 11.222.333/0001-81")
                << QStringLiteral("Conexão: user=SYSDBA;password=masterkey;host=servidor");
        m.AnexaTexto(QStringLiteral("LogAções.json"),
                     QByteArray("[{\"acao\":\"Digitou CPF 52998224725 e senha: Horizonte@2026\"}]"), "application/json");
        const QByteArray jpeg("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01", 12);
        m.AnexaTexto(QStringLiteral("AV.jpg"), jpeg, "image/jpeg");
        const QString caminho = m.SalvaNaPasta(dir.filePath(QStringLiteral("mon")), QStringLiteral(".tmp"));
        QVERIFY(!caminho.isEmpty());
        QCOMPARE(QDir(dir.filePath(QStringLiteral("mon"))).entryList(QDir::Files | QDir::Hidden).size(), 1);

        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray arquivo = f.readAll();
        const QList<Parte> p = partes(arquivo);
        QCOMPARE(p.size(), 3);
        QByteArray tudo = arquivo;
        for (const Parte &parte : p)
            tudo += parte.conteudo;
        const QRegularExpression assunto(QStringLiteral("Subject: ((?:[^\\r]|\\r\\n )+)\\r\\n"));
        for (const QString &palavra : assunto.match(QString::fromLatin1(arquivo)).captured(1).split(QStringLiteral("\r\n ")))
            tudo += QByteArray::fromBase64(palavra.mid(10, palavra.size() - 12).toLatin1());
        QVERIFY(tudo.contains("cliente [CPF omitido]"));
        for (const char *segredo : {"529.982.247-25", "52998224725", "11.222.333/0001-81", "masterkey", "Horizonte@2026"})
            QVERIFY2(!tudo.contains(segredo), segredo);
        QVERIFY(p.at(0).conteudo.contains("Erro: Violação de chave na empresa [CNPJ omitido]"));
        QVERIFY(p.at(1).cabecalho.contains("filename*=UTF-8''LogA%C3%A7%C3%B5es.json"));
        // A picture is carried as it is.
        QCOMPARE(p.at(2).conteudo, jpeg);
        QVERIFY(arquivo.startsWith("From: monitoramento1@localhost\r\nTo: monitoramento1@localhost\r\nSubject: =?UTF-8?B?"));
        QVERIFY(!QString::fromLatin1(arquivo).contains(QRegularExpression(QStringLiteral("(^|[^\\r])\\n"))));
    }

    void pastaImpossivelNaoGravaNada()
    {
        // A file where the folder should be: nothing can be written there, whoever runs the test.
        QTemporaryDir dir;
        QFile ocupado(dir.filePath(QStringLiteral("mon")));
        QVERIFY(ocupado.open(QIODevice::WriteOnly));
        ocupado.close();
        TMensagemEmail m;
        m.Corpo << QStringLiteral("x");
        QVERIFY(m.SalvaNaPasta(dir.filePath(QStringLiteral("mon")), QStringLiteral(".tmp")).isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mon")});
    }
};

QTEST_GUILESS_MAIN(TstMascara)
#include "tst_mascara.moc"
