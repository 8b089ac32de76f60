#pragma once

#include <QString>
#include <QStringList>

// What the error report tells about the workstation, from the Linux counterparts of the facts
// the report names. Each reads "Desconhecido" when it cannot be read; none raises.
class TDiagnosticoMaquina
{
public:
    static QString Processador();          // "model name" of /proc/cpuinfo
    static QString SistemaOperacional();   // PRETTY_NAME of /etc/os-release
    static QString NomeDoMicro();
    static QString UsuarioDoSistema();
    static qint64 MemoriaDoProcesso();     // resident bytes
    static QString Memoria();              // total and available
    static QString Discos();               // program folder's file system
    static QString TempoLigado();
    static QString VersaoQt();
    static QString VersaoMotorBanco();     // the Firebird client's version
    // Default printer, or empty when none is set; installed printers (CUPS).
    static QString ImpressoraPadrao();
    static QStringList Impressoras();

    static constexpr const char *Desconhecido = "Desconhecido";
};
