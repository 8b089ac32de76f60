#include "noticias.h"

#include <QRegularExpression>
#include <QStringDecoder>

QString textoDoArquivoNoticias(const QByteArray &conteudo)
{
    QByteArray bytes = conteudo;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(bytes);
    if (!utf8.hasError())
        return texto;
    // A UTF-8 file cut inside its last character keeps what came before the cut.
    for (int k = 1; k <= 3 && k < bytes.size(); ++k) {
        const QByteArray inicio = bytes.chopped(k);
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = d.decode(inicio);
        if (!d.hasError() && t.size() < inicio.size() && quint8(bytes.at(bytes.size() - k)) >= 0xC0)
            return t;
    }
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid()) {
        texto = cp1252.decode(bytes);
        if (!cp1252.hasError())
            return texto;
    }
    return QString::fromLatin1(bytes);
}

QStringList linhasDoArquivoNoticias(const QString &texto)
{
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    return linhas;
}

QStringList fExplode(const QString &linha, QChar separador)
{
    QStringList campos;
    const qsizetype n = linha.size();
    qsizetype i = 0;
    while (true) {
        QString campo;
        if (i < n && linha.at(i) == u'"') {
            ++i;
            while (i < n) {
                const QChar c = linha.at(i);
                if (c == u'"') {
                    if (i + 1 < n && linha.at(i + 1) == u'"') {
                        campo += c;
                        i += 2;
                        continue;
                    }
                    if (i + 1 == n || linha.at(i + 1) == separador) {
                        ++i;
                        break;
                    }
                }
                campo += c;
                ++i;
            }
            // Text after a closing quote up to the separator belongs to the field.
            while (i < n && linha.at(i) != separador)
                campo += linha.at(i++);
        } else {
            const qsizetype fim = linha.indexOf(separador, i);
            const qsizetype ate = fim < 0 ? n : fim;
            campo = linha.mid(i, ate - i);
            i = ate;
        }
        campos << campo;
        if (i >= n)
            break;
        ++i; // the separator
        if (i == n) {
            campos << QString();
            break;
        }
    }
    return campos;
}

namespace {
bool branca(const QString &linha)
{
    return linha.trimmed().isEmpty();
}
} // namespace

TArquivoNoticias parseNoticias(const QByteArray &conteudo)
{
    TArquivoNoticias arquivo;
    const QStringList linhas = linhasDoArquivoNoticias(textoDoArquivoNoticias(conteudo));
    arquivo.linhas = int(linhas.size());
    if (!linhas.isEmpty())
        arquivo.data = QDate::fromString(linhas.first().trimmed(), QStringLiteral("dd/MM/yyyy"));
    for (qsizetype i = 2; i < linhas.size(); ++i) {
        if (branca(linhas.at(i)))
            continue;
        const QStringList f = fExplode(linhas.at(i));
        if (f.size() < 6) {
            arquivo.temLinhaCurta = true;
            continue;
        }
        arquivo.itens.append({f.at(1), f.at(2), f.at(3), f.at(5)});
    }
    return arquivo;
}

QList<TCurso> parseCursos(const QByteArray &conteudo)
{
    QList<TCurso> cursos;
    const QStringList linhas = linhasDoArquivoNoticias(textoDoArquivoNoticias(conteudo));
    for (const QString &linha : linhas) {
        if (branca(linha))
            continue;
        const QStringList f = fExplode(linha);
        if (f.size() < 17)
            continue;
        cursos.append({f.at(8), f.at(9), f.at(10), f.at(11), f.at(12), f.at(13), f.at(14), f.at(15), f.at(16)});
    }
    return cursos;
}

QString tituloNoticia(const TNoticia &noticia)
{
    if (noticia.complemento.isEmpty())
        return noticia.titulo;
    return noticia.titulo + QStringLiteral(" - ") + noticia.complemento;
}

QString htmlSeguro(const QString &fragmento)
{
    QString texto = fragmento.toHtmlEscaped();
    static const QRegularExpression simples(QStringLiteral("&lt;(/?)(b|i|u|p|br|strong|em)\\s*(/?)&gt;"),
                                            QRegularExpression::CaseInsensitiveOption);
    texto.replace(simples, QStringLiteral("<\\1\\2\\3>"));
    return texto;
}

QString ColorToHtmlHex(const QColor &cor)
{
    return QString::asprintf("#%.2x%.2x%.2x", cor.red(), cor.green(), cor.blue());
}

QString GenerateStyledHtml(const QColor &corJanela, const QColor &corTexto)
{
    return QStringLiteral("<style>  body {    background-color: ") + ColorToHtmlHex(corJanela) + QStringLiteral(";") +
           QStringLiteral("    color: ") + ColorToHtmlHex(corTexto) + QStringLiteral(";") +
           QStringLiteral("    font-family: Verdana;") + QStringLiteral("    font-size: 10pt;") +
           QStringLiteral("  }") + QStringLiteral("</style>");
}

QString paginaNoticia(const QString &textoLinha, const QColor &corJanela, const QColor &corTexto)
{
    QString corpo = textoLinha;
    corpo.replace(QStringLiteral("]_"), QStringLiteral("<br>"));
    return QStringLiteral("<HTML>") + GenerateStyledHtml(corJanela, corTexto) +
           QStringLiteral("<font face=\"verdana\" size=\"2\">") + corpo + QStringLiteral("</font></HTML>");
}

QString textoCurso(const TCurso &c, const TTextosCurso &t)
{
    const auto s = [](const QString &v) { return htmlSeguro(v); };
    return QStringLiteral("Prezado cliente ") + s(t.nomeInstalacao) + QStringLiteral(", ") +
           QStringLiteral("a ZYR preocupada com o seu conhecimento na principal ferramenta de trabalho estará "
                          "realizando cursos em sua região, confira e participe:") +
           QStringLiteral("<p>Data: ") + s(c.dataCurso) + QStringLiteral(" das ") + s(c.horaInicio) +
           QStringLiteral(" às ") + s(c.horaFim) + QStringLiteral("<p>Curso: ") + s(c.nome) +
           QStringLiteral("<p>Cidade: ") + s(c.cidade) + QStringLiteral(" - ") + s(c.cidadeComplemento) +
           QStringLiteral("<p>Local: ") + s(c.local) + QStringLiteral("<p><p>") + s(c.extra) + s(t.textoFinal) +
           QStringLiteral("<p>Informações: ") + s(t.telefone) + QStringLiteral(" - setor ZYR Treinamentos");
}
