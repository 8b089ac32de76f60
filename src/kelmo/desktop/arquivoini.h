#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The INI files the shell keeps beside itself ("WALLPAPER.INI", "wallpaper.log"), read and
// written as Windows wrote them: sections and keys as given (spaces included), compared without
// case, order kept. Saving goes through a temporary file renamed over the target, so a crash
// never leaves half a file.
class TArquivoIni
{
public:
    explicit TArquivoIni(QString caminho);

    bool existe() const;
    bool temSecao(const QString &secao) const;
    bool temChave(const QString &secao, const QString &chave) const;
    QString valor(const QString &secao, const QString &chave, const QString &padrao = QString()) const;
    // As a Boolean: a non-zero integer or "true".
    bool valorBool(const QString &secao, const QString &chave, bool padrao) const;
    void escreve(const QString &secao, const QString &chave, const QString &valor);
    void escreve(const QString &secao, const QString &chave, int valor) { escreve(secao, chave, QString::number(valor)); }
    // False (and the file untouched) when it cannot be written.
    bool grava() const;

    // Adds the key, when the section lacks it, to a file kept by hand: every other line
    // (comments, blank lines, order), the line endings and the encoding stay as they are. A
    // section that is missing goes at the end. False, and the file untouched, when it cannot be
    // read or written.
    static bool AcrescentaChave(const QString &caminho, const QString &secao, const QString &chave,
                                const QString &valor);

private:
    struct Secao
    {
        QString nome;
        QList<QPair<QString, QString>> chaves;
    };
    Secao *secao(const QString &nome);
    const Secao *secao(const QString &nome) const;

    QString m_caminho;
    bool m_existia = false;
    QList<Secao> m_secoes;
};
