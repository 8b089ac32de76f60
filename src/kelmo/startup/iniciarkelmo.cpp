#include "iniciarkelmo.h"

#include "appclose.h"
#include "applicationevents.h"
#include "faults/rastreioexcecoes.h"
#include "faults/sinaisfatais.h"
#include "faults/tratadorglobal.h"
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
#include <QFile>
#include <QLabel>
#include <QLockFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace {
QPointer<QWidget> g_splash;
QLockFile *g_mutex = nullptr;

bool existeConfiguracao()
{
    return QFile::exists(TProgramFolder::file(QLatin1String(TServerConfiguration::FileName)));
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
    g_splash->repaint();
    TPassosProgresso::DeixaPintar();
}

void AtualizaImagemSplash()
{
    if (!g_splash || g_splash->isVisible())
        return;
    const QString pasta = TProgramFolder::path();
    int tipo = 0, brasao = 0, codigo = 0;
    bool novoVisual = false;
    std::optional<QJsonArray> doServidor;
    // Without a configuration there is no server to ask yet: the first start must reach the
    // configuration dialog, so the splash is composed from the local pictures alone.
    if (existeConfiguracao()) {
        TZYRMetodosClient cliente(TdmZYRConnection::instance().GetConexao());
        tipo = cliente.GetTipoPersonalizacao();
        brasao = cliente.GetBrasaoPersonalizacao();
        novoVisual = cliente.IsNovoVisual();
        bool ok = false;
        codigo = cliente.GetCodigoPersonalizacao().trimmed().toInt(&ok);
        if (!ok)
            codigo = 0;
        if (ehPersonalizacaoZYR(codigo)) {
            wpWallpaperPersonalizado = TfrKelmo::getWallpaperPersonalizado();
            if (wpWallpaperPersonalizado.isEmpty())
                doServidor = cliente.SplashScreen();
        }
    }
    QImage imagem;
    if (doServidor) {
        imagem = ImagemDoServidor(*doServidor);
    } else if (!wpWallpaperPersonalizado.isEmpty()) {
        imagem = TSplashModulos::MontaImagem(pasta, tipo, brasao, novoVisual, wpWallpaperPersonalizado);
    } else {
        imagem = TSplashModulos::MontaImagem(pasta, tipo, brasao, novoVisual, QString());
        if (!imagem.isNull())
            TSplashModulos::Grava(pasta, imagem);
    }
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
}

extern "C" int EnviaZYRAPPCLOSE()
{
    return TMensagemAppClose::Broadcast();
}
