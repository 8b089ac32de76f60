#include "arquivoini.h"

#include <QFile>
#include <QSaveFile>

TArquivoIni::TArquivoIni(QString caminho) : m_caminho(std::move(caminho))
{
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    m_existia = true;
    Secao *atual = nullptr;
    // A few kilobytes at most; anything past that is not an INI file of ours.
    const QByteArray dados = f.read(256 * 1024);
    for (const QByteArray &bruta : dados.split('\n')) {
        const QString linha = QString::fromUtf8(bruta).trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            const QString nome = linha.mid(1, linha.size() - 2).trimmed();
            atual = secao(nome);
            if (!atual) {
                m_secoes.append({nome, {}});
                atual = &m_secoes.last();
            }
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        if (!atual || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        bool trocou = false;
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

TArquivoIni::Secao *TArquivoIni::secao(const QString &nome)
{
    for (Secao &s : m_secoes)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const TArquivoIni::Secao *TArquivoIni::secao(const QString &nome) const
{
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
    if (!temChave(nome, chave))
        return padrao;
    const QString v = valor(nome, chave);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n != 0;
    return v.compare(u"true", Qt::CaseInsensitive) == 0;
}

void TArquivoIni::escreve(const QString &nome, const QString &chave, const QString &valor)
{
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
        if (!texto.isEmpty())
            texto += "\r\n";
        texto += '[' + s.nome.toUtf8() + "]\r\n";
        for (const auto &par : s.chaves)
            texto += par.first.toUtf8() + '=' + par.second.toUtf8() + "\r\n";
    }
    QSaveFile f(m_caminho);
    return f.open(QIODevice::WriteOnly) && f.write(texto) == texto.size() && f.commit();
}
