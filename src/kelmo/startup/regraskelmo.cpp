/*
 * Helpers for the main window and the session start that compute text, date and path rules from
 * plain values. One of them also looks up the module catalogue.
 */
#include "regraskelmo.h"

#include "modules/catalogo.h"

#include "controlenomesistema.h"

#include <QLocale>

namespace RegrasKelmo {

QString BranchArmazenado(const QString &branch)
{
    // The text is trimmed only for the comparison; any other branch is returned untouched, spaces
    // included.
    if (branch.trimmed().compare(QLatin1String("proxima"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("próxima");
    return branch;
}

QString VersaoKelmo(const QString &versaoBanco, const QString &branch, int codigoPersonalizacao)
{
    if (!ehPersonalizacaoZYR(codigoPersonalizacao))
        return versaoBanco;
    // "5.1 (b7) extra" with branch "próxima" gives "5.1 (b7) PRÓXIMA". With no ")" the whole
    // version is kept before the branch.
    const qsizetype fecha = versaoBanco.indexOf(QLatin1Char(')'));
    const QString ate = fecha < 0 ? versaoBanco : versaoBanco.left(fecha + 1);
    return ate + QLatin1Char(' ') + branch.toUpper();
}

QString MesPorExtenso(int mes)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).monthName(mes, QLocale::LongFormat).toUpper();
}

QDate DataReferencia(const QString &referencia)
{
    const QString r = referencia.trimmed();
    // Six digits are read as yyyymm: v / 100 is the year and v % 100 the month. A month over 12
    // returns an invalid date without trying dd/MM/yyyy.
    if (r.size() == 6) {
        bool ok = false;
        const int v = r.toInt(&ok);
        if (ok)
            return QDate(v / 100, v % 100, 1);
    }
    return QDate::fromString(r, QStringLiteral("dd/MM/yyyy"));
}

QString TextoDataSistema(const QString &referencia, const QDate &hoje)
{
    QDate d = DataReferencia(referencia);
    if (!d.isValid())
        d = hoje;
    return d.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(' ') + MesPorExtenso(d.month());
}

QStringList PastasCacheVencidas(const QList<TPastaCache> &pastas, const QDateTime &agora)
{
    QStringList vencidas;
    for (const TPastaCache &p : pastas) {
        // The second test excludes "cache" itself in any letter case, while "Cache2" and "cache_x"
        // remain candidates.
        if (!p.nome.startsWith(QLatin1String("cache"), Qt::CaseInsensitive) ||
            p.nome.compare(QLatin1String("CACHE"), Qt::CaseInsensitive) == 0)
            continue;
        // A folder with no valid write time is kept. So is one whose write time is later than
        // agora, since its age comes out negative.
        if (p.ultimaEscrita.isValid() && p.ultimaEscrita.secsTo(agora) >= 86400)
            vencidas << p.nome;
    }
    return vencidas;
}

bool TrocaMenuJanela(int codigoPersonalizacao, const QDate &hoje)
{
    // Code 50 passes before the in-house test and without the cut-off.
    if (codigoPersonalizacao == 50)
        return true;
    return ehPersonalizacaoZYR(codigoPersonalizacao) && hoje < QDate(2026, 7, 31);
}

QString ArquivoNotasVersao(const QString &versao)
{
    QString v = versao;
    // "1.2/3 b" becomes "1_2_3b", so the file is "ajuda/1_2_3b.htm".
    v.replace(QLatin1Char('/'), QLatin1Char('_'));
    v.remove(QLatin1Char(' '));
    v.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("ajuda/") + v + QStringLiteral(".htm");
}

QString ServerIPDoTexto(const QString &conteudo)
{
    const QString primeira = conteudo.section(QLatin1Char('\n'), 0, 0);
    QString linha = primeira;
    if (linha.endsWith(QLatin1Char('\r')))
        linha.chop(1);
    // Drops the first five characters of the first line, after a trailing "\r" is removed. A line
    // of five characters or fewer gives an empty text.
    return linha.mid(5);
}

QString RotinaCargaModulo(int codigoSistema)
{
    // Codes without a module of their own (16 among them) load accounting.
    const TModuloCatalogo *m = TCatalogoModulos::PorCodigo(codigoSistema);
    return m ? m->rotinaCarga : TCatalogoModulos::PorTipo(tsMalvo)->rotinaCarga;
}

bool FormatoDataValido(const QString &formatoDataCurta, const QDate &hoje)
{
    const QString hojeTexto = hoje.toString(formatoDataCurta);
    // The fixed date has a different day and month, so it passes only a format that prints day,
    // month and four-digit year zero-padded and separated by slashes. "MM/dd/yyyy", "d/M/yyyy" and
    // "dd-MM-yyyy" all fail.
    return QDate(1982, 8, 7).toString(formatoDataCurta) == QLatin1String("07/08/1982") && hojeTexto.size() == 10 &&
           hojeTexto.contains(QLatin1Char('/'));
}

QString MensagemNavegadorAusente(const QString &cliente)
{
    // "\r" separates the three paragraphs of the message.
    return QStringLiteral("Prezado cliente ") + cliente +
           QStringLiteral(". Você não possui o arquivo NAVZYR.EXE na pasta modulos do sistema e desta forma algumas "
                          "rotinas que fazem navegação de sites (DCTF, Simples Nacional, eSocial Download etc) podem "
                          "não funcionar corretamente. ") +
           QStringLiteral("\r") +
           QStringLiteral("Alguns antivírus detectam este aplicativo erroneamente como um vírus (falso positivo). "
                          "Certifique-se que a pasta \"modulos\" esteja nas exceções do antivírus, certifique-se que o "
                          "navzyr.exe esteja liberado na quarentena do Windows Defender. ") +
           QStringLiteral("\r") + QStringLiteral("Em caso de dúvidas entre em contato com o Chat TI da ZYR.");
}

} // namespace RegrasKelmo
