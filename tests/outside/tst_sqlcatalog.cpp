/*
 * Checks the SQL catalogue and its query builders against Firebird test databases. Every
 * catalogued statement must prepare on the empty schema, and those marked safe must run with their
 * sample values on the demo data. Web statements are checked to use placeholders only. The FAQ,
 * notification, module, menu-search and session builders run through TSQLMGR, and their rows are
 * compared with fixed expectations. Each test opens its own TestDatabase ("empty" or "demo")
 * before touching TSQLMGR, and the menu-search tests seed TSISTEMA and TMENU through fillMenus
 * first. Password checks use libsodium's argon2id functions, which need initTestCase's sodium_init
 * before any of them run.
 */
#include "exception.h"
#include "sqlcatalog.h"
#include "hostiletexts.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <cstring>
#include <QProcess>
#include <QtTest>
#include <sodium.h>

namespace {

// Leading blanks are trimmed and case is ignored, so "  SELECT 1" is a read. Anything else counts
// as a write, including text that starts with "with" or with a comment.
bool isWrite(const QString &sql)
{
    return !sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

// One column of every row, in order.
QStringList column(TSQLMGR &mgr, const QString &name)
{
    // Walks from First to Eof, so an empty result gives an empty list. Values are taken as
    // strings, so numeric columns compare as text such as "54".
    QStringList values;
    for (mgr.First(); !mgr.Eof(); mgr.Next())
        values << mgr.FN(name).AsString();
    return values;
}

// Opens a fresh manager for each call and passes no write flag, so it is meant for reads. Calling
// it twice with the same Bound runs the statement twice.
QStringList run(const Sql::Bound &b, const QString &col)
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(b.sql, b.params);
    return column(mgr, col);
}

// The demo logins documented in README.md.
const struct
{
    const char *login;
    const char *password;
} demoUsers[] = {
    {"ADMIN", "Horizonte@2026"}, {"MARTA", "Contabil#Marta"}, {"RAFAEL", "Folha!Rafael"},
    {"BRUNA", "Fiscal*Bruna"},   {"LUCAS", "Estagio.Lucas"},  {"JOAO", "Desligado.2025"},
};

// Returns true only when libsodium reports a match (0). The password is passed with its explicit
// byte length. The hash is read through constData, which QByteArray keeps NUL-terminated as the
// encoded-string API expects.
bool verifies(const QByteArray &hash, const QByteArray &password)
{
    return crypto_pwhash_str_verify(hash.constData(), password.constData(), password.size()) == 0;
}

} // namespace

// Registering the filter type lets it serve as a QTest data column, through addColumn<Busca> and
// QFETCH.
Q_DECLARE_METATYPE(Sql::Busca::Filtro)
using Busca = Sql::Busca::Filtro;

class TstSqlCatalog : public QObject
{
    Q_OBJECT

private slots:
    // libsodium must be initialised before any crypto_pwhash call. It returns 0 on the first call,
    // 1 if already initialised and -1 on failure, hence the >= 0 test.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }

