/*
 * Masks CPF and CNPJ numbers and credential values in free text. Document numbers are found by
 * pattern, reduced to digits and replaced only when their check digits hold. Secrets are replaced
 * by regex substitution that keeps the key.
 */
#include "mascara.h"

#include <QRegularExpression>

namespace {
QString soDigitos(const QString &texto)
{
    QString d;
    for (const QChar c : texto)
        if (c.isDigit())
            d += c;
    return d;
}

bool todosIguais(const QString &d)
{
    // Callers check the length first, so the string is never empty here. A run of one repeated
    // digit passes the checksum, so it is rejected separately.
    return d.count(d.at(0)) == d.size();
}

int digitoVerificador(const QString &d, int ate, const QList<int> &pesos)
{
    int soma = 0;
    for (int i = 0; i < ate; ++i)
        soma += d.at(i).digitValue() * pesos.at(i);
    const int resto = soma % 11;
    // Modulo-11 rule: a sum of 162 leaves 8, giving digit 3, and a remainder of 0 or 1 gives 0.
    return resto < 2 ? 0 : 11 - resto;
}

QString substitui(const QString &texto, const QRegularExpression &re, bool (*valido)(const QString &),
                  const QString &oculto)
{
    QString out;
    qsizetype desde = 0;
    auto it = re.globalMatch(texto);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A match with wrong check digits is skipped without moving desde, so its text is copied
        // unchanged along with the next gap.
        if (!valido(soDigitos(m.captured(0))))
            continue;
        out += texto.mid(desde, m.capturedStart(0) - desde) + oculto;
        desde = m.capturedEnd(0);
    }
    return out + texto.mid(desde);
}
} // namespace

bool TMascaraDados::CpfValido(const QString &d)
{
    if (d.size() != 11 || todosIguais(d))
        return false;
    return digitoVerificador(d, 9, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d.at(9).digitValue() &&
           digitoVerificador(d, 10, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d.at(10).digitValue();
}

bool TMascaraDados::CnpjValido(const QString &d)
{
    if (d.size() != 14 || todosIguais(d))
        return false;
    return digitoVerificador(d, 12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d.at(12).digitValue() &&
           digitoVerificador(d, 13, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d.at(13).digitValue();
}

QString TMascaraDados::Mascara(const QString &texto)
{
    // The lookarounds reject numbers inside longer digit runs or formatted sequences, so a
    // 15-digit value is never masked as a CNPJ.
    static const QRegularExpression cnpj(QStringLiteral(R"((?<![\d.\/-])(\d{2}\.\d{3}\.\d{3}\/\d{4}-\d{2}|\d{14})(?![\d\/-]|\.\d))"));
    static const QRegularExpression cpf(QStringLiteral(R"((?<![\d.\/-])(\d{3}\.\d{3}\.\d{3}-\d{2}|\d{11})(?![\d\/-]|\.\d))"));
    // key = value, key: value, key "value", in text, JSON and URLs; the key stays, the value goes.
    static const QRegularExpression segredo(
        QStringLiteral("((?:senha|password|passwd|pwd|token|secret|segredo|api[_-]?key|client[_-]?secret|authorization|"
                       "access[_-]?token|refresh[_-]?token)[\\w-]*\"?\\s*[:=]\\s*\"?(?:bearer\\s+|basic\\s+)?)"
                       "[^\\s\"&;,}]+"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bearer(QStringLiteral(R"((\bbearer\s+)[A-Za-z0-9._~+/=-]{8,})"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression urlUsuario(QStringLiteral(R"((\b[a-z][a-z0-9+.-]*://[^\s:/@]+:)[^\s@/]+@)"),
                                               QRegularExpression::CaseInsensitiveOption);

    QString t = substitui(texto, cnpj, &CnpjValido, QLatin1String(CnpjOculto));
    t = substitui(t, cpf, &CpfValido, QLatin1String(CpfOculto));
    // \1 keeps the key and separator, e.g. senha=abc123&x=1 becomes senha=********&x=1.
    t.replace(segredo, QStringLiteral("\\1") + QLatin1String(SegredoOculto));
    t.replace(bearer, QStringLiteral("\\1") + QLatin1String(SegredoOculto));
    // Only the password part of user:password@ in a URL is replaced, and the scheme and user name
    // stay.
    t.replace(urlUsuario, QStringLiteral("\\1") + QLatin1String(SegredoOculto) + QLatin1Char('@'));
    return t;
}
