/*
 * Formats any exception as one line of class name and message, using the suite's own Exception
 * accessors when the exception is one.
 */
#include "mensagens.h"

#include "exception.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {
QString demangled(const char *name)
{
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer and status 0 on success; on failure the raw type
    // name is kept, and freeing a null result is harmless.
    char *d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && d ? d : name);
    std::free(d);
    return out;
}
} // namespace

QString TExcetionHelper::getClassAndMessage(const std::exception &e)
{
    const auto *own = dynamic_cast<const Exception *>(&e);
    const QString classe = own ? own->ClassName() : demangled(typeid(e).name());
    QString mensagem = own ? own->Message() : QString::fromLocal8Bit(e.what());
    // CR LF pairs are replaced first, so each Windows line break becomes one space rather than
    // two.
    mensagem.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    return classe + QStringLiteral(": ") + mensagem;
}
