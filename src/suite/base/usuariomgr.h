#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One entry of a report list: a relative path of folders separated by '\' ending in the entry's
// file name, whose extension tells the kind ("rel", "exp", "con") and the origin ("_0" the maker's,
// "_1" the office's own); Valores are name=value lines, the first one "CODIGO=" + report code.
struct TReportMenuEntry
{
    QString Caminho;
    QStringList Valores;
};
using TReportMenuList = QList<TReportMenuEntry>;

struct TUsuarioLogin
{
    int Codigo = 0;
    QString Nome;
    QString NomeCompleto;
    int CodSis = 0;
    int CodigoIntranet = 0;
    QString PermissoesWeb;
    bool Desativado = false;
    QString SenhaHash;
};

// The office's users, groups, privileges and report repository.
class TUsuarioMGR
{
public:
    static std::optional<TUsuarioLogin> BuscaPorNome(const QString &nome);
    // libsodium argon2id verification; false for an empty hash.
    static bool SenhaConfere(const QString &hash, const QString &senha);

    // Privilege keys of every group of the user, sorted, without repetition.
    static QStringList Privilegios(int codigoUsuario);
    static bool GrupoMaster(int codigoUsuario);
    // A short text that changes whenever Privilegios or GrupoMaster would answer differently for
    // the user (the rows' count and hash, the master flag): one row read instead of the list.
    static QString VersaoPrivilegios(int codigoUsuario);
    // The user's first group (lowest code), 0 when in none.
    static int Grupo(int codigoUsuario);
    // The report list of a module (system code) and kind: 0 and 2 reports, 1 exports, 4 queries.
    static TReportMenuList ReportMenu(int codigoSistema, int tipo);
    // The numbers of a text: "1, 5;22" -> {1, 5, 22}.
    static QList<int> ParseNumeros(const QString &texto);
};
