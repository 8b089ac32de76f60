/*
 * Turns the bytes of the news and course files into text, lines and fields, and builds the HTML
 * pages shown for them. textoDoArquivoNoticias picks a decoding, linhasDoArquivoNoticias splits
 * lines, fExplode splits a line into quoted or plain fields, and parseNoticias and parseCursos
 * take fields by position. htmlSeguro rebuilds an HTML fragment from listed elements, attributes
 * and values only. paginaNoticia and textoCurso wrap text in the page shown.
 */
#include "noticias.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

// Tried in order: a leading UTF-8 byte order mark is dropped, then strict UTF-8, then UTF-8 cut
// inside its last character, then windows-1252 when that codec exists, and last Latin-1, which
// accepts any bytes.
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
    // Splits on LF and drops a CR at a line's end. The empty last piece after a final newline is
    // removed, so empty text gives an empty list.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Example with a comma separator: a,"b,""c""", gives three fields, "a", b,"c" and an empty one. An
// empty line gives one empty field.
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
                // A quote that is neither doubled nor followed by the separator or the end stays
                // in the field: "ab"cd gives ab"cd. A quote never closed takes the rest of the
                // line.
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
        // A separator at the very end adds a final empty field.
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

// The first line is read as a dd/MM/yyyy date, which stays invalid when it does not match, and the
// second line is skipped. linhas counts every line, blank ones included.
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
        // Lines with fewer than 6 fields are skipped but flagged; fields 0 and 4 of the others are
        // not used.
        if (f.size() < 6) {
            arquivo.temLinhaCurta = true;
            continue;
        }
        arquivo.itens.append({f.at(1), f.at(2), f.at(3), f.at(5)});
    }
    return arquivo;
}

// No header lines are skipped. Every non-blank line with at least 17 fields gives a course from
// fields 8 to 16, and shorter lines are dropped silently.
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

