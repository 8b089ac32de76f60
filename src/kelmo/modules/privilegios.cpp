#include "privilegios.h"

#include <algorithm>

void TListaPrivilegios::Carrega(const QStringList &privilegios)
{
    m_existe = true;
    m_maiusculas.clear();
    m_semPrefixo.clear();
    m_maiusculas.reserve(privilegios.size());
    m_semPrefixo.reserve(privilegios.size());
    for (const QString &p : privilegios) {
        QString maiuscula = p.toUpper();
        m_semPrefixo.push_back(maiuscula.mid(2));
        m_maiusculas.push_back(std::move(maiuscula));
    }
    std::sort(m_maiusculas.begin(), m_maiusculas.end());
    std::sort(m_semPrefixo.begin(), m_semPrefixo.end());
}

QStringList TListaPrivilegios::Lista() const
{
    return QStringList(m_maiusculas.begin(), m_maiusculas.end());
}

bool TListaPrivilegios::Contem(const QString &nome) const
{
    return std::binary_search(m_maiusculas.begin(), m_maiusculas.end(), nome.toUpper());
}

bool TListaPrivilegios::comecaCom(const std::vector<QString> &ordenada, const QString &prefixo)
{
    // Every string with this prefix sorts at or right after the prefix itself.
    const auto it = std::lower_bound(ordenada.begin(), ordenada.end(), prefixo);
    return it != ordenada.end() && it->startsWith(prefixo);
}

bool TListaPrivilegios::CasaChave(const QString &chaveMaiuscula) const
{
    return comecaCom(m_maiusculas, chaveMaiuscula) || comecaCom(m_semPrefixo, chaveMaiuscula);
}

QString TListaPrivilegios::ChavePrivilegio(const QString &nomeItem)
{
    const qsizetype sublinhado = nomeItem.indexOf(QLatin1Char('_'));
    return sublinhado >= 2 ? nomeItem.mid(2, sublinhado - 1) : QString();
}
