#pragma once

#include <QString>

// What monitoring records say about this installation.
struct TMonitoramentoZYR
{
    static inline QString Pasta;
    static inline QString Sistema;
    static inline int CodigoCliente = 0;
    static inline QString NomeCliente;
    static inline QString VersaoSistema;
    static inline QString SituacaoCliente;
};