namespace {
// Elements dropped with all they hold.
bool elementoProibido(const QString &nome)
{
    static const QSet<QString> nomes{
        QStringLiteral("script"), QStringLiteral("style"),  QStringLiteral("iframe"),   QStringLiteral("frame"),
        QStringLiteral("frameset"), QStringLiteral("object"), QStringLiteral("embed"),  QStringLiteral("applet"),
        QStringLiteral("head"),   QStringLiteral("title"),  QStringLiteral("noscript"), QStringLiteral("template"),
        QStringLiteral("textarea"), QStringLiteral("select"), QStringLiteral("svg"),    QStringLiteral("math"),
        QStringLiteral("xml")};
    return nomes.contains(nome);
}

// A tag not listed here or in elementoProibido is dropped, but the text inside it stays.
bool elementoPermitido(const QString &nome)
{
    static const QSet<QString> nomes{
        QStringLiteral("a"),     QStringLiteral("b"),      QStringLiteral("i"),     QStringLiteral("u"),
        QStringLiteral("s"),     QStringLiteral("strike"), QStringLiteral("strong"), QStringLiteral("em"),
        QStringLiteral("small"), QStringLiteral("big"),    QStringLiteral("sub"),   QStringLiteral("sup"),
        QStringLiteral("br"),    QStringLiteral("p"),      QStringLiteral("div"),   QStringLiteral("span"),
        QStringLiteral("center"), QStringLiteral("h1"),    QStringLiteral("h2"),    QStringLiteral("h3"),
        QStringLiteral("h4"),    QStringLiteral("h5"),     QStringLiteral("h6"),    QStringLiteral("hr"),
        QStringLiteral("blockquote"), QStringLiteral("pre"), QStringLiteral("code"), QStringLiteral("tt"),
        QStringLiteral("font"),  QStringLiteral("ul"),     QStringLiteral("ol"),    QStringLiteral("li"),
        QStringLiteral("dl"),    QStringLiteral("dt"),     QStringLiteral("dd"),    QStringLiteral("table"),
        QStringLiteral("thead"), QStringLiteral("tbody"),  QStringLiteral("tfoot"), QStringLiteral("tr"),
        QStringLiteral("td"),    QStringLiteral("th"),     QStringLiteral("caption"), QStringLiteral("img")};
    return nomes.contains(nome);
}

// An attribute kept, and its value when it is of the kind the attribute takes.
bool atributoPermitido(const QString &elemento, const QString &nome, const QString &valor)
{
    static const QRegularExpression medida(QStringLiteral("^\\s*\\d{1,4}\\s*%?\\s*$"));
    static const QRegularExpression cor(QStringLiteral("^\\s*(#[0-9a-fA-F]{3}|#[0-9a-fA-F]{6}|[a-zA-Z]{3,20})\\s*$"));
    static const QRegularExpression palavra(QStringLiteral("^\\s*[a-zA-Z]{1,12}\\s*$"));
    static const QRegularExpression fonte(QStringLiteral("^[\\w ,.'-]{1,80}$"));
    static const QRegularExpression tamanho(QStringLiteral("^\\s*[+-]?[1-7]\\s*$"));
    static const QRegularExpression texto(QStringLiteral("^[^<>]{0,300}$"));
    if (nome == u"align" || nome == u"valign" || nome == u"dir" || nome == u"type")
        return palavra.match(valor).hasMatch() || (nome == u"type" && QRegularExpression(QStringLiteral("^\\s*[1aAiI]\\s*$")).match(valor).hasMatch());
    if (nome == u"width" || nome == u"height" || nome == u"border" || nome == u"cellpadding" ||
        nome == u"cellspacing" || nome == u"colspan" || nome == u"rowspan" || nome == u"start")
        return medida.match(valor).hasMatch();
    if (nome == u"bgcolor" || (nome == u"color" && elemento == u"font"))
        return cor.match(valor).hasMatch();
    if (elemento == u"font" && nome == u"face")
        return fonte.match(valor).hasMatch();
    if (elemento == u"font" && nome == u"size")
        return tamanho.match(valor).hasMatch();
    if (nome == u"title" || (elemento == u"img" && nome == u"alt") || (elemento == u"a" && nome == u"name"))
        return texto.match(valor).hasMatch();
    return false;
}

bool enderecoDaWeb(const QString &valor)
{
    // Only http and https addresses with a host pass.
    const QUrl url(valor.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (esquema == u"http" || esquema == u"https");
}

// A picture carried inside the page: nothing is fetched to show it.
bool figuraEmbutida(const QString &valor)
{
    static const QRegularExpression dados(QStringLiteral("^data:image/(png|jpeg|gif|bmp|webp);base64,[A-Za-z0-9+/=\\s]+$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return dados.match(valor.trimmed()).hasMatch();
}

QString atributoHtml(const QString &nome, const QString &valor)
{
    // The value is escaped here, after the checks have run on its decoded form.
    return QLatin1Char(' ') + nome + QStringLiteral("=\"") + valor.toHtmlEscaped() + QLatin1Char('"');
}

// Characters of a tag's value as written: entities are read back, so the value is checked as it means.
QString valorDecodificado(const QString &bruto)
{
    QString v = bruto;
    v.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    v.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    v.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    v.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    v.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return v;
}

// Text between tags: entities kept, a lone "&", "<" or ">" written as text.
void acrescentaTexto(QString &saida, QStringView texto)
{
    // Decimal (up to 7 digits), hex (up to 6) or named (up to 32 characters) entities ending in
    // ';' are copied: "&copy;" stays, "AT&T" becomes "AT&amp;T".
    static const QRegularExpression entidade(QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z][a-zA-Z0-9]{1,31});"));
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == u'&') {
            const QRegularExpressionMatch m = entidade.match(texto.mid(i));
            if (m.hasMatch()) {
                saida += m.captured(0);
                i += m.capturedLength(0) - 1;
            } else {
                saida += QStringLiteral("&amp;");
            }
        } else if (c == u'<') {
            saida += QStringLiteral("&lt;");
        } else if (c == u'>') {
            saida += QStringLiteral("&gt;");
        } else {
            saida += c;
        }
    }
}
} // namespace

