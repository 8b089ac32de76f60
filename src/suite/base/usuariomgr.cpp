/*
 * Reads users, groups, privileges and report entries from the office database, each method with
 * one parameterised query through a pooled TSQLMgrDoPool, and verifies passwords with libsodium.
 * BuscaPorNome and SenhaConfere serve the login; Privilegios, GrupoMaster and VersaoPrivilegios
 * serve the permission checks, with VersaoPrivilegios answering from one row whether the other two
 * would change.
 */
#include "usuariomgr.h"

#include "tsqlmgr.h"

#include <QRegularExpression>
#include <sodium.h>

std::optional<TUsuarioLogin> TUsuarioMGR::BuscaPorNome(const QString &nome)
{
    TSQLMgrDoPool mgr;
    // The name is trimmed and compared in upper case on both sides, so " Caixa " finds "CAIXA".
    mgr->ComandoSQLParams(QStringLiteral("select BDCODUSU, BDNOMUSU, BDNOMCOMPLUSU, BDCODSIS, BDCODUSUINTRANET, "
                                         "BDPERMISSOESWEB, BDCONTDESATIVOUSU, BDSENHAHASH from TUSUARIO "
                                         "where upper(BDNOMUSU) = upper(?)"),
                          {nome.trimmed()});
    // No matching row gives nullopt rather than a record of zeros.
    if (mgr->IsEmpty())
        return std::nullopt;
    TUsuarioLogin u;
    u.Codigo = mgr->FN(QStringLiteral("BDCODUSU")).AsInteger();
    u.Nome = mgr->FN(QStringLiteral("BDNOMUSU")).AsString();
    u.NomeCompleto = mgr->FN(QStringLiteral("BDNOMCOMPLUSU")).AsString();
    u.CodSis = mgr->FN(QStringLiteral("BDCODSIS")).AsInteger();
    u.CodigoIntranet = mgr->FN(QStringLiteral("BDCODUSUINTRANET")).AsInteger();
    u.PermissoesWeb = mgr->FN(QStringLiteral("BDPERMISSOESWEB")).AsString();
    u.Desativado = mgr->FN(QStringLiteral("BDCONTDESATIVOUSU")).AsBoolean();
    u.SenhaHash = mgr->FN(QStringLiteral("BDSENHAHASH")).AsString();
    return u;
}

bool TUsuarioMGR::SenhaConfere(const QString &hash, const QString &senha)
{
    // The stored hash is trimmed so surrounding blanks do not break the encoded string; the
    // QByteArray stays NUL-terminated, as crypto_pwhash_str_verify expects.
    const QByteArray h = hash.trimmed().toUtf8();
    const QByteArray pw = senha.toUtf8();
    // An empty hash or a failed libsodium initialisation rejects the password instead of raising.
    if (h.isEmpty() || sodium_init() < 0)
        return false;
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

QStringList TUsuarioMGR::Privilegios(int codigoUsuario)
{
    TSQLMgrDoPool mgr;
    // Sorted and made unique here: the engine's sort of the wide key column cost several times the
    // query itself, and the list is read at every module switch.
    mgr->ComandoSQLParams(QStringLiteral("select pg.BDITEMPRIV from TPRIVILEGIO_GRUPOUSUARIO pg "
                                         "join TGRUPOUSUARIO_USUARIO gu on gu.BDCODGRUPO = pg.BDCODGRUPO "
                                         "where gu.BDCODUSU = ?"),
                          {codigoUsuario});
    QStringList out;
    // Keys are trimmed before sorting, so two keys that differ only by surrounding blanks collapse
    // into one in removeDuplicates; a user in no group gets an empty list.
    for (mgr->First(); !mgr->Eof(); mgr->Next())
        out.append(mgr->FN(QStringLiteral("BDITEMPRIV")).AsString().trimmed());
    out.sort();
    out.removeDuplicates();
    return out;
}

bool TUsuarioMGR::GrupoMaster(int codigoUsuario)
{
    TSQLMgrDoPool mgr;
    // Upper-casing the flag accepts "true" in any letter case; any other value, or no group at
    // all, gives false.
    mgr->ComandoSQLParams(QStringLiteral("select first 1 g.BDCODGRUPO from TGRUPOUSUARIO g "
                                         "join TGRUPOUSUARIO_USUARIO gu on gu.BDCODGRUPO = g.BDCODGRUPO "
                                         "where gu.BDCODUSU = ? and upper(g.BDGRUPOMASTER) = 'TRUE'"),
                          {codigoUsuario});
    return !mgr->IsEmpty();
}

QString TUsuarioMGR::VersaoPrivilegios(int codigoUsuario)
{
    // The high 32 bits (shift) and low 32 bits (mask) of each row's hash are summed apart, and the
    // two sums are joined by '.' into H.
    TSQLMgrDoPool mgr;
    // A sum of the rows' hashes (in two halves, so that it cannot overflow): the order of the rows
    // does not count, and no text of the whole list is built (that cost the engine twice as much).
    mgr->ComandoSQLParams(QStringLiteral("select count(*) as N, sum(bin_shr(hash(pg.BDITEMPRIV), 32)) || '.' || "
                                         "sum(bin_and(hash(pg.BDITEMPRIV), 4294967295)) as H, "
                                         "(select count(*) from TGRUPOUSUARIO g "
                                         "join TGRUPOUSUARIO_USUARIO m on m.BDCODGRUPO = g.BDCODGRUPO "
                                         "where m.BDCODUSU = ? and upper(g.BDGRUPOMASTER) = 'TRUE') as M "
                                         "from TPRIVILEGIO_GRUPOUSUARIO pg "
                                         "join TGRUPOUSUARIO_USUARIO gu on gu.BDCODGRUPO = pg.BDCODGRUPO "
                                         "where gu.BDCODUSU = ?"),
                          {codigoUsuario, codigoUsuario});
    // Gives code/N/H/M: user 12 with 40 privilege rows and one master group gives "12/40/<high
    // sum>.<low sum>/1", and the leading user code keeps the versions of different users apart.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(codigoUsuario)
        .arg(mgr->FN(QStringLiteral("N")).AsString(), mgr->FN(QStringLiteral("H")).AsString(),
             mgr->FN(QStringLiteral("M")).AsString());
}

int TUsuarioMGR::Grupo(int codigoUsuario)
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("select min(BDCODGRUPO) as BDCODGRUPO from TGRUPOUSUARIO_USUARIO "
                                         "where BDCODUSU = ?"),
                          {codigoUsuario});
    return mgr->FN(QStringLiteral("BDCODGRUPO")).AsInteger();
}