    // A wrong table or column name anywhere in the catalogue fails here, named.
    void everyStatementPreparesOnTheSchema()
    {
        // Preparing needs only the schema, not any rows, so the empty database is enough to check
        // every table and column name.
        TestDatabase db(QStringLiteral("empty"));
        QVERIFY(db.isValid());
        QStringList failures;
        int count = 0;
        for (const Sql::Statement &s : Sql::firebirdStatements()) {
            ++count;
            // Each statement gets its own manager and its own try block, so one bad statement is
            // recorded and the loop carries on. The report then names every failure, not just the
            // first.
            try {
                TSQLMGR mgr;
                mgr.Prepara(s.sql);
            } catch (const Exception &e) {
                failures << s.name + QStringLiteral(": ") + e.Message();
            }
        }
        // Stops an empty catalogue from passing with no failures.
        QVERIFY(count > 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // The sample values bind to the placeholders; every write touches the rows it is meant for.
    void safeStatementsRunOnTheDemo()
    {
        TestDatabase db(QStringLiteral("demo"));
        QVERIFY(db.isValid());
        QStringList failures;
        for (const Sql::Statement &s : Sql::firebirdStatements()) {
            // Statements not marked safe were only prepared above and are never executed against
            // the demo data.
            if (!s.safe)
                continue;
            // A mismatch would make binding fail or leave a placeholder unbound, so it is reported
            // and the statement is skipped.
            if (s.sql.count(QLatin1Char('?')) != s.sample.size()) {
                failures << s.name + QStringLiteral(": placeholders and sample values differ in number");
                continue;
            }
            try {
                TSQLMGR mgr;
                const bool write = isWrite(s.sql);
                // Writes get the write flag, and RowsAffected then tells whether the sample keys
                // matched any demo row. For reads, the first column of every row is fetched so
                // that errors raised while fetching also surface.
                mgr.ComandoSQLParams(s.sql, s.sample, write);
                if (write && mgr.RowsAffected() < 1)
                    failures << s.name + QStringLiteral(": changed no row");
                else if (!write)
                    column(mgr, mgr.FieldNames().value(0));
            } catch (const Exception &e) {
                failures << s.name + QStringLiteral(": ") + e.Message();
            }
        }
        // All failures are joined one per line into a single message.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // Needs no database. For each web statement, the placeholder count must equal the sample
    // count, and no printf-style %d or quoted %s marker may remain. The safe flag must equal "is a
    // select" exactly, so a write marked safe fails, and so does a read left unmarked.
    void webStatementsAreBound()
    {
        const auto web = Sql::webStatements();
        QVERIFY(!web.empty());
        for (const Sql::Statement &s : web) {
            QCOMPARE(s.sql.count(QLatin1Char('?')), s.sample.size());
            QVERIFY2(!s.sql.contains(QLatin1String("%d")) && !s.sql.contains(QLatin1String("'%s'")),
                     qPrintable(s.name));
            QCOMPARE(s.safe, !isWrite(s.sql));
        }
    }

    // Accounting highlights 1 and 3, general ones 2, 3 and 4: the module keeps its positions,
    // the general FAQs fill the others, and the user's hidden mark comes along.
    void highlightedFaqsFillFreePositionsWithGeneralOnes()
    {
        TestDatabase db(QStringLiteral("demo"));
        TSQLMGR mgr;
        // The statement takes four parameters. Rows are keyed by BDORDEM: positions 1 and 3 must
        // come from code 54 and positions 2 and 4 from code 50. The hidden mark is read as a
        // non-NULL BDOCULTADO.
        mgr.ComandoSQLParams(QString::fromUtf8(Sql::Faq::Destacados), {54, 54, 54, 2});
        QMap<int, QPair<int, bool>> byPosition; // position -> (web code, hidden)
        for (mgr.First(); !mgr.Eof(); mgr.Next())
            byPosition.insert(mgr.FN(QStringLiteral("BDORDEM")).AsInteger(),
                              {mgr.FN(QStringLiteral("BDCODSIS")).AsInteger(),
                               !mgr.FN(QStringLiteral("BDOCULTADO")).IsNull()});
        // QMap keys come back in ascending order, so this checks that exactly positions 1 to 4
        // were returned. insert keeps only the last row for a repeated position.
        QCOMPARE(byPosition.keys(), QList<int>({1, 2, 3, 4}));
        QCOMPARE(byPosition[1].first, 54);
        QCOMPARE(byPosition[2].first, 50);
        QCOMPARE(byPosition[3].first, 54);
        QCOMPARE(byPosition[4].first, 50);
        QVERIFY(byPosition[2].second); // MARTA hid the general FAQ of position 2
        QVERIFY(!byPosition[1].second);
    }

    // Each row gives the quantity, whether general FAQs are included, the web module code, and the
    // expected BDCODSIS values in order. For example, quantity 2 with general FAQs gives two rows
    // for 54 followed by one for 50. Code 60 yields rows for 52, and code 56 yields none.
    void complementaryFaqs_data()
    {
        QTest::addColumn<int>("quantidade");
        QTest::addColumn<bool>("incluiGeral");
        QTest::addColumn<int>("codSisWeb");
        QTest::addColumn<QStringList>("sistemas");
        QTest::newRow("module's own first, then one general")
            << 2 << true << 54 << QStringList{"54", "54", "50"};
        QTest::newRow("quantity limits the module's own") << 1 << false << 54 << QStringList{"54"};
        QTest::newRow("time clock reads the payroll FAQs") << 1 << false << 60 << QStringList{"52"};
        QTest::newRow("module without FAQs") << 3 << false << 56 << QStringList{};
    }
    void complementaryFaqs()
    {
        QFETCH(int, quantidade);
        QFETCH(bool, incluiGeral);
        QFETCH(int, codSisWeb);
        QFETCH(QStringList, sistemas);
        TestDatabase db(QStringLiteral("demo"));
        const Sql::Bound b = Sql::Faq::Complementares(quantidade, incluiGeral, codSisWeb, 1);
        QCOMPARE(run(b, QStringLiteral("BDCODSIS")), sistemas);
        // Runs the same statement a second time: every returned row must carry position 0, unlike
        // the highlighted list.
        for (const QString &ordem : run(b, QStringLiteral("BDORDEM")))
            QCOMPARE(ordem, QStringLiteral("0"));
    }

    // Each row gives the fixed-assets flag, the day passed to the builder, and the BDCODEMP values
    // expected for the fixed period argument. An empty list means no company is reported.
    void depreciationWarningFindsTheCompanyLeftOut_data()
    {
        QTest::addColumn<bool>("imobilizado");
        QTest::addColumn<int>("dia");
        QTest::addColumn<QStringList>("empresas");
        QTest::newRow("fixed assets after the processing day") << true << 16 << QStringList{"2"};
        // The demo office has accounting set not to warn.
        QTest::newRow("accounting set not to warn") << false << 16 << QStringList{};
        QTest::newRow("before the processing day") << true << 4 << QStringList{};
    }
    void depreciationWarningFindsTheCompanyLeftOut()
    {
        QFETCH(bool, imobilizado);
        QFETCH(int, dia);
        QFETCH(QStringList, empresas);
        TestDatabase db(QStringLiteral("demo"));
        QCOMPARE(run(Sql::Notificacoes::DepreciacaoAutomatica(imobilizado, 202611, dia),
                     QStringLiteral("BDCODEMP")),
                 empresas);
    }

    // Each row gives a statement text, its parameters, and the first-column values expected in
    // order. The column is taken by position, so its name does not matter, and an empty list means
    // no row.
    void demoAnswers_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("answer");
        const QString sefip = QString::fromUtf8(Sql::Modulos::SefipSemMovimento);
        const QString key = QStringLiteral("ExportaSefipSemMovimento");
        // The same statement, with different parameters, answers "True" or "False" as text.
        QTest::newRow("Sefip: payroll analyst") << sefip << QVariantList{3, key} << QStringList{"True"};
        QTest::newRow("Sefip: accountant") << sefip << QVariantList{2, key} << QStringList{"False"};
        QTest::newRow("Sefip: other screen")
            << sefip << QVariantList{3, QStringLiteral("ExportaDirf")} << QStringList{"False"};
        const QString tirso = QString::fromUtf8(Sql::Modulos::EscalaFeriasTirso);
        QTest::newRow("holiday schedule behind") << tirso << QVariantList{202612} << QStringList{"1"};
        QTest::newRow("holiday schedule up to date") << tirso << QVariantList{202610} << QStringList{};
        const QString tarefas = QString::fromUtf8(Sql::Notificacoes::PainelTarefas);
        QTest::newRow("task panel not yet seen today") << tarefas << QVariantList{3} << QStringList{"1"};
    }
    void demoAnswers()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, answer);
        TestDatabase db(QStringLiteral("demo"));
        TSQLMGR mgr;
        mgr.ComandoSQLParams(sql, params);
        QCOMPARE(column(mgr, mgr.FieldNames().value(0)), answer);
    }

