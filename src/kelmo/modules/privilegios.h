#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The logged-in user's privilege strings, indexed so that every question the menus ask costs one
// hash lookup: a module switch asks once per menu entry.
class TListaPrivilegios
{
public:
    void Carrega(const QStringList &privilegios);
    bool Existe() const { return m_existe; }
    bool Vazia() const { return m_lista.isEmpty(); }
    // The strings sorted ignoring case.
    QStringList Lista() const { return m_lista; }

    // A string equals the name ignoring case.
    bool Contem(const QString &nome) const;
    // A string starts with the key (upper case, as ChavePrivilegio gives it), or does so once its
    // first two characters are dropped (a module prefix before the key).
    bool CasaChave(const QString &chaveMaiuscula) const;

    // From the third character of an entry's name up to and including the first "_"
    // ("frConfigSistemas_" gives "ConfigSistemas_"); empty when the name has no "_" from there.
    static QString ChavePrivilegio(const QString &nomeItem);

private:
    bool m_existe = false;
    QStringList m_lista;
    QSet<QString> m_maiusculas;
    // A key ends with its only "_", so a string starts with it exactly when the string's text up
    // to its own first "_" is the key: those texts, of the strings and of the strings less two.
    QSet<QString> m_ateSublinhado;
};
