/*
 * Reads and writes INI files whose section and key names match regardless of case. The constructor
 * decodes the whole file once into an ordered list of sections, each holding key and value pairs.
 * Lookups and escreve work only on that list. grava writes the list back as UTF-8 with CRLF
 * endings, without the comments and blank lines of the original. AcrescentaChave edits the file
 * text directly instead: it keeps the encoding, the line endings and every other line, and adds a
 * key only when it is not there yet.
 */
#include "arquivoini.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// How a file's text is kept: UTF-16 or UTF-8 (with their byte-order marks when they had one), or
// a Windows code page. The code page is read byte for byte as Latin-1 and written back the same
// way, so its bytes come back unchanged whichever page it was.
struct Codificacao
{
    enum Tipo { Utf8, Utf16, Bytes } tipo = Utf8;
    bool marca = false;
};

QString decodifica(const QByteArray &dados, Codificacao &c)
{
    // Bytes FF FE mark UTF-16 little-endian and FE FF big-endian; the two mark bytes are left out
    // of the text.
    if (dados.startsWith("\xFF\xFE") || dados.startsWith("\xFE\xFF")) {
        c = {Codificacao::Utf16, true};
        QStringDecoder d(dados.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d(dados.mid(2));
    }
    if (dados.startsWith("\xEF\xBB\xBF")) {
        c = {Codificacao::Utf8, true};
        return QString::fromUtf8(dados.mid(3));
    }
    // Strict stateless decoding: any invalid UTF-8 sequence sets hasError, and then the whole file
    // is read as Latin-1, one character per byte. Plain ASCII passes as UTF-8 without a mark.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texto = utf8(dados);
    if (!utf8.hasError()) {
        c = {Codificacao::Utf8, false};
        return texto;
    }
    c = {Codificacao::Bytes, false};
    return QString::fromLatin1(dados);
}

QByteArray codifica(const QString &texto, const Codificacao &c, bool utf16LE)
{
    switch (c.tipo) {
    case Codificacao::Utf16: {
        // The byte order comes from the caller, not from Codificacao, and the matching mark is
        // written ahead of the text.
        QStringEncoder e(utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QByteArray(utf16LE ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(e(texto));
    }
    case Codificacao::Bytes:
        // Gives back the original bytes for text read by fromLatin1, since each of its characters
        // is at most U+00FF.
        return texto.toLatin1();
    case Codificacao::Utf8:
        break;
    }
    return (c.marca ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + texto.toUtf8();
}

// "[name]" with blanks around, or nothing.
QString nomeDaSecao(const QString &linha)
{
    // For example, "  [ CONFIG ] " gives "CONFIG". "[]" gives an empty name, the same result as a
    // line that is not a heading.
    const QString t = linha.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}
} // namespace

TArquivoIni::TArquivoIni(QString caminho) : m_caminho(std::move(caminho))
{
    QFile f(m_caminho);
    // A missing or unreadable file leaves the object empty with existe() false, while escreve and
    // grava still work and write a new file.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_existia = true;
    Secao *atual = nullptr;
    Codificacao c;
    const QString texto = decodifica(f.readAll(), c);
    // Splits on '\n' only; the trim then removes a trailing '\r', so CRLF files read the same as
    // LF files.
    for (const QStringView bruta : QStringView(texto).split(QLatin1Char('\n'))) {
        const QString linha = bruta.trimmed().toString();
        // Lines starting with ';' are comments and are not stored, so grava leaves them out.
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            const QString nome = linha.mid(1, linha.size() - 2).trimmed();
            // A repeated heading reopens the earlier section instead of adding a second one, so
            // its keys merge into it.
            atual = secao(nome);
            if (!atual) {
                m_secoes.append({nome, {}});
                atual = &m_secoes.last();
            }
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Keys before any heading are skipped, and so are lines with no '=' or with '=' first (for
        // example "=x" gives igual 0).
        if (!atual || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        bool trocou = false;
        // A duplicate key keeps its first position but takes the last value read.
        for (auto &par : atual->chaves)
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0) {
                par.second = valor;
                trocou = true;
            }
        if (!trocou)
            atual->chaves.append({chave, valor});
    }
}

bool TArquivoIni::existe() const
{
    return m_existia;
}

// Returns a pointer into m_secoes, valid until the list next grows.
TArquivoIni::Secao *TArquivoIni::secao(const QString &nome)
{
    for (Secao &s : m_secoes)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TArquivoIni::Secao *TArquivoIni::secao(const QString &nome) const
{
    // The const overload reuses the non-const search and changes nothing.
    return const_cast<TArquivoIni *>(this)->secao(nome);
}

bool TArquivoIni::temSecao(const QString &nome) const
{
    return secao(nome) != nullptr;
}

bool TArquivoIni::temChave(const QString &nome, const QString &chave) const
{
    if (const Secao *s = secao(nome))
        for (const auto &par : s->chaves)
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString TArquivoIni::valor(const QString &nome, const QString &chave, const QString &padrao) const
{
    if (const Secao *s = secao(nome))
        for (const auto &par : s->chaves)
            if (par.first.compare(chave, Qt::CaseInsensitive) == 0)
                return par.second;
    return padrao;
}

bool TArquivoIni::valorBool(const QString &nome, const QString &chave, bool padrao) const
{
    // A missing key returns padrao. A key that is present goes through the parse below even when
    // its value is empty, so "DISABLED=" gives false whatever the default.
    if (!temChave(nome, chave))
        return padrao;
    const QString v = valor(nome, chave);
    bool ok = false;
    // Numbers decide by being non-zero, so "2" is true and "0" is false. Otherwise only "true", in
    // any case, is true, so "yes" is false.
    const int n = v.toInt(&ok);
    if (ok)
        return n != 0;
    return v.compare(u"true", Qt::CaseInsensitive) == 0;
}

void TArquivoIni::escreve(const QString &nome, const QString &chave, const QString &valor)
{
    // Adds the section at the end when it is missing. An existing key keeps its place and its
    // original spelling; only its value changes.
    Secao *s = secao(nome);
    if (!s) {
        m_secoes.append({nome, {}});
        s = &m_secoes.last();
    }
    for (auto &par : s->chaves)
        if (par.first.compare(chave, Qt::CaseInsensitive) == 0) {
            par.second = valor;
            return;
        }
    s->chaves.append({chave, valor});
}

bool TArquivoIni::grava() const
{
    QByteArray texto;
    for (const Secao &s : m_secoes) {
        // A blank line separates sections. The output is always UTF-8 without a mark, whatever
        // encoding the file was read in.
        if (!texto.isEmpty())
            texto += "\r\n";
        texto += '[' + s.nome.toUtf8() + "]\r\n";
        for (const auto &par : s.chaves)
            texto += par.first.toUtf8() + '=' + par.second.toUtf8() + "\r\n";
    }
    QSaveFile f(m_caminho);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place.
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && f.commit();
}

bool TArquivoIni::AcrescentaChave(const QString &caminho, const QString &nome, const QString &chave,
                                  const QString &valor)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dados = f.readAll();
    // A read error returns false before anything is written.
    if (f.error() != QFileDevice::NoError)
        return false;
    f.close();
    Codificacao c;
    QString texto = decodifica(dados, c);
    // CRLF is used when the text has any CRLF or has no line breaks at all; only a file that uses
    // bare '\n' keeps '\n'.
    const QString fim = texto.contains(QLatin1String("\r\n")) || !texto.contains(QLatin1Char('\n'))
                            ? QStringLiteral("\r\n")
                            : QStringLiteral("\n");
    const QString nova = chave + QLatin1Char('=') + valor + fim;
    // Line by line, each with its ending: the key goes right under its section's heading.
    qsizetype inicio = 0, aposCabecalho = -1;
    bool naSecao = false;
    while (inicio < texto.size()) {
        qsizetype quebra = texto.indexOf(QLatin1Char('\n'), inicio);
        const qsizetype proxima = quebra < 0 ? texto.size() : quebra + 1;
        const QString linha = texto.mid(inicio, proxima - inicio);
        const QString secao = nomeDaSecao(linha);
        if (!secao.isEmpty()) {
            naSecao = secao.compare(nome, Qt::CaseInsensitive) == 0;
            // Only the first heading of the section is kept as the insertion point, but the key
            // check below covers every block with that name.
            if (naSecao && aposCabecalho < 0)
                aposCabecalho = proxima;
        } else if (naSecao) {
            const qsizetype igual = linha.indexOf(QLatin1Char('='));
            // A key found in any block of the section makes the call succeed without writing
            // anything, and its value is not changed.
            if (igual > 0 && linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
                return true;
        }
        inicio = proxima;
    }
    const auto terminaLinha = [&fim](QString &t) {
        if (!t.isEmpty() && !t.endsWith(QLatin1Char('\n')))
            t += fim;
    };
    if (aposCabecalho >= 0) {
        // A heading on the last line, without its line ending, gets one first.
        if (aposCabecalho == texto.size()) {
            terminaLinha(texto);
            aposCabecalho = texto.size();
        }
        texto.insert(aposCabecalho, nova);
    } else {
        // Without the section, the last line is closed and a new heading with the key is appended
        // at the end.
        terminaLinha(texto);
        texto += QLatin1Char('[') + nome + QLatin1Char(']') + fim + nova;
    }
    // UTF-16 is written big-endian only when the file began with FE FF. Every other case passes
    // little-endian, which matters only for UTF-16.
    const QByteArray saida = codifica(texto, c, !dados.startsWith("\xFE\xFF"));
    QSaveFile gravado(caminho);
    return gravado.open(QIODevice::WriteOnly) && gravado.write(saida) == saida.size() && gravado.commit();
}
