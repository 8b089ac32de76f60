/*
 * Turns the server's JSON of start-up messages into TMensagemInicio values. Invalid JSON and a top
 * level that is not an array both give an empty list.
 */
#include "mensagensinicio.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString textoJson(const QJsonObject &o, const QString &chave)
{
    const QJsonValue v = o.value(chave);
    return v.isString() ? v.toString() : QString();
}
} // namespace

QList<TMensagemInicio> LeMensagensInicio(const QString &json)
{
    QList<TMensagemInicio> lidas;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return lidas;
    for (const QJsonValue &item : doc.array()) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        TMensagemInicio m;
        m.texto = textoJson(o, QStringLiteral("informacao"));
        // An "informacao" that is missing or not a string falls back to "atencao".
        if (m.texto.isEmpty())
            m.texto = textoJson(o, QStringLiteral("atencao"));
        m.timer = textoJson(o, QStringLiteral("InformacaoTimer"));
        // Only the JSON value true sets fechar; the string "true" or the number 1 does not.
        m.fechar = o.value(QStringLiteral("fechar")) == QJsonValue(true);
        lidas.append(m);
    }
    return lidas;
}