TReportMenuList TUsuarioMGR::ReportMenu(int codigoSistema, int tipo)
{
    TSQLMgrDoPool mgr;
    mgr->ComandoSQLParams(QStringLiteral("select BDCODREP, BDCHAVEZYR, BDPASTA, BDNOMEREP from TREPOSITORIO "
                                         "where BDCODSIS = ? and BDTIPO = ? order by BDPASTA, BDNOMEREP"),
                          {codigoSistema, tipo});
    // Kind 1 gives "exp", 4 gives "con", and every other kind "rel".
    const QString kind = tipo == 1 ? QStringLiteral("exp") : tipo == 4 ? QStringLiteral("con") : QStringLiteral("rel");
    TReportMenuList out;
    for (mgr->First(); !mgr->Eof(); mgr->Next()) {
        QString pasta = mgr->FN(QStringLiteral("BDPASTA")).AsString().trimmed();
        // Folders may be stored with '/' or '\'; both become '\' and a non-empty folder gets a
        // trailing one, so "Fiscal/Mensal" becomes "Fiscal\Mensal\", while an empty folder puts
        // the entry at the top.
        pasta.replace(QLatin1Char('/'), QLatin1Char('\\'));
        if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('\\')))
            pasta += QLatin1Char('\\');
        const int chave = mgr->FN(QStringLiteral("BDCHAVEZYR")).AsInteger();
        const QString codigo = mgr->FN(QStringLiteral("BDCODREP")).AsString();
        TReportMenuEntry e;
        // A key above 0 marks the maker's entry with "_0", 0 or less the office's with "_1":
        // folder "Fiscal\", name "Balanco", kind 0 and key 3 give "Fiscal\Balanco.rel_0".
        e.Caminho = pasta + mgr->FN(QStringLiteral("BDNOMEREP")).AsString().trimmed() + QLatin1Char('.') + kind +
                    (chave > 0 ? QStringLiteral("_0") : QStringLiteral("_1"));
        e.Valores = {QStringLiteral("CODIGO=") + codigo, QStringLiteral("CHAVEZYR=%1").arg(chave)};
        out.append(e);
    }
    return out;
}

QList<int> TUsuarioMGR::ParseNumeros(const QString &texto)
{
    static const QRegularExpression numbers(QStringLiteral("\\d+"));
    QList<int> out;
    // Each run of digits becomes one number, so signs are lost ("-3" gives 3), a run too long for
    // int gives 0 from toInt, and text without digits gives an empty list.
    for (auto it = numbers.globalMatch(texto); it.hasNext();)
        out.append(it.next().captured().toInt());
    return out;
}
