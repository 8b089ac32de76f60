// What a screen reader finds in the real main window after a login, and in every window and popup
// it opens: each control a person can act on has a name, and the keyboard reaches the tool bars.
#include "classregistry.h"
#include "controlafavoritos.h"
#include "dialogos.h"
#include "dsconnection.h"
#include "handles.h"
#include "kelmoclock.h"
#include "modules/classeskelmo.h"
#include "modules/tfrselecionamodulo.h"
#include "navigation/favoritolistboxform.h"
#include "navigation/selecionamenu.h"
#include "notifications/tfrnotificacaopadrao.h"
#include "packagesutil.h"
#include "programfolder.h"
#include "sessao.h"
#include "temas.h"
#include "testdatabase.h"
#include "tfrkelmo.h"
#include "tfrselecionatema.h"
#include "tpublicas.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

// Roles of what a person acts on: pressed, typed in, ticked, picked from a list, followed.
bool acionavel(QAccessible::Role papel)
{
    switch (papel) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::MenuItem:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Cell:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

QString nomeDoPapel(QAccessible::Role papel)
{
    const char *chave = QMetaEnum::fromType<QAccessible::Role>().valueToKey(papel);
    return chave ? QLatin1String(chave) : QString::number(int(papel));
}

// Where a control is, as a person debugging would look for it: object names up to the window.
QString caminho(QAccessibleInterface *iface)
{
    QStringList partes;
    for (QAccessibleInterface *i = iface; i; i = i->parent()) {
        QObject *o = i->object();
        if (o && !o->objectName().isEmpty())
            partes.prepend(o->objectName());
        else if (!o && i->parent())
            partes.prepend(QStringLiteral("[%1]").arg(i->parent()->indexOfChild(i)));
        if (o && o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
            break;
    }
    return partes.join(QLatin1Char('/'));
}

// A button's name says something only with words: "X", "..." or "×" alone tell a listener
// nothing. The text of a list item or cell is its name, whatever it holds ("7" is a code).
bool dizAlgo(QAccessible::Role papel, const QString &nome)
{
    const auto letras = std::count_if(nome.begin(), nome.end(), [](QChar c) { return c.isLetterOrNumber(); });
    switch (papel) {
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Cell:
        return !nome.trimmed().isEmpty();
    default:
        return letras >= 2;
    }
}

// Every visible control a person can act on under iface without a name that says something;
// windows too.
void semNome(QAccessibleInterface *iface, QStringList &faltas, int profundidade = 0)
{
    if (!iface || !iface->isValid() || profundidade > 30)
        return;
    const QAccessible::State estado = iface->state();
    if (estado.invisible)
        return;
    const QAccessible::Role papel = iface->role();
    const bool janela = profundidade == 0;
    if ((janela || (acionavel(papel) && !estado.disabled)) && !dizAlgo(papel, iface->text(QAccessible::Name))) {
        const QString falta = nomeDoPapel(papel) + QLatin1Char(' ') + caminho(iface);
        if (!faltas.contains(falta))
            faltas << falta;
    }
    for (int i = 0; i < iface->childCount(); ++i)
        semNome(iface->child(i), faltas, profundidade + 1);
}

// Every window and popup on screen now.
void semNomeNasJanelas(QStringList &faltas)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            semNome(QAccessible::queryAccessibleInterface(w), faltas);
}

template <class T> T *janelaVisivel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

} // namespace