QString htmlSeguro(const QString &fragmento)
{
    static const QRegularExpression tag(
        QStringLiteral("^<(/?)([a-zA-Z][a-zA-Z0-9]*)((?:\\s+[^\\s=/>]+(?:\\s*=\\s*(?:\"[^\"]*\"|'[^']*'|[^\\s\"'>]+))?)*)\\s*/?>"));
    static const QRegularExpression atributo(
        QStringLiteral("([^\\s=/>]+)(?:\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+)))?"));
    QString saida;
    saida.reserve(fragmento.size());
    const QStringView resto(fragmento);
    qsizetype i = 0;
    const qsizetype n = fragmento.size();
    // Text up to the next '<' goes through acrescentaTexto. A comment is dropped whole, and an
    // unterminated one drops the rest. "<!" and "<?" are dropped up to the next '>', and a '<'
    // starting no tag becomes "&lt;".
    while (i < n) {
        const qsizetype abre = fragmento.indexOf(QLatin1Char('<'), i);
        if (abre < 0) {
            acrescentaTexto(saida, resto.mid(i));
            break;
        }
        acrescentaTexto(saida, resto.mid(i, abre - i));
        i = abre;
        if (resto.mid(i).startsWith(u"<!--")) {
            const qsizetype fim = fragmento.indexOf(QStringLiteral("-->"), i + 4);
            i = fim < 0 ? n : fim + 3;
            continue;
        }
        if (resto.mid(i).startsWith(u"<!") || resto.mid(i).startsWith(u"<?")) {
            const qsizetype fim = fragmento.indexOf(QLatin1Char('>'), i);
            i = fim < 0 ? n : fim + 1;
            continue;
        }
        const QRegularExpressionMatch m = tag.match(resto.mid(i));
        if (!m.hasMatch()) {
            saida += QStringLiteral("&lt;");
            ++i;
            continue;
        }
        i += m.capturedLength(0);
        const bool fecha = !m.captured(1).isEmpty();
        const QString nome = m.captured(2).toLower();
        if (elementoProibido(nome)) {
            if (!fecha) {
                // Everything up to its end goes with it.
                const QRegularExpression fim(QStringLiteral("</\\s*") + nome + QStringLiteral("\\s*>"),
                                             QRegularExpression::CaseInsensitiveOption);
                // The end tag is searched from i without regard to case; without one, everything
                // to the end is dropped. The name comes from the tag pattern, letters and digits
                // only, so it is literal inside the pattern.
                const QRegularExpressionMatch f = fim.match(fragmento, i);
                i = f.hasMatch() ? f.capturedEnd(0) : n;
            }
            continue;
        }
        if (!elementoPermitido(nome))
            continue;
        // Closing tags of allowed elements are written in lower case; br, img and hr get none.
        if (fecha) {
            if (nome != u"br" && nome != u"img" && nome != u"hr")
                saida += QStringLiteral("</") + nome + QLatin1Char('>');
            continue;
        }
        QString atributos;
        QString alt;
        // Every allowed element other than img is written; img only when its src is an embedded
        // picture.
        bool figura = nome != u"img";
        auto it = atributo.globalMatch(m.captured(3));
        while (it.hasNext()) {
            const QRegularExpressionMatch a = it.next();
            const QString chave = a.captured(1).toLower();
            // Only one of groups 2 to 4 (double-quoted, single-quoted, unquoted) can match, so the
            // sum is that value; an attribute without a value gives empty text.
            const QString valor = valorDecodificado(a.captured(2) + a.captured(3) + a.captured(4));
            if (nome == u"a" && chave == u"href") {
                if (enderecoDaWeb(valor))
                    atributos += atributoHtml(chave, valor.trimmed());
            } else if (nome == u"img" && chave == u"src") {
                if (figuraEmbutida(valor)) {
                    atributos += atributoHtml(chave, valor.trimmed());
                    figura = true;
                }
            } else if (atributoPermitido(nome, chave, valor)) {
                atributos += atributoHtml(chave, valor);
                if (chave == u"alt")
                    alt = valor;
            }
        }
        // An img without an embedded src is replaced by its escaped alt text, or by nothing.
        if (!figura) {
            // A picture from elsewhere is not fetched: its description stands in.
            saida += alt.toHtmlEscaped();
            continue;
        }
        // A self-closing slash is not written back: "<br/>" becomes "<br>".
        saida += QLatin1Char('<') + nome + atributos + QLatin1Char('>');
    }
    return saida;
}

QString ColorToHtmlHex(const QColor &cor)
{
    // Example: QColor(37, 60, 101) gives "#253c65".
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
    // Each "]_" becomes a line break; the rest of textoLinha is inserted unchanged.
    corpo.replace(QStringLiteral("]_"), QStringLiteral("<br>"));
    return QStringLiteral("<HTML>") + GenerateStyledHtml(corJanela, corTexto) +
           QStringLiteral("<font face=\"verdana\" size=\"2\">") + corpo + QStringLiteral("</font></HTML>");
}

QString textoCurso(const TCurso &c, const TTextosCurso &t)
{
    // Every field is escaped as text. c.extra and t.textoFinal go through htmlSeguro, so they keep
    // the markup it allows.
    const auto s = [](const QString &v) { return v.toHtmlEscaped(); };
    return QStringLiteral("Prezado cliente ") + s(t.nomeInstalacao) + QStringLiteral(", ") +
           QStringLiteral("a ZYR preocupada com o seu conhecimento na principal ferramenta de trabalho estará "
                          "realizando cursos em sua região, confira e participe:") +
           QStringLiteral("<p>Data: ") + s(c.dataCurso) + QStringLiteral(" das ") + s(c.horaInicio) +
           QStringLiteral(" às ") + s(c.horaFim) + QStringLiteral("<p>Curso: ") + s(c.nome) +
           QStringLiteral("<p>Cidade: ") + s(c.cidade) + QStringLiteral(" - ") + s(c.cidadeComplemento) +
           QStringLiteral("<p>Local: ") + s(c.local) + QStringLiteral("<p><p>") + htmlSeguro(c.extra) + htmlSeguro(t.textoFinal) +
           QStringLiteral("<p>Informações: ") + s(t.telefone) + QStringLiteral(" - setor ZYR Treinamentos");
}
