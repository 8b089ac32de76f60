// The web view of the toasts on Qt WebEngine, loaded at run time so that the shell does not need it.
#include "visaoweb.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

namespace {
const QString kPrefixo = QStringLiteral("kelmo-msg:");

class TPagina : public QWebEnginePage
{
public:
    TPagina(QObject *pai, TVisaoWeb *visao) : QWebEnginePage(pai), m_visao(visao)
    {
        // The host's message channel, the same call the pages were written for.
        QWebEngineScript ponte;
        ponte.setName(QStringLiteral("kelmo-ponte"));
        ponte.setInjectionPoint(QWebEngineScript::DocumentCreation);
        ponte.setWorldId(QWebEngineScript::MainWorld);
        ponte.setSourceCode(QStringLiteral("window.chrome = window.chrome || {};"
                                           "window.chrome.webview = { postMessage: function (m) {"
                                           " console.log('%1' + m); } };")
                                .arg(kPrefixo));
        scripts().insert(ponte);
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override
    {
        if (message.startsWith(kPrefixo) && m_visao->aoReceberMensagem)
            m_visao->aoReceberMensagem(message.mid(kPrefixo.size()));
    }
    QWebEnginePage *createWindow(WebWindowType) override
    {
        // The new window's address arrives with its first navigation; the default browser opens it.
        auto *nova = new QWebEnginePage(this);
        connect(nova, &QWebEnginePage::urlChanged, this, [this, nova](const QUrl &url) {
            if (url.isEmpty())
                return;
            if (m_visao->aoPedirNovaJanela)
                m_visao->aoPedirNovaJanela(url);
            else if (url.scheme() == u"http" || url.scheme() == u"https")
                QDesktopServices::openUrl(url);
            nova->deleteLater();
        });
        return nova;
    }

private:
    TVisaoWeb *m_visao;
};

class TVisaoWebEngine : public TVisaoWeb
{
public:
    explicit TVisaoWebEngine(QWidget *pai) : m_view(new QWebEngineView(pai))
    {
        m_view->setObjectName(QStringLiteral("WVBrowser1"));
        m_view->setPage(new TPagina(m_view, this));
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        if (pai) {
            auto *layout = new QVBoxLayout(pai);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(m_view);
        }
        QObject::connect(m_view->page(), &QWebEnginePage::loadingChanged, m_view,
                         [this](const QWebEngineLoadingInfo &info) {
                             // A server's error page (a proxy refusing, a page gone) is no content either.
                             const bool erroHttp =
                                 info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                                 info.errorCode() >= 400;
                             if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && erroHttp) {
                                 if (aoTerminarSemSucesso)
                                     aoTerminarSemSucesso(false);
                             } else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
                                 if (aoCarregarConteudo)
                                     aoCarregarConteudo();
                             } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus ||
                                        info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
                                 // net::ERR_ABORTED: a newer navigation replaced this one.
                                 const bool abortada = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus ||
                                                       info.errorCode() == -3;
                                 if (aoTerminarSemSucesso)
                                     aoTerminarSemSucesso(abortada);
                             }
                         });
    }
    // The view goes first: its last signals must not reach a half-destroyed wrapper.
    ~TVisaoWebEngine() override { delete m_view; }

    QWidget *widget() override { return m_view; }
    void carregaHtml(const QString &html) override { m_view->setHtml(html, QUrl(QStringLiteral("https://localhost/"))); }
    void navega(const QUrl &endereco) override { m_view->load(endereco); }
    void executaScript(const QString &script) override { m_view->page()->runJavaScript(script); }

private:
    QWebEngineView *m_view;
};
} // namespace

extern "C" Q_DECL_EXPORT TVisaoWeb *KelmoCriaVisaoWeb(QWidget *pai)
{
    // Without the shared contexts the engine crashes on its first page; the caller shows text.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        return nullptr;
    return new TVisaoWebEngine(pai);
}
