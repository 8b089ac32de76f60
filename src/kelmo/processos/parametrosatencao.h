#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The attention dialog's parameter object, read and checked before any control is built, so
// that a malformed object builds nothing and runs none of the caller's code.
struct TParametrosAtencao
{
    std::optional<QString> Caption;
    QStringList Linhas;
    bool Botoes = false; // "OptBotoes" true with a "Botoes" array
    QStringList Legendas;
    QStringList Nomes;
    bool Login = false; // "OptLogin" true and no button row
    QString Erro;       // the reason the dialog stops; empty when the object is sound

    bool ok() const { return Erro.isEmpty(); }
};

namespace ParametrosAtencao {
// More buttons than this is a caller's mistake, not a dialog.
inline constexpr int MaxBotoes = 60;

inline constexpr char ErroNaoObjeto[] = "TfrProcessoAtencao.setListaObj: não é um objeto JSON!";
inline constexpr char ErroSemParametros[] =
    "TfrProcessoAtencao.FormShow: parâmetros não informados na criação da tela!";
inline constexpr char ErroTipoLinha[] = "Tipo de linha informado não é um JSONString!";
inline constexpr char ErroTipoBotao[] = "Tipo de botão informado não é um JSONString!";
inline constexpr char ErroNomesBotoes[] =
    "TfrProcessoAtencao.FormShow.internalPaintButtons: nomes de botões não informados!";

TParametrosAtencao Analisa(const QJsonValue &valor);
// The same from JSON text (what a fuzzer or a file hands over).
TParametrosAtencao Analisa(QByteArrayView texto);

// Left edges of a row of buttons centred each in one of n equal slots of the client width less
// 20 pixels each side. Buttons that do not fit their slots go on further rows of as many as fit;
// the result holds (left, row) per button.
struct TPosicaoBotao
{
    int Left = 0;
    int Linha = 0;
};
QList<TPosicaoBotao> PosicoesBotoes(int larguraCliente, const QList<int> &larguras);
// The width of a button for its caption's text width.
int LarguraBotao(int larguraTexto);
} // namespace ParametrosAtencao
