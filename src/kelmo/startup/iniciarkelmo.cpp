#include "iniciarkelmo.h"

#include "appclose.h"
#include "applicationevents.h"
#include "datafolder.h"
#include "faults/rastreioexcecoes.h"
#include "faults/sinaisfatais.h"
#include "faults/tratadorglobal.h"
#include "conexaobanco.h"
#include "controlenomesistema.h"
#include "handles.h"
#include "initpacotes.h"
#include "mensagemtimermultiplasbases.h"
#include "metodos.h"
#include "programfolder.h"
#include "serverconfiguration.h"
#include "sinaltermino.h"
#include "tfrkelmo.h"
#include "tfrserverconficuration.h"
#include "tsplashmodulos.h"

#include <QApplication>
#include <future>
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace {
QPointer<QWidget> g_splash;
QLockFile *g_mutex = nullptr;

bool existeConfiguracao()
{
    return QFile::exists(TDataFolder::settingsFile(QLatin1String(TServerConfiguration::FileName)));
}
} // namespace

QProgressBar *BarraSplash()
{
    return g_splash ? g_splash->findChild<QProgressBar *>(QStringLiteral("gBarraProgresso")) : nullptr;
}

void ProgressoSplash(int percent)
{
    QProgressBar *gauge = BarraSplash();
    if (!gauge)
        return;
    if (gauge->value() < percent)
        gauge->setValue(percent);
    // The gauge is all that changed; a pending repaint of the rest runs with the events below.
    gauge->repaint();
    TPassosProgresso::DeixaPintar();
}

void AtualizaImagemSplash()
{
    if (!g_splash || g_splash->isVisible())
        return;
    TPersonalizacaoSplash dados;
    std::optional<TZYRMetodosClient> cliente;
    // Without a configuration there is no server to ask yet: the first start must reach the
    // configuration dialog, so the splash is composed from the local pictures alone.
    if (existeConfiguracao()) {
        TSQLConnectionZYR *conexao = TdmZYRConnection::instance().GetConexao();
        cliente.emplace(conexao);
        // Four independent reads and the server closes every connection after one reply: they
        // go out together, one connection each, and are taken in their order, so the first
        // that failed is the one reported.
        const auto pede = [conexao](auto metodo) {
            return std::async(std::launch::async, [conexao, metodo] {
                TZYRMetodosClient c(conexao);
                return (c.*metodo)();
            });
        };
        auto tipo = pede(&TZYRMetodosClient::GetTipoPersonalizacao);
        auto brasao = pede(&TZYRMetodosClient::GetBrasaoPersonalizacao);
        auto novoVisual = pede(&TZYRMetodosClient::IsNovoVisual);
        auto codigo = pede(&TZYRMetodosClient::GetCodigoPersonalizacao);
        dados.tipo = tipo.get();
        dados.brasao = brasao.get();
        TfrKelmo::setPersonalizacaoDoInicio(dados.tipo, dados.brasao);
        // The desktop's built-in background depends on these two only: it is read meanwhile.
        const QSize monitor = tamanhoMonitor();
        TFundosEmbutidos::PreparaWallpaper(monitor.width(), monitor.height(), dados.brasao, dados.tipo);
        dados.novoVisual = novoVisual.get();
        bool ok = false;
        dados.codigo = codigo.get().trimmed().toInt(&ok);
        if (!ok)
            dados.codigo = 0;
    }
    const QImage imagem = TSplashModulos::Compoe(
        TProgramFolder::path(), dados, wpWallpaperPersonalizado, [] { return TfrKelmo::getWallpaperPersonalizado(); },
        [&cliente]() -> std::optional<QJsonArray> {
            return cliente ? cliente->SplashScreen() : std::nullopt;
        });
    if (imagem.isNull())
        return;
    if (auto *imFundo = g_splash->findChild<QLabel *>(QStringLiteral("imFundo")))
        imFundo->setPixmap(QPixmap::fromImage(imagem));
}

int IniciarSistema()
{
    g_splash->show();
    {
        TInitPacotes init;
        init.LoadPackages(g_splash, BarraSplash());
    }
    TConexaoBanco::aguardaSegundoPlano();
    // After the first attach: the engine's own SIGTERM handler is in place by now.
    new TSinalTermino(frKelmo);
    TSinaisFatais::Instala();
    frKelmo->FConnection = HConnection;
    frKelmo->FZYR = HZYR;
    frKelmo->FMZYR = HMZYR;
    qApp->setApplicationDisplayName(TControleNomeSistema::NomeSistema());
    // Without a window manager a maximised window keeps its designed size.
    if (QScreen *tela = frKelmo->screen())
        frKelmo->setGeometry(tela->availableGeometry());
    frKelmo->showMaximized();
    frKelmo->repaint();
    delete g_splash.data();
    qCInfo(lcStartup) << "Splash destruído";
    if (g_mutex) {
        g_mutex->unlock();
        g_mutex = nullptr;
        qCInfo(lcStartup) << "Trava de instância liberada";
    }
    frKelmo->LoadSenhaUsuario();
    return QApplication::exec();
}

extern "C" int IniciarKelmo(QWidget *splash, QLockFile *mutex)
{
    // Before the main window exists, what escapes an event ends in the start-up report.
    TJCLExceptLogger_ZYR::InicializaUnidade();
    TApplicationEvents::setOnException([](QObject *sender, const std::exception_ptr &e) { EventsKelmoException(sender, e); });
    TSinaisFatais::Instala();
    g_splash = splash;
    g_mutex = mutex;
    // The office database attaches while the splash asks the server and the window is built.
    if (existeConfiguracao())
        TConexaoBanco::abreEmSegundoPlano();
    // The host ends the process when this returns: not while the splash picture is written.
    const auto gravado = qScopeGuard([] { TSplashModulos::AguardaGravacao(); });
    try {
        if (QProgressBar *gauge = BarraSplash())
            QObject::connect(gauge, &QProgressBar::valueChanged, gauge,
                             [](int v) { qCInfo(lcStartup) << "Progresso" << v; });
        AtualizaImagemSplash();
        g_splash->show();
        g_splash->repaint();
        TControleNomeSistema::loadResStr();
        ProgressoSplash(75);

        new TfrKelmo; // frKelmo; lives until the process ends
        TfrMensagemTimerMultiplasBases::Registra(frKelmo);
        ProgressoSplash(80);

        if (!existeConfiguracao()) {
            g_splash->hide();
            TfrServerConficuration dlg(frKelmo);
            if (dlg.exec() == QDialog::Rejected) {
                qCInfo(lcStartup) << "Configuração do servidor cancelada";
                QCoreApplication::quit();
                return 0;
            }
        }
        return IniciarSistema();
    } catch (...) {
        // Not while the engine attaches or a picture is read: the host ends the process on return.
        TConexaoBanco::aguardaSegundoPlano();
        TFundosEmbutidos::AguardaWallpaper();
        throw;
    }
}

extern "C" int EnviaZYRAPPCLOSE()
{
    return TMensagemAppClose::Broadcast();
}
