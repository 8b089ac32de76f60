/*
 * Checks the attention dialog's JSON parameter object and works out where its buttons go. The text
 * overload parses the JSON and passes the object to the value overload. The value overload fills a
 * TParametrosAtencao from Caption, Linhas and either a button row or the login flag. It stops at
 * the first problem and returns a result that holds only Erro. PosicoesBotoes and LarguraBotao are
 * plain arithmetic that the dialog uses to size its buttons and place them in centred rows.
 */
#include "parametrosatencao.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>

namespace ParametrosAtencao {

namespace {
// Only Erro is set, so ok() is false and every other field keeps its default.
TParametrosAtencao falha(const char *mensagem)
{
    TParametrosAtencao p;
    p.Erro = QString::fromUtf8(mensagem);
    return p;
}

// Every element a string, or nothing.
std::optional<QStringList> textos(const QJsonArray &lista)
{
    QStringList out;
    out.reserve(lista.size());
    // An empty array gives an empty list, not nullopt; one non-string element anywhere rejects the
    // whole array.
    for (const QJsonValue &v : lista) {
        if (!v.isString())
            return std::nullopt;
        out << v.toString();
    }
    return out;
}
} // namespace

TParametrosAtencao Analisa(const QJsonValue &valor)
{
    if (!valor.isObject())
        return falha(ErroNaoObjeto);
    const QJsonObject obj = valor.toObject();
    TParametrosAtencao p;
    // A Caption that is missing or not a string leaves Caption unset; it is not an error.
    if (const QJsonValue c = obj.value(u"Caption"); c.isString())
        p.Caption = c.toString();
    // Linhas that is absent or not an array is ignored; only an array holding a non-string fails.
    if (const QJsonValue l = obj.value(u"Linhas"); l.isArray()) {
        const auto linhas = textos(l.toArray());
        if (!linhas)
            return falha(ErroTipoLinha);
        p.Linhas = *linhas;
    }
    // Only a JSON true switches a part on.
    if (obj.value(u"OptBotoes") == QJsonValue(true)) {
        if (const QJsonValue b = obj.value(u"Botoes"); b.isArray()) {
            const QJsonArray botoes = b.toArray();
            const QJsonValue n = obj.value(u"BotoesNomes");
            // The names are checked before the captions: Botoes with 3 entries and BotoesNomes
            // with 2 fails with ErroNomesBotoes whatever the captions hold.
            if (!n.isArray() || n.toArray().size() != botoes.size())
                return falha(ErroNomesBotoes);
            const auto legendas = textos(botoes);
            if (!legendas)
                return falha(ErroTipoBotao);
            const auto nomes = textos(n.toArray());
            if (!nomes)
                return falha(ErroNomesBotoes);
            // The count is checked after the types, so 61 string captions with 61 names get this
            // message with 61 and 60 filled in.
            if (botoes.size() > MaxBotoes) {
                TParametrosAtencao erro;
                erro.Erro = QStringLiteral("TfrProcessoAtencao.FormShow.internalPaintButtons: %1 botões informados, "
                                           "o máximo é %2!")
                                .arg(botoes.size())
                                .arg(MaxBotoes);
                return erro;
            }
            p.Botoes = true;
            p.Legendas = *legendas;
            p.Nomes = *nomes;
        }
    } else if (obj.value(u"OptLogin") == QJsonValue(true)) {
        p.Login = true;
    }
    return p;
}

TParametrosAtencao Analisa(QByteArrayView texto)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toByteArray(), &erro);
    // A syntax error and a valid document that is not an object, such as an array, give the same
    // ErroNaoObjeto.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return falha(ErroNaoObjeto);
    return Analisa(QJsonValue(doc.object()));
}

int LarguraBotao(int larguraTexto)
{
    // Example: text 29 gives 50 and text 30 gives 60, so widths jump from 50 to 60 at the
    // threshold.
    return larguraTexto < 30 ? 50 : larguraTexto + 30;
}

QList<TPosicaoBotao> PosicoesBotoes(int larguraCliente, const QList<int> &larguras)
{
    QList<TPosicaoBotao> out;
    const int n = int(larguras.size());
    if (n == 0)
        return out;
    // Client width less 20 pixels each side, kept at least 1 so the slot divisions below stay
    // positive for a tiny client.
    const int A = std::max(larguraCliente - 40, 1);
    const int maior = *std::max_element(larguras.cbegin(), larguras.cend());
    // As many per row as keep every button inside its slot; all of them when they fit.
    int porLinha = n;
    // Example: A=400 with four 120-wide buttons: 400/4=100<120, so 3 per row, since 133.3≥120.
    // That gives rows of 3 and 1. A row never drops below one button, even when the widest is
    // wider than A.
    while (porLinha > 1 && double(A) / porLinha < maior)
        --porLinha;
    for (int i = 0; i < n; ++i) {
        const int linha = i / porLinha;
        const int inicio = linha * porLinha;
        // The last row can be shorter; its buttons share m slots across the full width, not
        // porLinha slots.
        const int m = std::min(porLinha, n - inicio); // buttons on this row
        const int q = i - inicio + 1;
        const double slot = double(A) / m;
        // Example continued: i=1 has slot 133.33, so 133+66-60+20=159. i=3 is alone on row 1 with
        // slot 400, so 0+200-60+20=160.
        const int left = int(slot * (q - 1)) + int(slot / 2) - larguras[i] / 2 + 20;
        out.append({left, linha});
    }
    return out;
}

} // namespace ParametrosAtencao