class TstAcessibilidade : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_db;

    // The login form as the window's session start opens it, filled by the keyboard after a click.
    static void entra(TfrKelmo &janela, QStringList &faltas)
    {
        bool preenchido = false;
        QTimer::singleShot(0, &janela, [&] {
            QDialog *form = nullptr;
            QTRY_VERIFY((form = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
            QCOMPARE(form->objectName(), QStringLiteral("TfrSenhaUsuario"));
            QVERIFY(QTest::qWaitForWindowActive(form));
            semNomeNasJanelas(faltas);
            // The keys go where the form put them.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String("edUsuario"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ADMIN"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edSenha"));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Horizonte@2026"));
            preenchido = true;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (form->isVisible())
                form->reject(); // a failed step must not leave the test waiting on the form
        });
        janela.setEnabled(false);
        const int resultado = TPackagesUtil::CarregaFormModal(QStringLiteral("TfrSenhaUsuario"), &janela);
        janela.setEnabled(true);
        QVERIFY(preenchido);
        QStringList caixas;
        for (const TDialogoRegistro &r : TDialogService::registros())
            caixas << r.texto;
        QVERIFY2(resultado == int(mrOk), qPrintable(caixas.join(QLatin1Char('\n'))));
        QCOMPARE(WP_NOMEUSUARIO, QStringLiteral("ADMIN"));
    }

    // The main window after the login, with the user's module and its favourites.
    static void abreSessao(TfrKelmo &janela, QStringList &faltas)
    {
        janela.FJaEntrouFormShow = true; // no application server here for the first show's checks
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        entra(janela, faltas);
        janela.CarregaModuloUsuario(TPublicas::GetSistema(WP_SISTEMA));
        janela.GetMenuJanela();
        janela.setDataSistema();
        janela.FSeleciona = true;
        emit janela.criaFavoritos();
        TControlaFavoritos::Instancia()->AtualizarFavoritos();
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        TDialogService::setScripted(true);
        TProgramFolder::setPath(qEnvironmentVariable("KELMO_DIST_DIR"));
        HZYR = TClassesKelmoBase::LoadPackage(QStringLiteral("ZYRPackagesComponents"));
        QVERIFY(HZYR != 0);
        dmZYRConnection().setServidor(QStringLiteral("127.0.0.1:1")); // no application server here
        m_db = std::make_unique<TestDatabase>(QStringLiteral("demo"));
        QVERIFY(m_db->isValid());
        LimpaSessaoUsuario();
        // The application server's answer for ADMIN, of the administrators' (master) group.
        TMenuGroup::setFonteUsuario({[] { return QStringList(); }, [] { return true; }});
    }
    void cleanupTestCase() { TMenuGroup::setFonteUsuario({}); }
    void init() { TDialogService::limpa(); }

    // Login form, main window, then each window and popup a person opens from it.
    void todoControleTemNome()
    {
        QStringList faltas;
        TfrKelmo janela;
        abreSessao(janela, faltas);
        semNomeNasJanelas(faltas);

        // The screen search.
        QTest::mouseClick(janela.botao(QStringLiteral("barra_pesquisa")), Qt::LeftButton);
        auto *pesquisa = TfrSelecionaMenu::DaJanela(&janela);
        QVERIFY(pesquisa);
        QTRY_VERIFY(pesquisa->isActiveWindow());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("plano"));
        QTRY_VERIFY(pesquisa->lbPesquisa()->count() > 0);
        semNomeNasJanelas(faltas);
        pesquisa->close();

        // The favourites.
        QTest::mouseClick(janela.botao(QStringLiteral("barra_favorito")), Qt::LeftButton);
        auto *favoritos = janela.findChild<TFavoritoListBoxForm *>();
        QVERIFY(favoritos);
        QTRY_VERIFY(favoritos->isVisible());
        semNomeNasJanelas(faltas);
        favoritos->hide();

        // The notifications drop-down, with some of its entries showing.
        auto *pmTarefas = janela.findChild<QMenu *>(QStringLiteral("pmTarefas"));
        for (const char *nome : {"barra_paineltarefas", "barra_TarefasUsuarioTreeView", "barra_speds"})
            janela.entradaTarefas(QLatin1String(nome))->setVisible(true);
        pmTarefas->popup(janela.botao(QStringLiteral("barra_notificacao"))->mapToGlobal(QPoint(0, 30)));
        QTRY_VERIFY(pmTarefas->isVisible());
        semNomeNasJanelas(faltas);
        pmTarefas->hide();

        // The module selector.
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        janela.OpenSistemMenu(true);
        TfrSelecionaModulo *seletor = janela.seletorModulos();
        QVERIFY(seletor && seletor->isVisible());
        // Drawn tiles are no widgets: the grid must hand them over as its items.
        if (QAccessible::queryAccessibleInterface(seletor->sgModulos())->childCount() < 2)
            faltas << QStringLiteral("sgModulos: blocos dos módulos fora do leitor de tela");
        semNomeNasJanelas(faltas);
        seletor->close();

        // A toast.
        auto *toast = new TfrNotificacaoPadrao;
        toast->webDesativado = [] { return true; };
        toast->show();
        QVERIFY(QTest::qWaitForWindowExposed(toast));
        semNomeNasJanelas(faltas);
        delete toast;

        // A screen of the module, then the news and courses.
        QAction *plano = janela.findChild<QAction *>(QStringLiteral("srPlanoContas_TPLANO__CAD"));
        QVERIFY(plano);
        plano->trigger();
        QTRY_VERIFY(!janela.mdiArea()->subWindowList().isEmpty());
        QTest::mouseClick(janela.botao(QStringLiteral("barra_noticiaszyr")), Qt::LeftButton);
        QTest::mouseClick(janela.botao(QStringLiteral("barra_cursos")), Qt::LeftButton);
        QTRY_VERIFY(janela.mdiArea()->subWindowList().size() >= 2);
        semNomeNasJanelas(faltas);
        janela.FechaTelas();

        // The theme window, modal.
        if (WP_TEMAS.isEmpty())
            TTemasZYR::CarregaTemas();
        bool tema = false;
        QTimer::singleShot(0, &janela, [&] {
            QDialog *d = nullptr;
            QTRY_VERIFY((d = qobject_cast<QDialog *>(QApplication::activeModalWidget())));
            semNomeNasJanelas(faltas);
            tema = true;
            d->reject();
        });
        janela.OnClickMudarTema();
        QVERIFY(tema);

        QVERIFY2(faltas.isEmpty(), qPrintable(QStringLiteral("Sem nome que diga algo:\n") + faltas.join(QLatin1Char('\n'))));
    }

    // A screen reader walking down from the main window reaches the desktop's FAQ links as well as
    // the open screens that share the MDI area with them.
    void linksDaAreaDeTrabalhoAlcancaveis()
    {
        QStringList faltas;
        TfrKelmo janela;
        abreSessao(janela, faltas);
        QList<QLabel *> links;
        for (int i = 1; i <= 4; ++i)
            if (auto *lb = janela.findChild<QLabel *>(QStringLiteral("lbFAQ%1").arg(i)))
                links << lb;
        QCOMPARE(links.size(), 4);
        for (QLabel *lb : links)
            if (lb->text().isEmpty()) {
                lb->setText(QStringLiteral("Como emitir o balancete?"));
                lb->show();
            }
        QAction *plano = janela.findChild<QAction *>(QStringLiteral("srPlanoContas_TPLANO__CAD"));
        QVERIFY(plano);
        plano->trigger();
        QTRY_VERIFY(!janela.mdiArea()->subWindowList().isEmpty());

        QSet<QObject *> alcancados;
        const std::function<void(QAccessibleInterface *, int)> desce = [&](QAccessibleInterface *i, int nivel) {
            if (!i || nivel > 12)
                return;
            alcancados.insert(i->object());
            for (int k = 0; k < i->childCount(); ++k)
                desce(i->child(k), nivel + 1);
        };
        desce(QAccessible::queryAccessibleInterface(&janela), 0);
        for (QLabel *lb : links)
            if (lb->isVisible() && !alcancados.contains(lb))
                faltas << lb->objectName() + QStringLiteral(": fora do alcance do leitor de tela");
        // Going back up from a link finds it where going down did.
        QAccessibleInterface *area = QAccessible::queryAccessibleInterface(janela.mdiArea());
        for (int k = 0; k < area->childCount(); ++k)
            if (area->indexOfChild(area->child(k)) != k)
                faltas << caminho(area->child(k)) + QStringLiteral(": índice diferente na área de trabalho");
        for (QMdiSubWindow *tela : janela.mdiArea()->subWindowList())
            if (!alcancados.contains(tela))
                faltas << tela->windowTitle() + QStringLiteral(": tela aberta fora do alcance");
        janela.FechaTelas();
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));
    }

    // From the first tool-bar button, Tab reaches every button of the tool bars, each looking
    // different while it holds the focus.
    void tabAlcancaABarraComFocoVisivel()
    {
        QStringList faltas;
        TfrKelmo janela;
        abreSessao(janela, faltas);
        QList<QToolButton *> esperados;
        for (QToolButton *b : janela.findChildren<QToolButton *>())
            if (b->objectName().startsWith(QLatin1String("barra_")) && b->isVisible() && b->isEnabled())
                esperados << b;
        QVERIFY(esperados.size() > 8);

        // Every button there opens something: the keys start on the first one without a click.
        QToolButton *primeiro = esperados.first();
        primeiro->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), primeiro);

        QList<QToolButton *> alcancados{primeiro};
        QStringList semMarca;
        for (int passo = 0; passo < 60 && alcancados.size() < esperados.size(); ++passo) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *b = qobject_cast<QToolButton *>(QApplication::focusWidget());
            if (!b || !esperados.contains(b) || alcancados.contains(b))
                continue;
            alcancados << b;
            const QImage comFoco = b->grab().toImage();
            b->clearFocus();
            const QImage semFoco = b->grab().toImage();
            b->setFocus(Qt::TabFocusReason);
            if (comFoco == semFoco)
                semMarca << b->objectName();
        }
        QStringList fora;
        for (QToolButton *b : esperados)
            if (!alcancados.contains(b))
                fora << b->objectName();
        QVERIFY2(fora.isEmpty(), qPrintable(QStringLiteral("Fora do Tab: ") + fora.join(QStringLiteral(", "))));
        QVERIFY2(semMarca.isEmpty(), qPrintable(QStringLiteral("Foco invisível: ") + semMarca.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TstAcessibilidade)
#include "tst_acessibilidade.moc"
