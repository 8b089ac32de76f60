#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The logged-in user's privilege strings, kept sorted so that every question the menus ask
// is a binary search: a module switch asks once per menu entry.
class TListaPrivilegios
{
public:
    void Carrega(const QStringList &privilegios);
    bool Existe() const { return m_existe; }
    bool Vazia() const { return m_maiusculas.empty(); }
    // The strings sorted ignoring case.
    QStringList Lista() const;

    // A string equals the name ignoring case.
    bool Contem(const QString &nome) const;
    // A string starts with the key (upper case), or does so once its first two characters are
    // dropped (a module prefix before the key).
    bool CasaChave(const QString &chaveMaiuscula) const;

    // From the third character of an entry's name up to and including the first "_"
    // ("frConfigSistemas_" gives "ConfigSistemas_"); empty when the name has no "_" from there.
    static QString ChavePrivilegio(const QString &nomeItem);

private:
    static bool comecaCom(const std::vector<QString> &ordenada, const QString &prefixo);

    bool m_existe = false;
    std::vector<QString> m_maiusculas;
    std::vector<QString> m_semPrefixo;
};
