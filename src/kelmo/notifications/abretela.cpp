/*
 * Creates a screen from its class name through the package registry and puts it on the desktop. A
 * screen that is not a dialog becomes a subwindow of the MDI area when there is one; otherwise it
 * shows as a window of its own, parented to janela when given. A creation error, an unregistered
 * class or an object that is not a widget each end in a logged warning, a message to the user and
 * a nullptr result.
 */
#include "abretela.h"

#include "dialogos.h"
#include "exception.h"
#include "packagesutil.h"
#include "utilforms.h"

#include <QDialog>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

Q_DECLARE_LOGGING_CATEGORY(lcNotificacoes)

QWidget *AbreTelaNaAreaDeTrabalho(const QString &classe, QWidget *janela, const std::function<void(QWidget *)> &prepara)
{
    QObject *criado = nullptr;
    QString erro;
    try {
        criado = TPackagesUtil::Cria(classe, nullptr);
        if (!criado)
            erro = QStringLiteral("classe não registrada");
    } catch (const Exception &e) {
        erro = e.Message();
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    // The registry may return an object that is not a widget; it is deleted here because no caller
    // receives it.
    auto *tela = qobject_cast<QWidget *>(criado);
    if (!tela) {
        if (criado) {
            erro = QStringLiteral("não é uma tela");
            delete criado;
        }
        qCWarning(lcNotificacoes).noquote() << "Tela" << classe << "não aberta:" << erro;
        MessageDlgZYRGlobal(QStringLiteral("Não foi possível abrir a tela %1: ela não está disponível nesta "
                                           "instalação.\nInforme o suporte técnico.")
                                .arg(classe),
                            mtWarning, {mbOK});
        return nullptr;
    }
    // prepara runs before the screen joins the MDI area or shows, so what it sets is already in
    // place on the first frame.
    if (prepara)
        prepara(tela);
    QMdiArea *area = TUtilForms_ZYR::mdiArea();
    if (area && !qobject_cast<QDialog *>(tela)) {
        QMdiSubWindow *sub = area->addSubWindow(tela);
        sub->show();
        area->setActiveSubWindow(sub);
        return tela;
    }
    if (janela)
        tela->setParent(janela, tela->windowFlags() | Qt::Window);
    tela->show();
    return tela;
}
