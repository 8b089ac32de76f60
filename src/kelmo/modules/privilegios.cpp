/*
 * Indexes the user's privilege strings into two upper-case hash sets, so each menu question is a
 * single lookup. Carrega rebuilds the whole index, while Contem and CasaChave only read it.
 */
#include "privilegios.h"

namespace {
// The text up to and including the first "_", or nothing.
QString ateSublinhado(const QString &texto)
{
    const qsizetype sublinhado = texto.indexOf(QLatin1Char('_'));
    return sublinhado < 0 ? QString() : texto.left(sublinhado + 1);
}
} // namespace

void TListaPrivilegios::Carrega(const QStringList &privilegios)
{
    m_existe = true;
    m_lista = privilegios;
    // Sorting happens after the copy and affects only Lista; the hash sets are unordered.
    m_lista.sort(Qt::CaseInsensitive);
    // Both sets are cleared so that a second Carrega replaces the strings rather than adding to
    // them.
    m_maiusculas.clear();
    m_ateSublinhado.clear();
    m_maiusculas.reserve(privilegios.size());
    for (const QString &p : privilegios) {
        const QString maiuscula = p.toUpper();
        // Each string adds its text up to the first "_", and the same for its text past the first
        // two characters. For "XXABC_1" that gives "XXABC_" and "ABC_".
        for (const QString &prefixo : {ateSublinhado(maiuscula), ateSublinhado(maiuscula.mid(2))})
            if (!prefixo.isEmpty())
                m_ateSublinhado.insert(prefixo);
        m_maiusculas.insert(maiuscula);
    }
}

bool TListaPrivilegios::Contem(const QString &nome) const
{
    return m_maiusculas.contains(nome.toUpper());
}

bool TListaPrivilegios::CasaChave(const QString &chaveMaiuscula) const
{
    if (chaveMaiuscula.isEmpty())
        return !m_maiusculas.isEmpty(); // every string starts with the empty key
    return m_ateSublinhado.contains(chaveMaiuscula);
}

QString TListaPrivilegios::ChavePrivilegio(const QString &nomeItem)
{
    const qsizetype sublinhado = nomeItem.indexOf(QLatin1Char('_'));
    // For "frConfigSistemas_x" the "_" sits at 16, and mid(2, 15) gives "ConfigSistemas_". A "_"
    // at index 0 or 1, or none at all, gives empty.
    return sublinhado >= 2 ? nomeItem.mid(2, sublinhado - 1) : QString();
}
