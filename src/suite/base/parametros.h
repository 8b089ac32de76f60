#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Installation parameters of the office database (TPARAMETRO, keyed by BDPARAM).
// A missing row reads as empty text, 0 and an invalid date-time.
class TParametros
{
public:
    static QString Texto(const QString &param);
    static int Inteiro(const QString &param);
    static QDateTime Data(const QString &param);
    static bool Flag(const QString &param); // BDVALORSTR 'TRUE'
    static void Grava(const QString &param, const QString &texto);

    // Flags and counters the server's background processes leave in TTHREAD; missing is 0.
    static int Thread(const QString &param);
    static QString ThreadTexto(const QString &param);
};

// Keys of the parameters the suite reads.
namespace Param {
inline constexpr const char *Personalizacao = "PERSONALIZACAO"; // BDVALORINT code, BDVALORSTR name
inline constexpr const char *PersonalizacaoRevenda = "PERSONALIZACAO_REVENDA";
inline constexpr const char *VersaoBanco = "VersaoBanco";
inline constexpr const char *VersaoKelmoExe = "VERSAOKELMOEXEBANCO";
inline constexpr const char *UltimoBackup = "ULTIMOBACKUP";
inline constexpr const char *UltimaManutencao = "ULTIMAMANUTENCAO";
inline constexpr const char *UltimoBackupMsg = "ULTIMOBACKUPMSG";
inline constexpr const char *UltimoBackupCorrompido = "ULTIMOBACKUPCORROMPIDO"; // flag + date
inline constexpr const char *UltimoBackupCorrompidoNoBkp = "ULTIMOBACKUPCORROMPIDONOBKP";
inline constexpr const char *BaseAutoTestes = "BASEAUTOTESTES";
inline constexpr const char *ClienteSituacao = "CLIENTESITUACAO";
inline constexpr const char *TempoEsperaTemporizador = "TEMPORIZADOR_TEMPOESPERA"; // minutes
inline constexpr const char *EquipeTemporizador = "EQUIPETEMPORIZADOR"; // user codes, comma-separated
} // namespace Param
