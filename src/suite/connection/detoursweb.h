#pragma once

#include "webgetsql.h"

#include <QString>
#include <functional>

// Where the web-traffic hook reports what it could not apply; unset: nowhere.
extern std::function<void(const QString &texto)> _GravaLogErro;

// The office's proxy (a TPROXY row in use) becomes the proxy of every request the process makes
// through the network stack; without one, traffic goes out directly. Customer code and version
// are taken as the callers give them; nothing on this platform needs them.
void DetoursWEBInicia(int codigoCliente, const QString &versao, const TProxy &proxy);
