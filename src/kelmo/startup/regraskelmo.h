#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// Rules of the main window and the session start that need no widget.
namespace RegrasKelmo {

// The branch of "kelmo.ver" as kept: "proxima" is the accented "próxima".
QString BranchArmazenado(const QString &branch);

// The version the caption shows. On an in-house installation (code 50 included): the database
// version up to and including its first ")" + " " + the branch upper-cased; otherwise the
// database version as it is.
QString VersaoKelmo(const QString &versaoBanco, const QString &branch, int codigoPersonalizacao);

// The full upper-case Portuguese name of a month (1..12).
QString MesPorExtenso(int mes);
// The reference date: yyyymm (the session's reference, first of the month) or dd/MM/yyyy;
// invalid when the text is neither.
QDate DataReferencia(const QString &referencia);
// The caption of the reference button: "dd/MM/yyyy MONTH" of the reference, or of today when
// the reference is empty or unreadable.
QString TextoDataSistema(const QString &referencia, const QDate &hoje);

struct TPastaCache
{
    QString nome;
    QDateTime ultimaEscrita;
};
// Folders "cache*" (any letter case) whose last write is at least one whole day old; the folder
// named "CACHE" itself is kept.
QStringList PastasCacheVencidas(const QList<TPastaCache> &pastas, const QDateTime &agora);

// The window-menu switch: the maker's code 50 always; other in-house codes until 30 July 2026.
bool TrocaMenuJanela(int codigoPersonalizacao, const QDate &hoje);

// The release notes of a version: "ajuda/" + the version with "/" -> "_", blanks removed,
// "." -> "_" + ".htm".
QString ArquivoNotasVersao(const QString &versao);

// The host of the server configuration text: its first line from the sixth character on.
QString ServerIPDoTexto(const QString &conteudo);

// The load routine the session start runs for the user's system code (16 and codes that name
// no module load accounting).
QString RotinaCargaModulo(int codigoSistema);

// The date test of the main window: 7 August 1982 prints as "07/08/1982" and today prints with
// 10 characters containing "/", both in the short date format given.
bool FormatoDataValido(const QString &formatoDataCurta, const QDate &hoje);

// "Prezado cliente ..." text when the web navigation helper is missing.
QString MensagemNavegadorAusente(const QString &cliente);

} // namespace RegrasKelmo
