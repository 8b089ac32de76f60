#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// An e-mail message saved as an RFC 5322 / MIME file for the monitoring sender to deliver.
// Every text it carries (subject, body, text attachments) is masked before it is written.
class TMensagemEmail
{
public:
    QString De;
    QString Para;
    QString Assunto;
    QStringList Corpo; // lines
    QDateTime Data;    // invalid: the clock's now

    struct Anexo
    {
        QString nome;
        QByteArray conteudo;
        QByteArray tipo; // MIME type; text/* attachments are masked
    };
    QList<Anexo> Anexos;

    void AnexaArquivo(const QString &caminho, const QByteArray &tipo);
    void AnexaTexto(const QString &nome, const QByteArray &conteudoUtf8, const QByteArray &tipo);

    QByteArray Texto() const;

    // Writes the message into the folder under a name no other process gets, with the extension
    // given: first under a hidden partial name, renamed when complete, so the sender never picks
    // up half a message. Returns the file's path, or empty when it could not be written.
    QString SalvaNaPasta(const QString &pasta, const QString &extensao) const;
};