    // Busca is built positionally: search text, module code (-1 in most rows), then up to three
    // flags whose effects the row names describe. Each filter row is expected as a single string
    // of "name:total" pairs joined by commas.
    void screenSearch_data()
    {
        QTest::addColumn<Busca>("filtro");
        QTest::addColumn<QStringList>("resultado");
        QTest::addColumn<QStringList>("filtros");
        const QStringList todos{"Ágio na aquisição", "Balancete",    "Cálculo da folha",
                                "Plano de contas",   "Saldo d'água", "Usuários"};
        // The totals count entries that the result list leaves out. Padrão:2 covers the two
        // NULL-module entries (one carries tag -799). FOLHA:2 includes the "NS" entry. CONTÁBIL:5
        // includes the tag -1 entry.
        const QString modulos = QStringLiteral("Padrão:2,FOLHA:2,CONTÁBIL:5");
        QTest::newRow("everything") << Busca{{}, -1} << todos << QStringList{modulos};
        QTest::newRow("start of a later word")
            << Busca{"contas", -1} << QStringList{"Plano de contas"} << QStringList{"CONTÁBIL:1"};
        QTest::newRow("inside a word does not match") << Busca{"ontas", -1} << QStringList{} << QStringList{};
        // "cont" reaches "Balancete" only through its menu path "Relatórios\\Contábeis", while
        // "Plano de contas" matches on its name.
        QTest::newRow("menu path anywhere")
            << Busca{"cont", -1} << QStringList{"Balancete", "Plano de contas"} << QStringList{"CONTÁBIL:2"};
        QTest::newRow("single quote")
            << Busca{"d'água", -1} << QStringList{"Saldo d'água"} << QStringList{"CONTÁBIL:1"};
        // The payroll "NS" entry is counted beside its module but never listed.
        QTest::newRow("trailing blank stays")
            << Busca{"folha ", -1} << QStringList{} << QStringList{"FOLHA:1"};
        QTest::newRow("two words in order")
            << Busca{"da folha", -1} << QStringList{"Cálculo da folha"} << QStringList{"FOLHA:1"};
        QTest::newRow("words out of order") << Busca{"folha da", -1} << QStringList{} << QStringList{};
        // Text that is all blanks counts as no text here, so module 0 returns the only listed
        // shell entry and a "voltar:-1" total ahead of Padrão.
        QTest::newRow("blank text") << Busca{"   ", 0} << QStringList{"Usuários"}
                                    << QStringList{"voltar:-1,Padrão:2"};
        QTest::newRow("module with the shell's")
            << Busca{{}, 2} << QStringList{"Cálculo da folha", "Usuários"}
            << QStringList{"voltar:-1,Padrão:2,FOLHA:1"};
        QTest::newRow("module alone")
            << Busca{{}, 2, true} << QStringList{"Cálculo da folha"} << QStringList{"voltar:-1,FOLHA:1"};
        // mid(0, 5) drops "Usuários", the one shell entry among the six.
        QTest::newRow("all modules without the shell's")
            << Busca{{}, -1, true} << todos.mid(0, 5) << QStringList{modulos};
        QTest::newRow("staff user sees staff entries")
            << Busca{{}, 0, false, true} << QStringList{"Auditoria interna", "Usuários"}
            << QStringList{"voltar:-1,Padrão:2"};
        QTest::newRow("staff installation sees hidden entries")
            << Busca{{}, 4, true, false, true}
            << QStringList{"Ágio na aquisição", "Balancete", "Diagnóstico", "Plano de contas", "Saldo d'água"}
            << QStringList{"voltar:-1,CONTÁBIL:5"};
    }
    void screenSearch()
    {
        QFETCH(Busca, filtro);
        QFETCH(QStringList, resultado);
        QFETCH(QStringList, filtros);
        // The menus are seeded into the empty database, so the expected lists and totals follow
        // fillMenus' rows.
        TestDatabase db(QStringLiteral("empty"));
        fillMenus();

        QCOMPARE(run(Sql::Busca::Resultado(filtro), QStringLiteral("BDMENUITEM")), resultado);

        TSQLMGR mgr;
        const Sql::Bound f = Sql::Busca::Filtros(filtro);
        mgr.ComandoSQLParams(f.sql, f.params);
        QStringList rows;
        for (mgr.First(); !mgr.Eof(); mgr.Next())
            rows << mgr.FN(QStringLiteral("BDNOMSIS")).AsString().trimmed() + QLatin1Char(':') +
                        mgr.FN(QStringLiteral("BDTOTAL")).AsString();
        // No rows compare as an empty list. Otherwise all rows are joined into one string, which
        // checks order and totals together.
        QCOMPARE(rows.isEmpty() ? QStringList{} : QStringList{rows.join(QLatin1Char(','))}, filtros);
    }

