#include "detoursweb.h"

#include <QNetworkProxy>

std::function<void(const QString &texto)> _GravaLogErro;

void DetoursWEBInicia(int /*codigoCliente*/, const QString & /*versao*/, const TProxy &proxy)
{
    if (!proxy.UsaProxy) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        return;
    }
    if (proxy.Host.trimmed().isEmpty() || proxy.Porta <= 0 || proxy.Porta > 65535) {
        // A broken row must not cut the office off the web: go out directly and say why.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        if (_GravaLogErro)
            _GravaLogErro(QStringLiteral("Proxy do escritório ignorado (TPROXY): host \"%1\", porta %2")
                              .arg(proxy.Host.trimmed())
                              .arg(proxy.Porta));
        return;
    }
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, proxy.Host.trimmed(), quint16(proxy.Porta), proxy.Usuario, proxy.Senha));
}
