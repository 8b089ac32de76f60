/*
 * Turns a raised object into a TExcecaoInfo, either from the raw pointer and type given at the
 * throw or from a caught exception_ptr. The class, message and HTTP-reply questions are then
 * answered from that record.
 */
#include "excecaoinfo.h"

#include "dsconnection.h"
#include "exception.h"
#include "mensagens.h"
#include "throwhook.h"

#include <cstdlib>
#include <cxxabi.h>

namespace {
void preenche(TExcecaoInfo &info, const std::exception *e)
{
    info.objeto = e;
    // Suite exceptions supply their own class name and message, while any other std::exception
    // gets the demangled type name and what().
    if (const auto *k = dynamic_cast<const Exception *>(e)) {
        info.classe = k->ClassName();
        info.mensagem = k->Message();
    } else {
        info.classe = TExcecaoInfo::nomeDoTipo(info.tipo);
        if (e)
            info.mensagem = QString::fromUtf8(e->what());
    }
}
} // namespace

QString TExcecaoInfo::nomeDoTipo(const std::type_info *tipo)
{
    if (!tipo)
        return QStringLiteral("?");
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. When demangling fails, the mangled
    // name is kept.
    char *nome = abi::__cxa_demangle(tipo->name(), nullptr, nullptr, &status);
    const QString texto = QString::fromLatin1(status == 0 && nome ? nome : tipo->name());
    std::free(nome);
    return texto;
}

TExcecaoInfo TExcecaoInfo::doObjeto(void *objeto, const std::type_info *tipo)
{
    TExcecaoInfo info;
    info.tipo = tipo;
    // When kelmoThrownAs yields null, objeto stays null and only the type name is filled, with no
    // message.
    preenche(info, kelmoThrownAs<std::exception>(objeto, tipo));
    return info;
}

TExcecaoInfo TExcecaoInfo::doPonteiro(const std::exception_ptr &erro)
{
    TExcecaoInfo info;
    info.guardado = erro;
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception &e) {
        info.tipo = &typeid(e);
        preenche(info, &e);
    } catch (...) {
        // For a throw of a non-std type, only the runtime's record of the current exception type
        // can name it.
        info.tipo = abi::__cxa_current_exception_type();
        info.classe = nomeDoTipo(info.tipo);
    }
    return info;
}

QString TExcecaoInfo::classeEMensagem() const
{
    return objeto ? TExcetionHelper::getClassAndMessage(*objeto) : classe + QStringLiteral(": ") + mensagem;
}

QString TExcecaoInfo::retornoDaRequisicao() const
{
    const auto *http = como<EIdHTTPProtocolException>();
    if (!http)
        return {};
    return QStringLiteral("\r\n\r\nRetorno da requisição: \r\n") + http->ErrorMessage() + QStringLiteral("\r\n") + mensagem;
}
