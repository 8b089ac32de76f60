#include "tfrkelmo.h"

#include "appclose.h"
#include "controlenomesistema.h"
#include "handles.h"
#include "initpacotes.h"
#include "modules/catalogo.h"
#include "modules/menusistemas.h"
#include "sessao.h"
#include "programfolder.h"
#include "saida.h"
#include "tfrsenhausuario.h"
#include "utilforms.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStartup, "kelmo.startup", QtWarningMsg)

TfrKelmo *frKelmo = nullptr;

TfrKelmo::TfrKelmo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frKelmo"));
    setWindowTitle(QStringLiteral("#SISTEMA#"));
    resize(1318, 821);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_mdi);

    auto *mmPrinc = new QMenuBar(this);
    mmPrinc->setObjectName(QStringLiteral("mmPrinc"));
    mmPrinc->addMenu(QStringLiteral("#SISTEMA#"));
    setMenuBar(mmPrinc);

    m_menuSistemas = new TMenuSistemas(this);

    auto *sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("sbPrincipal"));
    setStatusBar(sb);

    FormCreate();
}

TfrKelmo::~TfrKelmo()
{
    TPackages::setMostraForm(nullptr);
    KelmoHandles::setHandleDaJanela(nullptr);
    if (frKelmo == this)
        frKelmo = nullptr;
}

void TfrKelmo::FormCreate()
{
    TControleNomeSistema::substituiSistemaEmComponente(this);
    TUtilForms_ZYR::setMdiArea(m_mdi);
    m_initKelmo = std::make_unique<TInitPacotes>();
    frKelmo = this;
    KelmoHandles::setHandleDaJanela(&FZYR);
    TPackages::setMostraForm([this](QWidget *form) {
        FLancamento = form;
        m_mdi->addSubWindow(form)->show();
    });
    m_appClose = new TMensagemAppClose([] { TSaidaKelmo::Encerrar(0); }, this);
    qApp->installEventFilter(this);
}

bool TfrKelmo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && isActiveWindow() && watched->isWidgetType() &&
        (watched == this || isAncestorOf(static_cast<QWidget *>(watched))) &&
        m_menuSistemas->FormShortCut(static_cast<QKeyEvent *>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

void TfrKelmo::MontaMenuSistema()
{
    QString nome = TControleNomeSistema::getTextoSubstituindoSistema(QLatin1String(TControleNomeSistema::C_KELMO));
    if (!nome.isEmpty() && !nome.endsWith(QLatin1Char(' ')))
        nome += QLatin1Char(' ');
    m_menuSistemas->MontaMenuSistema(
        TCatalogoModulos::PrefixoMenuSistema(TControleNomeSistema::isFenra(), isWallpaperPersonalizado(), nome));
}

void TfrKelmo::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FJaEntrouFormShow) {
        FJaEntrouFormShow = true;
        FormShow();
    }
}

void TfrKelmo::FormShow()
{
    MontaMenuSistema();
    qCInfo(lcStartup) << "TfrKelmo mostrado";
    const QString shot = qEnvironmentVariable("KELMO_SCREENSHOT");
    if (!shot.isEmpty()) {
        // Once the window has painted.
        QTimer::singleShot(1500, this, [this, shot] {
            const QPixmap pm = screen() ? screen()->grabWindow(0) : grab();
            (pm.isNull() ? grab() : pm).save(shot);
            qCInfo(lcStartup) << "Captura de tela salva em" << shot;
        });
    }
}

void TfrKelmo::LoadSenhaUsuario()
{
    TfrSenhaUsuario login(this);
    if (login.exec() != QDialog::Accepted)
        TSaidaKelmo::Encerrar(0);
    qCInfo(lcStartup) << "Usuário entrou";
}

QString TfrKelmo::arquivoWallpaperPersonalizado()
{
    return TProgramFolder::file(QStringLiteral("wallpaper_personalizado.txt"));
}

bool TfrKelmo::isWallpaperPersonalizado()
{
    return ehPersonalizacaoZYR(WP_PERSONALIZACAO_CODIGO) && QFile::exists(arquivoWallpaperPersonalizado());
}

QString TfrKelmo::getWallpaperPersonalizado()
{
    QFile f(arquivoWallpaperPersonalizado());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).trimmed().toUpper();
}