    // Typed search text is a plain value: an entry holding the hostile text is found, verbatim
    // and alone (a wildcard matches only itself), and the search changes nothing.
    void hostileSearchText_data()
    {
        QTest::addColumn<QString>("texto");
        // Each named hostile text becomes a data row of its own.
        for (const auto &[name, text] : hostileTexts())
            QTest::newRow(name) << text;
    }
    void hostileSearchText()
    {
        QFETCH(QString, texto);
        TestDatabase db(QStringLiteral("empty"));
        fillMenus();
        // Only texts under 200 characters are stored, as "Guia " followed by the text, in the
        // Consultas directory of module 4. Longer texts are searched with no matching entry, and
        // the search may fail with a database error.
        const bool cabe = texto.size() < 200;
        const QString item = QStringLiteral("Guia ") + texto;
        if (cabe) {
            TSQLMGR mgr;
            mgr.ComandoSQLParams(QStringLiteral("insert into TMENU (BDMENUITEM, BDMENUDIR, BDMENUNAME, BDCODSIS) "
                                                "values (?, 'Consultas', 'CTGUIA_TGU__CON', 4)"),
                                 {item}, true);
        }
        // The snapshot is compared after both searches, even when one of them threw. This shows
        // that neither the result query nor the filter query changed the database.
        const QByteArray antes = databaseSnapshot();
        QStringList achados;
        QString erro;
        try {
            achados = run(Sql::Busca::Resultado(Busca{texto, -1}), QStringLiteral("BDMENUITEM"));
            run(Sql::Busca::Filtros(Busca{texto, -1}), QStringLiteral("BDNOMSIS"));
        } catch (const EDatabaseError &e) {
            erro = e.Message();
        }
        QCOMPARE(databaseSnapshot(), antes);
        if (cabe) {
            QVERIFY2(erro.isEmpty(), qPrintable(erro));
            QStringList esperados{item};
            // A lone backslash also matches Balancete's path "Relatórios\\Contábeis", so Balancete
            // is expected ahead of the inserted item.
            if (texto == u"\\")
                esperados.prepend(QStringLiteral("Balancete")); // its menu path holds a backslash
            QCOMPARE(achados, esperados);
        } else {
            // At most 200 characters of the error are logged. The search must still return no
            // rows.
            qInfo("100 KB search: %s", erro.isEmpty() ? "no rows" : qPrintable(erro.left(200)));
            QVERIFY(achados.isEmpty());
        }
    }

