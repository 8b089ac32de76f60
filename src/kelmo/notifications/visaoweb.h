#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// The toast's web view, kept behind this small interface so that the shell runs (with the text body)
// where the web engine is not installed. Pages post messages to the host with
// window.chrome.webview.postMessage(text).
class TVisaoWeb
{
public:
    virtual ~TVisaoWeb() = default;
    virtual QWidget *widget() = 0;
    virtual void carregaHtml(const QString &html) = 0;
    virtual void navega(const QUrl &endereco) = 0;
    virtual void executaScript(const QString &script) = 0;

    std::function<void()> aoCarregarConteudo;
    // abortada: the navigation was cut short (a new one replaced it), not a failure of the page.
    std::function<void(bool abortada)> aoTerminarSemSucesso;
    std::function<void(const QString &mensagem)> aoReceberMensagem;
    std::function<void(const QUrl &endereco)> aoPedirNovaJanela;
};

// Why the web engine's sandbox cannot run in a process of that user (empty when it can): root, or
// no user namespaces for the sandbox to build on, or switched off from outside.
QString MotivoSemSandboxWeb(bool root, bool namespacesDeUsuario, bool desligadoPorFora);

// Creates the web view inside pai from the program folder's "libkelmo_visaoweb.so"; nullptr when the
// library or the engine is missing or fails to start (the caller shows its text body).
TVisaoWeb *CriaVisaoWeb(QWidget *pai, QString *erro = nullptr);

// The entry point the library exports.
using TFabricaVisaoWeb = TVisaoWeb *(*)(QWidget *pai);
