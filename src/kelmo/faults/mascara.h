#pragma once

#include <QString>

// What a monitoring record or mail may not carry: CPF and CNPJ numbers (formatted or bare, only
// when their check digits are right, so other numbers stay) and the values of anything that looks
// like a password or token.
class TMascaraDados
{
public:
    static QString Mascara(const QString &texto);

    static bool CpfValido(const QString &digitos);
    static bool CnpjValido(const QString &digitos);

    static constexpr const char *CpfOculto = "[CPF omitido]";
    static constexpr const char *CnpjOculto = "[CNPJ omitido]";
    static constexpr const char *SegredoOculto = "********";
};
