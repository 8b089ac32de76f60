/*
 * Helpers for the base package's tests to fill a private database: users with hashed passwords and
 * parameter rows, each written by one SQL manager call with positional parameters. Escritorio owns
 * the test database and turns on test-mode paths, scripted dialogs and a fixed clock in its
 * constructor. novoTeste clears dialogs and the user session between cases.
 */
#pragma once

#include "dialogos.h"
#include "kelmoclock.h"
#include "sessao.h"
#include "testdatabase.h"
#include "tsqlmgr.h"

#include <QStandardPaths>

#include <QString>
#include <QVariantList>
#include <sodium.h>

// Rows the base package's tests put into their private database.
namespace BaseFixture {

// Uses libsodium's password-hash string format at its minimum cost limits; if init or hashing
// fails it returns an empty string.
inline QString hash(const QString &senha)
{
    char out[crypto_pwhash_STRBYTES];
    const QByteArray pw = senha.toUtf8();
    if (sodium_init() < 0 || crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_MIN,
                                               crypto_pwhash_MEMLIMIT_MIN) != 0)
        return {};
    return QString::fromLatin1(out);
}

inline void exec(const QString &sql, const QVariantList &params = {})
{
    TSQLMGR mgr;
    mgr.ComandoSQLParams(sql, params, true);
}

inline void usuario(int codigo, const QString &nome, const QString &senha, int codSis, const QString &permissoes = {},
                    int intranet = 0, bool desativado = false)
{
    // A null password stores SQL null as the hash, unlike an empty one. The full name is the
    // upper-cased name plus a fixed suffix, and the deactivated flag is written as the text TRUE
    // or FALSE.
    exec(QStringLiteral("insert into TUSUARIO (BDCODUSU, BDNOMUSU, BDNOMCOMPLUSU, BDSENHAHASH, BDCODSIS, "
                        "BDPERMISSOESWEB, BDCODUSUINTRANET, BDCONTDESATIVOUSU) values (?, ?, ?, ?, ?, ?, ?, ?)"),
         {codigo, nome, nome.toUpper() + QStringLiteral(" COMPLETO"), senha.isNull() ? QVariant() : hash(senha), codSis,
          permissoes, intranet, desativado ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
}

inline void parametro(const QString &param, const QVariant &str, const QVariant &inteiro = {}, const QVariant &data = {})
{
    // Inserts or replaces by the parameter key, so a second call for the same parameter overwrites
    // all three values, with null for any not given.
    exec(QStringLiteral("update or insert into TPARAMETRO (BDPARAM, BDVALORSTR, BDVALORINT, BDVALORDAT) "
                        "values (?, ?, ?, ?) matching (BDPARAM)"),
         {param, str, inteiro, data});
}

// A private office database, scripted dialogs and a fixed clock, for one test case.
class Escritorio
{
public:
    explicit Escritorio(const QDateTime &agora)
    {
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        TKelmoClock::setNow(agora);
    }
    ~Escritorio() { TKelmoClock::setNow({}); }

    TestDatabase db;
};

// Each test starts without a user and without dialogs.
inline void novoTeste()
{
    TDialogService::limpa();
    LimpaSessaoUsuario();
}

} // namespace BaseFixture
