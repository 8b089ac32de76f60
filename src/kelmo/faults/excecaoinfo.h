#pragma once

#include <QString>
#include <exception>
#include <typeinfo>

// One exception as the fault handling sees it: its class name, its message and the object, for
// the checks by class. Built on the raising thread from the thrown object, or later from a caught one.
struct TExcecaoInfo
{
    std::exception_ptr guardado;             // keeps a caught object alive
    const std::exception *objeto = nullptr;  // nullptr for a throw of another type
    const std::type_info *tipo = nullptr;    // the exact class
    QString classe;
    QString mensagem;

    template <class T>
    const T *como() const
    {
        return dynamic_cast<const T *>(objeto);
    }
    bool ehExcecao() const { return objeto != nullptr; }
    // "<class>: <message>" on one line.
    QString classeEMensagem() const;
    // For an HTTP server's error reply, the reply under its label, then the message; empty otherwise.
    QString retornoDaRequisicao() const;

    static TExcecaoInfo doObjeto(void *objeto, const std::type_info *tipo);
    static TExcecaoInfo doPonteiro(const std::exception_ptr &erro);
    // A readable class name: the demangled name without namespaces of the suite.
    static QString nomeDoTipo(const std::type_info *tipo);
};
