#pragma once

#include "dsconnection.h"

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QString>

// One method's result read as the type the method promises; EDSRespostaInvalida, naming the
// method, when it is not.
struct TDSResultado
{
    QString serverClass;
    const char *method;
    QJsonValue valor;

    void nenhum() const;
    int inteiro() const;
    bool logico() const;
    QString texto() const;
    // A date-time, or an invalid one where the server answers null (the design's 0).
    QDateTime dataHora(bool nullable) const;
    // An array, or nothing where the server answers null.
    std::optional<QJsonArray> lista() const;

private:
    [[noreturn]] void invalid(const char *expected) const;
};

// Base of the method clients: a client is created for one use over a connection it does not own.
// Every call raises EDSMetodoServidor (failed on the server), EIdSocketError (transport) or
// EDSRespostaInvalida (a reply of another type than the method's).
class TDSMetodosClient
{
public:
    TDSMetodosClient(TSQLConnectionZYR *connection, QString serverClass);
    virtual ~TDSMetodosClient() = default;
    TDSMetodosClient(const TDSMetodosClient &) = delete;
    TDSMetodosClient &operator=(const TDSMetodosClient &) = delete;

protected:
    QJsonValue call(const char *method, const QJsonArray &args = {});
    void callVoid(const char *method, const QJsonArray &args = {});
    int callInteger(const char *method, const QJsonArray &args = {});
    bool callBoolean(const char *method, const QJsonArray &args = {});
    QString callText(const char *method, const QJsonArray &args = {});
    QDateTime callDateTime(const char *method, bool nullable, const QJsonArray &args = {});
    std::optional<QJsonArray> callArray(const char *method, const QJsonArray &args = {});

private:
    TDSResultado result(const char *method, const QJsonArray &args) { return {m_serverClass, method, call(method, args)}; }

    TSQLConnectionZYR *m_connection;
    QString m_serverClass;
};

class TZYRMetodosClient : public TDSMetodosClient
{
public:
    explicit TZYRMetodosClient(TSQLConnectionZYR *connection);

    QDateTime GetServerDateTime();
    int GetTipoPersonalizacao();
    int GetBrasaoPersonalizacao();
    bool IsNovoVisual();
    QString GetCodigoPersonalizacao();
    // [byte text, byte count] of a PNG, or nothing.
    std::optional<QJsonArray> SplashScreen();
    QString checkMensagensInicializacaoKelmo();
    void MeuLogMessage(const QString &message, bool flag = true);
    bool getPossuiDEPAtiva_Servidor();
    bool getPossuiGBPluginInstalado_Servidor();
    QString getPushMessage();
    bool getPushRodando();
    bool getPossuiPushInstalado();
    QString habilitaEnvioDadosRecursosZYR();
    void rodaAgoraNoticias();
    // Invalid when the server has no wallpaper.
    QDateTime WallpaperUpdate();
    int WallpaperPos(int width, int height);
    QString WallpaperHash(int width, int height);
    QString SeloHash(int width, int height);
    // [byte text, byte count, file name] of a PNG, or nothing.
    std::optional<QJsonArray> Wallpaper(int width, int height, bool brasao);
};

class TFinanceiroMetodosClient : public TDSMetodosClient
{
public:
    explicit TFinanceiroMetodosClient(TSQLConnectionZYR *connection);

    void ExecuteThreadFinanceiro_GerarCobrancaServicoProcesso();
    void ExecuteThreadRecebimentoAutomatico();
};

class TMetodosPushZYRServiceClient : public TDSMetodosClient
{
public:
    explicit TMetodosPushZYRServiceClient(TSQLConnectionZYR *connection);

    void LiberarFuncao(int tipo, int funcao, int valor);
    // True when the push service answers as installed.
    bool ServidorAtivo();
};

class TProcessoKelmo
{
public:
    // A new, closed connection to the push service; the caller opens, closes and frees it.
    static TSQLConnectionZYR *ConfigurarConexaoPush(QObject *owner);
    // A new, closed connection for the wallpaper calls: the shared parameters plus "Wallpaper" = "true".
    static TSQLConnectionZYR *ConfigurarConexaoWallpaper(QObject *owner);
};

class TMetodosDS_ZYRMetodos
{
public:
    // Whether the push server answers over a push connection made from this connection's
    // parameters. Never raises: any failure is false.
    static bool fTemPushServidor(TSQLConnectionZYR *connection);
};

// The byte text of picture replies: decimal byte values separated by commas.
QString encodeByteText(const QByteArray &bytes);
// The largest picture a reply may announce; larger counts are refused unread.
inline constexpr qint64 kMaxByteTextBytes = 32 * 1024 * 1024;
// The one parser of picture replies. The first count values of the text (blanks ignored), each
// kept to its low 8 bits. Nothing when a value is not a number or out of int range, when fewer
// values than count are there, or when count is negative or above kMaxByteTextBytes; the buffer
// is allocated only once the count is known to be possible.
std::optional<QByteArray> decodeByteText(QStringView text, qint64 count);
// Element 0 the text, element 1 the count (a number or a decimal text).
std::optional<QByteArray> decodeByteText(const QJsonArray &answer);