    // For each demo login, the stored hash must be argon2id-encoded and must verify with the
    // listed password. It must reject that password with an extra trailing "x", and also its
    // lowercased form. At the end, no user row may have a NULL hash or one in another format.
    void demoPasswordsVerify()
    {
        TestDatabase db(QStringLiteral("demo"));
        TSQLMGR mgr;
        for (const auto &u : demoUsers) {
            mgr.ComandoSQLParams(QStringLiteral("select BDSENHAHASH from TUSUARIO where BDNOMUSU = ?"),
                                 {QString::fromLatin1(u.login)});
            const QByteArray hash = mgr.FN(QStringLiteral("BDSENHAHASH")).AsString().toLatin1();
            // The login is used as the failure message, so a failing check names the user.
            QVERIFY2(hash.startsWith("$argon2id$"), u.login);
            QVERIFY2(verifies(hash, u.password), u.login);
            QVERIFY2(!verifies(hash, QByteArray(u.password) + 'x'), u.login);
            QVERIFY2(!verifies(hash, QByteArray(u.password).toLower()), u.login);
        }
        mgr.ComandoSQL(QStringLiteral("select count(*) as N from TUSUARIO where BDSENHAHASH is null or "
                                      "BDSENHAHASH not starting with '$argon2id$'"));
        QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 0);
    }

    // Each run stores a freshly salted hash; the service user must still be one row.
    void serviceUserIsRewrittenInPlace()
    {
        TestDatabase db(QStringLiteral("demo"));
        TSQLMGR mgr;
        QStringList codes;
        for (const char *password : {"primeira", "segunda"}) {
            // crypto_pwhash_STRBYTES is the buffer size libsodium requires for the NUL-terminated
            // encoded hash.
            char hash[crypto_pwhash_STRBYTES];
            QVERIFY(crypto_pwhash_str(hash, password, std::strlen(password),
                                      crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                      crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0);
            mgr.ComandoSQLParams(QString::fromUtf8(Sql::Sessao::GravaUsuarioPush),
                                 {QString::fromLatin1(hash), QStringLiteral("push@horizonte.cnt.br")}, true);
            mgr.ComandoSQLParams(QString::fromUtf8(Sql::Sessao::UsuarioAutomatico), {QStringLiteral("push")});
            QCOMPARE(mgr.RecordCount(), 1);
            codes << mgr.FN(QStringLiteral("BDCODUSU")).AsString();
            QVERIFY(verifies(mgr.FN(QStringLiteral("BDSENHAHASH")).AsString().toLatin1(), password));
        }
        QCOMPARE(codes[0], codes[1]);
        // Linking the same user to the group twice must still leave exactly one link row.
        mgr.ComandoSQLParams(QString::fromUtf8(Sql::Sessao::GrupoUsuarioPush), {codes[0]}, true);
        mgr.ComandoSQLParams(QString::fromUtf8(Sql::Sessao::GrupoUsuarioPush), {codes[0]}, true);
        mgr.ComandoSQLParams(
            QStringLiteral("select count(*) as N from TGRUPOUSUARIO_USUARIO where BDCODUSU = ?"), {codes[0]});
        QCOMPARE(mgr.FN(QStringLiteral("N")).AsInteger(), 1);
    }

    // KELMO_HASHPW must be defined at build time as the tool's path. The password is given once as
    // an argument and once on stdin, selected by "-". In the stdin run it is followed by a newline
    // and the write channel is closed, so the tool sees end of input. The output is trimmed of its
    // newline and must verify the UTF-8 password but not its unaccented spelling.
    void hashToolWritesVerifiableHashes()
    {
        for (const bool fromStdin : {false, true}) {
            QProcess tool;
            const QString password = QStringLiteral("Senha com espaço e ç");
            tool.start(QStringLiteral(KELMO_HASHPW), {fromStdin ? QStringLiteral("-") : password});
            if (fromStdin) {
                tool.write(password.toUtf8() + '\n');
                tool.closeWriteChannel();
            }
            // argon2id hashing can take a while, so the wait allows up to 30 seconds.
            QVERIFY(tool.waitForFinished(30000));
            QCOMPARE(tool.exitCode(), 0);
            const QByteArray hash = tool.readAllStandardOutput().trimmed();
            QVERIFY(hash.startsWith("$argon2id$"));
            QVERIFY(verifies(hash, password.toUtf8()));
            QVERIFY(!verifies(hash, "Senha com espaco e c"));
        }
        QProcess bare;
        bare.start(QStringLiteral(KELMO_HASHPW), {});
        QVERIFY(bare.waitForFinished(30000));
        // With no argument the tool must exit with code 2 and print nothing to stdout.
        QCOMPARE(bare.exitCode(), 2);
        QVERIFY(bare.readAllStandardOutput().isEmpty());
    }

private:
    // Two modules and the shell's own entries, with the cases the search treats apart:
    // payroll "NS" entries, staff-only tags, accents and quotes.
    static void fillMenus()
    {
        TSQLMGR mgr;
        // Each module row gives its code, name and order. Codes 2 and 4 are the BDCODSIS values
        // the menu rows point to.
        const QVariantList sistemas[] = {{2, QStringLiteral("FOLHA"), 1}, {4, QStringLiteral("CONTÁBIL"), 3}};
        for (const QVariantList &s : sistemas)
            mgr.ComandoSQLParams(
                QStringLiteral("insert into TSISTEMA (BDCODSIS, BDDESCSIS, BDORDEMZYR) values (?, ?, ?)"), s,
                true);
        // A null QVariant binds as SQL NULL, which makes the last two entries shell entries with
        // no module.
        const QVariant nulo;
        // The columns are item, menu path, form name, module and tag. Tags -1 and -799 mark the
        // entries that only screenSearch's extra flags bring into the list. The "NS" form-name
        // prefix marks the entry that is counted but never listed.
        const QVariantList menus[] = {
            {"Balancete", "Relatórios\\Contábeis", "CTBALANCETE_VCT__REL", 4, 0},
            {"Ágio na aquisição", "Lançamentos", "CTAGIO_TAG__PRO", 4, 0},
            {"Plano de contas", "Cadastros", "CTPLANOCONTAS_TPC__CAD", 4, 0},
            {"Saldo d'água", "Consultas", "CTSALDOAGUA_TSA__CON", 4, 0},
            {"Diagnóstico", "Utilitários", "UNDIAGNOSTICO_X__PRO", 4, -1},
            {"Cálculo da folha", "Processos", "RHCALCULOFOLHA_TFP__PRO", 2, 0},
            {"Folha antiga", "Processos", "NSFOLHAANTIGA_TFA__PRO", 2, 0},
            {"Usuários", "Utilitários", "CADUSUARIO_TUSUARIO__CAD", nulo, 0},
            {"Auditoria interna", "Utilitários", "UNAUDITORIA_X__PRO", nulo, -799},
        };
        for (const QVariantList &m : menus)
            mgr.ComandoSQLParams(
                QStringLiteral("insert into TMENU (BDMENUITEM, BDMENUDIR, BDMENUNAME, BDCODSIS, BDTAG) "
                               "values (?, ?, ?, ?, ?)"),
                m, true);
    }
};

// Runs without a GUI application, since these tests use only the database, libsodium and a child
// process.
QTEST_GUILESS_MAIN(TstSqlCatalog)
#include "tst_sqlcatalog.moc"
