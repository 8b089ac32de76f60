/*
 * Builds a multipart MIME mail in memory and writes it to a folder. Texto assembles the headers, a
 * base64 plain-text body and base64 attachments, passing the subject, body and textual attachments
 * through TMascaraDados first. SalvaNaPasta writes that text under a temporary name and renames it
 * into place.
 */
#include "mensagememail.h"

#include "acessoexclusivo.h"
#include "kelmoclock.h"
#include "mascara.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <QUuid>

namespace {
bool soAscii(const QString &s)
{
    // Accepts printable ASCII plus tab; any other control character or non-ASCII code forces
    // encoding.
    for (const QChar c : s)
        if (c.unicode() > 126 || (c.unicode() < 32 && c != QLatin1Char('\t')))
            return false;
    return true;
}

// RFC 2047 encoded words, short enough for the 78-column advice.
QByteArray cabecalhoTexto(const QString &s)
{
    if (soAscii(s))
        return s.toLatin1();
    QByteArray out;
    const QByteArray utf8 = s.toUtf8();
    int i = 0;
    while (i < utf8.size()) {
        // 45 bytes become 60 base64 characters, plus 12 for the wrapper and one folding space,
        // which stays under 78 columns.
        int n = qMin<int>(45, utf8.size() - i);
        // Never split a UTF-8 sequence between two words.
        while (i + n < utf8.size() && (uchar(utf8.at(i + n)) & 0xC0) == 0x80)
            --n;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
        i += n;
    }
    return out;
}

QByteArray base64Linhas(const QByteArray &dados)
{
    const QByteArray b = dados.toBase64();
    QByteArray out;
    // MIME limits encoded lines to 76 characters.
    for (int i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray nomeArquivo(const QString &nome)
{
    if (soAscii(nome) && !nome.contains(QLatin1Char('"')))
        return "filename=\"" + nome.toLatin1() + '"';
    // Names that are non-ASCII or contain a quote use the RFC 2231 form, percent-encoded UTF-8.
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(nome);
}

QByteArray dataRfc5322(const QDateTime &d)
{
    const QLocale c = QLocale::c();
    // The offset is in minutes, e.g. -10800 s gives -180, written as -0300. The C locale keeps day
    // and month names in English.
    const int offset = d.offsetFromUtc() / 60;
    return (c.toString(d, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) +
            QStringLiteral("%1%2%3")
                .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0')))
        .toLatin1();
}
} // namespace

void TMensagemEmail::AnexaArquivo(const QString &caminho, const QByteArray &tipo)
{
    QFile f(caminho);
    if (f.open(QIODevice::ReadOnly))
        Anexos.append({QFileInfo(caminho).fileName(), f.readAll(), tipo});
}

void TMensagemEmail::AnexaTexto(const QString &nome, const QByteArray &conteudoUtf8, const QByteArray &tipo)
{
    Anexos.append({nome, conteudoUtf8, tipo});
}

QByteArray TMensagemEmail::Texto() const
{
    const QDateTime quando = Data.isValid() ? Data : TKelmoClock::now();
    // A fresh boundary and Message-ID are made on each call, so two calls give different bytes.
    const QByteArray fronteira = "=_kelmo_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray m;
    m += "From: " + cabecalhoTexto(De) + "\r\n";
    m += "To: " + cabecalhoTexto(Para) + "\r\n";
    m += "Subject: " + cabecalhoTexto(TMascaraDados::Mascara(Assunto)) + "\r\n";
    m += "Date: " + dataRfc5322(quando) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::Id128).toLatin1() + "@kelmo.monitoramento>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Linhas(TMascaraDados::Mascara(Corpo.join(QStringLiteral("\r\n"))).toUtf8());
    for (const Anexo &a : Anexos) {
        // Only text and JSON attachments are decoded as UTF-8 and masked; others go out byte for
        // byte.
        const bool texto = a.tipo.startsWith("text/") || a.tipo == "application/json";
        const QByteArray conteudo =
            texto ? TMascaraDados::Mascara(QString::fromUtf8(a.conteudo)).toUtf8() : a.conteudo;
        m += "--" + fronteira + "\r\n";
        m += "Content-Type: " + a.tipo + (texto ? "; charset=UTF-8" : "") + "\r\n";
        m += "Content-Disposition: attachment; " + nomeArquivo(a.nome) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        m += base64Linhas(conteudo);
    }
    m += "--" + fronteira + "--\r\n";
    return m;
}

QString TMensagemEmail::SalvaNaPasta(const QString &pasta, const QString &extensao) const
{
    QDir dir(pasta);
    if (!dir.exists() && !QDir().mkpath(pasta))
        return {};
    const QString nome = TAcessoExclusivo::fNomeArqTemp_Exclusivo(extensao);
    // The leading dot and the .parcial suffix keep the half-written file apart from finished ones
    // until the rename.
    const QString parcial = dir.filePath(QStringLiteral(".") + nome + QStringLiteral(".parcial"));
    const QString final = dir.filePath(nome);
    {
        QFile f(parcial);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        const QByteArray dados = Texto();
        if (f.write(dados) != dados.size() || !f.flush()) {
            f.close();
            QFile::remove(parcial);
            return {};
        }
    }
    // QFile::rename does not overwrite, so an existing target also ends in failure, and the
    // partial file is removed.
    if (!QFile::rename(parcial, final)) {
        QFile::remove(parcial);
        return {};
    }
    return final;
}
